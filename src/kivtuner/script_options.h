// KIVTUNER run from a script: --set, --get, --dump and --load on KIV.CFG, with no screen and
// no question.
#pragma once

// True when a word of the command line is one of the script options, so that the program is
// started without a terminal. argv as main() has it.
bool IsScriptCall(int argc, char** argv);
// The same test on the parameters of the run.
bool ScriptOptionsGiven();
// Does what the script options ask and ends the program: 0, 255 for a wrong word, code, value
// or line (the message on standard error), 60 when a file could not be written.
[[noreturn]] void RunScriptOptions();
