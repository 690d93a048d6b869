// KIVTUNER on the terminals people have: letters beyond ASCII typed into it, Ctrl-S where the
// terminal keeps F10 for its menu, and taps on what the pointer is over. The real binary in a
// pseudo-terminal, read back through a terminal emulator.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "kivtuner_install.h"
#include "pty_screen.h"

namespace {

namespace fs = std::filesystem;
using ptytest::ExitCode;
using ptytest::kDown;
using ptytest::kEsc;
using ptytest::PtyScreen;
using ptytest::Spot;
using ptytest::Where;

const char* const kCtrlS = "\x13";
constexpr size_t kInitFindOffset = 816;  // INITFIND: a length byte, then the text

struct Install : ptytest::KivtunerInstall {
  Install() : KivtunerInstall("keys-pty") {}
};
bool Built() {
  return ptytest::KivtunerInstall::Built();
}

// A left press and release at a cell in one write, as a tap (or tmux) sends them.
std::string Tap(Spot at) {
  const std::string cell = std::to_string(at.col + 1) + ";" + std::to_string(at.row + 1);
  return "\x1b[<0;" + cell + "M\x1b[<0;" + cell + "m";
}

// The row that shows the menu's highlight marker (►), -1 when none does.
int MarkerRow(const PtyScreen& pty) {
  for (int row = 0; row < pty.Rows(); ++row)
    if (pty.Row(row).find("\xe2\x96\xba") != std::string::npos) return row;
  return -1;
}

long Bells(const PtyScreen& pty) {
  return static_cast<long>(std::count(pty.Output().begin(), pty.Output().end(), '\a'));
}

bool ShowsStartUpSettings(const PtyScreen& pty) {
  return pty.Row(0).find("Start-Up Settings") != std::string::npos &&
         pty.Text().find("Initial Find Text ____") != std::string::npos;
}

TEST(KivtunerKeysPty, LettersBeyondAsciiAreNoKeysAndCtrlSAcceptsTheForm) {
  if (!Built()) GTEST_SKIP() << "kivtuner and its help library have not been built";
  Install install;
  PtyScreen pty;
  install.Start(pty);
  ASSERT_TRUE(pty.WaitForText("Leave KivTuner")) << pty.Text();
  const int home = MarkerRow(pty);
  ASSERT_GE(home, 0) << pty.Text();

  // "ü" (code page 437 129, the mouse moving down) leaves the bar where it was: the Down
  // behind it reaches Product Customization, not Start-Up Settings.
  const long bells = Bells(pty);
  pty.Send("\xc3\xbc");
  ASSERT_TRUE(pty.WaitFor([&] { return Bells(pty) > bells; }))
      << "a bell says the letter was not taken";
  EXPECT_EQ(MarkerRow(pty), home);
  pty.Send(kDown);
  ASSERT_TRUE(pty.WaitFor([&] { return MarkerRow(pty) == home + 1; })) << pty.Text();
  pty.Send(kDown);
  ASSERT_TRUE(pty.WaitFor([&] { return MarkerRow(pty) == home + 3; })) << pty.Text();
  pty.Send("\r");
  ASSERT_TRUE(pty.WaitFor([&] { return ShowsStartUpSettings(pty); })) << pty.Text();

  // "Müller" in Initial Find Text, then "ä" (132, the right button, which would cancel): the
  // letters beyond ASCII are dropped, the form stays open without a question, and nothing
  // else changes.
  const int findRow = Where(pty, "Initial Find Text").row;
  ASSERT_GE(findRow, 0);
  pty.Send(std::string(kDown) + kDown + kDown);
  pty.Pump(200);
  std::vector<std::string> before;
  before.reserve(pty.Rows());
  for (int row = 0; row < pty.Rows(); ++row) before.push_back(pty.Row(row));
  pty.Send("M\xc3\xbcller");
  ASSERT_TRUE(pty.WaitFor([&] { return pty.Row(findRow).find("MLLER_") != std::string::npos; }))
      << pty.Text();
  pty.Send("\xc3\xa4x");
  ASSERT_TRUE(pty.WaitFor([&] { return pty.Row(findRow).find("MLLERX_") != std::string::npos; }))
      << pty.Text();
  EXPECT_EQ(pty.Text().find("Abandon"), std::string::npos) << pty.Text();
  for (int row = 0; row < pty.Rows(); ++row) {
    if (row == findRow) continue;
    EXPECT_EQ(pty.Row(row), before[row]) << "row " << row;
  }

  // Ctrl-S gives F10: the form is accepted, and the value is saved.
  pty.Send(kCtrlS);
  ASSERT_TRUE(pty.WaitForText("Leave KivTuner")) << pty.Text();
  pty.Send(kEsc);
  ASSERT_TRUE(pty.WaitForText("DO YOU WANT TO SAVE THIS CONFIGURATION?")) << pty.Text();
  pty.Send("y");
  EXPECT_EQ(ExitCode(pty.WaitExit()), 0);
  const std::string saved = install.Saved();
  ASSERT_EQ(saved.size(), 1693u);
  EXPECT_EQ(saved.substr(kInitFindOffset, 7), "\x06MLLERX");
}

TEST(KivtunerKeysPty, TapsChooseThePickAndTheFieldUnderThePointer) {
  if (!Built()) GTEST_SKIP() << "kivtuner and its help library have not been built";
  Install install;
  PtyScreen pty;
  install.Start(pty);
  ASSERT_TRUE(pty.WaitForText("Leave KivTuner")) << pty.Text();
  ASSERT_TRUE(pty.MouseReporting());

  const Spot startUp = Where(pty, "Start-Up Settings");
  ASSERT_GE(startUp.row, 0) << pty.Text();
  pty.Send(Tap(startUp));
  ASSERT_TRUE(pty.WaitFor([&] { return ShowsStartUpSettings(pty); })) << pty.Text();

  // A tap on the third place of Initial Find Text, three fields down from the first, makes it
  // the current field (white on blue: blue is the terminal's colour 4); the value is empty, so
  // the cursor stands at its start and typing goes there.
  const Spot label = Where(pty, "Initial Find Text");
  ASSERT_GE(label.row, 0);
  const Spot field = {label.row, label.col + 18};
  ASSERT_EQ(pty.CellAt(field.row, field.col).bg, 7) << "not yet current";
  pty.Send(Tap({field.row, field.col + 2}));
  ASSERT_TRUE(pty.WaitFor([&] { return pty.CellAt(field.row, field.col).bg == 4; })) << pty.Text();
  pty.Send("ab");
  ASSERT_TRUE(pty.WaitFor([&] {
    return pty.Row(label.row).find("Text AB__") != std::string::npos;
  })) << pty.Text();
  EXPECT_NE(pty.Text().find("Force Monochrome N"), std::string::npos) << pty.Text();
  pty.Send(kCtrlS);
  ASSERT_TRUE(pty.WaitForText("Leave KivTuner")) << pty.Text();

  // A tap on Leave KivTuner: the save question comes, as the value changed.
  const Spot leave = Where(pty, "Leave KivTuner");
  ASSERT_GE(leave.row, 0);
  pty.Send(Tap(leave));
  ASSERT_TRUE(pty.WaitForText("DO YOU WANT TO SAVE THIS CONFIGURATION?")) << pty.Text();
  pty.Send("y");
  EXPECT_EQ(ExitCode(pty.WaitExit()), 0);
  EXPECT_EQ(install.Saved().substr(kInitFindOffset, 3),
            "\x02"
            "AB");
}

// The terminal sends a tap and the keys typed right behind it in one read (tmux does, and a
// quick hand): the program takes them in the order they came. Were the keys read first, the
// text and F10 would go to the first field, and the menu would then take the tap as a click
// on the pick under it (here CFG Directory or Default Copy Settings) or as a move.
TEST(KivtunerKeysPty, ATapAndTheKeysBehindItInOneReadComeInTheirOrder) {
  if (!Built()) GTEST_SKIP() << "kivtuner and its help library have not been built";
  const struct Case {
    const char* field;
    std::string typed;
    std::string initFind;  // as saved; empty when nothing changed and nothing is asked
  } cases[] = {
      {"Initial Find Text", "", ""},
      {"Force Lines", "", ""},
      {"Initial Find Text", "ab",
       "\x02"
       "AB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.field) + " + \"" + c.typed + "\"");
    Install install;
    PtyScreen pty;
    install.Start(pty);
    ASSERT_TRUE(pty.WaitForText("Leave KivTuner")) << pty.Text();
    const int home = MarkerRow(pty);
    ASSERT_GE(home, 0) << pty.Text();
    pty.Send(std::string(kDown) + kDown);
    ASSERT_TRUE(pty.WaitFor([&] { return MarkerRow(pty) == home + 3; })) << pty.Text();
    const int startUpRow = MarkerRow(pty);
    pty.Send("\r");
    ASSERT_TRUE(pty.WaitFor([&] { return ShowsStartUpSettings(pty); })) << pty.Text();

    const Spot label = Where(pty, c.field);
    ASSERT_GE(label.row, 0);
    pty.Send(Tap({label.row, label.col + static_cast<int>(std::string(c.field).size()) + 1}) +
             c.typed + "\x1b[21~");  // F10 as xterm and tmux send it
    ASSERT_TRUE(pty.WaitForText("Leave KivTuner")) << pty.Text();
    pty.Pump(400);
    EXPECT_EQ(MarkerRow(pty), startUpRow) << pty.Text();
    pty.Send(kEsc);
    if (!c.initFind.empty()) {
      ASSERT_TRUE(pty.WaitForText("DO YOU WANT TO SAVE THIS CONFIGURATION?")) << pty.Text();
      pty.Send("y");
    }
    EXPECT_EQ(ExitCode(pty.WaitExit()), 0) << pty.Text();
    const std::string saved = install.Saved();
    ASSERT_EQ(saved.size(), 1693u);
    const std::string initFind = c.initFind.empty() ? std::string(1, '\0') : c.initFind;
    EXPECT_EQ(saved.substr(kInitFindOffset, initFind.size()), initFind);
  }
}

TEST(KivtunerKeysPty, ATapOnLeaveKivTunerLeavesAtOnceWhenNothingChanged) {
  if (!Built()) GTEST_SKIP() << "kivtuner and its help library have not been built";
  Install install;
  PtyScreen pty;
  install.Start(pty);
  ASSERT_TRUE(pty.WaitForText("Leave KivTuner")) << pty.Text();
  pty.Send(Tap(Where(pty, "Leave KivTuner")));
  EXPECT_EQ(ExitCode(pty.WaitExit()), 0);
  EXPECT_FALSE(pty.AltScreen());
}

}  // namespace

