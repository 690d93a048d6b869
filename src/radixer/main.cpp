// RADIXER's entry on the terminal.
#include "platform/terminal/terminal.h"
#include "radixer/radixer.h"
#include "runtime/gnu_options.h"

namespace {

// Starts RADIXER in line mode, with the usage text for its GNU-style options and a callback that
// deals with those options before the conversion runs.
constexpr const char* kUsage =
    "Usage: radixer VALUE [/P]\n"
    "Convert a number or a character and print one line: #123 (or 123) decimal to\n"
    "hexadecimal, $7B hexadecimal to decimal, a single character (or \"A\") to its\n"
    "code in both. Quote VALUE for the shell: radixer '$7B'.\n"
    "\n"
    "  /P                wait for a key on the terminal after the line\n"
    "  /?                the program's help block (exit status 255)\n"
    "  --help            display this help and exit\n"
    "  --version         output version information and exit\n"
    "\n"
    "Exit status: 0 after a conversion; 255 after the help block and for an invalid\n"
    "value.\n";

void Run() {
  // This must come first: RunRadixer knows no such options and would take "--help" for a decimal
  // number, refusing it at the second "-" with status 255.
  AnswerGnuOptions("radixer", kUsage);
  RunRadixer();
}

}  // namespace

int main(int argc, char** argv) {
  return pc::RunInLineMode(argc, argv, Run);
}
