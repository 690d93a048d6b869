// KIVTUNER under the limits a shell's ulimit sets: a file that may not grow past a size and a
// process with almost no descriptors. What the limit stops fails as a file step, with the old
// file kept and the terminal given back, and the message says what the limit was.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kivtuner_install.h"
#include "pty_screen.h"

// The sanitizers' own checks need descriptors of their own (one to see whether memory may be
// read), so a sanitized program cannot start under a limit of four.
#if defined(__SANITIZE_ADDRESS__)
#define KIV_SANITIZED 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define KIV_SANITIZED 1
#endif
#endif

namespace {

namespace fs = std::filesystem;
using ptytest::ExitCode;
using ptytest::kDown;
using ptytest::kEsc;
using ptytest::kF10;
using ptytest::PtyScreen;

struct Install : ptytest::KivtunerInstall {
  Install() : KivtunerInstall("limits") {}
  std::string Cfg() const { return (root / "work" / "KIV.CFG").string(); }
  // The program run by a shell that sets a limit first (its "ulimit" words) and then is it.
  std::vector<std::string> Limited(const std::string& limit, const std::string& args) const {
    return {"/bin/sh", "-c", "ulimit " + limit + " && exec " + Program() + " " + args};
  }
  // The names in work/ other than KIV.CFG: a hidden new file left by a failed save.
  std::vector<std::string> Others() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root / "work")) {
      if (entry.path().filename() != "KIV.CFG") names.push_back(entry.path().filename());
    }
    return names;
  }
};

// A record of 1693 bytes does not fit under a limit of one block: the write fails, and the
// save with it, as on a full disk; the program is not ended in the middle of the save.
TEST(KivtunerLimits, ASaveBeyondTheFileSizeLimitFailsAsOnAFullDisk) {
  if (!ptytest::KivtunerInstall::Built()) GTEST_SKIP() << "kivtuner has not been built";
  Install install;
  std::string output;
  const std::vector<std::string> env = ptytest::TermEnv("xterm-256color");
  ASSERT_EQ(ExitCode(ptytest::RunWithoutTerminal(
                {install.Program(), "/C" + install.Cfg(), "--set", "MONO=N"}, env, output)),
            0);
  const std::string old = install.Read(install.Cfg());
  ASSERT_EQ(old.size(), 1693u);

  // A script's save.
  EXPECT_EQ(ExitCode(ptytest::RunWithoutTerminal(
                install.Limited("-f 1", "/C" + install.Cfg() + " --set MONO=Y"), env, output)),
            60);
  EXPECT_EQ(install.Read(install.Cfg()), old);
  EXPECT_EQ(install.Others(), std::vector<std::string>{});

  // A full-screen save: the failure is shown, and the terminal is given back after it.
  PtyScreen pty;
  const std::string settings = pty.SttySettings();
  pty.Start(install.Limited("-f 1", "/C" + install.Cfg()), env);
  ASSERT_TRUE(pty.WaitForText("Leave KivTuner")) << pty.Text();
  pty.Send(std::string(kDown) + kDown + "\r");
  ASSERT_TRUE(pty.WaitForText("Initial Find Text")) << pty.Text();
  pty.Send(std::string(kDown) + kDown + kDown + "pty" + kF10);
  ASSERT_TRUE(pty.WaitForText("Leave KivTuner")) << pty.Text();
  pty.Send(kEsc);
  ASSERT_TRUE(pty.WaitForText("DO YOU WANT TO SAVE THIS CONFIGURATION?")) << pty.Text();
  pty.Send("y");
  ASSERT_TRUE(pty.WaitForText("Disk write error (may be full)")) << pty.Text();
  pty.Send(" ");
  EXPECT_EQ(ExitCode(pty.WaitExit()), 60);
  EXPECT_FALSE(pty.AltScreen());
  EXPECT_FALSE(pty.MouseReporting());
  EXPECT_EQ(pty.SttySettings(), settings);
  EXPECT_EQ(install.Read(install.Cfg()), old);
  EXPECT_EQ(install.Others(), std::vector<std::string>{});
}

// With no descriptor left for the terminal database, the terminal is there and of a known
// type: the message names the real cause.
TEST(KivtunerLimits, NoDescriptorsLeftAtTheStartAreToldAsSuch) {
  if (!ptytest::KivtunerInstall::Built()) GTEST_SKIP() << "kivtuner has not been built";
#ifdef KIV_SANITIZED
  GTEST_SKIP() << "a sanitized program needs more descriptors than the limit leaves";
#endif
  Install install;
  PtyScreen pty;
  pty.Start(install.Limited("-n 4", ""), ptytest::TermEnv("xterm-256color"));
  EXPECT_EQ(ExitCode(pty.WaitExit()), 255);
  EXPECT_NE(pty.Text().find("Too many open files"), std::string::npos) << pty.Text();
  EXPECT_EQ(pty.Text().find("TERM type"), std::string::npos) << pty.Text();
}

}  // namespace
