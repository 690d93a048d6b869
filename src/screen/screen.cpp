// The screen model: direct writes into video memory and frames.
#include "screen/screen.h"

#include "platform/platform.h"

ScreenState Screen;

namespace {

constexpr int kRowBytes = 160;

long CellOffset(int col, int row) {
  return static_cast<long>(row - 1) * kRowBytes + static_cast<long>(col - 1) * 2;
}

struct FrameChars {
  uint8_t topLeft, topRight, bottomLeft, bottomRight, horizontal, vertical;
};

FrameChars FrameStyle(int style) {
  switch (style) {
    case 0:
      return {32, 32, 32, 32, 32, 32};
    case 1:
      return {218, 191, 192, 217, 196, 179};
    case 2:
      return {201, 187, 200, 188, 205, 186};
    case 3:
      return {214, 183, 211, 189, 196, 186};
    case 4:
      return {213, 184, 212, 190, 205, 179};
    default: {
      const uint8_t c = static_cast<uint8_t>(style);
      return {c, c, c, c, c, c};
    }
  }
}

std::string One(uint8_t c) {
  return std::string(1, static_cast<char>(c));
}

}  // namespace

void ResetScreen() {
  Screen = ScreenState{};
}

void ScrInit() {
  // The BIOS reports the mode without the font flag.
  if ((pc::VideoMode() & 0xFF) == 7) {
    Screen.VideoSegment = 0xB000;
    Screen.SnowCheck = false;
    return;
  }
  // Every colour adapter here counts as an EGA or VGA, so stores never wait for a retrace.
  Screen.VideoSegment = 0xB800;
  Screen.SnowCheck = false;
}

uint8_t ScrMakeAttr(int fg, int bg) {
  return static_cast<uint8_t>(bg * 16 + fg);
}

std::string ScrRepeat(int n, int ch) {
  if (n <= 0 || n > 80) n = 1;
  return std::string(static_cast<size_t>(n), static_cast<char>(static_cast<uint8_t>(ch)));
}

// Cells are consecutive, so a text running past column 80 goes on in the next row; stores
// outside video memory are dropped by the platform.
void ScrPutAttr(int col, int row, uint8_t attr, const std::string& text) {
  long offset = CellOffset(col, row);
  for (char c : text) {
    pc::VideoPoke(offset, static_cast<uint8_t>(c));
    pc::VideoPoke(offset + 1, attr);
    offset += 2;
  }
}

void ScrPutChars(int col, int row, const std::string& text) {
  long offset = CellOffset(col, row);
  for (char c : text) {
    pc::VideoPoke(offset, static_cast<uint8_t>(c));
    offset += 2;
  }
}

void ScrWriteAt(int col, int row, int fg, int bg, const std::string& text) {
  ScrPutAttr(col, row, ScrMakeAttr(fg, bg), text);
}

void ScrWriteCentred(int left, int right, int row, int fg, int bg, const std::string& text) {
  const int width = right - left + 1;
  const int length = static_cast<int>(text.size());
  const int col = length >= width ? left : left + (width - length) / 2;
  ScrWriteAt(col, row, fg, bg, text);
}

void ScrClear(int x1, int y1, int x2, int y2, int fg, int bg) {
  if (x2 > 80) x2 = 80;
  const std::string blanks = ScrRepeat(static_cast<uint8_t>(x2 - x1 + 1), ' ');
  for (int row = y1; row <= y2; ++row) ScrWriteAt(x1, row, fg, bg, blanks);
}

// Later stores overwrite earlier ones where they meet, so a one-row frame shows its bottom
// edge, which is drawn last.
void ScrFrame(int x1, int y1, int x2, int y2, int fg, int bg, int style) {
  const FrameChars f = FrameStyle(style);
  const uint8_t attr = ScrMakeAttr(fg, bg);
  const std::string line = ScrRepeat(x2 - x1 - 1, f.horizontal);
  ScrPutAttr(x1, y1, attr, One(f.topLeft));
  ScrPutAttr(x1 + 1, y1, attr, line);
  ScrPutAttr(x2, y1, attr, One(f.topRight));
  for (int row = y1 + 1; row <= y2 - 1; ++row) {
    ScrPutAttr(x1, row, attr, One(f.vertical));
    ScrPutAttr(x2, row, attr, One(f.vertical));
  }
  ScrPutAttr(x1, y2, attr, One(f.bottomLeft));
  ScrPutAttr(x1 + 1, y2, attr, line);
  ScrPutAttr(x2, y2, attr, One(f.bottomRight));
}

void ScrFilledFrame(int x1, int y1, int x2, int y2, int fg, int bg, int style) {
  ScrFrame(x1, y1, x2, y2, fg, bg, style);
  ScrClear(x1 + 1, y1 + 1, x2 - 1, y2 - 1, fg, bg);
}

int ScrRowOffsetFor(int rows) {
  if (rows == 43) return 9;
  if (rows == 50) return 12;
  return 0;
}