namespace {

// Pasted text, as a terminal sends it with bracketed paste on: its characters are typed into
// the current field; its line breaks, tabs, Esc and Ctrl-S are dropped, so the paste neither
// moves to another field nor ends or cancels the form. Where no field waits, it is dropped.
TEST(KivtunerKeysPty, PastedTextIsTypedIntoTheCurrentFieldAndNeverLeavesIt) {
  if (!Built()) GTEST_SKIP() << "kivtuner and its help library have not been built";
  Install install;
  PtyScreen pty;
  install.Start(pty);
  ASSERT_TRUE(pty.WaitForText("Leave KivTuner")) << pty.Text();
  const int home = MarkerRow(pty);
  // In the menu there is no field: the paste is dropped with a bell, and no pick is chosen.
  const std::string menu = pty.Text();
  const long bells = Bells(pty);
  pty.Send("\x1b[200~Start-Up Settings\r\x1b[B 1 2 a b c d e f g\x1b[201~");
  ASSERT_TRUE(pty.WaitFor([&] { return Bells(pty) > bells; })) << "a bell says it was dropped";
  pty.Pump(300);
  EXPECT_EQ(pty.Text(), menu);
  pty.Send(std::string(kDown) + kDown);
  ASSERT_TRUE(pty.WaitFor([&] { return MarkerRow(pty) == home + 3; })) << pty.Text();
  pty.Send("\r");
  ASSERT_TRUE(pty.WaitFor([&] { return ShowsStartUpSettings(pty); })) << pty.Text();
  const Spot label = Where(pty, "Initial Find Text");
  ASSERT_GE(label.row, 0);
  const Spot field = {label.row, label.col + 18};
  pty.Send(std::string(kDown) + kDown + kDown);
  ASSERT_TRUE(pty.WaitFor([&] { return pty.CellAt(field.row, field.col).bg == 4; })) << pty.Text();
  std::vector<std::string> before;
  before.reserve(pty.Rows());
  for (int row = 0; row < pty.Rows(); ++row) before.push_back(pty.Row(row));

  pty.Send("\x1b[200~ab\ncd\r\tef\x1b\x13gh\r\n\x1b[201~");
  ASSERT_TRUE(pty.WaitFor([&] {
    return pty.Row(label.row).find("Text ABCDEFGH_") != std::string::npos;
  })) << pty.Text();
  pty.Pump(300);  // anything the paste might still have set off
  EXPECT_EQ(pty.CellAt(field.row, field.col).bg, 4) << "the field is still the current one";
  EXPECT_EQ(pty.Text().find("Abandon"), std::string::npos) << pty.Text();
  for (int row = 0; row < pty.Rows(); ++row) {
    if (row == label.row) continue;
    EXPECT_EQ(pty.Row(row), before[row]) << "row " << row;
  }
  // Keys typed after the paste act as keys again.
  pty.Send("x" + std::string(kCtrlS));
  ASSERT_TRUE(pty.WaitForText("Leave KivTuner")) << pty.Text();
  pty.Send(kEsc);
  ASSERT_TRUE(pty.WaitForText("DO YOU WANT TO SAVE THIS CONFIGURATION?")) << pty.Text();
  pty.Send("y");
  EXPECT_EQ(ExitCode(pty.WaitExit()), 0);
  EXPECT_EQ(install.Saved().substr(kInitFindOffset, 10),
            "\x09"
            "ABCDEFGHX");
}

}  // namespace

