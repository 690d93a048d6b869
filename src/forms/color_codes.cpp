// Two-letter colour codes: conversion both ways, the code fields and heading of colour forms,
// and the COLOR CODES chart.
#include "forms/color_codes.h"

#include <cstring>

#include "dialogs/message_box.h"
#include "forms/form.h"
#include "platform/platform.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "text/strings.h"

namespace {

// Place (from 1) of a character in ColorLetters; 0 when it is none of them.
int LetterPlace(char c) {
  const char* p = c != '\0' ? std::strchr(ColorLetters, c) : nullptr;
  return p ? static_cast<int>(p - ColorLetters) + 1 : 0;
}

constexpr int kChartWidth = 57;
constexpr int kChartLines = 14;
// Backgrounds as the chart's rows show them.
constexpr int kChartBackgrounds[] = {4, 5, 6, 7, 0, 1, 2, 3};

// The next line of the open box, written piece by piece in the pieces' own colours.
struct ChartLine {
  int col;
  ChartLine() {
    ++BoxRow;
    col = BoxLeft + 3;
  }
  void Put(int fg, int bg, const std::string& text) {
    ScrWriteAt(col, BoxRow + 2, fg, bg, text);
    col += static_cast<int>(text.size());
  }
};

void LetterHeader() {
  ChartLine line;
  line.Put(7, 3, "  ");
  std::string letters = "   ";
  for (int f = 0; f < 16; ++f)
    letters += std::string(1, ColorLetters[f]) + (f < 15 ? "  " : "    ");
  line.Put(0, 7, letters);
}

void SampleRow(int bg) {
  ChartLine line;
  const std::string label = std::string(" ") + ColorLetters[bg] + " ";
  line.Put(7, 3, "  ");
  line.Put(0, 7, label);
  for (int fg = 0; fg < 16; ++fg)
    line.Put(fg, bg, std::string(1, ColorLetters[fg]) + ColorLetters[bg] + (fg < 15 ? " " : ""));
  line.Put(0, 7, label);
}

}  // namespace

std::string ColorCodeOf(int fg, int bg) {
  if (fg < 0 || fg > 15 || bg < 0 || bg > 7) return "Lk";
  return std::string(1, ColorLetters[fg]) + ColorLetters[bg];
}

void ColorPairOfCode(const std::string& code, uint8_t& fg, uint8_t& bg) {
  if (code.size() != 2) return;
  int f = LetterPlace(code[0]);
  int b = LetterPlace(code[1]);
  if (b > 8) b -= 8;
  if (f != 0 && b != 0) {
    fg = static_cast<uint8_t>(f - 1);
    bg = static_cast<uint8_t>(b - 1);
  }
}

void IO_XferColor(ColorEntry& entry, std::string& monoCode, std::string& colorCode) {
  if (TransferToForm) {
    monoCode = ColorCodeOf(entry.monoFg, entry.monoBg);
    colorCode = ColorCodeOf(entry.colorFg, entry.colorBg);
  } else {
    ColorPairOfCode(monoCode, entry.monoFg, entry.monoBg);
    ColorPairOfCode(colorCode, entry.colorFg, entry.colorBg);
  }
}

void IO_DefineColorField(int x, int y, std::string& value) {
  NewFieldStartInsert = false;
  NewFieldClearOnType = false;
  IO_DefineStr(-1, -2, -2, -1, -1, x, y > 0 ? y + 4 : y, value, "@@");
  NewFieldStartInsert = true;
  NewFieldClearOnType = true;
  InputField& f = Form.fields[Form.fieldCounter - 1];
  f.HelpProc = ShowColorChart;
}

void IO_ColorHeading() {
  const std::string rule =
      RepeatChar(23, 205) + "     " + RepeatChar(5, 205) + "     " + RepeatChar(5, 205);
  for (const std::string& text :
       {std::string("                            COLOR   MONOCHROME"),
        std::string("DESCRIPTION OF FUNCTION     VALUE     VALUE   "), rule, std::string()}) {
    IO_TextColors(13, 0);
    IO_AddText(text);
  }
}

void ShowColorChart() {
  BoxOpen(2 * BoxCount, 0, 3, 0, 3, CenterText("COLOR CODES", kChartWidth, ' '), kChartLines);
  ++BoxRow;  // line 2 stays empty
  LetterHeader();
  for (int bg : kChartBackgrounds) SampleRow(bg);
  LetterHeader();
  ++BoxRow;  // line 13 stays empty
  BoxAddLineIn(0, 3, CenterText("  Press spacebar...", kChartWidth, ' '));
  int col = 0;
  int row = 0;
  pc::GetCursorPos(col, row);
  // Two columns behind the end of the waiting text (the BIOS counts from 0).
  pc::SetCursorPos(BoxLeft + 42 - 1, BoxRow + 2 - 1);
  KbdGetKey();
  pc::SetCursorPos(col, row);
  BoxClose();
}
