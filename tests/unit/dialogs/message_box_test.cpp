// Message boxes: where they lie, how they nest, the strip for boxes too big, closing and
// waiting.
#include "dialogs/message_box.h"

#include <gtest/gtest.h>

#include "dialog_run.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "screen/window_kit.h"

using dialog_test::Cells;
using dialog_test::ColorsAre;
using dialog_test::RunDialog;

namespace {

// The character ScrFillBackground puts in the cells, so a cell that still holds it has not been
// written over.
constexpr uint8_t kShade = 176;

// A line whose characters tell their place: "0123456789" over and over.
std::string Numbered(int length) {
  std::string text;
  for (int i = 0; i < length; ++i) text += static_cast<char>('0' + i % 10);
  return text;
}

// Compares characters only and leaves the colours out. It reads all 80 columns, so one overwritten
// cell anywhere in the row is enough for false.
bool RowIsBackground(int row) {
  for (int col = 1; col <= 80; ++col) {
    if (headless::CharAt(col, row) != kShade) return false;
  }
  return true;
}

}  // namespace

// The line is padded with blanks to the longest of the other three, here from 3 characters to 5,
// and is not shortened to fit them: 6 stay 6 beside a longest of 3. The result ends at 80
// characters, so 90 in another line give 80 blanks, and a line of 85 is cut.
TEST(BoxPadFirst, PadsToTheLongestOfTheOtherLines) {
  struct Case {
    std::string line, a, b, c, expected;
  } cases[] = {
      {"abc", "12345", "", "", "abc  "},
      {"abc", "", "", "1234", "abc "},
      {"abcdef", "123", "12", "1", "abcdef"},
      {"", std::string(90, 'x'), "", "", std::string(80, ' ')},
      {std::string(85, 'y'), "", "", "", std::string(80, 'y')},
  };
  for (const Case& c : cases) {
    // BoxPadFirst changes its first argument in place, so it gets a copy; the case is const and
    // its line is still needed for the message below.
    std::string line = c.line;
    BoxPadFirst(line, c.a, c.b, c.c);
    EXPECT_EQ(line, c.expected) << "line \"" << c.line << "\"";
  }
}

// The text sets the frame. 30 characters with two blanks and a frame column on each side make 36
// columns, 23 to 58; three lines with a blank row and a frame row above and below make 7 rows, 10
// to 16.
TEST(BoxOpen, ThreeLinesOfThirtyCharactersSitInTheMiddleWithAShadow) {
  RunDialog([] {
    ScrFillBackground();
    BoxOpen(0, 15, 4, 14, 1, std::string(30, 'a'), 3);
    BoxAddLine("second");
    BoxAddLineIn(10, 1, "third");
    // The box was opened for three lines, so this fourth one lands on row 15, the blank row above
    // the bottom frame.
    BoxAddLine("fourth");
    // No keys are scripted, so the run ends while this call waits, and the box is still on the
    // screen for the checks.
    KbdGetKey();
  });
  EXPECT_EQ(headless::CharAt(23, 10), 218) << headless::Dump();
  EXPECT_EQ(headless::CharAt(58, 10), 191);
  EXPECT_EQ(headless::CharAt(23, 16), 192);
  EXPECT_EQ(headless::CharAt(58, 16), 217);
  EXPECT_TRUE(ColorsAre(10, 23, 58, 14, 1));
  // One blank row above the text and two blank columns on the left, in the frame colours.
  EXPECT_EQ(Cells(11, 24, 57), std::string(34, ' '));
  EXPECT_TRUE(ColorsAre(11, 24, 57, 14, 1));
  EXPECT_EQ(Cells(12, 24, 25), "  ");
  EXPECT_EQ(Cells(12, 26, 55), std::string(30, 'a'));
  EXPECT_TRUE(ColorsAre(12, 26, 55, 15, 4));
  EXPECT_EQ(Cells(13, 26, 31), "second");
  EXPECT_TRUE(ColorsAre(13, 26, 31, 15, 4));
  // BoxAddLineIn changes the colours for the lines after it too.
  EXPECT_EQ(Cells(14, 26, 30), "third");
  EXPECT_TRUE(ColorsAre(14, 26, 30, 10, 1));
  EXPECT_EQ(Cells(15, 26, 31), "fourth");
  EXPECT_TRUE(ColorsAre(15, 26, 31, 10, 1));
  // The shadow: down the column left of the box and along the row below it.
  for (int row = 11; row <= 17; ++row) EXPECT_EQ(headless::BgAt(22, row), 0) << row;
  // The shadow starts one row below the top of the frame, so beside row 10 the background keeps
  // its colour.
  EXPECT_EQ(headless::BgAt(22, 10), 1);
  EXPECT_TRUE(ColorsAre(17, 23, 56, 8, 0));
  EXPECT_EQ(headless::CharAt(57, 17), kShade);
}

