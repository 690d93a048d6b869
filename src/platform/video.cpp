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

// An offset outside video memory is dropped here and reads as 0 in VideoPeek, so callers need not
// clip.
void VideoPoke(long offset, uint8_t value) {
  if (offset >= 0 && offset < kVideoBytes) Platform.video[offset] = value;
}

uint8_t VideoPeek(long offset) {
  return offset >= 0 && offset < kVideoBytes ? Platform.video[offset] : 0;
}

void ClearVideo(uint8_t attr) {
  // Each cell is two bytes, character then attribute. The whole of video memory is cleared, not
  // just the rows shown.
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
  Platform.clearAttr = 7;
  Platform.cursorCol = Platform.cursorRow = 0;
  DefaultShape(mode);
  Platform.lineCol = 0;
  // Told last, so the back-end finds the new rows, cleared memory and cursor already in place.
  CurrentBackend().ModeChanged(mode);
}

int ScreenRows() {
  return Platform.rows;
}

void SetCursorPos(int col, int row) {
  col = std::clamp(col, 0, 79);
  // std::clamp needs its bounds in order, so Platform.rows must be at least 1.
  row = std::clamp(row, 0, Platform.rows - 1);
  if (Platform.lineMode) {
    // Standard output cannot move back; forward on the line it is blanks.
    if (col > Platform.lineCol) {
      std::string out;
      // Colours are reset before the gap, or its blanks would carry the last text's background; -1
      // records that no colour is in force.
      if (Platform.lineSgr != -1) {
        out += "\x1b[0m";
        Platform.lineSgr = -1;
      }
      out.append(col - Platform.lineCol, ' ');
      LineSend(out);
      Platform.lineCol = col;
    }
    // Only the row is kept: in line mode GetCursorPos takes the column from lineCol, so a move to
    // the left changes nothing.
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
  // PC colours have blue in bit 0 and red in bit 2, ANSI the reverse, so the two bits swap: 1
  // becomes 4, 4 becomes 1 and 2 stays.
  auto ansi = [](int c) { return (c & 2) | ((c & 1) << 2) | ((c & 4) >> 2); };
  int fg = attr & 15, bg = attr >> 4;
  // Attribute 0x1E, when not the start attribute, has foreground 14 and background 1: 90 + 3 and
  // 40 + 4, giving "\x1b[0;93;44m".
  int fgCode = (fg < 8 ? 30 : 90) + ansi(fg & 7);
  int bgCode = (bg < 8 ? 40 : 100) + ansi(bg & 7);
  return "\x1b[0;" + std::to_string(fgCode) + ";" + std::to_string(bgCode) + "m";
}

namespace {

bool BlankCell(const uint8_t* cell) {
  return cell[0] == ' ' || cell[0] == 0;
}

// A blank that shows as nothing: in colour only one in the start attribute's background.
bool EmptyCell(const uint8_t* cell, bool colour) {
  return BlankCell(cell) && (!colour || cell[1] >> 4 == Platform.startAttr >> 4);
}

// Where the blanks that end a row in one background other than the start attribute's begin:
// a band the row's text leaves off in, 80 when the row has none.
int BandFillStart(const uint8_t* cells) {
  const uint8_t fill = cells[79 * 2 + 1];
  if (!BlankCell(&cells[79 * 2]) || fill >> 4 == Platform.startAttr >> 4) return 80;
  int start = 79;
  // The whole attribute must match, not just the background, so that a single colour sequence
  // serves the run.
  while (start > 0 && BlankCell(&cells[(start - 1) * 2]) && cells[(start - 1) * 2 + 1] == fill)
    --start;
  return start;
}

}  // namespace

std::string ScreenText(bool colour) {
  std::vector<std::string> lines;
  for (int row = 0; row < Platform.rows; ++row) {
    const uint8_t* cells = &Platform.video[row * 160];
    const int fillStart = colour ? BandFillStart(cells) : 80;
    int width = fillStart;
    while (width > 0 && EmptyCell(&cells[(width - 1) * 2], colour)) --width;
    std::string line;
    int current = -1;
    for (int col = 0; col < width; ++col) {
      uint8_t attr = cells[col * 2 + 1];
      if (colour && attr != current) {
        // -1 means nothing has been sent on this row. A row that opens in the start attribute
        // needs no sequence, but a later return to it does.
        if (!(current == -1 && attr == Platform.startAttr)) line += SgrOf(attr);
        current = attr;
      }
      line += Cp437Glyph(cells[col * 2]);
    }
    if (fillStart < 80) {
      const uint8_t fill = cells[79 * 2 + 1];
      if (fill != current) line += SgrOf(fill);
      line += "\x1b[K";
      current = fill;
    }
    // Each row ends with colours reset, so none runs into the next line or the shell, and rows can
    // be dropped below without upsetting others.
    if (colour && current != -1 && current != Platform.startAttr) line += "\x1b[0m";
    lines.push_back(line);
  }
  // Empty rows go from the top and bottom only; those between text stay as blank lines. A screen
  // with nothing on it gives "".
  size_t first = 0, last = lines.size();
  while (first < last && lines[first].empty()) ++first;
  while (last > first && lines[last - 1].empty()) --last;
  std::string out;
  for (size_t i = first; i < last; ++i) out += lines[i] + "\n";
  return out;
}

std::string ClearingText() {
  if (Platform.clearAttr < 0) return std::string();
  const auto attr = static_cast<uint8_t>(Platform.clearAttr);
  const std::string clear = "\x1b[H\x1b[2J";
  // The colour goes before the erase, which fills the screen with the background in force, and is
  // reset after it.
  return attr == Platform.startAttr ? clear : SgrOf(attr) + clear + "\x1b[0m";
}

}  // namespace pc
