// KIVTUNER, the setup program of the KIV file viewer: its main flow.
#pragma once

// The whole program: the help block (exit code 255), or the configuration loaded, the main
// menu run and the configuration saved; ends through pc::Exit with 0, 60 after a failed save,
// or 255 for a wrong /O code or without a terminal. With a script option (--set, --get,
// --dump, --load) it does that instead, with no screen.
void RunKivtuner();