TEST(BoxOpen, ANestedBoxLiesTwoColumnsAndRowsFurtherAndClosingPutsAllBack) {
  // The lambdas capture nothing; values go in and out through static locals, which a lambda may
  // use without a capture.
  static int leftInner = 0;
  static int rowInner = 0;
  RunDialog([] {
    ScrFillBackground();
    BoxOpen(0, 15, 4, 14, 1, std::string(30, 'a'), 3);
    // BoxCount is 1 here, so the first argument is 2, and the box moves from column 23, row 10 to
    // column 25, row 12.
    BoxOpen(2 * BoxCount, 15, 4, 14, 1, std::string(30, 'b'), 3);
    leftInner = BoxLeft;
    rowInner = BoxRow;
    KbdGetKey();
  });
  EXPECT_EQ(leftInner, 25);
  EXPECT_EQ(rowInner, 12);
  EXPECT_EQ(headless::CharAt(25, 12), 218) << headless::Dump();
  EXPECT_EQ(headless::CharAt(60, 18), 217);
  EXPECT_EQ(Cells(14, 28, 57), std::string(30, 'b'));
  // The outer box shows around the inner one.
  EXPECT_EQ(headless::CharAt(23, 10), 218);

  static bool allBack = false;
  RunDialog([] {
    ScrFillBackground();
    BoxOpen(0, 15, 4, 14, 1, std::string(30, 'a'), 3);
    BoxOpen(2 * BoxCount, 15, 4, 14, 1, std::string(30, 'b'), 3);
    BoxClose();
    BoxClose();
    allBack = BoxCount == 0;
    // Folds the 25 rows into one flag while the dialog still runs, right after the second close.
    for (int row = 1; row <= 25; ++row) allBack = allBack && RowIsBackground(row);
  });
  EXPECT_TRUE(allBack) << headless::Dump();
}

// 74 characters and the 6 columns of blanks and frame take all 80 columns, which leaves none
// beside the frame for a shadow.
TEST(BoxOpen, SeventyFourCharactersFillTheWidthWithoutAShadow) {
  RunDialog([] {
    ScrFillBackground();
    BoxOpen(0, 15, 4, 14, 1, Numbered(74), 1);
    KbdGetKey();
  });
  EXPECT_EQ(headless::CharAt(1, 11), 218) << headless::Dump();
  EXPECT_EQ(headless::CharAt(80, 11), 191);
  EXPECT_EQ(headless::CharAt(1, 15), 192);
  EXPECT_EQ(headless::CharAt(80, 15), 217);
  EXPECT_EQ(Cells(13, 4, 77), Numbered(74));
  EXPECT_TRUE(RowIsBackground(16));
}

TEST(BoxOpen, ABoxTooWideOrTooTallBecomesTheStrip) {
  // A box needs 6 columns and 4 rows more than its text. 74 + 6 = 80 and 21 + 4 = 25 just fill the
  // screen; 75 gives 81 columns and 22 gives 26 rows, so those two turn into the strip.
  struct Case {
    int width, lines;
    bool strip;
  } cases[] = {{74, 21, false}, {75, 1, true}, {10, 22, true}, {10, 21, false}};
  for (const Case& c : cases) {
    static Case current;
    current = c;
    RunDialog([] {
      ScrFillBackground();
      BoxOpen(0, 15, 4, 14, 1, Numbered(current.width), current.lines);
      KbdGetKey();
    });
    const std::string start = Cells(1, 1, 16);
    if (c.strip) {
      EXPECT_EQ(start, "Can't fit msg:  ") << c.width << " x " << c.lines;
    } else {
      EXPECT_NE(start, "Can't fit msg:  ") << c.width << " x " << c.lines;
    }
  }
}

