// KIVTUNER, the setup program of the KIV file viewer: its main flow and what its settings
// screens share.
#pragma once

#include <string>

// The whole program: the help block (exit code 255), or the configuration loaded, the main
// menu run and the configuration saved; ends through pc::Exit with 0, 60 after a failed save,
// or 255 for a wrong /O code or without a terminal.
void RunKivtuner();

// The line that names the program's maker: the main menu's title and the help block's band.
extern const char* const kCopyrightLine;
// The name of the help library beside the program.
extern const char* const kHelpLibrary;

// Status line 1 of the settings forms: the editing keys, F1, Esc and F10.
std::string StatusLine1Text();
