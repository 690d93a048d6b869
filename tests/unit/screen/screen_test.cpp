// Direct video writes, frames, clears, the cursor and the background on the headless screen.
#include "screen/screen.h"

#include <gtest/gtest.h>

#include "../support/run_body.h"
#include "platform/platform.h"
#include "screen/window_kit.h"

namespace {

using frame_test::RunStarted;
using headless::AttrAt;
using headless::CharAt;

// A count outside 1 to 80 never gives an empty text, which matters to callers that fill a width of
// zero.
TEST(ScrRepeat, CountZeroOrAbove80GivesOneCharacter) {
  struct Case {
    int n;
    size_t length;
  } cases[] = {{0, 1}, {-3, 1}, {1, 1}, {80, 80}, {81, 1}};
  for (const Case& c : cases) EXPECT_EQ(ScrRepeat(c.n, 'x').size(), c.length) << c.n;
}

// The background goes into the upper four bits whole: 9 * 16 + 15 = 0x9F, so a bright background
// sets bit 7.
TEST(ScrMakeAttr, BrightBackgroundSetsTheTopBit) {
  EXPECT_EQ(ScrMakeAttr(15, 9), 0x9F);
  EXPECT_EQ(ScrMakeAttr(14, 1), 0x1E);
  EXPECT_EQ(ScrMakeAttr(0, 0), 0x00);
}

// Cells are numbered on through the rows. ABC fills columns 78 to 80 of row 3, and D and E go on
// in columns 1 and 2 of row 4.
TEST(ScrWriteAt, RunsPastColumn80IntoTheNextRow) {
  RunStarted([] {
    ScrWriteAt(78, 3, 14, 1, "ABCDE");
    ScrPutChars(80, 5, "xy");
  });
  EXPECT_EQ(CharAt(78, 3), 'A');
  EXPECT_EQ(CharAt(80, 3), 'C');
  EXPECT_EQ(CharAt(1, 4), 'D');
  EXPECT_EQ(CharAt(2, 4), 'E');
  EXPECT_EQ(AttrAt(2, 4), 0x1E);
  EXPECT_EQ(CharAt(80, 5), 'x');
  EXPECT_EQ(CharAt(1, 6), 'y');
  EXPECT_EQ(AttrAt(1, 6), 0x07);  // ScrPutChars keeps the attribute of a cleared screen
}

// The cell number is (row - 1) * 80 + column - 1. Column 60 of row 205 is cell 16379, so the
// digits 0 to 4 fill cells 16379 to 16383 and the rest are dropped.
TEST(ScrWriteAt, StoresOutsideVideoMemoryAreDropped) {
  RunStarted([] {
    // The last cell of the segment is cell 16383: column 64 of row 205.
    ScrWriteAt(60, 205, 15, 4, "0123456789");
    // Starting 80 cells before the segment, only the last five characters land in row 1.
    ScrWriteAt(1, 0, 15, 4, std::string(80, '-') + "VWXYZ");
    // Positions far outside on either side must do nothing, neither wrapping round into the
    // segment nor ending the program.
    ScrWriteAt(1, 100000, 15, 4, "far away");
    ScrWriteAt(-500000, 1, 15, 4, "far before");
    // Read here: the exit step clears the cursor's row 1.
    EXPECT_EQ(headless::RowText(1).substr(0, 6), "VWXYZ ");
  });
  EXPECT_EQ(pc::VideoPeek(16383L * 2), '4');
  EXPECT_EQ(pc::VideoPeek(16383L * 2 + 1), 0x4F);
  // The first byte past the segment: the digit 5 would have landed here.
  EXPECT_EQ(pc::VideoPeek(16384L * 2), 0);
}

// The start is left + (width - length) div 2, so 31 characters on 80 columns begin at 1 + 24 = 25.
// A text longer than its field begins at the left edge and runs on past the right one.
TEST(ScrWriteCentred, CentresShortTextsAndNeverCutsLongOnes) {
  struct Case {
    int left, right;
    std::string text;
    int startCol;
  } cases[] = {
      {1, 80, std::string(31, 'c'), 25},
      {10, 19, "ab", 14},   // width 10: (10 - 2) div 2 = 4
      {10, 19, "abc", 13},  // odd leftover goes to the right
      {10, 14, "abcdefgh", 10},
      {10, 17, "12345678", 10},
  };
  int row = 1;  // below the cursor's row, which the exit step clears
  for (const Case& c : cases) {
    ++row;
    RunStarted([&] { ScrWriteCentred(c.left, c.right, row, 2, 0, c.text); });
    const std::string text = headless::RowText(row);
    EXPECT_EQ(static_cast<int>(text.find_first_not_of(' ')) + 1, c.startCol) << c.text;
    EXPECT_EQ(text.substr(static_cast<size_t>(c.startCol - 1), c.text.size()), c.text);
  }
}

TEST(ScrClear, StopsAtColumn80AndBlanksOneCellForAnEmptyWidth) {
  RunStarted([] {
    // Full rows of # make each cleared cell, and each cell wrongly cleared, stand out.
    for (int row = 1; row <= 6; ++row) ScrWriteAt(1, row, 7, 0, std::string(80, '#'));
    ScrClear(70, 2, 95, 3, 15, 1);  // x2 lowered to 80
    ScrClear(40, 5, 39, 5, 15, 2);  // empty width: one blank at x1
    ScrClear(1, 6, 80, 5, 15, 3);   // y2 < y1: nothing
  });
  // Columns 70 to 80 are the 11 blanks. Without the limit at 80, clearing up to column 95 would
  // run into the row below, which is why row 4 is checked too.
  EXPECT_EQ(headless::RowText(2), std::string(69, '#') + std::string(11, ' '));
  EXPECT_EQ(headless::RowText(3), std::string(69, '#') + std::string(11, ' '));
  EXPECT_EQ(headless::RowText(4), std::string(80, '#'));  // the next row keeps its text
  EXPECT_EQ(AttrAt(80, 2), 0x1F);
  EXPECT_EQ(CharAt(40, 5), ' ');
  // The blank carries the colours asked for, 2 * 16 + 15, so it was written by the call with the
  // empty width.
  EXPECT_EQ(AttrAt(40, 5), 0x2F);
  EXPECT_EQ(CharAt(39, 5), '#');
  EXPECT_EQ(CharAt(41, 5), '#');
  EXPECT_EQ(headless::RowText(6), std::string(80, '#'));
}

// The checks use code page 437 numbers. Overlapping edges show the order of stores, since the
// character stored last is the one that remains.
TEST(ScrFrame, StylesAndTheOrderOfStores) {
  RunStarted([] {
    ScrFrame(2, 2, 6, 4, 14, 1, 1);     // single line
    ScrFrame(10, 2, 14, 4, 15, 0, 2);   // double line
    ScrFrame(20, 2, 21, 4, 15, 0, 1);   // corners in adjacent columns
    ScrFrame(30, 6, 34, 6, 15, 0, 1);   // one row high
    ScrFrame(40, 2, 42, 4, 15, 0, 42);  // any other style: its own character
    ScrFilledFrame(50, 2, 54, 5, 11, 3, 3);
  });
  // Searching backwards from position 0 can match only there, so this tests how the row begins.
  EXPECT_EQ(headless::RowText(2).rfind(" ┌───┐ ", 0), 0u);
  EXPECT_EQ(headless::RowText(3).rfind(" │   │ ", 0), 0u);
  EXPECT_EQ(CharAt(2, 4), 192);
  EXPECT_EQ(CharAt(6, 4), 217);
  EXPECT_EQ(AttrAt(4, 4), 0x1E);
  EXPECT_EQ(CharAt(10, 2), 201);
  EXPECT_EQ(CharAt(14, 4), 188);
  EXPECT_EQ(CharAt(12, 2), 205);
  EXPECT_EQ(CharAt(10, 3), 186);
  // The one horizontal character of an empty width lands under the right-hand corner.
  EXPECT_EQ(CharAt(20, 2), 218);
  EXPECT_EQ(CharAt(21, 2), 191);
  EXPECT_EQ(CharAt(22, 2), ' ');
  // A one-row frame shows the bottom edge, drawn last.
  EXPECT_EQ(CharAt(30, 6), 192);
  EXPECT_EQ(CharAt(32, 6), 196);
  EXPECT_EQ(CharAt(34, 6), 217);
  // Style 42 is taken as the character itself and draws the corners and edges alike, while the
  // inside stays blank.
  EXPECT_EQ(CharAt(40, 2), 42);
  EXPECT_EQ(CharAt(41, 4), 42);
  EXPECT_EQ(CharAt(41, 3), ' ');
  // Corners 214 and 189 join double uprights to single horizontal lines, the look of style 3.
  EXPECT_EQ(CharAt(50, 2), 214);
  EXPECT_EQ(CharAt(54, 5), 189);
  EXPECT_EQ(AttrAt(52, 3), 0x3B);  // the filled interior
  EXPECT_EQ(AttrAt(51, 4), 0x3B);
}

TEST(ScrCursorOn, ReturnsThePreviousVisibilityAndUsesTheAdapterShape) {
  struct Case {
    int mode;
    int normalStart, normalEnd;
  } cases[] = {{3, 6, 7}, {7, 12, 13}};
  for (const Case& c : cases) {
    headless::Options options;
    options.startMode = c.mode;
    bool first = false, second = false, third = false;
    int hiddenStart = 0, hiddenEnd = 0, start = 0, end = 0;
    RunStarted(
        [&] {
          first = ScrCursorOn(false);
          // The shape is read between the calls, because the next one replaces it.
          pc::GetCursorShape(hiddenStart, hiddenEnd);
          second = ScrCursorOn(true);
          pc::GetCursorShape(start, end);
          third = ScrCursorOn(true);
        },
        options);
    EXPECT_TRUE(first);
    EXPECT_FALSE(second);
    EXPECT_TRUE(third);
    // A start line of 14 behind an end line of 0 is the shape that stands for a hidden cursor.
    EXPECT_EQ(hiddenStart, 14);
    EXPECT_EQ(hiddenEnd, 0);
    EXPECT_EQ(start, c.normalStart) << c.mode;
    EXPECT_EQ(end, c.normalEnd) << c.mode;
  }
}

// Mode 7 alone decides for 0xB000, with or without the added 256.
TEST(ScrInit, MonochromeModeUsesTheMonochromeSegment) {
  struct Case {
    int mode;
    uint16_t segment;
  } cases[] = {{3, 0xB800}, {7, 0xB000}, {7 + 256, 0xB000}, {3 + 256, 0xB800}};
  for (const Case& c : cases) {
    headless::Options options;
    options.startMode = c.mode;
    options.rows = c.mode > 255 ? 50 : 25;
    ScreenState seen;
    // The whole state is copied while the program runs and checked afterwards.
    RunStarted([&] { seen = Screen; }, options);
    EXPECT_EQ(seen.VideoSegment, c.segment) << c.mode;
    EXPECT_FALSE(seen.SnowCheck);
  }
}

// Colour screens get 6 on 1, which is 0x16, and monochrome ones the plain 0x07.
TEST(ScrFillBackground, ColourAndMonochromeForms) {
  struct Case {
    int mode, rows;
    uint8_t attr;
  } cases[] = {{3, 25, 0x16}, {7, 25, 0x07}, {3 + 256, 43, 0x16}};
  for (const Case& c : cases) {
    headless::Options options;
    options.startMode = c.mode;
    options.rows = c.rows;
    RunStarted(
        [&] {
          ScrFillBackground();
          // The four corners show that the fill reaches the last row of the mode in use, 43 as
          // well as 25.
          for (int row : {1, c.rows}) {
            for (int col : {1, 80}) {
              EXPECT_EQ(CharAt(col, row), 176) << c.mode << " " << col << "," << row;
              EXPECT_EQ(AttrAt(col, row), c.attr) << c.mode << " " << col << "," << row;
            }
          }
        },
        options);
  }
}

// The offset is half the rows beyond 25, rounded down: (43 - 25) div 2 = 9 and (50 - 25) div 2 =
// 12.
TEST(RowOffset, FollowsTheRowCount) {
  struct Case {
    int mode, rows, offset;
  } cases[] = {{3, 25, 0}, {3 + 256, 43, 9}, {3 + 256, 50, 12}, {7 + 256, 50, 12}};
  for (const Case& c : cases) {
    headless::Options options;
    options.startMode = c.mode;
    options.rows = c.rows;
    int rows = 0, offset = -1;
    RunStarted(
        [&] {
          rows = WinScreenRows();
          offset = RowOffset;
        },
        options);
    EXPECT_EQ(rows, c.rows);
    EXPECT_EQ(offset, c.offset) << c.rows;
  }
  EXPECT_EQ(ScrRowOffsetFor(24), 0);
  // Not every tall screen is offset: 60 rows give 0, where half the extra rows would be 17.
  EXPECT_EQ(ScrRowOffsetFor(60), 0);
}

}  // namespace
