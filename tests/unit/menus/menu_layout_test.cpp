// Menu definitions turned into a box on the screen: separators, labels, fitting, placement,
// the row offset, and drawing with frame, shadow, headings and the highlighted start pick.
#include <gtest/gtest.h>

#include "menu_fixture.h"
#include "menus/menu.h"
#include "screen/screen.h"

using dialog_test::Cells;
using dialog_test::ColorsAre;
using menu_test::Find;
using menu_test::MainMenu;
using menu_test::Numbered;
using menu_test::Picks;
using menu_test::RunMenuWith;

namespace {

constexpr uint8_t kShade = 176;
constexpr uint8_t kMarker = 16;

// The text shown behind the highlight marker, count characters of it.
std::string Highlighted(int count) {
  for (int row = 1; row <= headless::Rows(); ++row) {
    for (int col = 1; col < 80; ++col) {
      if (headless::CharAt(col, row) == kMarker) return Cells(row, col + 1, col + count);
    }
  }
  return "";
}

}  // namespace

TEST(InitMenu, FillsADefinitionFromTheDefaults) {
  static MenuDef def;
  static bool cursorAfter = true;
  for (bool color : {true, false}) {
    static bool useColor = false;
    useColor = color;
    dialog_test::RunDialog([] {
      ColorScreen = useColor;
      MenuTitle = "Title";
      def.Picks[4] = "left over";
      InitMenu(def);
      cursorAfter = Screen.CursorVisible;
    });
    EXPECT_EQ(def.Title, "Title");
    EXPECT_EQ(def.Hint.str(), std::string(" Use \x19 \x18 to select, then press Enter "));
    EXPECT_EQ(def.Hint.size(), 37u);
    EXPECT_EQ(def.LabelStyle, 3);
    EXPECT_EQ(def.EscapeAllowed, 1);
    EXPECT_EQ(def.FrameStyle, 6);
    EXPECT_EQ(def.SideMargin, 3);
    EXPECT_EQ(def.PicksPerLine, 1);
    EXPECT_EQ(def.MenuX, 0);
    EXPECT_EQ(def.MenuY, 0);
    const uint8_t expected[5] = {15, 0, uint8_t(color ? 3 : 0), uint8_t(color ? 1 : 7),
                                 uint8_t(color ? 2 : 0)};
    const uint8_t got[5] = {def.SelectFg, def.SelectBg, def.NormalFg, def.NormalBg, def.FrameFg};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(got[i], expected[i]) << i << (color ? " colour" : "");
    for (const auto& pick : def.Picks) EXPECT_TRUE(pick.empty());
    EXPECT_FALSE(cursorAfter);
  }
}

TEST(RunMenu, DrawsKivTunersMainMenuShape) {
  RunMenuWith(MainMenu, 1, "");
  // Box, frame style 1 with a shadow.
  EXPECT_EQ(headless::CharAt(13, 2), 218) << headless::Dump();
  EXPECT_EQ(headless::CharAt(69, 2), 191);
  EXPECT_EQ(headless::CharAt(13, 22), 192);
  EXPECT_EQ(headless::CharAt(69, 22), 217);
  EXPECT_TRUE(ColorsAre(2, 13, 69, 2, 1));
  EXPECT_EQ(headless::CharAt(12, 2), kShade);
  for (int row = 3; row <= 23; ++row) EXPECT_EQ(headless::BgAt(12, row), 0) << row;
  EXPECT_TRUE(ColorsAre(23, 13, 67, 0, 0));
  EXPECT_EQ(headless::CharAt(68, 23), kShade);
  EXPECT_EQ(headless::CharAt(70, 10), kShade);
  // Headings centred in the select colour on the box colour.
  EXPECT_EQ(Cells(3, 34, 47), "KivTuner Setup");
  EXPECT_TRUE(ColorsAre(3, 34, 47, 15, 1));
  EXPECT_EQ(Cells(4, 23, 59), " Use \x19 \x18 to select, then press Enter ");
  EXPECT_TRUE(ColorsAre(4, 23, 59, 15, 1));
  EXPECT_EQ(Cells(5, 14, 68), std::string(55, ' '));
  // Pick 1 highlighted on row 6 with its marker; the others plain down to pick 15 on row 20.
  EXPECT_EQ(headless::CharAt(17, 6), kMarker);
  EXPECT_EQ(headless::FgAt(17, 6), 2);
  EXPECT_EQ(headless::BgAt(17, 6), 0);
  EXPECT_EQ(Cells(6, 18, 63), "Copy and print defaults (a pick of 46 letters)");
  EXPECT_TRUE(ColorsAre(6, 18, 63, 15, 0));
  EXPECT_EQ(Cells(7, 17, 34), " Start-up settings");
  EXPECT_TRUE(ColorsAre(7, 17, 63, 3, 1));
  EXPECT_EQ(Cells(8, 14, 68), std::string(55, ' '));  // the separator for pick 3
  EXPECT_EQ(Cells(9, 18, 40), "Configuration directory");
  EXPECT_EQ(Cells(20, 18, 31), "Leave KivTuner");
  EXPECT_EQ(Cells(21, 14, 68), std::string(55, ' '));
  // The whole screen behind is the program background.
  EXPECT_EQ(headless::CharAt(1, 1), kShade);
  EXPECT_EQ(headless::CharAt(80, 24), kShade);
}