TEST(BoxOpen, TheStripRunsIntoRowTwoAndLinesAddedBelowItStay) {
  static int count = -1;
  RunDialog([] {
    ScrFillBackground();
    BoxOpen(0, 15, 4, 14, 1, Numbered(75), 3);
    BoxAddLine("next");
    BoxAddLine("last");
    BoxClose();
    count = BoxCount;
  });
  EXPECT_EQ(count, 0);
  // The one-row window is put back; what fell outside it stays.
  EXPECT_TRUE(RowIsBackground(1)) << headless::Dump();
  // The notice takes 16 places of row 1 and leaves 64, so the 75 characters run on into row 2. The
  // first one there is number 64 counted from 0, a '4'.
  EXPECT_EQ(headless::CharAt(1, 2), '4');
  EXPECT_EQ(Cells(4, 4, 7), "next");
  EXPECT_EQ(Cells(5, 4, 7), "last");

  RunDialog([] {
    ScrFillBackground();
    BoxOpen(0, 15, 4, 14, 1, Numbered(75), 3);
    KbdGetKey();
  });
  EXPECT_EQ(Cells(1, 1, 80), "Can't fit msg:  " + Numbered(64)) << headless::Dump();
  EXPECT_TRUE(ColorsAre(1, 1, 80, 15, 4));
}

TEST(BoxClose, WithNoBoxOpenLeavesOtherWindowsAlone) {
  static size_t windows = 0;
  RunDialog([] {
    ScrFillBackground();
    // This window comes from WinOpen and is not counted as a box, so BoxClose must not take it for
    // one.
    WinOpen(10, 5, 30, 9, 14, 1, 1);
    BoxClose();
    windows = WinKit.windows.size();
  });
  EXPECT_EQ(windows, 1u);
  EXPECT_EQ(headless::CharAt(10, 5), 218);
}

TEST(BoxOpen, TheHundredAndFirstBoxEndsTheProgram) {
  const headless::RunResult result = RunDialog([] {
    // Setting the count by hand spares opening a hundred boxes; the next BoxOpen is then one over
    // the limit.
    BoxCount = 100;
    BoxOpen(0, 15, 4, 14, 1, "one too many", 1);
    BoxCount = 0;  // never reached
  });
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_FALSE(result.scriptUsedUp);
  EXPECT_NE(result.finalText.find("PgmErr BOX-TB-101"), std::string::npos) << result.finalText;
}

TEST(BoxWaitLine, WaitsBehindItsLineForOneKeyOfAnyKind) {
  RunDialog([] {
    pc::SetCursorPos(4, 20);
    BoxOpen(0, 15, 4, 14, 1, std::string(30, 'a'), 3);
    BoxAddLine("");
    BoxWaitLine(11, 1);
  });
  EXPECT_EQ(Cells(14, 26, 55), "Press spacebar to continue ...") << headless::Dump();
  EXPECT_TRUE(ColorsAre(14, 26, 55, 11, 1));
  // Column 57 is the last one inside the frame; one blank lies between the cursor and the 30
  // characters that end in column 55.
  EXPECT_EQ(headless::CursorCol(), 23 + 34);
  EXPECT_EQ(headless::CursorRow(), 14);

  struct Case {
    std::string script;
    bool mouse;
    int key;
  } cases[] = {{" ", false, ' '}, {"x", false, 'x'}, {"{F1}", false, 187}, {"{Click}", true, 133}};
  for (const Case& c : cases) {
    static int key = 0;
    static int col = 0;
    static int row = 0;
    // The static keeps the key of the case before, so it is cleared lest an old value pass the
    // check.
    key = 0;
    const headless::RunResult result = RunDialog(
        [] {
          pc::SetCursorPos(4, 20);
          BoxOpen(0, 15, 4, 14, 1, std::string(30, 'a'), 3);
          BoxWaitLine(11, 1);
          key = LastKey;
          // Read before BoxClose, so finding 4, 20 here shows that BoxWaitLine itself has put the
          // cursor back.
          pc::GetCursorPos(col, row);
          BoxClose();
        },
        c.script, c.mouse);
    EXPECT_FALSE(result.scriptUsedUp) << c.script;
    EXPECT_EQ(key, c.key) << c.script;
    EXPECT_EQ(col, 4) << c.script;
    EXPECT_EQ(row, 20) << c.script;
  }
}
