// Showing a screen: its layout, the title and prompt bars, the frame, the body lines in their
// colours, and leaving it.
#include "library/screen_display.h"

#include <gtest/gtest.h>

#include <string>

#include "library/screen_library.h"
#include "library_fixture.h"
#include "runtime/startup.h"
#include "screen/screen.h"

namespace {

using library_test::Cells;
using library_test::MakeLibrary;
using library_test::NumberedScreen;
using library_test::Row;
using library_test::RunInDir;
using library_test::ScratchDir;

TEST(ScreenLayout, BodyBlockIsCentredInTheFrame) {
  // The first four fields are the input, the last three the expected layout. With n body rows
  // (LineCount less the title, plus BlankLines when doubled) the top row is (rows - 4 - n) div 2 +
  // 2, and the left column is (76 - width) div 2 + 3. For {10, 3, 20, 25} that is n = 9 + 3 = 12,
  // top row 4 + 2 = 6 and column 28 + 3 = 31.
  struct Case {
    int lineCount, blankLines, bodyWidth, rows;
    int topRow, leftColumn;
    bool doubling;
  } cases[] = {
      {22, 0, 10, 25, 2, 36, false},  // 21 body lines: rows 3 to 23
      {2, 0, 10, 25, 12, 36, false},  // one body line on row 13
      {2, 0, 0, 25, 12, 41, false},   // width 0: column 41
      {2, 0, 76, 25, 12, 3, false},   // width 76: column 3
      {2, 0, 200, 25, 12, 3, false},  // a width beyond the format counts as 76
      {10, 3, 20, 25, 6, 31, true},   // 3 + 10 + 4 <= 21: empty lines take two rows
      {15, 3, 20, 25, 5, 31, false},  // 22 > 21: one row each
      {2, 0, 10, 50, 24, 36, false},  // 46 rows inside the frame of a 50-row screen
      {40, 0, 10, 25, 2, 36, false},  // taller than the frame: from its top
  };
  for (const Case& c : cases) {
    IndexRecord entry;
    entry.LineCount = static_cast<uint8_t>(c.lineCount);
    entry.BlankLines = static_cast<uint8_t>(c.blankLines);
    entry.BodyWidth = static_cast<uint8_t>(c.bodyWidth);
    // LayoutScreen is given just the row count and takes the rest from the global ScreenLibrary,
    // so a hand-made entry stands in for an opened library. Current 0 marks it as a found entry,
    // where -1 would mean none.
    ScreenLibrary.Entry = entry;
    ScreenLibrary.Current = 0;
    ScreenLayout layout = LayoutScreen(c.rows);
    EXPECT_EQ(layout.TopRow, c.topRow) << c.lineCount << "/" << c.blankLines;
    EXPECT_EQ(layout.LeftColumn, c.leftColumn) << c.bodyWidth;
    EXPECT_EQ(layout.BlankDoubling, c.doubling) << c.lineCount << "/" << c.blankLines;
    EXPECT_EQ(layout.CurrentColor, 7);
  }
  // The hand-made entry is global and would otherwise still be there for the tests that follow.
  ResetScreenLibrary();
}

TEST(LineColorOf, ColoursOnColourAndMonochromeScreens) {
  // The index is the line colour and the second argument of LineColorOf is the colour in use so
  // far. Entries 0 and 11 read 7 here because they keep that current colour.
  const int colour[] = {7, 14, 11, 10, 12, 10, 7, 15, 7, 11, 13, 7};
  for (int lineColor = 0; lineColor <= 11; ++lineColor)
    EXPECT_EQ(LineColorOf(lineColor, 7), colour[lineColor]) << lineColor;
  EXPECT_EQ(LineColorOf(9, 11), 7);  // 9 alternates light cyan and light grey
  EXPECT_EQ(LineColorOf(0, 12), 12);
  // A colour above 10 keeps the current one, whatever that is.
  EXPECT_EQ(LineColorOf(11, 12), 12);
  EXPECT_EQ(LineColorOf(255, 14), 14);

  // This switches global colour state, so the monochrome table must come after the colour checks
  // above. Line colours 1 and 7 turn bright white, the others light grey.
  SetMonoColors();
  const int mono[] = {7, 15, 7, 7, 7, 7, 7, 15, 7, 7, 7};
  for (int lineColor = 0; lineColor <= 10; ++lineColor)
    EXPECT_EQ(LineColorOf(lineColor, 7), mono[lineColor]) << lineColor;
  // Puts the shared frame and screen state back, so that monochrome does not reach later tests.
  ResetFrame();
  ResetScreen();
}

// A colour holds for the lines after it until the next @color. Colour 0 keeps the yellow before
// it, and the two lines under colour 9 alternate, giving cyan and then grey. The longest line,
// "plain keeps yellow", has 18 characters and sets the body width for the column sums below.
const std::string kSource =
    "@screen SHOW\n"
    "@title Four\n"
    "@color 1\n"
    "yellow line\n"
    "@color 0\n"
    "plain keeps yellow\n"
    "@color 9\n"
    "cyan\n"
    "grey\n"
    "\n"
    "@color 10\n"
    "magenta\n";

TEST(ShowScreen, DrawsTitlePromptFrameAndBody) {
  ScratchDir dir;
  MakeLibrary(dir.str(), "LIB", kSource);
  bool shown = false, cursorVisible = true;
  // The script is a single key, which ShowScreen uses up to leave the screen. The results are
  // copied into locals inside the run, directly after the call, before the end of the run can
  // change them.
  auto result = RunInDir(dir.str(), "x", [&] {
    OpenLibrary("", "LIB");
    shown = ShowScreen("show");
    cursorVisible = Screen.CursorVisible;
  });
  // One key was enough: nothing asked for a second one after the script's "x".
  EXPECT_FALSE(result.scriptUsedUp);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(cursorVisible);

  EXPECT_EQ(headless::RowText(1), std::string(38, ' ') + "Four" + std::string(38, ' '));
  EXPECT_EQ(headless::FgAt(1, 1), 15);
  EXPECT_EQ(headless::BgAt(80, 1), 1);
  // The prompt is 24 characters, 31 blanks and 25 characters, together the full 80 columns, which
  // puts the W in column 56.
  EXPECT_EQ(headless::RowText(25),
            " Press a key to continue" + std::string(31, ' ') + "W = Write screen to file ");
  EXPECT_EQ(headless::CharAt(56, 25), 'W');
  EXPECT_EQ(headless::FgAt(56, 25), 7);
  EXPECT_EQ(headless::BgAt(56, 25), 1);
  // The frame uses the single-line characters of code page 437: 0xDA is the top left corner, 0xC4
  // the horizontal line and 0xD9 the bottom right corner. It spans rows 2 to 24, between the two
  // bars.
  EXPECT_EQ(Cells(2, 1, 3), "\xDA\xC4\xC4");
  EXPECT_EQ(headless::CharAt(80, 24), 0xD9);
  EXPECT_EQ(headless::FgAt(1, 2), 9);

  // Six body lines (LineCount 7, one empty line, 7 + 1 + 4 <= 21: doubled): top row
  // (21 - 7) div 2 + 2 = 9, lines on rows 10, 11, 12, 13, (14 and 15 empty), 16.
  struct Line {
    int row;
    std::string text;
    int fg;
  } lines[] = {{10, "yellow line", 14},
               {11, "plain keeps yellow", 14},
               {12, "cyan", 11},
               {13, "grey", 7},
               {16, "magenta", 13}};
  // 58 div 2 + 3 = 32: the block is centred by its widest line, and the shorter lines start in the
  // same column.
  int column = (76 - 18) / 2 + 3;
  for (const Line& line : lines) {
    // The last column is included, so "yellow line" with its 11 characters is read from columns 32
    // to 42.
    EXPECT_EQ(Cells(line.row, column, column + static_cast<int>(line.text.size()) - 1), line.text)
        << headless::Dump();
    EXPECT_EQ(headless::FgAt(column, line.row), line.fg) << line.text;
    EXPECT_EQ(headless::BgAt(column, line.row), 0) << line.text;
  }
  // Columns 2 to 79 are the 78 cells between the side lines of the frame; the one empty source
  // line has left two rows blank.
  EXPECT_EQ(Cells(14, 2, 79), std::string(78, ' '));
  EXPECT_EQ(Cells(15, 2, 79), std::string(78, ' '));
}

TEST(ShowScreen, MonochromeBarsAreReverseVideo) {
  ScratchDir dir;
  MakeLibrary(dir.str(), "LIB", kSource);
  RunInDir(
      dir.str(), "x",
      [&] {
        OpenLibrary("", "LIB");
        ShowScreen("SHOW");
      },
      /*startMode=*/7);
  // The screen contents can still be read after the run has ended, so these checks need no copies
  // taken inside it.
  EXPECT_EQ(headless::FgAt(1, 1), 0);
  EXPECT_EQ(headless::BgAt(1, 1), 7);
  EXPECT_EQ(headless::FgAt(1, 25), 0);
  EXPECT_EQ(headless::BgAt(1, 25), 7);
  EXPECT_EQ(headless::FgAt(1, 2), 7);
  EXPECT_EQ(headless::BgAt(1, 2), 0);
  EXPECT_EQ(headless::FgAt(32, 10), 15);  // yellow becomes bright white
}

// 14 body lines, 3 of them empty: LineCount 15 + 3 + 4 = 22 is too many for the 21 rows of a
// 25-row frame, but taller screens double the empty lines; the body ends 17 rows below its top.
const std::string kTallSource =
    "@screen TALL\n@title Tall\n"
    "@color 1\nfirst\n\n2\n\n3\n\n4\n5\n6\n7\n8\n9\n10\n"
    "@color 2\nlast\n";

TEST(ShowScreen, TallerScreensPutBarsFrameAndBodyOnTheirOwnRows) {
  // With doubling the body takes 14 + 3 = 17 rows. On 43 rows the frame holds 39, so the top row
  // is (39 - 17) div 2 + 2 = 13 and the body runs from row 14 to 30. On 50 rows it is (46 - 17)
  // div 2 + 2 = 16, giving rows 17 to 33. lastFg is line colour 2: light cyan in colour, light
  // grey in monochrome.
  struct Case {
    int startMode, rows;
    int firstRow, lastRow;  // of the body
    int titleFg, titleBg, promptFg, promptBg, frameFg, lastFg;
  } cases[] = {
      {3, 25, 6, 19, 15, 1, 7, 1, 9, 11},  // top (21 - 14) div 2 + 2 = 5, no doubling
      {3 + 256, 43, 14, 30, 15, 1, 7, 1, 9, 11},
      {3 + 256, 50, 17, 33, 15, 1, 7, 1, 9, 11},
      {7 + 256, 50, 17, 33, 0, 7, 0, 7, 7, 7},
  };
  for (const Case& c : cases) {
    ScratchDir dir;
    MakeLibrary(dir.str(), "LIB", kTallSource);
    auto result = RunInDir(
        dir.str(), "x",
        [&] {
          OpenLibrary("", "LIB");
          ShowScreen("TALL");
        },
        c.startMode, c.rows);
    // The prompt belongs on the last row and the bottom of the frame one above it, so both are
    // counted from r.
    const int r = c.rows;
    SCOPED_TRACE(std::to_string(r) + " rows, mode " + std::to_string(c.startMode));
    EXPECT_FALSE(result.scriptUsedUp);
    EXPECT_EQ(headless::RowText(1), std::string(38, ' ') + "Tall" + std::string(38, ' '));
    EXPECT_EQ(headless::FgAt(40, 1), c.titleFg);
    EXPECT_EQ(headless::BgAt(40, 1), c.titleBg);
    EXPECT_EQ(headless::CharAt(56, r), 'W') << headless::Dump();
    // The expected text stops at the last letter, without the closing blank that RowText gave in
    // the 25-row test.
    EXPECT_EQ(Row(r),
              " Press a key to continue" + std::string(31, ' ') + "W = Write screen to file");
    EXPECT_EQ(headless::FgAt(56, r), c.promptFg);
    EXPECT_EQ(headless::BgAt(56, r), c.promptBg);
    EXPECT_EQ(headless::CharAt(1, 2), 0xDA);
    EXPECT_EQ(headless::CharAt(80, r - 1), 0xD9);
    EXPECT_EQ(headless::FgAt(80, r - 1), c.frameFg);
    // A side line halfway down shows that the frame was drawn for the real height and is not a
    // 25-row one.
    EXPECT_EQ(headless::CharAt(1, r / 2), 0xB3);
    // The widest line is "first" with 5 characters: 71 div 2 + 3 = 38.
    int column = (76 - 5) / 2 + 3;
    EXPECT_EQ(Cells(c.firstRow, column, column + 4), "first");
    // The blank rows directly above and below pin the body to exactly firstRow to lastRow.
    EXPECT_EQ(Cells(c.firstRow - 1, 2, 79), std::string(78, ' '));
    EXPECT_EQ(Cells(c.lastRow, column, column + 3), "last");
    EXPECT_EQ(headless::FgAt(column, c.lastRow), c.lastFg);
    EXPECT_EQ(Cells(c.lastRow + 1, 2, 79), std::string(78, ' '));
  }
}

TEST(ShowScreen, TheCurrentColourCarriesOverIntoTheRedrawAfterTheSaveDialog) {
  ScratchDir dir;
  // "first" has no @color, so it takes whatever colour is current when it is drawn, and "second"
  // then sets yellow. Two body lines give top row (21 - 2) div 2 + 2 = 11, so they stand on rows
  // 12 and 13.
  MakeLibrary(dir.str(), "LIB", "@screen CARRY\n@title C\nfirst\n@color 1\nsecond\n");
  int column = (76 - 6) / 2 + 3;
  // With an empty script the first drawing stays: grey, then yellow. "W{Esc}" opens the save
  // dialog and leaves it again, and the redraw starts with the yellow left by "second", so "first"
  // turns 14 as well.
  struct Case {
    std::string script;
    int firstFg;
  } cases[] = {{"", 7}, {"W{Esc}", 14}};  // the script ends while the screen waits
  for (const Case& c : cases) {
    auto result = RunInDir(dir.str(), c.script, [&] {
      OpenLibrary("", "LIB");
      ShowScreen("CARRY");
    });
    // Neither script has a key left to leave the screen, so the run must end with it still
    // showing.
    EXPECT_TRUE(result.scriptUsedUp);
    EXPECT_EQ(Cells(12, column, column + 4), "first") << headless::Dump();
    EXPECT_EQ(headless::FgAt(column, 12), c.firstFg) << c.script;
    EXPECT_EQ(headless::FgAt(column, 13), 14) << c.script;
  }
}

TEST(ShowScreen, AnyKeyOrMouseEventLeaves) {
  ScratchDir dir;
  MakeLibrary(dir.str(), "LIB", kSource);
  for (std::string script : {"{Esc}", "{Enter}", "{F1}", "q", "{Click}"}) {
    int shows = 0;
    // The options are built here instead of by RunInDir because the click needs the mouse switched
    // on.
    headless::Options options = frame_test::WithScript(script, /*mouse=*/true);
    options.currentDir = dir.str();
    auto result = frame_test::RunStarted(
        [&] {
          // The library state is global and this run does not go through RunInDir, so it is
          // cleared by hand before each script.
          ResetScreenLibrary();
          OpenLibrary("", "LIB");
          shows += ShowScreen("SHOW") ? 1 : 0;
        },
        options);
    // Each script holds one event, and that event alone must end the wait.
    EXPECT_FALSE(result.scriptUsedUp) << script;
    EXPECT_EQ(shows, 1) << script;
  }
}

TEST(ShowScreen, ABodyTallerThanTheFrameShowsWhatFits) {
  ScratchDir dir;
  MakeLibrary(dir.str(), "TALL", NumberedScreen("TALL", 30));
  RunInDir(dir.str(), "x", [&] {
    OpenLibrary("", "TALL");
    ShowScreen("TALL");
  });
  EXPECT_NE(Row(3).find("Line 1"), std::string::npos);
  EXPECT_NE(Row(23).find("Line 21"), std::string::npos);
  EXPECT_EQ(headless::CharAt(1, 24), 0xC0);  // the frame's bottom survives
  EXPECT_NE(Row(25).find("Press a key"), std::string::npos);
}

TEST(ShowScreen, NotFoundAndTooShortScreensAreNotShown) {
  ScratchDir dir;
  MakeLibrary(dir.str(), "LIB", kSource);
  // Starts as true, so the check passes only if ShowScreen really returned false.
  bool missing = true;
  auto result = RunInDir(dir.str(), "", [&] {
    OpenLibrary("", "LIB");
    missing = ShowScreen("NOPE");
  });
  EXPECT_FALSE(missing);
  EXPECT_FALSE(result.scriptUsedUp) << "nothing was shown, so no key was waited for";
}

}  // namespace
