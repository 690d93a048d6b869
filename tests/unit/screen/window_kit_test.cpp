// Pop-up windows over saved areas, their shadows, the ten-window limit, area save and fill.
#include "screen/window_kit.h"

#include <gtest/gtest.h>

#include <vector>

#include "../support/run_body.h"
#include "platform/platform.h"
#include "screen/screen.h"

namespace {

using frame_test::RunStarted;
using headless::AttrAt;
using headless::CharAt;

// A screen where every cell differs, so a wrong restore shows.
void FillPattern() {
  // The letter repeats every 26 columns and the foreground every 16, so no two cells of a row
  // agree: columns 1 and 27 of row 1 both hold 'B', but with foregrounds 2 and 12.
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      ScrWriteAt(col, row, (col + row) % 16, row % 8,
                 std::string(1, static_cast<char>('A' + col % 26)));
    }
  }
}

std::vector<uint8_t> VideoCopy() {
  std::vector<uint8_t> cells(80 * 25 * 2);
  for (size_t i = 0; i < cells.size(); ++i) cells[i] = pc::VideoPeek(static_cast<long>(i));
  return cells;
}

TEST(WinOpen, ShadowLiesLeftAndBelowAndOnlyFromColumn2) {
  struct Case {
    int x1, style;
    bool shadow;
    int frameCorner;  // top-left character
  } cases[] = {
      {5, 5, true, 32},   {5, 6, true, 218},  {5, 9, true, 213},
      {1, 6, false, 218}, {5, 1, false, 218}, {2, 7, true, 201},
  };
  for (const Case& c : cases) {
    // The pattern's background is the row number modulo 8, so rows 4, 5 and 9 hold no 0x08 of
    // their own and finding none there means no shadow. A row divisible by 8 has background 0 and
    // could hold it.
    const int x1 = c.x1, y1 = 4, x2 = x1 + 10, y2 = 8;
    RunStarted([&] {
      FillPattern();
      WinOpen(x1, y1, x2, y2, 15, 1, c.style);
    });
    EXPECT_EQ(CharAt(x1, y1), c.frameCorner) << c.x1 << " style " << c.style;
    if (c.shadow) {
      // With x1 = 5 the left strip is column 4, rows 5 to 9, which includes the corner; the strip
      // below then runs from column 5 to 13 and leaves 14 alone.
      for (int row = y1 + 1; row <= y2 + 1; ++row) {
        EXPECT_EQ(CharAt(x1 - 1, row), ' ') << row;
        EXPECT_EQ(AttrAt(x1 - 1, row), 0x08) << row;
      }
      EXPECT_NE(AttrAt(x1 - 1, y1), 0x08);  // the shadow starts one row down
      for (int col = x1; col <= x2 - 2; ++col) EXPECT_EQ(AttrAt(col, y2 + 1), 0x08) << col;
      EXPECT_NE(AttrAt(x2 - 1, y2 + 1), 0x08);  // x2 - x1 - 1 cells only
    } else {
      for (int col = 1; col <= x2; ++col) EXPECT_NE(AttrAt(col, y2 + 1), 0x08) << col;
      if (x1 > 1) {
        EXPECT_NE(AttrAt(x1 - 1, y1 + 1), 0x08);
      }
    }
  }
}

TEST(WinClose, PutsBackCellsCursorAndShapeInReverseOrder) {
  bool exact = false, afterInner = false;
  int col = 0, row = 0, start = 0, end = 0;
  RunStarted([&] {
    FillPattern();
    pc::SetCursorPos(9, 19);
    WinCursorHalf();
    const std::vector<uint8_t> before = VideoCopy();
    WinOpen(3, 3, 40, 12, 15, 1, 6);
    const std::vector<uint8_t> withOuter = VideoCopy();
    pc::SetCursorPos(5, 5);
    WinCursorOff();
    // The inner window covers part of the outer one and of its shadow, so closing it must bring
    // back those cells, not the pattern's.
    WinOpen(2, 10, 60, 20, 14, 4, 7);
    pc::SetCursorPos(0, 0);
    WinClose();
    afterInner = VideoCopy() == withOuter;
    WinClose();
    exact = VideoCopy() == before;
    // After both closes these are the values from before the outer window, not the 5, 5 and hidden
    // cursor set before the inner one.
    pc::GetCursorPos(col, row);
    pc::GetCursorShape(start, end);
    WinClose();  // none open: nothing happens
  });
  EXPECT_TRUE(afterInner);
  EXPECT_TRUE(exact);
  EXPECT_EQ(col, 9);
  EXPECT_EQ(row, 19);
  EXPECT_EQ(start, 4);  // the half block of a colour screen
  EXPECT_EQ(end, 7);
}

