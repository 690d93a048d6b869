// Editing a form: the key classes of the pictures, insert and overwrite, clearing on the first
// key, the cursor keys, moving between fields, accepting, cancelling and exit keys.
#include <gtest/gtest.h>

#include <string>

#include "form_run.h"
#include "forms/form.h"

using dialog_test::Cells;
using dialog_test::ToneCount;
using form_test::RunForm;
using form_test::Snapshots;

namespace {

// After a refused key the signal throws away what is typed at once; the test waits it out.
const std::string W = "{Wait 1000}";

// The tests here play scripted keys into real forms and then compare the bound strings, the
// refusal tones, the cursor or the screen. The form bodies capture nothing, so start values and
// results pass through namespace variables and statics that a test fills before RunForm and reads
// after it. State inside a form is caught by a probe that F1 calls, which adds a snapshot to a
// shared list. A row of this struct describes one such run on a single field.
struct EditCase {
  const char* what;
  std::string picture;
  std::string start;
  std::string keys;
  std::string value;  // after F10
  // Number of refused keys, counted as 1500 tones over the whole run. Rows that leave it out
  // expect none.
  int beeps = 0;
  bool startInsert = true;
  bool clearOnType = true;
};

// The field works directly on value, so this string must stay alive and in place for as long as
// the form is used.
struct OneField {
  EditCase c;
  std::string value;
  bool accepted = false;
};
OneField one;

// Defines one field at column 10, row 5, plays the keys and adds F10 itself, so callers leave the
// accepting key out of their scripts.
headless::RunResult RunOneField(const EditCase& c) {
  one = OneField{c, c.start, false};
  // The list outlives a run, so without this the snapshot counts and indexes of later tests would
  // include older probes.
  Snapshots().clear();
  return RunForm(
      [] {
        // With End not accepting, the rows that press End can test it as a cursor key.
        EndAccepts = false;
        F10Accepts = true;
        NewFieldStartInsert = one.c.startInsert;
        NewFieldClearOnType = one.c.clearOnType;
        IO_StartForm("", 0, false);
        IO_SetFields(1);
        // The first -1 takes the next free field number; the four after it are links to the
        // neighbouring fields.
        IO_DefineStr(-1, -1, -1, -1, -1, 10, 5, one.value, one.c.picture);
        // Set after the definition, which fills in fields[0]. From here on F1 records a snapshot
        // where it would otherwise ask for help.
        Form.fields[0].HelpProc = form_test::Probe;
        one.accepted = IO_Edit();
      },
      c.keys + "{F10}");
}

TEST(FormEdit, KeysIntoOneField) {
  // Two traces: "-1-.5.3E" under R loses the second minus, the second point and the E, which
  // leaves "-1.53" and three tones. In "99/99" the value "1234" after Right and Del becomes "1
  // 34", because a picture with literals blanks the place, while "9999" closes the gap.
  const EditCase cases[] = {
      {"the first key replaces the value", "9999", "1234", "5", "5"},
      {"Right first edits the value", "9999", "123", "{Right}5", "1523"},
      {"Home first edits the value", "9999", "123", "{Home}5", "5123"},
      {"no clearing without ClearOnType", "9999", "12", "5", "512", 0, true, false},
      {"one position: each key replaces the last, in capitals", "!", "n", "ab", "B"},
      {"R: a minus only first, one point, no E", "RRRRRR", "", "-1-" + W + ".5." + W + "3E" + W,
       "-1.53", 3},
      {"R: a minus after clearing", "RRRR", "12", "-5", "-5"},
      {"P: capitals after non-letters", "PPPPPP", "", "ab cd", "Ab Cd"},
      {"9: digits only", "9999", "", "a" + W + "1b" + W + "2", "12", 2},
      {"8: blanks and digits", "8888", "", "1 x" + W + "2", "1 2", 1},
      {"@: letters, blanks and , . : ;", "@@@@@@@@@@@@", "", "a,b.1" + W + "c:d;e ", "a,b.c:d;e ",
       1},
      {"#: minus, points and digits anywhere", "######", "", "-1.2-.x" + W, "-1.2-.", 1},
      {"!: capitals", "!!!!", "", "ab1~", "AB1~"},
      {"*: as typed", "****", "", "aB~", "aB~"},
      {"a refused first key leaves the value", "9999", "1234", "x" + W, "1234", 1},
      {"after a refused first key the next key still replaces", "999", "0", "a" + W + "43", "43",
       1},
      {"a key no field takes leaves the clearing too", "9999", "1234", "{F2}" + W + "5", "5", 1},
      {"a full field in insert mode refuses", "9999", "1234", "{Home}5" + W, "1234", 1},
      {"the cursor stays inside the field", "99", "", "12{Right}{Right}3" + W, "12", 1},
      {"literals are skipped", "99-99", "", "1234", "1234"},
      {"Del without literals closes up", "9999", "1234", "{Del}", "234"},
      {"Del with literals keeps places", "99/99", "1234", "{Right}{Del}", "1 34"},
      {"Del after the value", "99/99", "12", "{Ctrl-End}{Del}", "12"},
      {"Backspace deletes before the cursor", "9999", "1234", "{Right}{Bksp}", "234"},
      {"Backspace on a full field's end", "9999", "1234", "{Ctrl-End}{Bksp}", "124"},
      {"Backspace at the start changes nothing", "9999", "12", "{Bksp}", "12"},
      {"Alt-D clears the field", "****", "abc", "{Alt-D}x", "x"},
      {"Ins turns to overwrite", "****", "abcd", "{Right}{Ins}x", "axcd"},
      {"overwrite from the start", "****", "abcd", "{Right}x", "axcd", 0, false, false},
      {"Ins turns to insert", "****", "abc", "{Right}{Ins}x", "axbc", 0, false, false},
      {"overwrite appends after the value", "****", "ab", "{Ctrl-End}cd", "abcd", 0, false, false},
      {"End goes to the end of the value", "******", "ab", "{End}c", "abc"},
      {"Ctrl-End goes to the end of the value", "******", "ab", "{Ctrl-End}c", "abc"},
      {"Left and Right", "*****", "abc", "{Right}{Right}{Left}x", "axbc"},
      {"Home goes back to the starting mode", "*****", "abc", "{Right}{Ins}{Home}x", "xabc"},
  };
  for (const EditCase& c : cases) {
    auto result = RunOneField(c);
    // False means the form ended before the script ran dry. True would mean it was still waiting
    // for a key after F10.
    EXPECT_FALSE(result.scriptUsedUp) << c.what << "\n" << headless::Dump();
    EXPECT_TRUE(one.accepted) << c.what;
    EXPECT_EQ(one.value, c.value) << c.what;
    EXPECT_EQ(ToneCount("tone 1500"), c.beeps) << c.what;
  }
}

// Ins is pressed between the second and third probe and must have no effect: with one position
// there is nothing to insert before, so b still replaces A, and the cursor stays on column 10
// after typing.
TEST(FormEdit, OnePositionFieldHasTheHalfBlockAndStaysInOverwrite) {
  RunOneField({"", "!", "x", "{F1}a{F1}{Ins}{F1}b{F1}", "B"});
  ASSERT_EQ(Snapshots().size(), 4u);
  for (const auto& s : Snapshots()) {
    EXPECT_TRUE(s.halfBlock);
    EXPECT_FALSE(s.insertMode);
    EXPECT_EQ(s.cursorCol, 10);
    EXPECT_EQ(s.cursorRow, 5);
  }
  EXPECT_EQ(Snapshots()[1].value, "A");
  EXPECT_EQ(Snapshots()[3].value, "B");
}

// Starts in insert mode with the underline, goes to overwrite with the half block, and back again
// on the second Ins.
TEST(FormEdit, InsKeyChangesTheCursorShape) {
  RunOneField({"", "****", "ab", "{F1}{Ins}{F1}{Ins}{F1}", "ab"});
  ASSERT_EQ(Snapshots().size(), 3u);
  EXPECT_FALSE(Snapshots()[0].halfBlock);
  EXPECT_TRUE(Snapshots()[0].insertMode);
  EXPECT_TRUE(Snapshots()[1].halfBlock);
  EXPECT_FALSE(Snapshots()[1].insertMode);
  EXPECT_FALSE(Snapshots()[2].halfBlock);
}

TEST(FormEdit, CursorShapeSurvivesTheAbandonQuestion) {
  // The y changes the value first, since Esc on an unchanged form would end it without asking. The
  // probe after N then sees the shape and place the question had to restore.
  RunOneField({"", "!", "n", "y{Esc}{Wait 1000}N{Wait 2000}{F1}", "Y"});
  ASSERT_EQ(Snapshots().size(), 1u);
  EXPECT_TRUE(Snapshots()[0].halfBlock);
  EXPECT_EQ(Snapshots()[0].cursorCol, 10);
  EXPECT_EQ(Snapshots()[0].cursorRow, 5);
}

// With the field at column 10, "99-99" has its input positions at columns 10, 11, 13 and 14.
// CursorIndex counts those positions from 1 and leaves the literal out, so index 3 is column 13.
// Two Lefts from column 14 stop at 13 and then 11.
TEST(FormEdit, CursorFollowsTheInputPositions) {
  RunOneField({"", "99-99", "", "12{F1}3{F1}{Left}{Left}{F1}{Ctrl-End}{F1}", "123"});
  ASSERT_EQ(Snapshots().size(), 4u);
  EXPECT_EQ(Snapshots()[0].cursorCol, 13);  // past the "-" at column 12
  EXPECT_EQ(Snapshots()[0].cursorIndex, 3);
  EXPECT_EQ(Snapshots()[1].cursorCol, 14);
  EXPECT_EQ(Snapshots()[2].cursorCol, 11);
  EXPECT_EQ(Snapshots()[3].cursorCol, 14);  // one after the value, on an input position
  EXPECT_EQ(Snapshots()[3].cursorIndex, 4);
}

// This field has neither a help procedure nor a help screen name, so F1 is refused with a tone and
// the form goes on to accept F10.
TEST(FormEdit, F1WithoutHelpRefuses) {
  static std::string value = "a";
  auto result = RunForm(
      [] {
        F10Accepts = true;
        IO_StartForm("", 0, false);
        IO_SetFields(1);
        IO_DefineStr(-1, -1, -1, -1, -1, 10, 5, value, "**");
        IO_Edit();
      },
      "{F1}" + W + "{F10}");
  EXPECT_FALSE(result.scriptUsedUp);
  EXPECT_EQ(ToneCount("tone 1500"), 1);
}

// Two fields for the keys that work on the form as a whole.
std::string first, second;
bool accepted;
// Sets F10Accepts but leaves EndAccepts and the clearing as they stand after the reset in RunForm,
// so the tests using it also check those defaults.
void TwoFields() {
  F10Accepts = true;
  IO_StartForm("", 0, false);
  IO_SetFields(2);
  IO_DefineStr(-1, -1, -1, -1, -1, 10, 5, first, "****");
  IO_DefineStr(-1, -1, -1, -1, -1, 10, 7, second, "****");
  accepted = IO_Edit();
}

// The x is typed without moving first, so finding it in the first field proves the jump back from
// the second.
TEST(FormEdit, AltEClearsEveryFieldAndGoesToTheFirst) {
  first = "ab";
  second = "cd";
  RunForm(TwoFields, "{Tab}{Alt-E}x{F10}");
  EXPECT_TRUE(accepted);
  EXPECT_EQ(first, "x");
  EXPECT_EQ(second, "");
  EXPECT_EQ(LastField, 1);
}

// The script has no F10, so the form can end here through End alone.
TEST(FormEdit, EndAcceptsUnlessTurnedOff) {
  first = "ab";
  second = "";
  auto result = RunForm(TwoFields, "{End}");
  EXPECT_FALSE(result.scriptUsedUp);
  EXPECT_TRUE(accepted);
  EXPECT_EQ(first, "ab");
}

// F10Accepts is left at its default: F10 gives the one tone, and End then ends the form.
TEST(FormEdit, F10RefusedUnlessItAccepts) {
  static std::string value;
  static bool ok;
  auto result = RunForm(
      [] {
        IO_StartForm("", 0, false);
        IO_SetFields(1);
        IO_DefineStr(-1, -1, -1, -1, -1, 10, 5, value, "**");
        ok = IO_Edit();
      },
      "{F10}" + W + "{End}");
  EXPECT_FALSE(result.scriptUsedUp);
  EXPECT_TRUE(ok);
  EXPECT_EQ(ToneCount("tone 1500"), 1);
}

// Row 15 is three rows below the start and moves to field 2, where x replaces "cd"; row 10 is five
// rows above that and moves back, where y replaces "ab". The left button then goes on to field 2
// like Enter. The last Y answers the question that the right button raises.
TEST(FormEdit, MouseMovesAndButtons) {
  first = "ab";
  second = "cd";
  form_test::RunSettings withMouse;
  withMouse.mouse = true;
  // The pointer rests at column 39, row 12 (from 0); two rows away is a move.
  auto result =
      RunForm(TwoFields,
              "{Mouse 39,15}x{Mouse 39,10}y{Click}{Wait 100}{Release}{Wait 500}z{RClick}{Wait 100}"
              "{Release}{Wait 1000}Y",
              withMouse);
  EXPECT_FALSE(result.scriptUsedUp) << headless::Dump();
  EXPECT_FALSE(accepted);  // the right button cancels, after "Abandon changes?"
  EXPECT_EQ(second, "z");  // entered again by the left button: the first key replaced "x"
  EXPECT_EQ(first, "y");
}

// ---- With KIVTUNER's engine settings ----

TEST(FormEditKivtuner, TabWrapsToTheFirstFieldAndShiftTabToTheLast) {
  static bool ok;
  // The form has four fields. Four Tabs from field 1 come round to it again, Down, Down, Up ends
  // on 2, and Enter, Ctrl-Right, Ctrl-Left goes 2, 3, 2.
  for (auto [keys, last] : {std::pair<std::string, int>{"{Tab}{Tab}{Tab}{Tab}{F10}", 1},
                            {"{Shift-Tab}{F10}", 4},
                            {"{Down}{Down}{Up}{F10}", 2},
                            {"{Up}{F10}", 4},
                            {"{Enter}{Ctrl-Right}{Ctrl-Left}{F10}", 2}}) {
    form_test::SetStartUpValues("N", "0", "F", "");
    ok = false;
    RunForm(
        [] {
          form_test::StartUpForm();
          ok = IO_Edit();
        },
        keys);
    EXPECT_TRUE(ok) << keys;
    EXPECT_EQ(LastField, last) << keys;
  }
}

// KIVTUNER's settings make End a cursor key. It also ends the first-key clearing, so c is added to
// "AB" and the picture turns it into a capital.
TEST(FormEditKivtuner, EndMovesToTheEndOfTheValue) {
  form_test::SetStartUpValues("N", "0", "F", "AB");
  static bool ok;
  RunForm(
      [] {
        form_test::StartUpForm();
        ok = IO_Edit();
      },
      "{Shift-Tab}{End}c{F10}");
  EXPECT_TRUE(ok);
  EXPECT_EQ(form_test::find, "ABC");
}

TEST(FormEditKivtuner, EscWithoutChangesEndsAtOnce) {
  form_test::SetStartUpValues("N", "0", "F", "");
  static bool ok;
  // Starts as true so that the false checked below must have come from IO_Edit. The other tests
  // that expect false do the same.
  ok = true;
  auto result = RunForm(
      [] {
        form_test::StartUpForm();
        ok = IO_Edit();
      },
      "{Tab}{Right}{Esc}");
  // The form must end on Esc itself; a question would have left the run waiting with the script
  // used up.
  EXPECT_FALSE(result.scriptUsedUp) << headless::Dump();
  EXPECT_FALSE(ok);
  EXPECT_FALSE(ExitKeyUsed);
}

TEST(FormEditKivtuner, EscAfterChangesAsksAbandonChanges) {
  // Backspace is in the list although the table above shows it changing nothing at the start of a
  // longer value: these keys are enough to bring up the question.
  const std::string change[] = {"Y", "{Bksp}", "{Alt-D}", "{Del}"};
  for (const std::string& keys : change) {
    form_test::SetStartUpValues("N", "0", "F", "");
    static bool ok;
    ok = true;
    // The script stops right after Esc, so the run ends with the question still on the screen,
    // where it can be read.
    auto asking = RunForm(
        [] {
          form_test::StartUpForm();
          ok = IO_Edit();
        },
        keys + "{Esc}");
    EXPECT_TRUE(asking.scriptUsedUp) << keys;
    std::string screen = form_test::ScreenText();
    EXPECT_NE(screen.find("ABANDON CHANGES?"), std::string::npos) << keys << "\n" << screen;
    EXPECT_NE(screen.find("Are you sure?"), std::string::npos) << keys;

    // N goes on editing; Y then ends the form without accepting it.
    auto answered = RunForm(
        [] {
          form_test::StartUpForm();
          ok = IO_Edit();
        },
        keys + "{Esc}{Wait 1000}N{Wait 2000}{Esc}{Wait 3000}Y");
    EXPECT_FALSE(answered.scriptUsedUp) << keys << "\n" << headless::Dump();
    EXPECT_FALSE(ok) << keys;
  }
}

// After N the typed Y is kept and the form takes keys as before: Tab reaches the second field,
// where 42 replaces the "0".
TEST(FormEditKivtuner, AbandonAnsweredNoKeepsEditing) {
  form_test::SetStartUpValues("N", "0", "F", "");
  static bool ok;
  RunForm(
      [] {
        form_test::StartUpForm();
        ok = IO_Edit();
      },
      "Y{Esc}{Wait 1000}N{Wait 2000}{Tab}42{F10}");
  EXPECT_TRUE(ok);
  EXPECT_EQ(form_test::mono, "Y");
  EXPECT_EQ(form_test::lines, "42");
}

TEST(FormEditKivtuner, ExitKeyEndsWithoutAccepting) {
  form_test::SetStartUpValues("N", "0", "F", "");
  static bool ok;
  ok = true;
  auto result = RunForm(
      [] {
        form_test::StartUpForm();
        // Exit keys are given as a string with one character per key. They belong to the form
        // already defined, so this comes after StartUpForm.
        IO_SetExitKeys(std::string(1, static_cast<char>(148)));  // Alt-T
        ok = IO_Edit();
      },
      "{Tab}{Tab}{Alt-T}");
  EXPECT_FALSE(result.scriptUsedUp);
  EXPECT_FALSE(ok);
  // IO_Edit returns false for Esc as well; this flag is what tells an exit key from a cancel.
  EXPECT_TRUE(ExitKeyUsed);
  EXPECT_EQ(LastField, 3);
  EXPECT_FALSE(Form.operative);

  // The next form starts without exit keys.
  result = RunForm(
      [] {
        form_test::StartUpForm();
        IO_SetExitKeys(std::string(1, static_cast<char>(148)));
        // The second definition needs this reset, since IO_SetFields stops the program while a
        // form is operative. It also drops the exit key, so Alt-T is then refused and F10 has to
        // end the form.
        IO_ResetFields();
        form_test::StartUpForm();
        ok = IO_Edit();
      },
      "{Alt-T}" + W + "{F10}");
  EXPECT_TRUE(ok);
  EXPECT_FALSE(ExitKeyUsed);
}

// No cursor key is sent, so r can land in the third field only if editing began there.
TEST(FormEditKivtuner, StartFieldIsEnteredFirst) {
  form_test::SetStartUpValues("N", "0", "F", "");
  static bool ok;
  RunForm(
      [] {
        form_test::StartUpForm();
        IO_SetStartField(3);
        ok = IO_Edit();
      },
      "r{F10}");
  EXPECT_TRUE(ok);
  EXPECT_EQ(form_test::rule, "R");
}

// The script ends after Tab with the form still open, so both fields show their live colours: the
// one just left has gone back to 1 on 7, and the new one has taken 15 on 1.
TEST(FormEditKivtuner, CurrentFieldColoursFollowTheCursor) {
  form_test::SetStartUpValues("N", "0", "F", "");
  RunForm(
      [] {
        form_test::StartUpForm();
        IO_Edit();
      },
      "{Tab}");
  EXPECT_TRUE(dialog_test::ColorsAre(10, 34, 34, 1, 7));
  EXPECT_TRUE(dialog_test::ColorsAre(12, 34, 35, 15, 1));
  EXPECT_EQ(headless::CursorCol(), 34);
  EXPECT_EQ(headless::CursorRow(), 12);
}

}  // namespace
