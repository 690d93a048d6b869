// The one-line input editor: editing keys, insert and overwrite, the first key replacing the
// value, Enter and Esc, and the line prompt around the field.
#include "dialogs/line_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "../support/run_body.h"
#include "../support/screen_cells.h"
#include "platform/platform.h"
#include "screen/keyboard.h"

namespace {

using frame_test::Cells;

struct Edit {
  std::string value;
  bool escaped = false;
  headless::RunResult result;
};

Edit RunEdit(const std::string& start, int width, bool upper, const std::string& script,
             int column = 10, bool mouse = false) {
  Edit edit;
  edit.value = start;
  edit.result = frame_test::RunStarted(
      [&] {
        pc::OnExit(nullptr);  // keep the cursor's row as the editor left it
        EditField(column, 5, width, 0, 7, edit.value, edit.escaped, upper);
      },
      frame_test::WithScript(script, mouse));
  return edit;
}

TEST(EditField, KeysAndTheirEffectOnTheValue) {
  struct Case {
    std::string start;
    int width;
    bool upper;
    std::string script, value;
  } cases[] = {
      // The first printable key throws the old value away; a movement key first keeps it.
      {"SCREEN.TXT", 64, false, "A{Enter}", "A"},
      {"SCREEN.TXT", 64, false, "{End}A{Enter}", "SCREEN.TXTA"},
      {"SCREEN.TXT", 64, false, "{Right}A{Enter}", "SAREEN.TXT"},
      {"SCREEN.TXT", 64, false, "{Enter}", "SCREEN.TXT"},
      // Overwrite at the last column replaces the last character and stays there.
      {"ABC", 3, false, "{End}XY{Enter}", "ABY"},
      // Insert mode with a full field changes nothing.
      {"ABC", 3, false, "{Ins}{Home}X{Wait 300}{Enter}", "ABC"},
      {"AC", 5, false, "{Ins}{Right}B{Enter}", "ABC"},
      {"AC", 5, false, "{Ins}{Ins}{Right}B{Enter}", "AB"},
      {"ABC", 10, false, "{Del}{Enter}", "BC"},
      {"ABC", 10, false, "{End}{Del}{Enter}", "ABC"},
      {"ABC", 10, false, "{Bksp}{Enter}", "ABC"},
      {"ABC", 10, false, "{End}{Bksp}{Bksp}{Enter}", "A"},
      {"ABC", 10, false, "{Left}{Left}{Home}{Del}{Enter}", "BC"},
      {"AB", 10, false, "{Right}{Right}{Right}{Right}X{Enter}", "ABX"},
      {"", 10, false, "ab{Left}c{Enter}", "ac"},
      {"", 10, true, "abc{Enter}", "ABC"},
      {"", 10, true, "a-1{Key 130,0}{F1}z{Enter}", "A-1Z"},  // other codes are ignored
      {"ABCDEFGH", 4, false, "{Enter}", "ABCD"},
      {"", 20, false, "abcdefghijklmnop{Enter}", "abcdefghijp"},  // column 70: 11 columns
  };
  for (const Case& c : cases) {
    int column = c.start.empty() && c.width == 20 ? 70 : 10;
    Edit edit = RunEdit(c.start, c.width, c.upper, c.script, column);
    EXPECT_FALSE(edit.result.scriptUsedUp) << c.script;
    EXPECT_FALSE(edit.escaped) << c.script;
    EXPECT_EQ(edit.value, c.value) << c.start << " " << c.script;
  }
}

TEST(EditField, EscAndTheRightButtonLeaveTheValueAlone) {
  for (std::string script : {"xyz{Esc}", "xyz{RClick}"}) {
    Edit edit = RunEdit("ABC", 10, false, script, 10, /*mouse=*/true);
    EXPECT_TRUE(edit.escaped) << script;
    EXPECT_EQ(edit.value, "ABC") << script;
  }
  Edit edit = RunEdit("ABC", 10, false, "xyz{Click}", 10, /*mouse=*/true);
  EXPECT_FALSE(edit.escaped);
  EXPECT_EQ(edit.value, "xyz");
}

TEST(EditField, TheFieldShowsUnderscoresAfterTheTextAndTheCursorAtThePosition) {
  Edit empty = RunEdit("", 64, false, "");
  EXPECT_EQ(Cells(5, 10, 73), std::string(64, '_'));
  EXPECT_EQ(headless::FgAt(10, 5), 0);
  EXPECT_EQ(headless::BgAt(73, 5), 7);
  EXPECT_EQ(headless::CharAt(74, 5), ' ');
  EXPECT_EQ(headless::CursorCol(), 10);
  EXPECT_EQ(headless::CursorRow(), 5);

  RunEdit("HELLO", 8, false, "{End}{Left}");
  EXPECT_EQ(Cells(5, 10, 17), "HELLO___");
  EXPECT_EQ(headless::CursorCol(), 14);

  RunEdit("HELLO", 8, false, "{Del}");
  EXPECT_EQ(Cells(5, 10, 17), "ELLO____");
}

TEST(EditField, ACharacterThatDoesNotFitSoundsTheBadKeySignal) {
  Edit edit = RunEdit("ABC", 3, false, "{Ins}X{Wait 300}{Enter}");
  EXPECT_EQ(edit.value, "ABC");
  const auto& log = headless::Log();
  EXPECT_NE(std::find(log.begin(), log.end(), "tone 1500"), log.end());
}

TEST(ReadLine, TheFieldFollowsTheLabelAndEscEmptiesTheValue) {
  std::string value = "OLD";
  uint8_t lastKey = 0;
  frame_test::RunStarted(
      [&] {
        pc::OnExit(nullptr);
        pc::SetCursorPos(4, 6);  // column 5, row 7
        ReadLine(2, 0, 0, 7, 10, "u", "Name: ", value);
        lastKey = LastKey;
      },
      frame_test::WithScript("abc{Esc}"));
  EXPECT_EQ(value, "");
  EXPECT_EQ(lastKey, 27);
  EXPECT_EQ(Cells(7, 5, 10), "Name: ");
  EXPECT_EQ(headless::FgAt(5, 7), 2);
  EXPECT_EQ(Cells(7, 11, 20), "ABC_______");

  frame_test::RunStarted(
      [&] {
        value = "old";
        pc::SetCursorPos(4, 6);
        ReadLine(2, 0, 0, 7, 10, "", "Name: ", value);
        lastKey = LastKey;
      },
      frame_test::WithScript("{End}x{Enter}"));
  EXPECT_EQ(value, "oldx");
  EXPECT_EQ(lastKey, 13);
}

TEST(ReadLine, AFieldTooWideForTheRowIsNarrowed) {
  std::string value;
  frame_test::RunStarted(
      [&] {
        pc::SetCursorPos(0, 2);
        ReadLine(2, 0, 0, 7, 0, "", std::string(70, 'L'), value);
      },
      frame_test::WithScript("abcdefghijklmno{Enter}"));
  EXPECT_EQ(value, "abcdefghio");  // 80 - 70 columns; the last one overwritten
}

}  // namespace