TEST(WinOpen, TheEleventhWindowEndsTheProgram) {
  int opened = 0;
  const headless::RunResult result = RunStarted([&] {
    for (int i = 0; i < 11; ++i) {
      WinOpen(10 + i, 2 + i, 40 + i, 8 + i, 15, 1, 1);
      // Reached only when WinOpen returns; the eleventh call ends the run inside itself, so the
      // count stays at 10.
      ++opened;
    }
  });
  EXPECT_EQ(opened, 10);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_GE(headless::Now(), 5000u);
  EXPECT_NE(headless::Dump().find("Fatal Error (WinKit No. Max_Windows exceeded."),
            std::string::npos)
      << headless::Dump();
}

TEST(WinOpen, TenWindowsMayBeOpenAgainAfterOneCloses) {
  int opened = 0;
  const headless::RunResult result = RunStarted([&] {
    for (int i = 0; i < 10; ++i) WinOpen(10, 2, 40, 8, 15, 1, 1);
    // Ten windows on one rectangle still count as ten. If closing one did not free its place, the
    // next WinOpen would end the run and opened would stay 0.
    WinClose();
    WinOpen(10, 2, 40, 8, 15, 1, 1);
    opened = static_cast<int>(WinKit.windows.size());
  });
  EXPECT_EQ(opened, 10);
  EXPECT_FALSE(result.scriptUsedUp);
}

TEST(WinSaveArea, RestoresTheRectangleExactly) {
  std::vector<uint8_t> before, after;
  int bytes = 0;
  RunStarted([&] {
    FillPattern();
    before = VideoCopy();
    std::vector<uint8_t> buffer(static_cast<size_t>(WinAreaBytes(5, 5, 20, 9)));
    bytes = static_cast<int>(buffer.size());
    WinSaveArea(5, 5, 20, 9, buffer.data());
    // The pattern has capitals only, so a restore that wrote outside its rectangle would replace
    // some 'z' and show.
    WinFillArea(1, 1, 80, 25, 0, 7, 'z');
    WinRestoreArea(5, 5, 20, 9, buffer.data());
    after = VideoCopy();
  });
  EXPECT_EQ(bytes, 16 * 5 * 2);
  for (int row = 1; row <= 25; ++row) {
    for (int col = 1; col <= 80; ++col) {
      // Cells count from 1 and bytes from 0: column 5, row 5 lies at (4 * 80 + 4) * 2 = 648, its
      // attribute at 649.
      const size_t at = static_cast<size_t>((row - 1) * 80 + col - 1) * 2;
      const bool inside = col >= 5 && col <= 20 && row >= 5 && row <= 9;
      if (inside) {
        ASSERT_EQ(after[at], before[at]) << col << "," << row;
        ASSERT_EQ(after[at + 1], before[at + 1]) << col << "," << row;
      } else {
        ASSERT_EQ(after[at], 'z') << col << "," << row;
      }
    }
  }
  EXPECT_EQ(WinAreaBytes(5, 5, 4, 9), 0);
}

TEST(WinFillArea, EveryCellOfTheRectangle) {
  RunStarted([] { WinFillArea(3, 2, 5, 3, 14, 9, 177); });
  for (int row = 2; row <= 3; ++row) {
    for (int col = 3; col <= 5; ++col) {
      EXPECT_EQ(CharAt(col, row), 177);
      // Background 9 is the high half and foreground 14 the low half: 9 * 16 + 14 = 0x9E.
      EXPECT_EQ(AttrAt(col, row), 0x9E);
    }
  }
  EXPECT_NE(CharAt(6, 2), 177);
  EXPECT_NE(CharAt(3, 4), 177);
}

}  // namespace