TEST(RunMenu, SitsInTheMiddleOfTallerScreens) {
  struct Case {
    int rows, offset;
  } cases[] = {{43, 9}, {50, 12}};
  for (const Case& c : cases) {
    headless::Options options;
    options.rows = c.rows;
    options.startMode = 3 + 256;
    RunMenuWith(MainMenu, 1, "", options);
    EXPECT_EQ(headless::CharAt(13, 2 + c.offset), 218) << headless::Dump();
    EXPECT_EQ(headless::CharAt(69, 22 + c.offset), 217);
    EXPECT_EQ(headless::CharAt(17, 6 + c.offset), kMarker);
    EXPECT_EQ(Cells(3 + c.offset, 34, 47), "KivTuner Setup");
    EXPECT_EQ(Cells(20 + c.offset, 18, 31), "Leave KivTuner");
    EXPECT_EQ(headless::BgAt(20, 23 + c.offset), 0);
    EXPECT_EQ(headless::CharAt(40, c.rows - 1), kShade);  // the background to the bottom
  }
}

TEST(RunMenu, BlankPicksBecomeOneSeparatorOrAreDropped) {
  // Two blanks in a row in one column: one separator line; later picks keep their numbers.
  RunMenuWith([] { return Picks({"One", "Two", "", "", "Five", "Six"}); }, 1, "");
  const menu_test::Place two = Find("F2  Two");
  const menu_test::Place five = Find("F5  Five");
  ASSERT_GT(two.row, 0) << headless::Dump();
  EXPECT_EQ(five.row, two.row + 2);
  EXPECT_EQ(five.col, two.col);

  // With BlankPickSeparates off the blanks are dropped.
  RunMenuWith(
      [] {
        BlankPickSeparates = false;
        return Picks({"One", "Two", "", "", "Five", "Six"});
      },
      1, "");
  EXPECT_EQ(Find("F5  Five").row, Find("F2  Two").row + 1) << headless::Dump();

  // Several picks per line: dropped, never shown as separators.
  RunMenuWith(
      [] {
        MenuDef def = Picks({"One", "Two", "", "Four", "Five"});
        def.PicksPerLine = 2;
        def.LabelStyle = 0;
        return def;
      },
      1, "");
  const menu_test::Place one = Find("One");
  ASSERT_GT(one.row, 0) << headless::Dump();
  EXPECT_EQ(Find("Two").row, one.row);
  EXPECT_EQ(Find("Four").row, one.row + 1);
  EXPECT_EQ(Find("Four").col, one.col);
  EXPECT_EQ(Find("Five").row, one.row + 1);
}

