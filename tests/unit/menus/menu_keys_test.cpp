// The menu key loop: moving the highlight with keys and the mouse, choosing, leaving with Esc,
// label keys, and menus whose moves could leave the shown picks.
#include <gtest/gtest.h>

#include "menu_fixture.h"
#include "menus/menu.h"
#include "screen/keyboard.h"

using menu_test::MainMenu;
using menu_test::Numbered;
using menu_test::Picks;
using menu_test::RunMenuWith;

namespace {

// The pointer rests at column 39, row 12 (0-based) between events; these leave it far enough
// for one event each.
const std::string kPushUp = "{Mouse 39,10}";
// Measured from the resting place, the pushes go 2 rows up, 3 rows down, 3 columns left and 4
// columns right, along one axis each, so a push down cannot also count as a move sideways.
const std::string kPushDown = "{Mouse 39,15}";
const std::string kPushLeft = "{Mouse 36,12}";
const std::string kPushRight = "{Mouse 43,12}";

// One run of a menu: the pick it starts on, the key script, and the pick it must return. The
// script has to end the menu itself, with Enter, a click or a label key.
struct KeyCase {
  int start;
  std::string keys;
  int choice;
};

// Runs the cases one by one, building the menu anew for each. Cases that push or click need mouse
// set to true.
void ExpectChoices(const std::function<MenuDef()>& build, const std::vector<KeyCase>& cases,
                   bool mouse = false) {
  for (const KeyCase& c : cases) {
    headless::Options options;
    options.mouse = mouse;
    const menu_test::MenuResult result = RunMenuWith(build, c.start, c.keys, options);
    // False means that the menu returned before the script ran out, so the choice below is a final
    // one.
    EXPECT_FALSE(result.run.scriptUsedUp) << "from " << c.start << ": " << c.keys;
    EXPECT_EQ(result.choice, c.choice) << "from " << c.start << ": " << c.keys;
    // Without this, a menu left with Esc could pass as a choice when the expected pick is the one
    // it started on.
    EXPECT_FALSE(result.escaped) << "from " << c.start << ": " << c.keys;
  }
}

// The seven picks lie as 1 2 3 / 4 5 6 / 7, so columns two and three are one line shorter than the
// first.
MenuDef ThreePerLine() {
  MenuDef def = Picks(Numbered(7));
  def.PicksPerLine = 3;
  def.LabelStyle = 0;
  return def;
}

}  // namespace

// The blanks 3, 7, 11 and 14 are passed over: two Downs from 6 go to 8 and then 9. Space moves on
// like Down. The menu has no labels, so x, q, F1 and 1 leave the highlight on 6.
TEST(RunMenu, ArrowKeysMoveOverTheMainMenuSkippingSeparatorsAndWrapping) {
  ExpectChoices(MainMenu, {
                              {2, "{Down}{Enter}", 4},
                              {1, "{Up}{Enter}", 15},
                              {15, "{Down}{Enter}", 1},
                              {4, "{Up}{Enter}", 2},
                              {6, "{Down}{Down}{Enter}", 9},
                              {5, "{Right}{Enter}", 6},
                              {5, " {Enter}", 6},
                              {5, "{Left}{Enter}", 4},
                              {9, "{Home}{Enter}", 1},
                              {9, "{End}{Enter}", 15},
                              {12, "{Enter}", 12},
                              {6, "xq{F1}1{Enter}", 6},
                          });
}

// Pick 3 is a separator and the other starts lie outside 1 to 15. The highlight goes to the first
// pick, not to the nearest: from 3 it is 1, not 2 or 4.
TEST(RunMenu, AChoiceThatIsNotShownStartsOnTheFirstLine) {
  ExpectChoices(MainMenu, {{3, "{Enter}", 1},
                           {0, "{Enter}", 1},
                           {16, "{Enter}", 1},
                           {31, "{Enter}", 1},
                           {-4, "{Enter}", 1}});
}

