// The row a 24-row view leaves out of the 25-row screen, from a table of screens.
#include "platform/terminal/row_view.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

namespace pc::terminal {
namespace {

// Builds 80 by 25 text screens in memory and checks two functions on them: which row a 24-row view
// drops, and whether one screen is mostly a redraw of another. A Screen starts as one character
// and colour throughout, and its chained calls paint over that, so later calls win where they
// overlap. Each test lists screens with the answer expected, then a loop passes the raw video
// bytes to the function and names the case that differs.
constexpr uint8_t kBackground = 0x16;  // the program background: shade 176, brown on blue
constexpr uint8_t kBox = 0x1F;         // white on blue
constexpr uint8_t kField = 0x70;       // black on light grey
constexpr uint8_t kShadow = 0x08;

struct Screen {
  // Two bytes a cell, the character and then its attribute, so a row takes 160 bytes.
  std::array<uint8_t, 25 * 160> video{};
  explicit Screen(uint8_t ch = 176, uint8_t attr = kBackground) {
    for (int i = 0; i < 25 * 80; ++i) {
      video[i * 2] = ch;
      video[i * 2 + 1] = attr;
    }
  }
  // Writes by the length of the string, so NUL characters are stored too. Nothing is clipped: text
  // past column 79 runs on into the next row, and the caller must stay within row 24. Put(8, 20,
  // ...) starts at byte 8 * 160 + 20 * 2 = 1320, with the attribute at 1321.
  Screen& Put(int row, int col, const std::string& text, uint8_t attr) {
    for (size_t i = 0; i < text.size(); ++i) {
      video[row * 160 + (col + i) * 2] = static_cast<uint8_t>(text[i]);
      video[row * 160 + (col + i) * 2 + 1] = attr;
    }
    return *this;
  }
  // A framed box from row top to bottom, columns 10 to 69, text on the rows given.
  Screen& Box(int top, int bottom, const std::vector<int>& textRows) {
    Put(top, 10, "\xDA" + std::string(58, '\xC4') + "\xBF", kBox);
    for (int row = top + 1; row < bottom; ++row)
      Put(row, 10, "\xB3" + std::string(58, ' ') + "\xB3", kBox);
    Put(bottom, 10, "\xC0" + std::string(58, '\xC4') + "\xD9", kBox);
    // Comes after the blank interior, which would otherwise erase it; the 17 characters fill
    // columns 14 to 30, inside the frame.
    for (int row : textRows) Put(row, 14, "Start-Up Settings", kBox);
    return *this;
  }
  // Text on every row.
  Screen& Lines() {
    for (int row = 0; row < 25; ++row) Put(row, 0, "Line " + std::to_string(row), kBox);
    return *this;
  }
};

// A cursorRow or kept of -1 means there is none, and an expected -1 means that no row can go. Each
// case holds its own copy of the screen.
struct Case {
  const char* name;
  Screen screen;
  int cursorRow, kept, expected;
};

TEST(RowView, LeavesOutARowWithoutTextAndKeepsIt) {
  std::vector<int> menuText;
  // Leaves rows 4, 8, 12, 16 and 20 blank inside the frame. Keeping row 8 thus differs visibly
  // from choosing afresh, which gives row 0.
  for (int row = 2; row <= 20; ++row)
    if (row % 4 != 0) menuText.push_back(row);
  const Screen menu = Screen().Box(1, 21, menuText);
  // The 21-line screen: a title, a frame round 21 lines of text, a status line.
  Screen full = Screen(' ', 0x07).Box(1, 23, {});
  // Rows 0 and 24 lie outside the frame and need text as well, or row 0 would be free before row
  // 1.
  for (int row = 0; row <= 24; ++row)
    if (row != 1 && row != 23) full.Put(row, 14, "Line", 0x07);
  const std::vector<Case> cases = {
      {"the background row first", menu, -1, -1, 0},
      {"every row with text: none", Screen().Lines(), -1, -1, -1},
      {"only the frame's lines are free", full, -1, -1, 1},
      {"the row left out stays out", menu, -1, 8, 8},
      {"text over the row left out: chosen again", Screen(menu).Put(8, 20, "SAVE?", kBox), -1, 8,
       0},
      {"not the cursor's row",
       Screen()
           .Lines()
           .Put(5, 0, std::string(80, ' '), kBox)
           .Put(6, 0, std::string(80, '\xCD'), kBox),
       5, -1, 6},
      {"the cursor's row is no longer kept", menu, 8, 8, 0},
      {"a row repeated before a lone frame line",
       Screen()
           .Lines()
           .Put(3, 0, "\xC3" + std::string(78, '\xC4') + "\xB4", kBox)
           .Put(11, 0, "\xB3" + std::string(78, ' ') + "\xB3", kBox)
           .Put(12, 0, "\xB3" + std::string(78, ' ') + "\xB3", kBox),
       -1, -1, 11},
      {"an empty field on a frame row is content",
       Screen().Lines().Put(18, 0, "\xC0\xC4\xD9 ", kBox).Put(18, 4, std::string(60, ' '), kField),
       -1, -1, -1},
      {"a field alone between frames is content",
       Screen()
           .Lines()
           .Put(16, 0, std::string(80, '\xB0'), kBackground)
           .Put(16, 20, "\xB3" + std::string(30, ' ') + "\xB3", kField)
           .Put(16, 20, "\xB3", kBox)
           .Put(16, 51, "\xB3", kBox),
       -1, -1, -1},
      {"blanks in two colours are content",
       Screen()
           .Lines()
           .Put(7, 0, std::string(40, ' '), kBox)
           .Put(7, 40, std::string(40, ' '), kField),
       -1, -1, -1},
      {"a window's shadow is no content",
       Screen()
           .Lines()
           .Put(22, 0, std::string(80, '\xB0'), kBackground)
           .Put(22, 11, std::string(56, ' '), kShadow),
       -1, -1, 22},
      {"blanks padding a frame of the same colour",
       Screen().Lines().Put(9, 0, "\xBA" + std::string(78, '\0') + "\xBA", kBox), -1, -1, 9},
      {"a blank row of one colour", Screen().Lines().Put(14, 0, std::string(80, '\xFF'), kField),
       -1, -1, 14},
      {"a letter among frames is text",
       Screen().Lines().Put(4, 0, std::string(39, '\xCD') + "a" + std::string(40, '\xCD'), kBox),
       -1, -1, -1},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ViewRowToLeaveOut(c.screen.video.data(), c.cursorRow, c.kept), c.expected) << c.name;
  }
}

// The row is chosen again only when most of the screen is drawn anew.
TEST(RowView, MostOfTheScreenDrawnAnewIsANewScreen) {
  const Screen menu = Screen().Box(1, 21, {3, 5, 7});
  Screen moved(menu);
  // Column 12 is already blank in this colour, so only the mark on row 3 differs from the menu.
  moved.Put(3, 12, ">", kBox).Put(5, 12, " ", kBox);
  Screen help = Screen(' ', 0x07).Box(1, 23, {});
  // Every row differs from the menu at least in columns 0 to 9 and 70 to 79, where the backgrounds
  // differ, though under half of the 2000 cells do.
  for (int row = 2; row < 23; row += 2) help.Put(row, 14, "Line", 0x07);
  Screen half(menu);
  // Rows 0 to 11 change, one row short of a majority of 25.
  for (int row = 0; row < 12; ++row) half.Put(row, 0, "Line", kBox);
  const struct {
    const char* name;
    const Screen& now;
    const Screen& before;
    bool expected;
  } cases[] = {
      {"the same frame", menu, menu, false},
      {"a pick moved", moved, menu, false},
      {"twelve rows of 25", half, menu, false},
      {"a new screen", help, menu, true},
      {"a box over the whole screen closed", menu, help, true},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ViewMostlyRedrawn(c.now.video.data(), c.before.video.data()), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace pc::terminal
