// Every way the program can end puts the terminal back as it was; a suspension too, and the
// continuation brings the full screen back.
#include <signal.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "key_probe.h"

namespace ptytest {
namespace {

struct EndCase {
  const char* name;
  int signal;         // 0: Esc twice
  std::string typed;  // a key that raises the signal, or "" to send it
};

// A terminal type of the test's own whose text to leave the full screen is longer than any
// fixed store would hold: a long run of colour resets before the alternate screen is left.
std::string LongLeaveTerminfo(const std::string& dir) {
  std::string reset;
  for (int i = 0; i < 300; ++i) reset += "\\E[m";
  const std::string source = dir + "/long.src";
  std::ofstream(source) << "xterm-longleave|xterm whose rmcup is long,\n"
                        << "\trmcup=" << reset << "\\E[?1049l\\E[23;0;0t, use=xterm-256color,\n";
  const std::string command = "tic -x -o " + dir + " " + source + " 2>/dev/null";
  return std::system(command.c_str()) == 0 ? dir : "";
}

TEST(TerminalRestore, EveryEndPutsTheTerminalBack) {
  const std::vector<EndCase> cases = {
      {"Esc twice", 0, ""},
      {"SIGTERM", SIGTERM, ""},
      {"SIGINT", SIGINT, ""},
      {"Ctrl-C typed", SIGINT, "\x03"},
      {"SIGHUP", SIGHUP, ""},
      {"SIGQUIT", SIGQUIT, ""},
      {"Ctrl-\\ typed", SIGQUIT, "\x1c"},
      {"SIGSEGV", SIGSEGV, ""},
      {"SIGABRT", SIGABRT, ""},
      {"SIGBUS", SIGBUS, ""},
      {"SIGFPE", SIGFPE, ""},
      // Every other signal whose own action ends the process: limits, timers, users' signals.
      {"SIGXCPU", SIGXCPU, ""},
      {"SIGALRM", SIGALRM, ""},
      {"SIGVTALRM", SIGVTALRM, ""},
      {"SIGPROF", SIGPROF, ""},
      {"SIGUSR1", SIGUSR1, ""},
      {"SIGUSR2", SIGUSR2, ""},
      {"SIGPIPE", SIGPIPE, ""},
      {"SIGSYS", SIGSYS, ""},
      {"SIGTRAP", SIGTRAP, ""},
      {"SIGILL", SIGILL, ""},
      {"SIGPWR", SIGPWR, ""},
      {"SIGRTMIN", SIGRTMIN, ""},
      {"SIGRTMAX", SIGRTMAX, ""},
  };
  for (const EndCase& c : cases) {
    PtyScreen screen;
    const std::string before = screen.SttySettings();
    screen.Start({BinPath("keyprobe")}, TermEnv("xterm-256color"));
    ASSERT_TRUE(screen.WaitForText("Events: 0")) << c.name << "\n" << screen.Text();
    ASSERT_TRUE(screen.AltScreen()) << c.name;
    ASSERT_TRUE(screen.MouseReporting()) << c.name;
    EXPECT_NE(screen.SttySettings(), before) << c.name << ": raw keys while it runs";
    if (c.signal == 0) {
      screen.Send("\x1b");
      ASSERT_TRUE(screen.WaitForText("Events: 1")) << c.name;
      screen.Send("\x1b");
    } else if (!c.typed.empty()) {
      screen.Send(c.typed);
    } else {
      screen.Signal(c.signal);
    }
    const int status = screen.WaitExit();
    if (c.signal == 0) {
      EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << c.name << " " << status;
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << c.name << " " << status;
    }
    EXPECT_EQ(screen.SttySettings(), before) << c.name;
    EXPECT_TRUE(screen.CursorVisible()) << c.name;
    EXPECT_FALSE(screen.AltScreen()) << c.name;
    EXPECT_FALSE(screen.MouseReporting()) << c.name;
  }
}

// The whole text goes out at a signal, however long the terminal's own part of it is.
TEST(TerminalRestore, ALongLeaveTextIsSentWholeAtASignal) {
  char name[] = "/tmp/longleave.XXXXXX";
  ASSERT_NE(mkdtemp(name), nullptr);
  const std::string dir = LongLeaveTerminfo(name);
  if (dir.empty()) {
    std::filesystem::remove_all(name);
    GTEST_SKIP() << "tic cannot compile a terminal type here";
  }
  for (const int sig : {SIGINT, SIGTERM}) {
    PtyScreen screen;
    const std::string before = screen.SttySettings();
    screen.Start({BinPath("keyprobe")}, TermEnv("xterm-longleave", "C.UTF-8", {"TERMINFO=" + dir}));
    ASSERT_TRUE(screen.WaitForText("Events: 0")) << screen.Text();
    ASSERT_TRUE(screen.AltScreen());
    const size_t start = screen.Output().size();
    screen.Signal(sig);
    const int status = screen.WaitExit();
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == sig) << status;
    EXPECT_FALSE(screen.AltScreen()) << sig;
    EXPECT_EQ(screen.SttySettings(), before) << sig;
    const std::string after = screen.Output().substr(start);
    EXPECT_NE(after.find("\x1b[?1049l\x1b[23;0;0t"), std::string::npos) << sig;
  }
  std::filesystem::remove_all(name);
}

TEST(TerminalRestore, InputLeftUnreadIsDrainedSoTheShellGetsNoStrayBytes) {
  PtyScreen screen;
  screen.Start({BinPath("keyprobe")}, TermEnv("xterm-256color"));
  ASSERT_TRUE(screen.WaitForText("Events: 0"));
  // Stopped, it cannot read what is typed; it ends as soon as it runs again.
  screen.Signal(SIGSTOP);
  screen.Send("typed ahead\r");
  screen.Signal(SIGTERM);
  screen.Signal(SIGCONT);
  const int status = screen.WaitExit();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(screen.UnreadInput(), 0);
}

TEST(TerminalRestore, SuspensionRestoresAndContinuationRedraws) {
  PtyScreen screen;
  const std::string before = screen.SttySettings();
  screen.Start({BinPath("keyprobe")}, TermEnv("xterm-256color"), true);
  ASSERT_TRUE(screen.WaitForText("Events: 0")) << screen.Text();
  screen.Send("\x1a");  // Ctrl-Z
  ASSERT_TRUE(screen.WaitStopped());
  EXPECT_EQ(screen.SttySettings(), before);
  EXPECT_FALSE(screen.AltScreen());
  EXPECT_TRUE(screen.CursorVisible());
  EXPECT_FALSE(screen.MouseReporting());

  screen.Signal(SIGCONT);
  // The alternate screen comes back empty; the probe draws all of it again.
  ASSERT_TRUE(screen.WaitFor([&] {
    return screen.AltScreen() && screen.Text().find("Events: 0") != std::string::npos;
  })) << screen.Text();
  EXPECT_TRUE(screen.MouseReporting());
  EXPECT_NE(screen.SttySettings(), before);
  screen.Send("\x1bOP");
  EXPECT_TRUE(screen.WaitForText("code=187 char=0 scan=59")) << screen.Text();
  screen.Send("\x1b");
  ASSERT_TRUE(screen.WaitForText("Events: 2"));
  screen.Send("\x1b");
  EXPECT_EQ(screen.WaitExit(), 0);
  EXPECT_EQ(screen.SttySettings(), before);
}

}  // namespace
}  // namespace ptytest
