// Every way the program can end puts the terminal back as it was; a suspension too, and the
// continuation brings the full screen back.
#include <signal.h>
#include <sys/wait.h>

#include "key_probe.h"

namespace ptytest {
namespace {

struct EndCase {
  const char* name;
  int signal;         // 0: Esc twice
  std::string typed;  // a key that raises the signal, or "" to send it
};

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
