// KIVTUNER on the user's terminal.
#include "kivtuner/kivtuner.h"
#include "kivtuner/script_options.h"
#include "platform/terminal/terminal.h"
#include "runtime/gnu_options.h"

namespace {

// The adjacent literals join into one string, so every line needs its own \n. The
// ${XDG_CONFIG_HOME:-~/.config} parts are plain text for the reader; nothing expands them here.
// The exit statuses listed must agree with those RunKivtuner passes to pc::Exit.
constexpr const char* kUsage =
    "Usage: kivtuner [/Cpath] [/O;CODE;VALUE[;CODE;VALUE]...]\n"
    "  or:  kivtuner --set CODE=VALUE...\n"
    "  or:  kivtuner --get CODE...\n"
    "  or:  kivtuner --dump [--changed] [FILE]\n"
    "  or:  kivtuner --load FILE\n"
    "  or:  kivtuner --codes\n"
    "Set up the KIV file viewer: a menu and forms edit its settings file KIV.CFG.\n"
    "\n"
    "  /Cpath            use the settings file path (\".CFG\" added to a name without\n"
    "                    a dot); its directory must exist\n"
    "  /O;CODE;VALUE     give settings by their codes; they are kept in KIV.CFG on\n"
    "                    leaving, and a wrong code lists the valid ones\n"
    "  /?  ?  -?  help   the program's help block (exit status 255)\n"
    "  --set CODE=VALUE  store settings in KIV.CFG, with no screen and no question\n"
    "  --get CODE        print a setting as --set takes it back\n"
    "  --dump [FILE]     the whole record as text (--changed: only what differs\n"
    "                    from a new record), on standard output or into FILE\n"
    "  --load FILE       store a text written by --dump\n"
    "  --codes           the /O codes, one a line, with the values of those that\n"
    "                    take few\n"
    "  --help            display this help and exit\n"
    "  --version         output version information and exit\n"
    "\n"
    "KIV.CFG is read from the /C place, else the current directory, else\n"
    "${XDG_CONFIG_HOME:-~/.config}/kiv/, else the program's directory. A new one is\n"
    "made beside the program when that directory may be written, else in\n"
    "${XDG_CONFIG_HOME:-~/.config}/kiv/ (made when missing).\n"
    "\n"
    "Exit status: 0 normally; 60 when KIV.CFG could not be written; 255 after the\n"
    "help block, for a wrong code or value, and with no terminal for the menu.\n";

// Both ways of starting in main take this same function, so script calls and menu runs share one
// path and part only inside RunKivtuner.
void Run() {
  // Must come first: RunKivtuner resets every subsystem and leaves through pc::Exit, so nothing
  // placed after it is reached on its normal path.
  AnswerGnuOptions("kivtuner", kUsage);
  RunKivtuner();
}

}  // namespace

// The choice is made from the raw arguments, because Run is entered only after the terminal has
// been dealt with.
int main(int c, char** v) {
  // Runs from scripts read and write files only: the terminal is not opened.
  if (IsScriptCall(c, v)) return pc::RunWithoutTerminal(c, v, Run);
  // RunKivtuner still tests pc::HasTerminal() itself, after the help request, so only the menu
  // needs one.
  return pc::RunOnTerminal(c, v, Run);
}