TEST(RunMenu, LabelsGoByTheNumberOfTheLastPick) {
  struct Case {
    int picks;
    uint8_t style;
    std::string first, last;  // the shown lines of pick 1 and of the last pick
  } cases[] = {
      {9, 1, "1 p1", "9 p9"},     {10, 1, "F1  p1", "F10 p10"}, {10, 3, "F1  p1", "F10 p10"},
      {5, 3, "F1  p1", "F5  p5"}, {11, 1, "A p1", "K p11"},     {11, 3, "A p1", "K p11"},
      {26, 3, "A p1", ""},        {27, 2, "p1 ", ""},           {4, 2, "A p1", "D p4"},
      {4, 0, "p1 ", "p4 "},       {4, 7, "p1 ", "p4 "},
  };
  for (const Case& c : cases) {
    static Case current;
    current = c;
    RunMenuWith(
        [] {
          MenuDef def = Picks(Numbered(current.picks));
          def.LabelStyle = current.style;
          return def;
        },
        1, "");
    EXPECT_EQ(Highlighted(static_cast<int>(c.first.size())), c.first)
        << c.picks << " picks, style " << int(c.style) << "\n"
        << headless::Dump();
    if (!c.last.empty()) {
      EXPECT_GT(Find(c.last).row, 0) << c.picks << " picks, style " << int(c.style);
    }
  }
}

TEST(RunMenu, FitsWideLinesByShrinkingThenByFewerPicksPerLine) {
  // Three picks of 23 a line need 72 of the 70 usable columns: each loses a character.
  RunMenuWith(
      [] {
        MenuDef def = Picks({std::string(23, 'a'), std::string(23, 'b'), std::string(23, 'c')});
        def.PicksPerLine = 3;
        def.LabelStyle = 0;
        return def;
      },
      1, "");
  EXPECT_GT(Find(std::string(22, 'b') + " " + std::string(22, 'c')).row, 0) << headless::Dump();
  EXPECT_EQ(Find(std::string(23, 'b')).row, 0);

  // Three of 30 would lose more than three: two a line instead, uncut.
  RunMenuWith(
      [] {
        MenuDef def = Picks({std::string(30, 'a'), std::string(30, 'b'), std::string(30, 'c')});
        def.PicksPerLine = 3;
        def.LabelStyle = 0;
        return def;
      },
      1, "");
  const menu_test::Place a = Find(std::string(30, 'a'));
  EXPECT_EQ(Find(std::string(30, 'b')).row, a.row) << headless::Dump();
  EXPECT_EQ(Find(std::string(30, 'c')).row, a.row + 1);
  EXPECT_EQ(Find(std::string(30, 'c')).col, a.col);

  // One pick wider than the usable width is cut to it less one.
  RunMenuWith(
      [] {
        MenuDef def = Picks({std::string(78, 'w')});
        def.LabelStyle = 0;
        return def;
      },
      1, "");
  EXPECT_EQ(Highlighted(70), std::string(69, 'w') + " ") << headless::Dump();
}

TEST(RunMenu, PullsABoxPlacedTooFarBackInside) {
  RunMenuWith(
      [] {
        MenuDef def = MainMenu();
        def.MenuX = 70;
        def.MenuY = 20;
        return def;
      },
      1, "");
  // The box is 56 wide and 22 high with its shadow row: columns 25 to 80, rows 4 to 24.
  EXPECT_EQ(headless::CharAt(25, 4), 218) << headless::Dump();
  EXPECT_EQ(headless::CharAt(80, 4), 191);
  EXPECT_EQ(headless::CharAt(25, 24), 192);
  EXPECT_EQ(headless::CharAt(80, 24), 217);
  EXPECT_EQ(headless::BgAt(24, 25), 0);

  // Placed where it fits, it stays.
  RunMenuWith(
      [] {
        MenuDef def = MainMenu();
        def.MenuX = 5;
        def.MenuY = 3;
        return def;
      },
      1, "");
  EXPECT_EQ(headless::CharAt(5, 3), 218) << headless::Dump();
  EXPECT_EQ(headless::CharAt(61, 23), 217);
}