TEST(RunMenu, MouseMovesNeverWrap) {
  ExpectChoices(MainMenu,
                {
                    {1, kPushUp + "{Enter}", 1},
                    {15, kPushDown + "{Enter}", 15},
                    {2, kPushDown + "{Enter}", 4},
                    {4, kPushUp + "{Enter}", 2},
                    {4, kPushLeft + "{Enter}", 2},  // one column: left moves up
                    {1, kPushLeft + "{Enter}", 1},
                    {5, kPushRight + "{Enter}", 5},  // and right does nothing
                    {6, "{Click}", 6},
                },
                true);
  // At the edge of the layout a push changes nothing. Right from 3 stays there, where the Right
  // key goes on to 4, and down from 5 stays because no pick 8 lies below it.
  ExpectChoices(ThreePerLine,
                {
                    {2, kPushLeft + "{Enter}", 1},
                    {1, kPushLeft + "{Enter}", 1},
                    {3, kPushRight + "{Enter}", 3},
                    {5, kPushRight + "{Enter}", 6},
                    {7, kPushRight + "{Enter}", 7},
                    {5, kPushDown + "{Enter}", 5},
                    {4, kPushDown + "{Enter}", 7},
                    {2, kPushUp + "{Enter}", 2},
                },
                true);
}

// Down from 7, the foot of the first column, goes to 2 at the head of the second, and Up from 1
// goes to 6 at the foot of the third. Left from 1 gives 5 and Right from 7 gives 3, not 7 and 1 as
// counting in pick order would.
TEST(RunMenu, ArrowKeysWalkThreePicksPerLineColumnByColumn) {
  ExpectChoices(ThreePerLine, {
                                  {7, "{Down}{Enter}", 2},
                                  {2, "{Up}{Enter}", 7},
                                  {1, "{Up}{Enter}", 6},
                                  {1, "{Left}{Enter}", 5},
                                  {7, "{Right}{Enter}", 3},
                                  {1, "{Down}{Enter}", 4},
                                  {3, "{Right}{Enter}", 4},
                              });
}

// Where Esc is allowed it ends the menu with the choice still 5. Where it is not, it only puts the
// highlight on the last pick, so the Enter that follows chooses 10.
TEST(RunMenu, EscLeavesOnlyWhereItIsAllowed) {
  struct Case {
    bool allowed;
    bool f10MeansEscape;
    std::string keys;
    bool mouse;
    int choice;
    bool escaped;
  } cases[] = {
      {true, false, "{Esc}", false, 5, true},
      {true, false, "{Alt-X}", false, 5, true},
      {true, false, "{RClick}", true, 5, true},
      {false, false, "{Esc}{Enter}", false, 10, false},
      {false, false, "{Alt-X}{Enter}", false, 10, false},
      {false, false, "{RClick}{Release}{Wait 300}{Enter}", true, 10, false},
      // F10 is Esc while the switch is on, even where it is a label.
      {true, true, "{F10}", false, 5, true},
      {false, true, "{F10}{Enter}", false, 10, false},
      {true, false, "{F10}", false, 10, false},
  };
  for (const Case& c : cases) {
    // Static, so that the lambda building the menu can read the case without a capture.
    static Case current;
    current = c;
    headless::Options options;
    options.mouse = c.mouse;
    const menu_test::MenuResult result = RunMenuWith(
        [] {
          // Set for every case, on or off, so that no case depends on what the one before it left.
          F10MeansEscape = current.f10MeansEscape;
          MenuDef def = Picks(Numbered(10));
          def.LabelStyle = 3;
          def.EscapeAllowed = current.allowed ? 1 : 0;
          return def;
        },
        5, c.keys, options);
    // Both results are needed: in the last case F10 is the label of pick 10 and chooses it at
    // once, with escaped false.
    EXPECT_EQ(result.choice, c.choice) << c.keys << (c.allowed ? " allowed" : "");
    EXPECT_EQ(result.escaped, c.escaped) << c.keys << (c.allowed ? " allowed" : "");
  }
}

