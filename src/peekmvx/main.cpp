// PEEKMVX on the user's terminal.
#include "peekmvx/peekmvx.h"
#include "platform/terminal/terminal.h"
#include "runtime/gnu_options.h"

namespace {

// The exit statuses listed here must stay in step with the pc::Exit and FatalError calls in
// RunPeekmvx.
constexpr const char* kUsage =
    "Usage: peekmvx ROOT CODE\n"
    "Show the screen CODE of the screen library ROOT (ROOT.MVI and ROOT.MVT, in the\n"
    "current directory) full-screen. Any key or mouse click leaves; W appends the\n"
    "screen to a text file (SCREEN.TXT is offered).\n"
    "\n"
    "  /?  ?  -?  help   the program's help block (exit status 255)\n"
    "  --help            display this help and exit\n"
    "  --version         output version information and exit\n"
    "\n"
    "Fatal errors are traced in DEBUG.TXT beside the program (NullDir set: in the\n"
    "current directory) and shown on the last row until a key; VXDB=Y skips that.\n"
    "\n"
    "Exit status: 0 when the screen was shown; 255 after the help block, for a\n"
    "code the library lacks and a library that cannot be opened; 100 when the\n"
    "index ends in a partial record.\n";

void Run() {
  // Must come before RunPeekmvx, which counts parameters: a lone --help is fewer than two, so it
  // would get the help block and status 255 instead of this usage text.
  AnswerGnuOptions("peekmvx", kUsage);
  RunPeekmvx();
}

}  // namespace

// Run takes no arguments; RunPeekmvx reads ROOT and CODE through pc::ParamStr(1) and
// pc::ParamStr(2).
int main(int c, char** v) {
  return pc::RunOnTerminal(c, v, Run);
}
