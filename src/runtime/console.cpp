// The console writer: pages, centred and indented lines, bands, titles, help lines, key waits
// and the colour choices for console text.
#include "runtime/console.h"

#include "platform/platform.h"
#include "runtime/startup.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "screen/window_kit.h"
#include "text/strings.h"

// Writes text to the console in pieces that share one state, Console, and the current attribute. A
// caller opens a page with NewPage, ClearPage or ClearToStart, which set the margin, and then
// writes. The line writers all end in WriteText, which places a piece only when it starts a line,
// and EndLine, which closes a line only if something stands on it. Colours pass through SetColor
// or SetColors, which replace them on a monochrome screen.
ConsoleState Console;

namespace {

constexpr size_t kLineCapacity = 80;

int CursorColumn() {
  int col = 0, row = 0;
  pc::GetCursorPos(col, row);
  return col + 1;
}

void SetAttr(int fg, int bg) {
  pc::ConSetAttr(static_cast<uint8_t>((bg & 15) << 4 | (fg & 15)));
}

}  // namespace

void ResetConsole() {
  Console = ConsoleState{};
}

// Changes the foreground only; the background is taken over from the current attribute.
void SetColor(int c) {
  int fg = c;
  if (!Screen.ColorScreen) fg = c >= 0 && c <= 15 ? Frame.ColorMap[static_cast<size_t>(c)] : 7;
  SetAttr(fg, pc::ConAttr() >> 4);
}

void SetColors(int fg, int bg) {
  if (Screen.ColorScreen) {
    SetAttr(fg, bg);
    return;
  }
  // Backgrounds 2 to 7 become reverse video, others black. Yellow on red (14, 4) gives 15 on 7,
  // attribute 0x7F.
  const bool reverse = bg >= 2 && bg <= 7;
  int monoFg = reverse ? 0 : 7;
  const int monoBg = reverse ? 7 : 0;
  if (fg == 14 || fg == 15) monoFg = 15;
  SetAttr(monoFg, monoBg);
}

// Besides returning a colour it sets or clears the bright bit of the current attribute. Call it
// before PickBg in a separate statement, since C++ does not fix the order in which arguments are
// evaluated.
int PickFg(int fg, bool reverse, bool bright) {
  Console.PickReverse = reverse;
  const uint8_t attr = pc::ConAttr();
  pc::ConSetAttr(bright ? static_cast<uint8_t>(attr | 8) : static_cast<uint8_t>(attr & ~8));
  if (Screen.ColorScreen) return fg;
  return reverse ? 0 : 7;
}

int PickBg(int bg) {
  if (Screen.ColorScreen) return bg;
  return Console.PickReverse ? 7 : 0;
}

int NextCycleColor() {
  if (!Screen.ColorScreen) return 7;
  const int v = Console.CycleColor;
  // From the start value 11 the calls give 12, 13, 14, 7, 10, 11 and so on.
  Console.CycleColor = (v == 0 || v == 14) ? 7 : (v == 7 ? 10 : v + 1);
  return Console.CycleColor;
}

void NewPage(int width, int height) {
  Console.Centered = false;
  // Resets LeftMargin, so it must run before the margin is set below.
  ClearPage();
  const int rows = WinScreenRows();
  if (height == 0 || height > rows) height = rows;
  if (height < 0) height = 0;
  // With 25 rows and height 7 the block starts at row 9, counted from 0.
  pc::SetCursorPos(0, (rows - height) / 2);
  if (width != 0) {
    // A block wider than the screen starts at its left edge.
    const int margin = (80 - width) / 2;
    Console.LeftMargin = static_cast<uint8_t>(margin < 0 ? 0 : margin);
  } else {
    Console.Centered = true;
  }
  if (Console.PageFrameColor != -1) {
    ScrFrame(1, 1, 80, rows, Console.PageFrameColor, 0, 1);
    Console.PageFrameColor = -1;
  }
}

void SetCentered(bool on) {
  Console.Centered = on;
}

