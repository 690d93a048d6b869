// RADIXER's line mode on a real terminal: the pause throws away what was typed before it, and
// a closed standard output is reported rather than written to the terminal instead.
#include <gtest/gtest.h>

#include <string>

#include "pty_screen.h"

namespace ptytest {
namespace {

TEST(RadixerPty, APauseIsNotEndedByAKeyTypedBeforeIt) {
  PtyScreen screen;
  const std::string before = screen.SttySettings();
  screen.Send("x");  // typed before the program has even started
  screen.Start({BinPath("radixer"), "A", "/P"}, TermEnv("xterm-256color"));
  ASSERT_TRUE(screen.WaitForText("Press spacebar to continue")) << screen.Text();
  EXPECT_EQ(screen.WaitExit(300), -1) << "the key typed ahead ended the pause";
  screen.Send(" ");
  const int status = screen.WaitExit();
  EXPECT_EQ(ExitCode(status), 0) << status;
  EXPECT_NE(screen.Text().find("A = #65 $41"), std::string::npos) << screen.Text();
  EXPECT_EQ(screen.SttySettings(), before);
  EXPECT_EQ(screen.UnreadInput(), 0);
}

// Started with standard output closed, the program does not let the terminal it opens take
// that descriptor's place: the result is not shown, the failed write is.
TEST(RadixerPty, AClosedStandardOutputIsAFailureNotTheTerminal) {
  PtyScreen screen;
  screen.Start({"/bin/sh", "-c", "exec \"$0\" '#123' >&-", BinPath("radixer")},
               TermEnv("xterm-256color"));
  const int status = screen.WaitExit();
  EXPECT_EQ(ExitCode(status), 6) << status;
  EXPECT_NE(screen.Text().find("Runtime error 6."), std::string::npos) << screen.Text();
  EXPECT_EQ(screen.Text().find("$7B"), std::string::npos) << screen.Text();
}

}  // namespace
}  // namespace ptytest
