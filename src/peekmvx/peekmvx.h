// PEEKMVX: shows one screen of a Morvane screen library named on the command line.
#pragma once

// The whole program; ends through pc::Exit with 0 when the screen was shown, 255 otherwise.
void RunPeekmvx();