TEST(RunMenu, LabelKeysChooseTheirPick) {
  const auto letters = [] {
    MenuDef def = Picks(Numbered(12));
    def.Picks[5] = "";  // pick 6 blank: a separator, no label
    def.LabelStyle = 2;
    return def;
  };
  // The blank sixth pick still uses up its letter: f does nothing, and l is pick 12. Letters
  // beyond the last pick and digits are ignored too, so Enter takes the starting pick.
  ExpectChoices(letters, {{1, "c", 3},
                          {1, "C", 3},
                          {1, "l", 12},
                          {1, "f{Enter}", 1},
                          {1, "z{Enter}", 1},
                          {1, "3{Enter}", 1}});

  const auto keys = [] {
    MenuDef def = Picks({"One", "Two", "", "", "Five"});
    def.LabelStyle = 3;
    return def;
  };
  // The pick after two blanks keeps its number and its label.
  ExpectChoices(
      keys, {{1, "{F2}", 2}, {1, "2", 2}, {1, "{F5}", 5}, {1, "5", 5}, {1, "{F3}{F4}0{Enter}", 1}});

  const auto digits = [] {
    MenuDef def = Picks(Numbered(4));
    def.LabelStyle = 1;
    return def;
  };
  // Style 1 with four picks answers to digits but not to function keys. F4 and 0 are ignored, then
  // the space moves from 1 to 2.
  ExpectChoices(digits, {{1, "4", 4}, {1, "{F4}0 {Enter}", 2}});

  const auto none = [] {
    MenuDef def = Picks(Numbered(4));
    def.LabelStyle = 0;
    return def;
  };
  ExpectChoices(none, {{1, "3{F3}c{Enter}", 1}});
}

TEST(RunMenu, KeepsTheHighlightOnAShownPick) {
  // The first pick blank: line 1 is a separator.
  const auto firstBlank = [] { return Picks({"", "Two", "Three"}); };
  ExpectChoices(firstBlank, {{0, "{Enter}", 2},
                             {1, "{Enter}", 2},
                             {2, "{Up}{Enter}", 3},
                             {3, "{Down}{Enter}", 2},
                             {3, "{Home}{Enter}", 2},
                             {2, "{Up}{Up}{Enter}", 2}});

  // Three blanks in a row give two separator lines side by side (the middle blank is dropped).
  const auto twoSeparators = [] { return Picks({"One", "", "", "", "Five"}); };
  ExpectChoices(twoSeparators,
                {{1, "{Down}{Enter}", 5}, {5, "{Up}{Enter}", 1}, {5, "{Down}{Enter}", 1}});
  // A push crosses a single separator, as from 2 to 4 in the main menu, but not two together: the
  // highlight stays on 1, where the Down key reaches 5.
  ExpectChoices(twoSeparators, {{1, kPushDown + "{Enter}", 1}}, true);

  // More picks per line than lines.
  const auto wide = [] {
    MenuDef def = Picks(Numbered(3));
    def.PicksPerLine = 5;
    def.LabelStyle = 0;
    return def;
  };
  // With all three picks on one line, Up and Down step sideways and wrap as Left and Right do.
  ExpectChoices(wide, {{1, "{Up}{Enter}", 3},
                       {3, "{Right}{Enter}", 1},
                       {2, "{Down}{Enter}", 3},
                       {1, "{Left}{Enter}", 3},
                       {2, "{Right}{Enter}", 3}});

  // Cut to 25 rows after 19 lines (heading, blank rows and frame take 6), the last shown
  // line a separator (pick 19 blank).
  const auto cut = [] {
    // Index 18 is pick 19, which falls on the last of the 19 lines that fit.
    std::vector<std::string> picks = Numbered(30);
    picks[18] = "";
    return Picks(picks);
  };
  // Wrapping and End use 18, the last pick shown, not 30. Pick 20 exists but is cut off, so
  // starting there counts as not shown and gives 1.
  ExpectChoices(cut, {{1, "{Up}{Enter}", 18},
                      {18, "{Down}{Enter}", 1},
                      {5, "{End}{Enter}", 18},
                      {20, "{Enter}", 1}});
  ExpectChoices(cut, {{18, kPushDown + "{Enter}", 18}}, true);

  // Cut without a separator at the end: the lines beyond stay out of reach.
  const auto cutPlain = [] { return Picks(Numbered(30)); };
  ExpectChoices(cutPlain, {{1, "{Up}{Enter}", 19}, {19, "{Down}{Enter}", 1}, {25, "{Enter}", 1}});
}

TEST(RunMenu, LeavesTheMouseThresholdAtTwo) {
  // Starts at 0, so a run that never gets past RunMenu fails the check.
  static int threshold = 0;
  headless::Options options;
  options.mouse = true;
  options.script = headless::Script("{Enter}");
  dialog_test::RunDialog(
      [] {
        MenuDef def = MainMenu();
        int choice = 1;
        RunMenu(def, choice);
        // Read inside the run, right after the menu returns. RunMenuWith does not hand this value
        // back, so the test calls RunDialog itself.
        threshold = MouseThreshold;
      },
      options);
  EXPECT_EQ(threshold, 2);
}
