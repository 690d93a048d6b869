// KIVTUNER given thousands of keys in one write, as a held key over a slow link delivers them:
// the screen is drawn once the keys are taken, and it shows what the keys one at a time would
// have left; a key or a tap at the end of the burst still counts. The real binary in a
// pseudo-terminal, read back through a terminal emulator.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kivtuner_install.h"
#include "pty_screen.h"

namespace {

using ptytest::ExitCode;
using ptytest::kDown;
using ptytest::PtyScreen;
using ptytest::Spot;
using ptytest::Where;

constexpr int kBurst = 5000;

struct Install : ptytest::KivtunerInstall {
  Install() : KivtunerInstall("burst-pty") {}
};

// Reads until the program has written nothing for a while.
void ReadToQuiet(PtyScreen& pty, int quietMs = 150) {
  for (;;) {
    const size_t before = pty.BytesRead();
    pty.Pump(quietMs);
    if (pty.BytesRead() == before) return;
  }
}

// The main menu's screens as single Down moves show them, from the start round to the start
// again: entry i is the screen after i moves.
std::vector<std::string> ScreensRoundTheMenu(PtyScreen& pty) {
  std::vector<std::string> screens = {pty.Text()};
  while (screens.size() < 64) {
    const size_t before = pty.BytesRead();
    pty.Send(kDown);
    pty.WaitFor([&] { return pty.BytesRead() > before; });
    ReadToQuiet(pty, 40);
    if (pty.Text() == screens[0]) break;
    screens.push_back(pty.Text());
  }
  return screens;
}

std::string Downs(int count) {
  std::string keys;
  for (int i = 0; i < count; ++i) keys += kDown;
  return keys;
}

// A left press and release at a cell in one write, as a tap sends them.
std::string Tap(int row, int col) {
  const std::string cell = std::to_string(col + 1) + ";" + std::to_string(row + 1);
  return "\x1b[<0;" + cell + "M\x1b[<0;" + cell + "m";
}

TEST(KivtunerBurstPty, ABurstOfKeysLeavesTheScreenTheKeysOneByOneLeave) {
  if (!ptytest::KivtunerInstall::Built()) GTEST_SKIP() << "kivtuner has not been built";
  Install install;
  PtyScreen pty;
  install.Start(pty);
  ASSERT_TRUE(pty.WaitForText("Leave KivTuner")) << pty.Text();
  ReadToQuiet(pty);
  const std::vector<std::string> screens = ScreensRoundTheMenu(pty);
  ASSERT_GT(screens.size(), 2u) << pty.Text();
  ASSERT_LT(screens.size(), 64u) << "the menu does not go round";
  // Bursts that end on different picks, each followed by a burst from there.
  for (const int count : {kBurst, kBurst + 1, kBurst + 2}) {
    SCOPED_TRACE(count);
    const size_t at = static_cast<size_t>(count) % screens.size();
    pty.Send(Downs(count));
    ASSERT_TRUE(pty.WaitFor([&] { return pty.UnreadInput() == 0; }));
    ReadToQuiet(pty);
    EXPECT_EQ(pty.Text(), screens[at]);
    pty.Send(Downs(static_cast<int>(screens.size() - at)));  // on to the start again
    ASSERT_TRUE(pty.WaitFor([&] { return pty.UnreadInput() == 0; }));
    ReadToQuiet(pty);
    EXPECT_EQ(pty.Text(), screens[0]);
  }
}

bool ShowsStartUpSettings(const PtyScreen& pty) {
  return pty.Row(0).find("Start-Up Settings") != std::string::npos &&
         pty.Text().find("Initial Find Text ____") != std::string::npos;
}

// What comes at the end of a burst is taken after the keys before it: Enter opens the pick
// the moves reached; a tap opens the pick under it, and the moves before it stay in the menu
// (taken after the tap, they would move through the form it opens); a tap on Leave KivTuner
// ends the run.
TEST(KivtunerBurstPty, AKeyOrATapAtTheEndOfABurstIsTakenAfterTheKeys) {
  if (!ptytest::KivtunerInstall::Built()) GTEST_SKIP() << "kivtuner has not been built";
  const struct {
    const char* name;
    const char* tapOn;  // null: Enter
    bool ends;          // the run ends; else Start-Up Settings shows
  } cases[] = {
      {"Enter", nullptr, false},
      {"a tap on Start-Up Settings", "Start-Up Settings", false},
      {"a tap on Leave KivTuner", "Leave KivTuner", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Install install;
    PtyScreen pty;
    install.Start(pty);
    ASSERT_TRUE(pty.WaitForText("Leave KivTuner")) << pty.Text();
    ReadToQuiet(pty);
    const size_t picks = ScreensRoundTheMenu(pty).size();
    // From the first pick, two moves reach Start-Up Settings (the separator is passed over).
    const int count = static_cast<int>(kBurst / picks * picks + 2);
    std::string end = "\r";
    if (c.tapOn != nullptr) {
      const Spot at = Where(pty, c.tapOn);
      ASSERT_GE(at.row, 0) << pty.Text();
      end = Tap(at.row, at.col + 2);
    }
    pty.Send(Downs(count) + end);
    if (c.ends) {
      EXPECT_EQ(ExitCode(pty.WaitExit()), 0) << pty.Text();
      continue;
    }
    ASSERT_TRUE(pty.WaitFor([&] { return ShowsStartUpSettings(pty); })) << pty.Text();
    ReadToQuiet(pty);
    // The form's first field is the current one (white on blue: the terminal's blue is 4).
    const std::string first = "Force Monochrome";
    const Spot label = Where(pty, first);
    ASSERT_GE(label.row, 0) << pty.Text();
    const int field = label.col + static_cast<int>(first.size()) + 1;
    EXPECT_EQ(pty.CellAt(label.row, field).bg, 4) << pty.Text();
  }
}

}  // namespace
