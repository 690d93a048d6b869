// RADIXER: converts the number or character given on the command line between decimal and
// hexadecimal and prints one result line.
#pragma once

// The whole program: parses the command line, converts, writes the result line or the help
// block, pauses when asked, and ends with exit code 0 after a conversion, 255 otherwise.
void RunRadixer();
