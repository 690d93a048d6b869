// Clicks where the pointer is: a left click on a field makes it current with the cursor on the
// clicked column; a click anywhere else, or from a mouse that tells no place, moves to the next
// field as before.
#include <gtest/gtest.h>

#include <string>

#include "form_run.h"
#include "forms/form.h"

using form_test::RunForm;

namespace {

// A tap on the cell col, row as the programs count them (from 1).
std::string TapAt(int col, int row) {
  return "{Tap " + std::to_string(col - 1) + "," + std::to_string(row - 1) + "}";
}

form_test::RunSettings WithMouse() {
  form_test::RunSettings settings;
  settings.mouse = true;
  return settings;
}

struct StartUpRun {
  bool accepted = false;
  int lastField = 0;
  bool usedUp = false;
};

// Start-Up Settings with KIVTUNER's settings: Force Monochrome at column 34, row 10, Force
// Lines (two digits) on row 12, Top Line Format on row 14, Initial Find Text (20 letters) on
// row 16, all from column 34.
StartUpRun RunStartUp(const std::string& script) {
  form_test::SetStartUpValues("N", "0", "F", "AB");
  static StartUpRun run;
  run = StartUpRun{};
  const headless::RunResult result = RunForm(
      [] {
        form_test::StartUpForm();
        run.accepted = IO_Edit();
        run.lastField = LastField;
      },
      script, WithMouse());
  run.usedUp = result.scriptUsedUp;
  return run;
}

TEST(FormClick, AClickOnAFieldMovesThereAndToTheClickedColumn) {
  struct ClickCase {
    const char* what;
    std::string script;  // F10 follows
    int lastField;
    std::string mono, lines, find;
  };
  const ClickCase cases[] = {
      {"into the value: typing inserts there", TapAt(35, 16) + "x", 4, "N", "0", "AXB"},
      {"past the value's end: the cursor just after it", TapAt(50, 16) + "c", 4, "N", "0", "ABC"},
      {"the value's first column: typing edits, not replaces", TapAt(34, 16) + "z", 4, "N", "0",
       "ZAB"},
      {"another field's first column", TapAt(34, 12) + "4", 2, "N", "40", "AB"},
      {"the current field stays current", TapAt(34, 10) + "y", 1, "Y", "0", "AB"},
      {"a tap, then the keys go on from there", TapAt(34, 14) + "{Down}{Right}q", 4, "N", "0",
       "AQB"},
      {"the label of a field: the next field", TapAt(20, 16) + "9", 2, "N", "9", "AB"},
      {"right of a field: the next field", TapAt(36, 10) + "9", 2, "N", "9", "AB"},
      {"a PC mouse's button, which tells no place", "{Click}{Wait 100}{Release}9", 2, "N", "9",
       "AB"},
  };
  for (const ClickCase& c : cases) {
    const StartUpRun run = RunStartUp(c.script + "{F10}");
    EXPECT_FALSE(run.usedUp) << c.what << "\n" << headless::Dump();
    EXPECT_TRUE(run.accepted) << c.what;
    EXPECT_EQ(run.lastField, c.lastField) << c.what;
    EXPECT_EQ(form_test::mono, c.mono) << c.what;
    EXPECT_EQ(form_test::lines, c.lines) << c.what;
    EXPECT_EQ(form_test::find, c.find) << c.what;
  }
}

TEST(FormClick, AClickChangesNothingSoEscEndsAtOnce) {
  const StartUpRun run = RunStartUp(TapAt(40, 16) + TapAt(34, 12) + "{Esc}");
  EXPECT_FALSE(run.usedUp) << headless::Dump();
  EXPECT_FALSE(run.accepted);
  EXPECT_EQ(run.lastField, 2);
}

TEST(FormClick, ALiteralOfThePictureStandsForTheInputPositionAfterIt) {
  // "99/99" at column 10, row 5 shows 12/34; overwrite mode.
  struct LiteralCase {
    int col;
    std::string value;
  };
  static std::string value;
  static bool accepted;
  for (const LiteralCase& c : {LiteralCase{10, "5234"}, LiteralCase{12, "1254"},
                               LiteralCase{14, "1235"}, LiteralCase{11, "1534"}}) {
    value = "1234";
    accepted = false;
    RunForm(
        [] {
          NewFieldStartInsert = false;
          F10Accepts = true;
          IO_StartForm("", 0, false);
          IO_SetFields(1);
          IO_DefineStr(-1, -1, -1, -1, -1, 10, 5, value, "99/99");
          accepted = IO_Edit();
        },
        TapAt(c.col, 5) + "5{F10}", WithMouse());
    EXPECT_TRUE(accepted) << c.col;
    EXPECT_EQ(value, c.value) << "tap at column " << c.col;
  }
}

}  // namespace
