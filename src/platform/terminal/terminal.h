// The programs' entry on the user's terminal.
#pragma once

#include <cstdint>

namespace pc {

// Runs program() on the controlling terminal: the parameters (UTF-8 to code page 437), the
// environment, the program file and the current directory of this process. Returns the exit
// code for main() to return.
int RunOnTerminal(int argc, char** argv, void (*program)());
// The same for a program that writes only lines to standard output, starting in line mode:
// the terminal is set up only for a step that needs it, and the end of the program ends the
// process from where it was asked for.
int RunInLineMode(int argc, char** argv, void (*program)());
// Runs program() without opening the terminal: parameters, environment, files, standard
// output and standard error only. For runs made from scripts, which show nothing and read no
// key (a key asked for ends the run with 255).
int RunWithoutTerminal(int argc, char** argv, void (*program)());

// The last keystroke the terminal delivered through ReadKey (scan code * 256 + character) and
// how many it has delivered, so a caller can tell a key from a mouse event and show what lay
// behind the code it got.
uint16_t TerminalLastKeystroke();
uint32_t TerminalKeystrokes();
// Called with every character beyond ASCII the terminal sends, which no PC key gives and the
// programs therefore never receive (see TermInput::Text); nullptr calls nothing. The key probe
// shows with it what was typed and not passed on.
void SetTerminalTextHook(void (*hook)(char32_t text));

}  // namespace pc
