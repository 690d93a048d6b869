// Colour codes: pairs to codes and back, the code fields of a colour form, and the chart.
#include "forms/color_codes.h"

#include <gtest/gtest.h>

#include <string>

#include "form_run.h"
#include "forms/form.h"

using dialog_test::Cells;
using dialog_test::ColorsAre;
using form_test::RunForm;

namespace {

// The foreground's letter comes first, then the background's. Numbers without a letter, such as
// foreground 20 or background 9, give "Lk".
TEST(ColorCodes, CodeOfAPair) {
  struct Case {
    int fg, bg;
    std::string code;
  };
  for (const Case& c : {Case{15, 1, "Wb"}, Case{0, 0, "kk"}, Case{14, 4, "Yr"}, Case{7, 7, "LL"},
                        Case{8, 6, "Dw"}, Case{20, 0, "Lk"}, Case{7, 9, "Lk"}, Case{16, 8, "Lk"}}) {
    EXPECT_EQ(ColorCodeOf(c.fg, c.bg), c.code) << c.fg << " on " << c.bg;
  }
}

TEST(ColorCodes, PairOfACode) {
  struct Case {
    std::string code;
    int fg, bg;  // from 3 on 5
  };
  const Case cases[] = {
      {"YR", 14, 4}, {"Wb", 15, 1}, {"kW", 0, 7},  {"kL", 0, 7}, {"DD", 8, 0}, {"kY", 0, 6},
      {"yr", 3, 5},  {"W", 3, 5},   {"Wbk", 3, 5}, {"", 3, 5},   {"Wx", 3, 5}, {"xb", 3, 5},
  };
  for (const Case& c : cases) {
    // 3 on 5 is none of the pairs the valid codes give, so a refused code shows by leaving both
    // numbers alone. "Wx" and "xb" each have one good letter, and still neither number changes.
    uint8_t fg = 3;
    uint8_t bg = 5;
    ColorPairOfCode(c.code, fg, bg);
    EXPECT_EQ(fg, c.fg) << "\"" << c.code << "\"";
    EXPECT_EQ(bg, c.bg) << "\"" << c.code << "\"";
  }
}

TEST(ColorCodes, TransferBothWays) {
  ColorEntry entry{15, 0, 14, 9};  // the colour pair has no code
  std::string mono, color;
  // This global sets the direction of IO_XferColor: true fills the two strings from the entry,
  // false stores the strings in the entry.
  TransferToForm = true;
  IO_XferColor(entry, mono, color);
  EXPECT_EQ(mono, "Wk");
  // 14 has a letter of its own, but background 9 has none, so the whole pair falls back to "Lk".
  EXPECT_EQ(color, "Lk");

  TransferToForm = false;
  mono = "kL";
  color = "bad";
  IO_XferColor(entry, mono, color);
  // Set back at once, because the forms in the tests below start by filling their strings.
  TransferToForm = true;
  EXPECT_EQ(entry.monoFg, 0);
  EXPECT_EQ(entry.monoBg, 7);
  EXPECT_EQ(entry.colorFg, 14);  // left as it was
  EXPECT_EQ(entry.colorBg, 9);
}

// A colour screen of two settings, colour and monochrome code on each line.
ColorEntry regular{7, 0, 15, 1};
// The monochrome foreground 20 has no letter on purpose, so that the form shows "Lk" for it.
ColorEntry highlight{20, 0, 14, 4};
std::string c1, m1, c2, m2;
bool ok;

// The same two transfers stand before and after the edit: first they fill the strings the fields
// work on, and after an accepted edit they store them. When the form is left without accepting,
// the entries keep their values.
void ColorForm() {
  form_test::KivtunerSettings();
  IO_StartForm("Colors", 1, false);
  IO_XferColor(regular, m1, c1);
  IO_XferColor(highlight, m2, c2);
  IO_ColorHeading();
  IO_AddText("Regular Text Color");
  IO_AddText("Highlight Color");
  IO_SetFields(4);
  IO_DefineColorField(30, 1, c1);
  // A line of 0 keeps the field on the line of the field before it, so each setting has its colour
  // code and its monochrome code side by side.
  IO_DefineColorField(40, 0, m1);
  IO_DefineColorField(30, 2, c2);
  IO_DefineColorField(40, 0, m2);
  ok = IO_Edit();
  if (ok) {
    IO_XferColor(regular, m1, c1);
    IO_XferColor(highlight, m2, c2);
  }
}

TEST(ColorCodes, HeadingAndFieldPlaces) {
  // The forms store into these globals, so a test that depends on their values sets them first.
  regular = {7, 0, 15, 1};
  highlight = {20, 0, 14, 4};
  RunForm(ColorForm, "");
  // Six lines, the widest 46: the block starts in column 18 on row 10.
  ASSERT_EQ(Form.BlockLeft, 18);
  ASSERT_EQ(Form.BlockTop, 10);
  EXPECT_EQ(Cells(10, 18, 63), "                            COLOR   MONOCHROME");
  EXPECT_EQ(Cells(11, 18, 63), "DESCRIPTION OF FUNCTION     VALUE     VALUE   ");
  EXPECT_EQ(Cells(12, 18, 40), std::string(23, '\xCD'));
  EXPECT_EQ(Cells(12, 46, 50), std::string(5, '\xCD'));
  EXPECT_TRUE(ColorsAre(10, 18, 63, 13, 0));
  // Colour codes under COLOR (text column 30), monochrome ones under MONOCHROME (40).
  EXPECT_EQ(Cells(14, 47, 48), "Wb");
  EXPECT_EQ(Cells(14, 57, 58), "Lk");
  EXPECT_EQ(Cells(15, 47, 48), "Yr");
  EXPECT_EQ(Cells(15, 57, 58), "Lk");  // foreground 20 has no code
  EXPECT_EQ(Form.fields[3].Y, 15);
}

TEST(ColorCodes, CodeFieldsOverwriteWithoutClearing) {
  regular = {7, 0, 15, 1};
  highlight = {20, 0, 14, 4};
  // Tab leads to the second field, where G replaces the first letter of "Lk". Two more Tabs lead
  // to the fourth, where Right skips the L and R replaces the k.
  RunForm(ColorForm, "{Tab}G{Tab}{Tab}{Right}R{F10}");
  EXPECT_TRUE(ok);
  EXPECT_EQ(m1, "Gk");
  EXPECT_EQ(m2, "LR");
  EXPECT_EQ(regular.monoFg, 10);
  EXPECT_EQ(regular.monoBg, 0);
  // The field showed "Lk" for foreground 20, so accepting the form stores the 7 that L stands for.
  EXPECT_EQ(highlight.monoFg, 7);
  EXPECT_EQ(highlight.monoBg, 4);  // a capital background stands for the dark colour
  EXPECT_EQ(regular.colorFg, 15);  // untouched codes store what they showed
  EXPECT_EQ(highlight.colorBg, 4);
}

// Fields 1 and 2 share the first line, 3 and 4 the second. Up and Down go round within a column,
// so Up from field 2 gives 4, while Tab and Shift-Tab go through all fields in order.
TEST(ColorCodes, UpAndDownKeepTheColumn) {
  struct Case {
    std::string keys;
    int last;
  };
  for (const Case& c :
       {Case{"{Tab}{Up}", 4}, Case{"{Up}", 3}, Case{"{Down}", 3}, Case{"{Down}{Down}", 1},
        Case{"{Tab}", 2}, Case{"{Tab}{Tab}", 3}, Case{"{Shift-Tab}", 4}}) {
    RunForm(ColorForm, c.keys + "{F10}");
    EXPECT_TRUE(ok) << c.keys;
    EXPECT_EQ(LastField, c.last) << c.keys;
  }
}

TEST(ColorCodes, CodeFieldsTakeOnlyColourLetterKeys) {
  regular = {7, 0, 15, 1};
  // The wait lets the beep for the refused "1" end before the Y, which then overwrites the W of
  // "Wb".
  RunForm(ColorForm, "1{Wait 1000}Y{F10}");
  EXPECT_EQ(c1, "Yb");
  EXPECT_EQ(dialog_test::ToneCount("tone 1500"), 1);
}

TEST(ColorCodes, F1ShowsTheChart) {
  regular = {7, 0, 15, 1};
  highlight = {20, 0, 14, 4};
  auto result = RunForm(ColorForm, "{F1}");
  ASSERT_TRUE(result.scriptUsedUp);
  // A box of 14 lines, 57 columns wide, from column 9 and row 4.
  EXPECT_EQ(headless::CharAt(9, 4), 218);
  EXPECT_EQ(headless::CharAt(71, 21), 217);
  EXPECT_EQ(Cells(6, 12, 68), std::string(23, ' ') + "COLOR CODES" + std::string(23, ' '));
  EXPECT_TRUE(ColorsAre(6, 12, 68, 0, 3));

  std::string header = "   ";
  // Each letter takes three columns, to stand over its samples. The last has four blanks after it,
  // one to fill its own three columns and three above the label on the right.
  for (int f = 0; f < 16; ++f) header += std::string(1, ColorLetters[f]) + (f < 15 ? "  " : "    ");
  // The header stands both above and below the eight background rows, 9 to 16.
  for (int row : {8, 17}) {
    EXPECT_EQ(Cells(row, 12, 13), "  ");
    EXPECT_TRUE(ColorsAre(row, 12, 13, 7, 3));
    EXPECT_EQ(Cells(row, 14, 66), header) << row;
    EXPECT_TRUE(ColorsAre(row, 14, 66, 0, 7));
  }
  const int backgrounds[] = {4, 5, 6, 7, 0, 1, 2, 3};
  for (int i = 0; i < 8; ++i) {
    int row = 9 + i;
    int bg = backgrounds[i];
    std::string label = std::string(" ") + ColorLetters[bg] + " ";
    EXPECT_EQ(Cells(row, 14, 16), label) << row;
    EXPECT_EQ(Cells(row, 64, 66), label) << row;
    EXPECT_TRUE(ColorsAre(row, 14, 16, 0, 7));
    for (int f = 0; f < 16; ++f) {
      int col = 17 + 3 * f;  // under the foreground's letter in the header
      // Each sample spells its own code in its own colours: foreground 10 on background 4 is "Gr"
      // at column 17 + 30 = 47 of row 9.
      EXPECT_EQ(Cells(row, col, col + 1), std::string(1, ColorLetters[f]) + ColorLetters[bg]);
      EXPECT_TRUE(ColorsAre(row, col, col + 1, f, bg)) << "row " << row << " fg " << f;
    }
  }
  EXPECT_EQ(Cells(19, 31, 49), "  Press spacebar...");
  EXPECT_EQ(headless::CursorCol(), 51);
  EXPECT_EQ(headless::CursorRow(), 19);
}

TEST(ColorCodes, ChartShowsTrueColoursOnMonochrome) {
  form_test::RunSettings mode7;
  // Even with this start mode the samples must keep their real colour numbers and not change to a
  // monochrome pair.
  mode7.startMode = 7;
  RunForm(ColorForm, "{F1}", mode7);
  EXPECT_TRUE(ColorsAre(9, 47, 48, 10, 4)) << headless::Dump();  // "Gr"
}

TEST(ColorCodes, AfterTheChartTheFormIsBack) {
  regular = {7, 0, 15, 1};
  highlight = {20, 0, 14, 4};
  // The blank closes the chart, and the script runs out while the form waits again, on the second
  // field where F1 was pressed.
  auto result = RunForm(ColorForm, "{Tab}{F1} ");
  ASSERT_TRUE(result.scriptUsedUp);
  EXPECT_EQ(Cells(10, 18, 63), "                            COLOR   MONOCHROME");
  EXPECT_EQ(Cells(14, 57, 58), "Lk");
  EXPECT_TRUE(ColorsAre(14, 57, 58, 15, 1));
  EXPECT_EQ(headless::CursorCol(), 57);
  EXPECT_EQ(headless::CursorRow(), 14);
  EXPECT_EQ(BoxCount, 0);
}

}  // namespace