void WriteText(const std::string& text) {
  const std::string line = CutText(text, kLineCapacity);
  // Later pieces of a line follow on directly, so centring counts the first piece alone: 20
  // characters start in column 31.
  if (CursorColumn() == 1) {
    int col = 0, row = 0;
    pc::GetCursorPos(col, row);
    const int length = static_cast<int>(line.size());
    const int start = Console.Centered ? (80 - length) / 2 + 1 : Console.LeftMargin + 1;
    pc::SetCursorPos(start - 1, row);
  }
  pc::ConWrite(line);
}

void EndLine() {
  if (CursorColumn() != 1) pc::ConLineEnd();
}

void BlankLine() {
  EndLine();
  pc::ConLineEnd();
}

void WriteColored(int c, const std::string& text) {
  SetColor(c);
  WriteText(text);
}

void WriteColoredLine(int c, const std::string& text) {
  WriteColored(c, text);
  EndLine();
}

void WritePair(int fg, int bg, const std::string& text) {
  SetColors(fg, bg);
  WriteText(text);
  SetColors(fg, 0);
}

void WritePairLine(int fg, int bg, const std::string& text) {
  WritePair(fg, bg, text);
  EndLine();
}

void WriteBand(int fg, int bg, const std::string& text) {
  SetColors(fg, bg);
  // Clearing comes before WriteText moves the cursor, so the band also covers the margin or the
  // space left of centred text.
  pc::ConClearEol();
  WriteText(text);
  SetColors(fg, 0);
}

void WriteBandLine(int fg, int bg, const std::string& text) {
  WriteBand(fg, bg, text);
  EndLine();
}

void WriteTitle(int fg, int bg, const std::string& title) {
  std::string padded = CutText(title, kLineCapacity);
  // A leading blank marks a title that brings its own padding.
  if (padded.size() < 70 && (padded.empty() || padded[0] != ' ')) {
    padded = CutText("   " + padded + "   ", kLineCapacity);
  }
  const std::string band(padded.size(), ' ');
  WritePairLine(fg, bg, band);
  WritePairLine(fg, bg, padded);
  WritePairLine(fg, bg, band);
}

void ClearPage() {
  Console.LeftMargin = 0;
  pc::ConSetAttr(static_cast<uint8_t>(pc::ConAttr() & 0x0F));
  pc::ConClearScreen();
}

void ClearToStart() {
  Console.LeftMargin = 0;
  Console.Centered = false;
  pc::ConSetAttr(Frame.StartAttr);
  pc::ConClearScreen();
}

void WaitKey() {
  // In line mode there is no screen to read keys through: the terminal is asked directly.
  if (pc::LineMode()) {
    pc::LineWaitKey();
    return;
  }
  while (pc::KeyWaiting()) KbdGetKey();
  // Keys typed earlier were dropped above, so only a new event ends the wait; mouse movement does
  // not.
  do {
    Kbd.LastKey = KbdReadEvent();
  } while (IsMouseMove(Kbd.LastKey));
}

void HelpLine(const std::string& label, int color, const std::string& value,
              const std::string& note) {
  const std::string shortLabel = CutText(label, 20);
  const int filler = shortLabel.empty() ? ' ' : 250;
  // "Format" becomes the word, a blank, ten dots and a blank: 18 columns, so values line up for
  // labels of up to 16 characters.
  WriteColored(14, PadText(shortLabel + " ", 17, filler) + " ");
  WriteColored(color, CutText(value, kLineCapacity));
  const std::string shortNote = CutText(note, kLineCapacity);
  if (!shortNote.empty()) {
    WriteColoredLine(color < 9 ? color : color - 8, " " + shortNote);
  } else {
    EndLine();
  }
}

void PressSpacebar() {
  BlankLine();
  WriteColored(9, std::string(Console.Centered ? "  " : "") + "Press spacebar to continue ... ");
  WaitKey();
  // Centring lasts until the prompt that closes a page.
  Console.Centered = false;
}
