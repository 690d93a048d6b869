// Clicks where the pointer is: a left click on a shown pick chooses that pick; a click
// anywhere else, or from a mouse that tells no place, chooses the highlighted one.
#include <gtest/gtest.h>

#include "menu_fixture.h"
#include "menus/menu.h"

using menu_test::Find;
using menu_test::MainMenu;
using menu_test::RunMenuWith;

namespace {

// A tap on the cell col, row as the programs count them (from 1).
std::string TapAt(int col, int row) {
  return "{Tap " + std::to_string(col - 1) + "," + std::to_string(row - 1) + "}";
}

headless::Options WithMouse() {
  headless::Options options;
  options.mouse = true;
  return options;
}

// The main menu's shape: picks start at column 18 with the marker in column 17, 46 columns
// wide, pick p on row 5 + p.
TEST(MenuClick, ALeftClickOnAPickChoosesIt) {
  struct ClickCase {
    const char* what;
    int start;
    std::string script;
    int choice;
  };
  const ClickCase cases[] = {
      {"the first letter of a pick", 1, TapAt(18, 17), 12},
      {"the last column of the widest pick", 1, TapAt(63, 20), 15},
      {"the marker column", 9, TapAt(17, 9), 4},
      {"the highlighted pick itself", 6, TapAt(30, 11), 6},
      {"a separator line: the highlighted pick", 5, TapAt(30, 8), 5},
      {"right of the picks: the highlighted pick", 5, TapAt(64, 17), 5},
      {"the title: the highlighted pick", 2, TapAt(40, 3), 2},
      {"outside the box: the highlighted pick", 9, TapAt(1, 1), 9},
      {"a PC mouse's button, which tells no place", 6, "{Click}", 6},
  };
  for (const ClickCase& c : cases) {
    const menu_test::MenuResult result = RunMenuWith(MainMenu, c.start, c.script, WithMouse());
    EXPECT_FALSE(result.run.scriptUsedUp) << c.what;
    EXPECT_EQ(result.choice, c.choice) << c.what;
    EXPECT_FALSE(result.escaped) << c.what;
  }
}

TEST(MenuClick, TheClickedPickIsLeftHighlighted) {
  RunMenuWith(MainMenu, 1, TapAt(40, 17), WithMouse());
  EXPECT_EQ(headless::CharAt(17, 17), 16) << headless::Dump();  // the marker
  EXPECT_EQ(headless::CharAt(17, 6), ' ');
}

TEST(MenuClick, ClicksFindPicksSideBySide) {
  auto sevenThreePerLine = [] {
    MenuDef def = menu_test::Picks(menu_test::Numbered(7));
    def.PicksPerLine = 3;
    def.LabelStyle = 0;
    return def;
  };
  for (int pick = 1; pick <= 7; ++pick) {
    RunMenuWith(sevenThreePerLine, 1, "{Esc}", WithMouse());
    const menu_test::Place at = Find("p" + std::to_string(pick));
    ASSERT_NE(at.row, 0) << headless::Dump();
    const menu_test::MenuResult result =
        RunMenuWith(sevenThreePerLine, 1, TapAt(at.col + 1, at.row), WithMouse());
    EXPECT_EQ(result.choice, pick);
  }
}

TEST(MenuClick, AClickOnAPickOfARowOffsetScreenChoosesIt) {
  // 50 rows: the 25-row layout sits 12 rows lower.
  headless::Options options = WithMouse();
  options.rows = 50;
  options.startMode = 3 + 256;
  const menu_test::MenuResult result = RunMenuWith(MainMenu, 1, TapAt(30, 17 + 12), options);
  EXPECT_EQ(result.choice, 12) << headless::Dump();
}

}  // namespace
