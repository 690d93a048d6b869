// Video memory, text modes, the cursor, and the screen as the back-ends print it.
#include <algorithm>

#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/state.h"

namespace pc {

namespace {

// The cursor shape a mode starts with: an underline in its character cell.
void DefaultShape(int mode) {
  bool mono = (mode & 255) == 7;
  Platform.shapeStart = mono ? 12 : 6;
  Platform.shapeEnd = mono ? 13 : 7;
}

}  // namespace

std::array<uint8_t, kVideoBytes>& Video() {
  return Platform.video;
}

void VideoPoke(long offset, uint8_t value) {
  if (offset >= 0 && offset < kVideoBytes) Platform.video[offset] = value;
}

uint8_t VideoPeek(long offset) {
  return offset >= 0 && offset < kVideoBytes ? Platform.video[offset] : 0;
}

void ClearVideo(uint8_t attr) {
  for (int i = 0; i < kVideoBytes; i += 2) {
    Platform.video[i] = ' ';
    Platform.video[i + 1] = attr;
  }
}

int VideoMode() {
  return Platform.mode;
}

void SetVideoMode(int mode) {
  Platform.mode = mode;
  Platform.rows = CurrentBackend().RowsForMode(mode);
  ClearVideo(7);
  Platform.cursorCol = Platform.cursorRow = 0;
  DefaultShape(mode);
  Platform.lineCol = 0;
  CurrentBackend().ModeChanged(mode);
}

int ScreenRows() {
  return Platform.rows;
}

void SetCursorPos(int col, int row) {
  col = std::clamp(col, 0, 79);
  row = std::clamp(row, 0, Platform.rows - 1);
  if (Platform.lineMode) {
    // Standard output cannot move back; forward on the line it is blanks.
    if (col > Platform.lineCol) {
      std::string out;
      if (Platform.lineSgr != -1) {
        out += "\x1b[0m";
        Platform.lineSgr = -1;
      }
      out.append(col - Platform.lineCol, ' ');
      LineSend(out);
      Platform.lineCol = col;
    }
    Platform.cursorRow = row;
    return;
  }
  Platform.cursorCol = col;
  Platform.cursorRow = row;
}

void GetCursorPos(int& col, int& row) {
  col = Platform.lineMode ? Platform.lineCol : Platform.cursorCol;
  row = Platform.cursorRow;
}

void SetCursorShape(int start, int end) {
  Platform.shapeStart = start;
  Platform.shapeEnd = end;
}

void GetCursorShape(int& start, int& end) {
  start = Platform.shapeStart;
  end = Platform.shapeEnd;
}

uint8_t StartAttribute() {
  return Platform.startAttr;
}

void Present() {
  CurrentBackend().Present();
}

std::string SgrOf(uint8_t attr) {
  if (attr == Platform.startAttr) return "\x1b[0m";
  auto ansi = [](int c) { return (c & 2) | ((c & 1) << 2) | ((c & 4) >> 2); };
  int fg = attr & 15, bg = attr >> 4;
  int fgCode = (fg < 8 ? 30 : 90) + ansi(fg & 7);
  int bgCode = (bg < 8 ? 40 : 100) + ansi(bg & 7);
  return "\x1b[0;" + std::to_string(fgCode) + ";" + std::to_string(bgCode) + "m";
}

std::string ScreenText(bool colour) {
  std::vector<std::string> lines;
  for (int row = 0; row < Platform.rows; ++row) {
    const uint8_t* cells = &Platform.video[row * 160];
    int width = 80;
    while (width > 0 && (cells[(width - 1) * 2] == ' ' || cells[(width - 1) * 2] == 0)) --width;
    std::string line;
    int current = -1;
    for (int col = 0; col < width; ++col) {
      uint8_t attr = cells[col * 2 + 1];
      if (colour && attr != current) {
        if (!(current == -1 && attr == Platform.startAttr)) line += SgrOf(attr);
        current = attr;
      }
      line += Cp437Glyph(cells[col * 2]);
    }
    if (colour && current != -1 && current != Platform.startAttr) line += "\x1b[0m";
    lines.push_back(line);
  }
  size_t first = 0, last = lines.size();
  while (first < last && lines[first].empty()) ++first;
  while (last > first && lines[last - 1].empty()) --last;
  std::string out;
  for (size_t i = first; i < last; ++i) out += lines[i] + "\n";
  return out;
}

}  // namespace pc
