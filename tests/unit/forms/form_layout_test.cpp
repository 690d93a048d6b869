// Form definition, placing and drawing: the block, frame, title and status lines, field places
// and links, and the definition errors.
#include <gtest/gtest.h>

#include <string>

#include "dialogs/prompts.h"
#include "form_run.h"
#include "forms/form.h"

using dialog_test::Cells;
using dialog_test::ColorsAre;
using form_test::CellsFrom;
using form_test::KivtunerSettings;
using form_test::RunForm;

namespace {

// The tests here define forms and read back the result from the Form state and the cells of the
// headless screen. Most scripts are empty, so the run stops when the form first waits for a key
// and the screen stays as drawn. Where IO_Edit is not called, the checks see what the definitions
// alone produced. This test takes the whole start-up screen as its sample.
TEST(FormLayout, StartUpSettingsShape) {
  form_test::SetStartUpValues("N", "0", "F", "");
  auto result = RunForm(
      [] {
        form_test::StartUpForm();
        IO_Edit();
      },
      "");
  ASSERT_TRUE(result.scriptUsedUp) << headless::Dump();

  // The widest line has 49 characters: (80 - 49) / 2 is 15 whole columns to the left, so the block
  // starts at 16. Its seven lines leave (25 - 7) / 2 = 9, and the title moves the top down one to
  // 10.
  EXPECT_EQ(Form.BlockLeft, 16);
  EXPECT_EQ(Form.BlockTop, 10);
  EXPECT_EQ(Cells(10, 16, 33), " Force Monochrome ");
  // The field covers the "_" of its label: column 19 of the block.
  EXPECT_EQ(headless::CharAt(34, 10), 'N');
  EXPECT_TRUE(ColorsAre(10, 34, 34, 15, 1));  // the current field
  EXPECT_EQ(Cells(12, 34, 35), "0_");         // a short value shows "_" in the rest
  EXPECT_TRUE(ColorsAre(12, 34, 35, 1, 7));
  EXPECT_EQ(Cells(16, 34, 53), std::string(20, '_'));
  EXPECT_EQ(headless::CursorCol(), 34);
  EXPECT_EQ(headless::CursorRow(), 10);
  EXPECT_TRUE(headless::CursorVisible());

  // Title centred on row 1, frame from row 2 to 24, status line on row 25.
  std::string title = "Start-Up Settings";
  // The title has 17 characters, which leaves 63 blanks; the odd one goes to the right.
  EXPECT_EQ(Cells(1, 1, 80), std::string(31, ' ') + title + std::string(32, ' '));
  EXPECT_TRUE(ColorsAre(1, 1, 80, 15, 1));
  // Checking two opposite corners fixes both the place and the size of the frame.
  EXPECT_EQ(headless::CharAt(1, 2), 218);
  EXPECT_EQ(headless::CharAt(80, 24), 217);
  ColorPair frame = ColorOf(13);
  EXPECT_EQ(headless::FgAt(1, 2), frame.fg);
  EXPECT_EQ(Cells(25, 1, 80), StatusLine1);
  EXPECT_TRUE(ColorsAre(25, 1, 80, 15, 1));
  // Text lines are light green on black unless told otherwise.
  EXPECT_TRUE(ColorsAre(14, 16, 33, 10, 0));
}

// Mode 7 folds the colours into normal, 7 on 0, and reverse, 0 on 7. The current field, title and
// status line are reversed; other fields and text are normal, so the current field still stands
// out.
TEST(FormLayout, MonochromeShowsTwoLooks) {
  form_test::SetStartUpValues("N", "0", "F", "");
  form_test::RunSettings mode7;
  mode7.startMode = 7;
  RunForm(
      [] {
        form_test::StartUpForm();
        IO_Edit();
      },
      "", mode7);
  EXPECT_TRUE(ColorsAre(10, 34, 34, 0, 7));  // current field
  EXPECT_TRUE(ColorsAre(12, 34, 35, 7, 0));  // other field
  EXPECT_TRUE(ColorsAre(1, 1, 80, 0, 7));    // title
  EXPECT_TRUE(ColorsAre(25, 1, 80, 0, 7));   // status line
  EXPECT_TRUE(ColorsAre(10, 16, 33, 7, 0));  // text
}

struct BlockCase {
  int lines;
  int widest;
  bool title;
  int rows;
  int left, top;
};

// The expected left is (80 - widest) / 2 + 1 and the top is (rows - lines) / 2, plus 1 with a
// title, in whole numbers and never under 1. For example, 3 titled lines of 20 on 43 rows give 30
// + 1 = 31 and 20 + 1 = 21, while 24 untitled lines on 25 rows give 0, raised to 1.
TEST(FormLayout, BlockPlacement) {
  const BlockCase cases[] = {
      {7, 49, true, 25, 16, 10},  {7, 49, false, 25, 16, 9},  {1, 1, true, 25, 40, 13},
      {8, 79, true, 25, 1, 9},    {8, 80, true, 25, 1, 9},    {3, 20, true, 43, 31, 21},
      {20, 76, true, 50, 3, 16},  {25, 10, false, 25, 36, 1}, {24, 10, false, 25, 36, 1},
      {23, 10, false, 25, 36, 1}, {21, 10, false, 25, 36, 2},
  };
  for (const BlockCase& c : cases) {
    // The body captures nothing, so the case is copied into a static that it can name.
    static BlockCase current;
    current = c;
    static std::string value;
    form_test::RunSettings settings;
    settings.rows = c.rows;
    settings.startMode = c.rows == 25 ? 3 : 3 + 256;
    RunForm(
        [] {
          IO_StartForm(current.title ? "T" : "", 0, false);
          // The lines all have the full width, so the widest line is exactly the case's number.
          for (int i = 0; i < current.lines; ++i) IO_AddText(std::string(current.widest, 'x'));
          IO_SetFields(1);
          IO_DefineStr(-1, -1, -1, -1, -1, 1, 1, value, "*");
          IO_Edit();
        },
        "", settings);
    EXPECT_EQ(Form.BlockLeft, c.left) << c.lines << " lines of " << c.widest << " on " << c.rows;
    EXPECT_EQ(Form.BlockTop, c.top) << c.lines << " lines of " << c.widest << " on " << c.rows;
  }
}

struct FrameCase {
  int lines;
  int width;
  bool title;
  bool framed;
};

// The pairs sit on both sides of each limit: with a title 18 lines are framed and 19 are not,
// without one 19 are framed and 20 are not, and a width of 76 is framed where 77 is not.
TEST(FormLayout, PanelFrameOnlyWhereTheLinesLeaveRoom) {
  for (FrameCase c : {FrameCase{18, 40, true, true}, FrameCase{19, 40, true, false},
                      FrameCase{19, 40, false, true}, FrameCase{20, 40, false, false},
                      FrameCase{5, 76, true, true}, FrameCase{5, 77, true, false}}) {
    static FrameCase current;
    current = c;
    static std::string value;
    RunForm(
        [] {
          KivtunerSettings();
          IO_StartForm(current.title ? "T" : "", 1, false);
          for (int i = 0; i < current.lines; ++i) IO_AddText(std::string(current.width, 'x'));
          IO_SetFields(1);
          IO_DefineField(-1, -1, 1, 1, value, 1, '*', "");
          IO_Edit();
        },
        "");
    // The frame begins below the title, or on row 1 when there is none. Comparing with c.framed
    // also makes a frame that should be absent fail the test.
    int top = c.title ? 2 : 1;
    EXPECT_EQ(headless::CharAt(1, top) == 218, c.framed)
        << c.lines << " lines of " << c.width << "\n"
        << headless::Dump();
  }
}

// With no text block to count from, column 5 and row 3 are taken as screen places. The title and
// frame asked for in IO_StartForm are not drawn either.
TEST(FormLayout, WithoutTextLinesFieldsStandOnTheScreen) {
  static std::string value = "ab";
  RunForm(
      [] {
        KivtunerSettings();
        IO_StartForm("Title", 1, false);
        IO_SetFields(1);
        IO_DefineStr(-1, -1, -1, -1, -1, 5, 3, value, "****");
        IO_Edit();
      },
      "");
  EXPECT_EQ(Cells(3, 5, 8), "ab__");
  EXPECT_EQ(Cells(1, 1, 80), std::string(80, ' '));   // no title
  EXPECT_EQ(Cells(25, 1, 80), std::string(80, ' '));  // no status line
  EXPECT_EQ(headless::CharAt(1, 2), ' ');             // no frame
  EXPECT_TRUE(ColorsAre(1, 1, 80, 7, 0));
}

// From column 10 the input positions of "(99) 99" are columns 11, 12, 15 and 16. The value "123"
// holds no literals: its digits fill the first three positions and the last shows "_". Width is 4
// because it counts input positions, not the seven cells.
TEST(FormLayout, PicturesShowLiteralsBetweenInputPositions) {
  static std::string value = "123";
  RunForm(
      [] {
        IO_StartForm("", 0, false);
        IO_SetFields(1);
        IO_DefineStr(-1, -1, -1, -1, -1, 10, 4, value, "(99) 99");
        IO_Edit();
      },
      "");
  EXPECT_EQ(Cells(4, 10, 16), "(12) 3_");
  EXPECT_EQ(headless::CursorCol(), 11);  // the first input position
  EXPECT_EQ(Form.fields[0].HomeColumn, 11);
  EXPECT_EQ(Form.fields[0].Width, 4);
}

// The last four are the field numbers the links must resolve to, with 0 for no field.
struct LinkCase {
  int fields;
  bool wrap;
  int id;
  int upDown;  // the relative link given for up/previous and down/next
  int up, down, prev, next;
};

// A link of -n means n fields away: backwards for up and previous, forwards for down and next.
// Field 11 of 12 with -2 goes on to 13, which becomes 1 with WrapLinks and 0 without. The backward
// links wrap either way, as the first case shows: field 1 goes up to 4 with wrapping off.
TEST(FormLayout, RelativeLinks) {
  const LinkCase cases[] = {
      {4, false, 1, -1, 4, 2, 4, 2},   {4, true, 1, -1, 4, 2, 4, 2},
      {4, true, 4, -1, 3, 1, 3, 1},    {4, false, 4, -1, 3, 0, 3, 0},
      {12, true, 2, -2, 12, 4, 12, 4}, {12, true, 11, -2, 9, 1, 9, 1},
      {12, false, 11, -2, 9, 0, 9, 0}, {12, true, 1, -2, 11, 3, 11, 3},
  };
  for (const LinkCase& c : cases) {
    static LinkCase current;
    current = c;
    static std::string values[12];
    RunForm(
        [] {
          // Set before the definitions, because the links are read below without the form ever
          // being edited.
          WrapLinks = current.wrap;
          IO_StartForm("", 0, false);
          IO_SetFields(current.fields);
          for (int id = 1; id <= current.fields; ++id)
            IO_DefineStr(id, current.upDown, current.upDown, current.upDown, current.upDown, 1, id,
                         values[id - 1], "*");
        },
        "");
    const InputField& f = Form.fields[c.id - 1];
    EXPECT_EQ(f.UpLink, c.up) << "field " << c.id << " of " << c.fields;
    EXPECT_EQ(f.DownLink, c.down) << "field " << c.id << " of " << c.fields;
    EXPECT_EQ(f.PrevLink, c.prev) << "field " << c.id << " of " << c.fields;
    EXPECT_EQ(f.NextLink, c.next) << "field " << c.id << " of " << c.fields;
  }
}

// A negative column names an earlier field whose column is reused, while a negative row is a
// distance below the field defined before. So -1, -2 after column 12, row 5 gives 12 and 7.
TEST(FormLayout, RelativeColumnAndRow) {
  static std::string a, b, c;
  RunForm(
      [] {
        IO_StartForm("", 0, false);
        IO_SetFields(3);
        IO_DefineStr(-1, -1, -1, -1, -1, 12, 5, a, "**");
        IO_DefineStr(-1, -1, -1, -1, -1, -1, -2, b, "**");  // field 1's column, two rows below
        IO_DefineStr(-1, -1, -1, -1, -1, 30, 0, c, "**");   // the same row as field 2
      },
      "");
  EXPECT_EQ(Form.fields[1].X, 12);
  EXPECT_EQ(Form.fields[1].Y, 7);
  EXPECT_EQ(Form.fields[2].Y, 7);
}

// Wrapping is off after the reset, so the next link of field 2 is 0. The first Tab moves there;
// the second finds no next field and accepts the form, so neither End nor F10 is needed.
TEST(FormLayout, WrapOffTabOnTheLastFieldAccepts) {
  static std::string a, b;
  static bool accepted;
  accepted = false;
  auto result = RunForm(
      [] {
        IO_StartForm("", 0, false);
        IO_SetFields(2);
        IO_DefineStr(-1, -1, -1, -1, -1, 1, 1, a, "*");
        IO_DefineStr(-1, -1, -1, -1, -1, 1, 2, b, "*");
        accepted = IO_Edit();
      },
      "{Tab}{Tab}");
  EXPECT_FALSE(result.scriptUsedUp);
  EXPECT_TRUE(accepted);
  EXPECT_EQ(LastField, 2);
  EXPECT_FALSE(ExitKeyUsed);
}

// A plain function pointer, so the definitions in the table must be lambdas without captures; that
// is why their value is a namespace variable.
struct ErrorCase {
  void (*define)();
  std::string line;
};

std::string errValue;

// Each definition is run twice, once to see that the message waits and once to see that a key ends
// it. The texts are compared cell by cell, so their spacing and spelling are part of the check.
TEST(FormLayout, DefinitionErrorsStopTheProgram) {
  const ErrorCase cases[] = {
      {[] { IO_SetFields(61); },
       "PROGRAM ERROR 1: Invalid  value of 61 in IO_SetFields with a MaxInputFields of 60"},
      {[] { IO_SetFields(0); },
       "PROGRAM ERROR 1: Invalid  value of 0 in IO_SetFields with a MaxInputFields of 60"},
      {[] {
         // Lowers the memory the engine may count on below the 538 that three fields require, and
         // must come before IO_SetFields, which makes the check.
         Form.memoryLimit = 500;
         IO_SetFields(3);
       },
       "PROGRAM ERROR 2 : Insufficient Memory on Heap. Available 500. Required 538"},
      {[] { IO_DefineStr(-1, -1, -1, -1, -1, 1, 1, errValue, "*"); },
       "PROGRAM ERROR 3 : Define IO_Setfields before IO_DefineStr"},
      {[] {
         IO_SetFields(2);
         IO_DefineStr(3, -1, -1, -1, -1, 1, 1, errValue, "*");
       },
       "PROGRAM ERROR 4 : IO_DefineStr ID: 3 out of range"},
      {[] {
         IO_SetFields(2);
         IO_DefineStr(-1, 3, -1, -1, -1, 1, 1, errValue, "*");
       },
       "PROGRAM ERROR 5 : Invalid  exit field defined in IO_DefinStr ID: 1"},
      {[] {
         IO_SetFields(2);
         IO_DefineStr(2, -1, -1, -1, -1, 81, 1, errValue, "*");
       },
       "PROGRAM ERROR 6 : Invalid  X or Y value defined in IO_DefineStr ID: 2"},
      {[] {
         IO_SetFields(2);
         IO_DefineStr(-1, -1, -1, -1, -1, 1, 26, errValue, "*");
       },
       "PROGRAM ERROR 6 : Invalid  X or Y value defined in IO_DefineStr ID: 1"},
      {[] {
         IO_SetFields(2);
         IO_DefineStr(-1, -1, -1, -1, -1, -2, 1, errValue, "*");  // field 2 is not defined yet
       },
       "PROGRAM ERROR 6 : Invalid  X or Y value defined in IO_DefineStr ID: 1"},
      {[] { IO_ResetFields(); }, "PROGRAM ERROR 10 : Only use IO_ResetFields after IO_Setfields"},
      {[] {
         IO_SetFields(2);
         IO_SetFields(2);
       },
       "PROGRAM ERROR 11 : IO_Setfields already operative, reset with IO_Resetfields"},
  };
  for (const ErrorCase& c : cases) {
    static void (*define)();
    define = c.define;
    // Without a key the program waits on the message.
    auto waiting = RunForm([] { define(); }, "");
    EXPECT_TRUE(waiting.scriptUsedUp) << c.line;
    // Shows that the run stopped in the wait for a key, not somewhere in the form.
    EXPECT_EQ(waiting.waitedIn, "KeyWaiting") << c.line;

    auto result = RunForm([] { define(); }, "x");
    EXPECT_FALSE(result.scriptUsedUp) << c.line;
    // The program ends with code 0 even after a definition error.
    EXPECT_EQ(result.exitCode, 0) << c.line;
    // The message starts on row 12 and may run on: the first one has 81 characters, so its last
    // digit stands at the start of row 13.
    EXPECT_EQ(CellsFrom(1, 12, static_cast<int>(c.line.size())), c.line);
    EXPECT_TRUE(ColorsAre(12, 1, 10, 0, 7)) << c.line;
  }
}

// Without the reset the second IO_SetFields would stop with error 11. The body returns without
// reading a key, so the script is not used up, and the form stays operative because no IO_Edit has
// ended it.
TEST(FormLayout, ResetEndsTheDefinitionAndAllowsTheNextForm) {
  static std::string value;
  auto result = RunForm(
      [] {
        IO_SetFields(2);
        IO_ResetFields();
        IO_SetFields(1);
        IO_DefineStr(-1, -1, -1, -1, -1, 1, 1, value, "*");
      },
      "");
  EXPECT_FALSE(result.scriptUsedUp) << headless::Dump();
  EXPECT_TRUE(Form.operative);
  EXPECT_EQ(Form.MaxInputFields, 1);
}

}  // namespace
