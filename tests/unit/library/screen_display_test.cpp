// Showing a screen: its layout, the title and prompt bars, the frame, the body lines in their
// colours, and leaving it.
#include "library/screen_display.h"

#include <gtest/gtest.h>

#include <string>

#include "frame/startup.h"
#include "library/screen_library.h"
#include "library_fixture.h"
#include "screen/screen.h"

namespace {

using library_test::Cells;
using library_test::MakeLibrary;
using library_test::NumberedScreen;
using library_test::Row;
using library_test::RunInDir;
using library_test::ScratchDir;

TEST(ScreenLayout, BodyBlockIsCentredInTheFrame) {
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
    ScreenLibrary.Index = {entry};
    ScreenLibrary.Current = 0;
    ScreenLayout layout = LayoutScreen(c.rows);
    EXPECT_EQ(layout.TopRow, c.topRow) << c.lineCount << "/" << c.blankLines;
    EXPECT_EQ(layout.LeftColumn, c.leftColumn) << c.bodyWidth;
    EXPECT_EQ(layout.BlankDoubling, c.doubling) << c.lineCount << "/" << c.blankLines;
    EXPECT_EQ(layout.CurrentColor, 7);
  }
  ResetScreenLibrary();
}

TEST(LineColorOf, ColoursOnColourAndMonochromeScreens) {
  const int colour[] = {7, 14, 11, 10, 12, 10, 7, 15, 7, 11, 13, 7};
  for (int lineColor = 0; lineColor <= 11; ++lineColor)
    EXPECT_EQ(LineColorOf(lineColor, 7), colour[lineColor]) << lineColor;
  EXPECT_EQ(LineColorOf(9, 11), 7);  // 9 alternates light cyan and light grey
  EXPECT_EQ(LineColorOf(0, 12), 12);
  // A colour above 10 keeps the current one, whatever that is.
  EXPECT_EQ(LineColorOf(11, 12), 12);
  EXPECT_EQ(LineColorOf(255, 14), 14);

  SetMonoColors();
  const int mono[] = {7, 15, 7, 7, 7, 7, 7, 15, 7, 7, 7};
  for (int lineColor = 0; lineColor <= 10; ++lineColor)
    EXPECT_EQ(LineColorOf(lineColor, 7), mono[lineColor]) << lineColor;
  ResetFrame();
  ResetScreen();
}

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
  auto result = RunInDir(dir.str(), "x", [&] {
    OpenLibrary("", "LIB");
    shown = ShowScreen("show");
    cursorVisible = Screen.CursorVisible;
  });
  EXPECT_FALSE(result.scriptUsedUp);
  EXPECT_TRUE(shown);
  EXPECT_FALSE(cursorVisible);

  EXPECT_EQ(headless::RowText(1), std::string(38, ' ') + "Four" + std::string(38, ' '));
  EXPECT_EQ(headless::FgAt(1, 1), 15);
  EXPECT_EQ(headless::BgAt(80, 1), 1);
  EXPECT_EQ(headless::RowText(25),
            " Press a key to continue" + std::string(31, ' ') + "W = Write screen to file ");
  EXPECT_EQ(headless::CharAt(56, 25), 'W');
  EXPECT_EQ(headless::FgAt(56, 25), 7);
  EXPECT_EQ(headless::BgAt(56, 25), 1);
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
  int column = (76 - 18) / 2 + 3;
  for (const Line& line : lines) {
    EXPECT_EQ(Cells(line.row, column, column + static_cast<int>(line.text.size()) - 1), line.text)
        << headless::Dump();
    EXPECT_EQ(headless::FgAt(column, line.row), line.fg) << line.text;
    EXPECT_EQ(headless::BgAt(column, line.row), 0) << line.text;
  }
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
  EXPECT_EQ(headless::FgAt(1, 1), 0);
  EXPECT_EQ(headless::BgAt(1, 1), 7);
  EXPECT_EQ(headless::FgAt(1, 25), 0);
  EXPECT_EQ(headless::BgAt(1, 25), 7);
  EXPECT_EQ(headless::FgAt(1, 2), 7);
  EXPECT_EQ(headless::BgAt(1, 2), 0);
  EXPECT_EQ(headless::FgAt(32, 10), 15);  // yellow becomes bright white
}

TEST(ShowScreen, AnyKeyOrMouseEventLeaves) {
  ScratchDir dir;
  MakeLibrary(dir.str(), "LIB", kSource);
  for (std::string script : {"{Esc}", "{Enter}", "{F1}", "q", "{Click}"}) {
    int shows = 0;
    headless::Options options = frame_test::WithScript(script, /*mouse=*/true);
    options.currentDir = dir.str();
    auto result = frame_test::RunStarted(
        [&] {
          ResetScreenLibrary();
          OpenLibrary("", "LIB");
          shows += ShowScreen("SHOW") ? 1 : 0;
        },
        options);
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
  bool missing = true;
  auto result = RunInDir(dir.str(), "", [&] {
    OpenLibrary("", "LIB");
    missing = ShowScreen("NOPE");
  });
  EXPECT_FALSE(missing);
  EXPECT_FALSE(result.scriptUsedUp) << "nothing was shown, so no key was waited for";
}

}  // namespace