TEST(RunMenu, FrameStylesAndNoHeadings) {
  // No frame and no headings: picks start on the box's top row, right after the margin. A
  // style above 9 counts as no frame.
  for (int style : {0, 12}) {
    static int frameStyle = 0;
    frameStyle = style;
    RunMenuWith(
        [] {
          MenuDef def = Picks({"Alpha", "Beta"});
          def.FrameStyle = static_cast<uint8_t>(frameStyle);
          def.Title = "";
          def.Hint = "";
          def.LabelStyle = 0;
          def.MenuX = 10;
          def.MenuY = 5;
          return def;
        },
        1, "");
    EXPECT_EQ(Cells(5, 14, 18), "Alpha") << "style " << style << "\n" << headless::Dump();
    EXPECT_EQ(headless::CharAt(13, 5), kMarker) << style;
    EXPECT_EQ(Cells(6, 14, 17), "Beta") << style;
    EXPECT_EQ(headless::BgAt(9, 6), 1) << style;  // no shadow
  }

  // Style 2, a double frame without a shadow.
  RunMenuWith(
      [] {
        MenuDef def = Picks({"Alpha", "Beta"});
        def.FrameStyle = 2;
        def.MenuX = 10;
        def.MenuY = 5;
        return def;
      },
      1, "");
  EXPECT_EQ(headless::CharAt(10, 5), 201) << headless::Dump();
  EXPECT_EQ(headless::CharAt(9, 6), kShade);
}

TEST(RunMenu, HeadingRowsWithRulesOrAFrame) {
  // A box at column 10, row 5 whose headings are centred from column 16 and whose picks start
  // in column 15. A lone heading in a frame takes the title's row; under the rules of style 5 a
  // hint without a title lies one row lower, over the rule under the headings.
  struct Case {
    int style;
    std::string title, hint;
    int titleRow, hintRow, ruleRow, pickRow;
  } cases[] = {
      {5, "Tt", "Hh", 6, 7, 8, 10},
      {5, "Tt", "", 6, 0, 7, 9},
      {5, "", "Hh", 0, 7, 7, 9},
      {1, "", "Hh", 0, 6, 0, 8},
  };
  for (const Case& c : cases) {
    static Case current;
    current = c;
    RunMenuWith(
        [] {
          MenuDef def = Picks({"Alpha", "Beta"});
          def.FrameStyle = static_cast<uint8_t>(current.style);
          def.Title = current.title;
          def.Hint = current.hint;
          def.LabelStyle = 0;
          def.MenuX = 10;
          def.MenuY = 5;
          return def;
        },
        1, "");
    const std::string what = "style " + std::to_string(c.style) + " \"" + c.title + "\" \"" +
                             c.hint + "\"\n" + headless::Dump();
    if (c.titleRow > 0) {
      EXPECT_EQ(Cells(c.titleRow, 16, 17), "Tt") << what;
    }
    if (c.hintRow > 0) {
      EXPECT_EQ(Cells(c.hintRow, 16, 17), "Hh") << what;
    }
    if (c.ruleRow > 0) {
      EXPECT_EQ(headless::CharAt(10, 5), 223) << what;
      EXPECT_EQ(headless::CharAt(10, c.ruleRow), 196) << what;
      EXPECT_EQ(headless::CharAt(23, c.ruleRow), 196) << what;
    }
    EXPECT_EQ(Cells(c.pickRow, 14, 19), std::string(1, kMarker) + "Alpha") << what;
    EXPECT_EQ(Cells(c.pickRow + 1, 15, 18), "Beta") << what;
    // The rules have a shadow down column 9 from row 6 and along the row below the box; the
    // single frame has none.
    const bool shadow = c.style == 5;
    const int below = c.pickRow + 3;
    EXPECT_EQ(headless::BgAt(9, 5), 1) << what;
    EXPECT_EQ(headless::BgAt(9, 6), shadow ? 0 : 1) << what;
    EXPECT_EQ(headless::BgAt(9, below), shadow ? 0 : 1) << what;
    EXPECT_EQ(headless::BgAt(10, below), shadow ? 0 : 1) << what;
    EXPECT_EQ(headless::BgAt(9, below + 1), 1) << what;
  }
}

TEST(RunMenu, ADefinitionWithoutPicksIsAProgramError) {
  const menu_test::MenuResult waiting = RunMenuWith([] { return Picks({}); }, 1, "");
  EXPECT_TRUE(waiting.run.scriptUsedUp);
  EXPECT_EQ(Cells(12, 1, 39), "Program error 2: No Menu Topics defined") << headless::Dump();
  EXPECT_TRUE(ColorsAre(12, 1, 39, 0, 7));

  const menu_test::MenuResult ended = RunMenuWith([] { return Picks({}); }, 1, "x");
  EXPECT_FALSE(ended.run.scriptUsedUp);
  EXPECT_EQ(ended.run.exitCode, 0);
  EXPECT_EQ(ended.choice, -1);
}
