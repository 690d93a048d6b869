// KIVTUNER as a user meets it: the real binary in a pseudo-terminal, from the main menu through
// a settings screen and the save question to the KIV.CFG it writes; and started without any
// terminal at all.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "kivtuner_install.h"
#include "pty_screen.h"

namespace {

namespace fs = std::filesystem;
using ptytest::ExitCode;
using ptytest::kDown;
using ptytest::kEsc;
using ptytest::kF10;
using ptytest::PtyScreen;

struct Install : ptytest::KivtunerInstall {
  Install() : KivtunerInstall("main-pty") {}
};
bool Built() {
  return ptytest::KivtunerInstall::Built();
}

TEST(KivtunerMainPty, ChangesASettingAndSavesItWhenAsked) {
  if (!Built()) GTEST_SKIP() << "kivtuner and its help library have not been built";
  Install install;
  PtyScreen pty;
  const std::string settings = pty.SttySettings();
  auto before = fs::current_path();
  fs::current_path(install.root / "work");
  pty.Start({install.Program()}, ptytest::TermEnv("xterm-256color"));
  fs::current_path(before);

  ASSERT_TRUE(pty.WaitForText("Leave KivTuner")) << pty.Text();
  EXPECT_TRUE(pty.AltScreen());
  EXPECT_NE(pty.Text().find("Copyright (c) Morvane Software"), std::string::npos);
  // Two steps down skip the separator line to Start-Up Settings.
  pty.Send(std::string(kDown) + kDown + "\r");
  ASSERT_TRUE(pty.WaitFor([&] {
    return pty.Row(0).find("Start-Up Settings") != std::string::npos &&
           pty.Row(24).find("F10 = Done") != std::string::npos &&
           pty.Text().find("Initial Find Text ____") != std::string::npos;
  })) << pty.Text();
  pty.Send(std::string(kDown) + kDown + kDown + "pty" + kF10);
  ASSERT_TRUE(pty.WaitForText("Leave KivTuner")) << pty.Text();
  pty.Send(kEsc);
  ASSERT_TRUE(pty.WaitForText("DO YOU WANT TO SAVE THIS CONFIGURATION?")) << pty.Text();
  pty.Send("y");
  EXPECT_EQ(ExitCode(pty.WaitExit()), 0);
  EXPECT_FALSE(pty.AltScreen());
  EXPECT_EQ(pty.SttySettings(), settings);

  const std::string saved = install.Read(install.root / "bin" / "KIV.CFG");
  ASSERT_EQ(saved.size(), 1693u);
  EXPECT_EQ(saved.substr(816, 4), "\x03PTY");
  EXPECT_EQ(saved[812], 4) << "the remembered pick";
  EXPECT_FALSE(fs::exists(install.root / "work" / "KIV.CFG"));
}

TEST(KivtunerMainPty, AColourScreenShowsItsCodesInTheirFieldsAndStoresWhatIsTyped) {
  if (!Built()) GTEST_SKIP() << "kivtuner and its help library have not been built";
  Install install;
  PtyScreen pty;
  auto before = fs::current_path();
  fs::current_path(install.root / "work");
  pty.Start({install.Program()}, ptytest::TermEnv("xterm-256color"));
  fs::current_path(before);

  ASSERT_TRUE(pty.WaitForText("Leave KivTuner")) << pty.Text();
  // Five steps down to Colors, then two to Pop-up boxes in the colour menu.
  pty.Send(std::string(kDown) + kDown + kDown + kDown + kDown + "\r");
  ASSERT_TRUE(pty.WaitForText("Pull-down menu")) << pty.Text();
  pty.Send(std::string(kDown) + kDown + "\r");
  ASSERT_TRUE(pty.WaitFor([&] {
    return pty.Row(0).find("Color Settings -- Pop-up Boxes") != std::string::npos &&
           pty.Text().find("Input      kL        kL") != std::string::npos;
  })) << pty.Text();
  const int row = 8;
  ASSERT_NE(pty.Row(row).find("INFO BOX:          Text      bc        Wk"), std::string::npos)
      << pty.Text();
  const int colour = static_cast<int>(pty.Row(row).find("bc")) - 2;  // "│" is 3 bytes, 1 cell
  // The current field in white on blue, the other fields in blue on light grey (the terminal's
  // palette numbers red and blue the other way round).
  EXPECT_EQ(pty.CellAt(row, colour).text, "b");
  EXPECT_EQ(pty.CellAt(row, colour).fg, 15);
  EXPECT_EQ(pty.CellAt(row, colour).bg, 4);
  EXPECT_EQ(pty.CellAt(row, colour + 10).text, "W");
  EXPECT_EQ(pty.CellAt(row, colour + 10).fg, 4);
  EXPECT_EQ(pty.CellAt(row, colour + 10).bg, 7);

  pty.Send(std::string("WB") + kF10);
  ASSERT_TRUE(pty.WaitForText("Pull-down menu")) << pty.Text();
  pty.Send(kEsc);
  ASSERT_TRUE(pty.WaitForText("Leave KivTuner")) << pty.Text();
  pty.Send(kEsc);
  ASSERT_TRUE(pty.WaitForText("DO YOU WANT TO SAVE THIS CONFIGURATION?")) << pty.Text();
  pty.Send("y");
  EXPECT_EQ(ExitCode(pty.WaitExit()), 0);
  const std::string saved = install.Read(install.root / "bin" / "KIV.CFG");
  ASSERT_EQ(saved.size(), 1693u);
  EXPECT_EQ(saved.substr(1359, 4), std::string("\x0f\x00\x0f\x01", 4)) << "PUINFT: Wk, WB";
  EXPECT_EQ(saved[1094], 4) << "the colour menu's pick";
}

// In a window one row short the main menu looks the same whatever screen came before it: the
// row of plain background stays out, and the menu's top line in view, after a help screen
// (which leaves out a frame line of its own) and after a settings screen.
TEST(KivtunerMainPty, InAWindowOneRowShortTheMainMenuKeepsItsTopLineAfterAnotherScreen) {
  if (!Built()) GTEST_SKIP() << "kivtuner and its help library have not been built";
  Install install;
  PtyScreen pty(24, 80);
  // In tmux no size is asked for: the window stays one row short.
  install.Start(pty,
                ptytest::TermEnv("xterm-256color", "C.UTF-8", {"TMUX=/tmp/tmux-0/default,1,0"}));
  ASSERT_TRUE(pty.WaitForText("Leave KivTuner")) << pty.Text();
  // The pick may move; the rows round the menu's box show which row is left out.
  auto edges = [&] { return pty.Row(0) + "\n" + pty.Row(20) + "\n" + pty.Row(23); };
  const std::string menu = edges();
  ASSERT_NE(pty.Row(0).find("\u250c\u2500\u2500"), std::string::npos) << pty.Text();
  for (const std::string& keys : {std::string("\r"), std::string(kDown) + kDown + kDown + "\r"}) {
    const std::string before = pty.Text();
    pty.Send(keys);
    ASSERT_TRUE(pty.WaitFor([&] {
      return pty.Text() != before && pty.Text().find("Leave KivTuner") == std::string::npos;
    })) << pty.Text();
    pty.Send(kEsc);
    EXPECT_TRUE(pty.WaitFor([&] { return edges() == menu; }, 5000)) << "after " << keys << ":\n"
                                                                    << pty.Text();
  }
  pty.Send(kEsc);
  EXPECT_EQ(ExitCode(pty.WaitExit()), 0);
}

// Typed blind behind the notice of a small window, these keys would open Start-Up Settings,
// accept it, leave the menu and answer the save question: none of them may act.
TEST(KivtunerMainPty, KeysBehindTheNoticeOfASmallWindowChangeNothing) {
  if (!Built()) GTEST_SKIP() << "kivtuner and its help library have not been built";
  Install install;
  PtyScreen shown;  // what the program shows at its start, for comparison
  install.Start(shown);
  ASSERT_TRUE(shown.WaitForText("Leave KivTuner")) << shown.Text();

  PtyScreen pty(20, 70);
  install.Start(pty);
  ASSERT_TRUE(pty.WaitForText("needs at least 80 x 24")) << pty.Text();
  for (const char* key : {kDown, kDown, "\r", "y", kF10, kEsc, "y"}) {
    pty.Send(key);
    pty.Pump(60);
  }
  pty.Send("\x1b[<0;30;7M\x1b[<0;30;7m");  // a click where a pick will be
  pty.Pump(200);
  pty.Resize(25, 80);
  ASSERT_TRUE(pty.WaitForText("Leave KivTuner")) << pty.Text();
  pty.Pump(200);
  EXPECT_EQ(pty.Text(), shown.Text());
  // The highlight is on the pick it starts on.
  for (int row = 4; row < 12; ++row) {
    EXPECT_EQ(pty.CellAt(row, 20).bg, shown.CellAt(row, 20).bg) << row << "\n" << pty.Text();
  }
  EXPECT_FALSE(fs::exists(install.root / "bin" / "KIV.CFG"));
  // Ctrl-C still ends it behind the notice.
  pty.Resize(20, 70);
  ASSERT_TRUE(pty.WaitForText("needs at least 80 x 24")) << pty.Text();
  pty.Send("\x03");
  const int status = pty.WaitExit();
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  EXPECT_FALSE(fs::exists(install.root / "bin" / "KIV.CFG"));
  shown.Send("\x03");
  shown.WaitExit();
}

TEST(KivtunerMainPty, WithoutATerminalItEndsWith255AndOneLineOnStandardError) {
  if (!Built()) GTEST_SKIP() << "kivtuner and its help library have not been built";
  Install install;
  int err[2];
  ASSERT_EQ(pipe(err), 0);
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    // A session of its own has no controlling terminal.
    setsid();
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(null, 1);
    dup2(err[1], 2);
    close(err[0]);
    if (chdir((install.root / "work").c_str()) != 0) _exit(120);
    const std::string program = install.Program();
    char* argv[] = {const_cast<char*>(program.c_str()), nullptr};
    char term[] = "TERM=xterm-256color";
    char* envp[] = {term, nullptr};
    execve(program.c_str(), argv, envp);
    _exit(121);
  }
  close(err[1]);
  std::string output;
  char buffer[256];
  ssize_t n = 0;
  while ((n = read(err[0], buffer, sizeof buffer)) > 0) output.append(buffer, n);
  close(err[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  EXPECT_EQ(ExitCode(status), 255);
  ASSERT_FALSE(output.empty());
  EXPECT_EQ(output.find('\n'), output.size() - 1) << output;
  EXPECT_NE(output.find("terminal"), std::string::npos) << output;
  EXPECT_FALSE(fs::exists(install.root / "bin" / "KIV.CFG"));
}

}  // namespace