// A move of the pointer (a motion report with no button) over a pick highlights that pick,
// however far or short the move; a move off the picks leaves the highlight where it is.
TEST(KivtunerKeysPty, APointerMoveOverAPickHighlightsItAndElsewhereChangesNothing) {
  if (!Built()) GTEST_SKIP() << "kivtuner and its help library have not been built";
  Install install;
  PtyScreen pty;
  install.Start(pty);
  ASSERT_TRUE(pty.WaitForText("Leave KivTuner")) << pty.Text();
  ASSERT_TRUE(pty.MouseReporting());
  auto moveTo = [&](Spot at) {
    pty.Send("\x1b[<35;" + std::to_string(at.col + 1) + ";" + std::to_string(at.row + 1) + "M");
  };
  const Spot leave = Where(pty, "Leave KivTuner");
  const Spot startUp = Where(pty, "Start-Up Settings");
  ASSERT_GE(leave.row, 0) << pty.Text();
  ASSERT_GE(startUp.row, 0) << pty.Text();
  struct Step {
    const char* what;
    Spot to;
    int markerRow;
  } steps[] = {
      {"far down, onto Leave KivTuner", {leave.row, leave.col + 3}, leave.row},
      {"off the menu, to the top left corner", {0, 0}, leave.row},
      {"up onto Start-Up Settings", {startUp.row, startUp.col}, startUp.row},
      {"one row down, onto the next pick", {startUp.row + 1, startUp.col}, startUp.row + 1},
      {"beside the picks, on the same row", {startUp.row + 1, 79}, startUp.row + 1},
      {"back onto Leave KivTuner", {leave.row, leave.col}, leave.row},
  };
  for (const Step& step : steps) {
    moveTo(step.to);
    pty.Pump(150);
    EXPECT_TRUE(pty.WaitFor([&] { return MarkerRow(pty) == step.markerRow; }, 2000))
        << step.what << "\n"
        << pty.Text();
  }
  // Enter takes the highlighted pick: Leave KivTuner, with nothing changed, leaves at once.
  pty.Send("\r");
  EXPECT_EQ(ExitCode(pty.WaitExit()), 0) << pty.Text();
}
