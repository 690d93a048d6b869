// The console writer: pages, margins, centring, titles, frames, colours, key waits, help lines.
#include "runtime/console.h"

#include <gtest/gtest.h>

#include "../support/run_body.h"
#include "platform/platform.h"
#include "text/strings.h"

namespace {

using frame_test::RunStarted;
using frame_test::WithScript;
using headless::BgAt;
using headless::CharAt;
using headless::FgAt;

// Column (1-based) of the first non-blank cell of a row, 0 when it is blank.
int FirstColumn(int row) {
  for (int col = 1; col <= 80; ++col) {
    if (CharAt(col, row) != ' ') return col;
  }
  return 0;
}

// A block that fits starts at (rows - height) / 2 + 1, rounded down: 25 rows and height 12 give 6
// + 1 = 7, and 50 rows with height 7 give 21 + 1 = 22. Height 0 is a case of its own that starts
// in row 1, where the formula would give 13. A block taller than the screen also starts in row 1.
TEST(NewPage, PutsTheBlockInTheMiddleRows) {
  struct Case {
    int rows, height, cursorRow;
  } cases[] = {
      {25, 7, 10}, {25, 12, 7}, {25, 0, 1},  {25, 25, 1},
      {25, 40, 1}, {25, 1, 13}, {50, 7, 22}, {43, 0, 1},
  };
  for (const Case& c : cases) {
    headless::Options options;
    options.rows = c.rows;
    options.startMode = c.rows == 25 ? 3 : 3 + 256;
    RunStarted([&] { NewPage(0, c.height); }, options);
    EXPECT_EQ(headless::CursorRow(), c.cursorRow) << c.rows << " rows, height " << c.height;
    EXPECT_EQ(headless::CursorCol(), 1);
  }
}

// A fixed width gives the margin (80 - width) / 2, so 60 starts text in column 11. Width 0 works
// from each line's own length, rounding down: 31 characters leave 49 blanks, 24 of them on the
// left, so the text starts in column 25.
TEST(NewPage, WidthGivesTheMarginAndZeroCentresEachLine) {
  struct Case {
    int width;
    std::string text;
    int startCol;
  } cases[] = {
      {60, "abc", 11},
      {80, "abc", 1},
      {0, std::string(31, 'c'), 25},
      {0, std::string(30, 'c'), 26},
      {0, std::string(80, 'c'), 1},
  };
  for (const Case& c : cases) {
    RunStarted([&] {
      NewPage(c.width, 3);
      WriteText(c.text);
      EndLine();
      WriteText("next");
    });
    // Height 3 puts the first line in row 12 of 25.
    EXPECT_EQ(FirstColumn(12), c.startCol) << c.width << " " << c.text.size();
    // Every line begun in column 1 is placed the same way.
    const int nextCol = c.width == 0 ? 39 : c.startCol;
    // Centred, the four letters of "next" start at 76 / 2 + 1 = 39 whatever the length of the line
    // before.
    EXPECT_EQ(FirstColumn(13), nextCol);
  }
}

TEST(WriteText, OnlyLinesBegunInColumn1ArePlaced) {
  RunStarted([] {
    NewPage(60, 1);
    WriteText("ab");
    WriteText("cd");
    BlankLine();
    WriteText("ef");
    WriteText(std::string(100, 'z'));  // at most 80 characters of it
  });
  // The margin of 10 is put before "ab" alone; "cd" goes on at the cursor.
  EXPECT_EQ(headless::RowText(13).substr(10, 4), "abcd");
  EXPECT_EQ(FirstColumn(14), 0);  // the empty line
  EXPECT_EQ(headless::RowText(15).substr(10, 3), "efz");
  // 68 of the 80 z fill row 15 from column 13; twelve wrap into row 16.
  EXPECT_EQ(headless::RowText(16).substr(0, 13), std::string(12, 'z') + " ");
}

TEST(NewPage, PageFrameColorFramesOnlyTheNextPage) {
  int firstCorner = 0, firstFg = 0, secondCorner = 0, after = 0;
  RunStarted([&] {
    PageFrameColor = 14;
    NewPage(0, 5);
    // Read between the two pages, since the second NewPage clears the frame from the screen.
    firstCorner = CharAt(1, 1);
    firstFg = FgAt(80, 25);
    NewPage(0, 5);
    secondCorner = CharAt(1, 1);
    after = PageFrameColor;
  });
  EXPECT_EQ(firstCorner, 218);
  EXPECT_EQ(firstFg, 14);
  EXPECT_EQ(secondCorner, ' ');
  // NewPage uses the colour up by setting it back to -1, so a caller must set it again before each
  // framed page.
  EXPECT_EQ(after, -1);
}

TEST(NewPage, FrameAroundATallScreen) {
  headless::Options options;
  options.rows = 50;
  options.startMode = 3 + 256;
  RunStarted(
      [] {
        PageFrameColor = 10;
        NewPage(0, 0);
      },
      options);
  // The corners are in row 50, so the frame follows the real screen height and not a fixed 25
  // rows.
  EXPECT_EQ(CharAt(1, 50), 192);
  EXPECT_EQ(CharAt(80, 50), 217);
  EXPECT_EQ(CharAt(1, 30), 179);
  EXPECT_EQ(BgAt(80, 1), 0);
}

// A title shorter than 70 characters gets three blanks on each side, so "Setup" takes 5 + 6 = 11
// columns and 69 characters take 75. One of 70 or more, or one that begins with a blank, gets no
// padding, and 90 characters are cut to the 80 of a row.
TEST(WriteTitle, PadsShortTitlesWithThreeBlanks) {
  struct Case {
    std::string title;
    size_t width;
  } cases[] = {
      {"Setup", 11},        {std::string(69, 'T'), 75}, {std::string(70, 'T'), 70},
      {" Blank first", 12}, {std::string(90, 'T'), 80},
  };
  for (const Case& c : cases) {
    size_t band = 0;
    RunStarted([&] {
      NewPage(0, 3);
      WriteTitle(15, 1, c.title);
    });
    // Row 12 is the blank row above the text, so the count gives the band's width without
    // depending on the title's letters.
    for (int col = 1; col <= 80; ++col) {
      if (BgAt(col, 12) == 1) ++band;
    }
    EXPECT_EQ(band, c.width) << c.title;
    // An odd remainder leaves the extra column on the right: width 11 leaves 69, so the band
    // starts in column 35.
    const int first = static_cast<int>((80 - c.width) / 2) + 1;
    for (int row : {12, 13, 14}) {
      EXPECT_EQ(BgAt(first, row), 1) << row;
      EXPECT_EQ(BgAt(first + static_cast<int>(c.width) - 1, row), 1) << row;
    }
    EXPECT_EQ(CharAt(first, 12), ' ');
    if (c.title == "Setup") {
      EXPECT_EQ(headless::RowText(13).substr(static_cast<size_t>(first - 1), 11), "   Setup   ");
    }
  }
}

// In colour the attribute is bg * 16 + fg, so 14 on 4 is 0x4E. In monochrome, mode 7, the
// background becomes 0 or 7, and of these foregrounds 14 and 15 come out bright while 9 and 12 do
// not.
TEST(SetColors, MonochromeForms) {
  struct Case {
    int fg, bg;
    uint8_t mono, colour;
  } cases[] = {
      {14, 4, 0x7F, 0x4E}, {14, 1, 0x0F, 0x1E}, {9, 0, 0x07, 0x09},
      {15, 7, 0x7F, 0x7F}, {3, 2, 0x70, 0x23},  {12, 8, 0x07, 0x8C},
  };
  for (const Case& c : cases) {
    for (int mode : {7, 3}) {
      headless::Options options;
      options.startMode = mode;
      uint8_t attr = 0;
      RunStarted(
          [&] {
            SetColors(c.fg, c.bg);
            attr = pc::ConAttr();
          },
          options);
      EXPECT_EQ(attr, mode == 7 ? c.mono : c.colour) << c.fg << "/" << c.bg << " mode " << mode;
    }
  }
}

// The high digit 2 of the starting attribute 0x21 has to survive each call. Colour 20 is cut to
// its low four bits, 4, and so cannot spill into the background.
TEST(SetColor, MonochromeUsesTheColourMapAndKeepsTheBackground) {
  struct Case {
    int c;
    uint8_t mono, colour;
  } cases[] = {{12, 0x27, 0x2C}, {14, 0x2F, 0x2E}, {0, 0x20, 0x20}, {20, 0x27, 0x24}};
  for (const Case& c : cases) {
    for (int mode : {7, 3}) {
      headless::Options options;
      options.startMode = mode;
      uint8_t attr = 0;
      RunStarted(
          [&] {
            pc::ConSetAttr(0x21);
            SetColor(c.c);
            attr = pc::ConAttr();
          },
          options);
      EXPECT_EQ(attr, mode == 7 ? c.mono : c.colour) << c.c << " mode " << mode;
    }
  }
}

TEST(PickFgBg, MonochromeFormsAndTheIntensityBit) {
  int fg = 0, bg = 0, fg2 = 0, bg2 = 0, cfg = 0, cbg = 0;
  uint8_t brightAttr = 0, dimAttr = 0;
  headless::Options mono;
  mono.startMode = 7;
  RunStarted(
      [&] {
        pc::ConSetAttr(0x07);
        fg = PickFg(12, true, true);
        // PickBg(4) gives 7 here and 0 below for the same argument: in monochrome its answer
        // follows from the PickFg call before it, so the two must be called in this order.
        bg = PickBg(4);
        brightAttr = pc::ConAttr();
        fg2 = PickFg(12, false, false);
        bg2 = PickBg(4);
        dimAttr = pc::ConAttr();
      },
      mono);
  EXPECT_EQ(fg, 0);
  EXPECT_EQ(bg, 7);
  EXPECT_EQ(fg2, 7);
  EXPECT_EQ(bg2, 0);
  // The bright pair has added the intensity bit to the current attribute, 0x07 + 8 = 0x0F, and the
  // dim pair takes it away again.
  EXPECT_EQ(brightAttr, 0x0F);
  EXPECT_EQ(dimAttr, 0x07);
  RunStarted([&] {
    cfg = PickFg(12, true, false);
    cbg = PickBg(4);
  });
  EXPECT_EQ(cfg, 12);
  EXPECT_EQ(cbg, 4);
}

TEST(NextCycleColor, CyclesThroughBrightColoursOnColourScreens) {
  std::vector<int> colour, mono;
  RunStarted([&] {
    for (int i = 0; i < 8; ++i) colour.push_back(NextCycleColor());
    // A stored 0 makes the next call give 7. The eight calls before it run past the end of the
    // six-colour cycle, to show that it starts over at 12.
    Console.CycleColor = 0;
    colour.push_back(NextCycleColor());
  });
  EXPECT_EQ(colour, (std::vector<int>{12, 13, 14, 7, 10, 11, 12, 13, 7}));
  headless::Options options;
  options.startMode = 7;
  RunStarted([&] { mono.push_back(NextCycleColor()); }, options);
  EXPECT_EQ(mono, std::vector<int>{7});
}

TEST(WaitKey, IgnoresMouseMovementButEndsOnAClick) {
  struct Case {
    std::string script;
    int lastKey;
  } cases[] = {
      {"{Mouse 39,2}{Wait 5}{Mouse 10,12}{Wait 5}{Mouse 39,12}{Click}", kMouseLeftButton},
      {"{Mouse 39,2}{Wait 5}q", 'q'},
      {"abc{Wait 10}{Esc}", 27},  // keys typed before the wait are thrown away
  };
  for (const Case& c : cases) {
    int last = 0;
    const headless::RunResult result = RunStarted(
        [&] {
          WaitKey();
          last = LastKey;
        },
        WithScript(c.script, true));
    // A script that ran out would mean WaitKey was still waiting, as after mouse movement alone.
    EXPECT_FALSE(result.scriptUsedUp) << c.script;
    EXPECT_EQ(last, c.lastKey) << c.script;
  }
}

TEST(HelpLine, DottedLabelValueAndDimNote) {
  RunStarted([] {
    NewPage(80, 2);
    HelpLine("Format", 15, "RADIXER n", "the note");
    HelpLine("", 3, "more", "");
    WriteText("after");
  });
  const std::string dots = "\u00B7\u00B7\u00B7\u00B7\u00B7\u00B7\u00B7\u00B7\u00B7\u00B7";
  std::string row = headless::RowText(12);
  // The label, a blank and the dots fill 17 columns and a blank makes 18, so the value starts in
  // column 19 and the note in 29.
  EXPECT_EQ(row.rfind("Format " + dots + " RADIXER n the note", 0), 0u) << row;
  EXPECT_EQ(CharAt(8, 12), 250);
  EXPECT_EQ(FgAt(1, 12), 14);
  EXPECT_EQ(FgAt(18, 12), 14);
  EXPECT_EQ(FgAt(19, 12), 15);
  EXPECT_EQ(FgAt(27, 12), 15);
  EXPECT_EQ(FgAt(28, 12), 7);  // the blank before the note is in the dim colour
  EXPECT_EQ(FgAt(29, 12), 7);
  // An empty label gives 18 blanks, so continuation lines line up.
  EXPECT_EQ(FirstColumn(13), 19);
  EXPECT_EQ(FgAt(19, 13), 3);
  // A line without a note is ended.
  EXPECT_EQ(FirstColumn(14), 1);
}

// Centring counts the two leading blanks: 2 + 31 characters leave 47, 23 on the left, so the
// blanks start in column 24 and "Press" in 26.
TEST(PressSpacebar, PromptInLightBlueThenAKey) {
  struct Case {
    bool centred;
    int textCol;  // where "Press" stands; a centred prompt begins two blanks earlier
  } cases[] = {{false, 1}, {true, 26}};
  for (const Case& c : cases) {
    // Starts as true so that only the value read after the prompt can make the check pass.
    bool centredAfter = true;
    RunStarted(
        [&] {
          NewPage(80, 1);
          SetCentered(c.centred);
          WriteText("x");
          PressSpacebar();
          centredAfter = Centered;
        },
        WithScript("{Wait 10} "));
    // "x" is in row 13; the prompt ends that line and leaves row 14 empty.
    EXPECT_EQ(FirstColumn(15), c.textCol);
    EXPECT_NE(headless::RowText(15).find("Press spacebar to continue ... "), std::string::npos);
    EXPECT_EQ(FgAt(c.textCol, 15), 9);
    EXPECT_FALSE(centredAfter);
    // The cursor stays behind the prompt.
    EXPECT_EQ(headless::CursorRow(), 15);
    EXPECT_EQ(headless::CursorCol(), c.textCol + 31);
  }
}

TEST(ClearToStart, StartAttributeAndNoMarginOrCentring) {
  // The starting values are all ones the checks below reject, so a body that did not run would
  // fail.
  uint8_t attr = 0, startAttr = 1;
  bool centred = true;
  int margin = 1;
  RunStarted([&] {
    NewPage(40, 1);
    SetCentered(true);
    SetColors(14, 4);
    ClearToStart();
    attr = pc::ConAttr();
    startAttr = Frame.StartAttr;
    centred = Centered;
    margin = LeftMargin;
  });
  EXPECT_EQ(attr, startAttr);
  EXPECT_FALSE(centred);
  EXPECT_EQ(margin, 0);
  EXPECT_EQ(headless::CursorRow(), 1);
}

TEST(WriteBand, ClearsTheRestOfTheRowInTheBandColours) {
  RunStarted([&] {
    NewPage(80, 1);
    WriteBand(15, 4, "band");
    EXPECT_EQ(BgAt(1, 13), 4);
    EXPECT_EQ(BgAt(80, 13), 4);
    // The band's background is not left behind: later text is white on black, not 0x4F.
    EXPECT_EQ(pc::ConAttr(), 0x0F);
  });
}

// Without a terminal the wait ends at once, so a redirected run cannot hang. With one, the empty
// script runs out inside LineWaitKey, which shows where the program waited. The prompt is written
// in both cases.
TEST(WaitKey, InLineModeAsksTheTerminalAndReturnsAtOnceWithoutOne) {
  struct Case {
    bool terminal;
    bool usedUp;
  } cases[] = {{false, false}, {true, true}};
  for (const Case& c : cases) {
    headless::Options options;
    options.lineTerminal = c.terminal;
    const headless::RunResult result = RunStarted(
        [] {
          pc::SetLineMode(true);
          PressSpacebar();
        },
        options);
    EXPECT_EQ(result.scriptUsedUp, c.usedUp) << c.terminal;
    if (c.usedUp) {
      EXPECT_EQ(result.waitedIn, "LineWaitKey");
    }
    EXPECT_NE(result.lineOutput.find("Press spacebar to continue ... "), std::string::npos);
  }
}

}  // namespace
