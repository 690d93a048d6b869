// Message boxes: framed, centred pop-up windows of a few text lines that nest on the kit's
// window stack.
#include "dialogs/message_box.h"

#include <algorithm>
#include <initializer_list>

#include "platform/platform.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "screen/window_kit.h"
#include "text/strings.h"

BoxState Boxes;

namespace {

constexpr int kBoxTextCapacity = 80;
// Far beyond what the kit's ten windows allow; reaching it means boxes are never closed.
constexpr int kMaxBoxes = 100;
// Two blank columns between the frame and the text on either side.
constexpr int kBoxFrameWidth = 6;
// The frame's two rows, and a blank row above the first line and below the last.
constexpr int kBoxFrameHeight = 4;
constexpr int kStripTextLength = 65;
const std::string kWaitLine = "Press spacebar to continue ...";

}  // namespace

void ResetBoxes() {
  Boxes = BoxState{};
}

void BoxPadFirst(std::string& line, const std::string& a, const std::string& b,
                 const std::string& c) {
  size_t w = 0;
  for (const std::string* s : {&a, &b, &c}) {
    w = std::max(w, CutText(*s, kBoxTextCapacity).size());
  }
  line = CutText(line, kBoxTextCapacity);
  if (w > line.size()) line = PadText(line, static_cast<int>(w), ' ');
}

void BoxOpen(int offset, uint8_t textFg, uint8_t textBg, uint8_t frameFg, uint8_t frameBg,
             const std::string& firstLine, int n) {
  const std::string s = CutText(firstLine, kBoxTextCapacity);
  const int w = static_cast<int>(s.size());
  const int rows = WinScreenRows();

  ++Boxes.BoxCount;
  if (Boxes.BoxCount > kMaxBoxes) {
    pc::ConClearScreen();
    pc::ConWrite("PgmErr BOX-TB-" + NumberText(Boxes.BoxCount));
    pc::ConLineEnd();
    pc::Exit(0);
  }

  if (w > 80 - kBoxFrameWidth || n > rows - kBoxFrameHeight) {
    // Too big for the screen: the caller still gets a box to add lines to and close.
    Boxes.BoxLeft = 1;
    Boxes.BoxRow = 1;
    WinOpen(1, 1, 80, 1, frameFg, frameBg, 1);
    ScrWriteAt(1, 1, textFg, textBg, "Can't fit msg:  " + s.substr(0, kStripTextLength));
  } else {
    Boxes.BoxLeft = static_cast<uint8_t>((80 - (w + kBoxFrameWidth)) / 2 + 1 + offset);
    Boxes.BoxRow = static_cast<uint8_t>((rows - (n + kBoxFrameHeight)) / 2 + 1 + offset);
    WinOpen(Boxes.BoxLeft, Boxes.BoxRow, Boxes.BoxLeft + w + kBoxFrameWidth - 1,
            Boxes.BoxRow + n + kBoxFrameHeight - 1, frameFg, frameBg, 6);
    ScrWriteAt(Boxes.BoxLeft + 3, Boxes.BoxRow + 2, textFg, textBg, s);
  }
  Boxes.TextFg = textFg;
  Boxes.TextBg = textBg;
}

void BoxAddLine(const std::string& text) {
  ++Boxes.BoxRow;
  ScrWriteAt(Boxes.BoxLeft + 3, Boxes.BoxRow + 2, Boxes.TextFg, Boxes.TextBg,
             CutText(text, kBoxTextCapacity));
}

void BoxAddLineIn(uint8_t fg, uint8_t bg, const std::string& text) {
  Boxes.TextFg = fg;
  Boxes.TextBg = bg;
  BoxAddLine(text);
}

void BoxWaitLine(uint8_t fg, uint8_t bg) {
  BoxAddLineIn(fg, bg, kWaitLine);
  int col = 0;
  int row = 0;
  pc::GetCursorPos(col, row);
  // Two columns behind the line's last character (the BIOS counts from 0).
  const int waitCol = Boxes.BoxLeft + 3 + static_cast<int>(kWaitLine.size()) + 1;
  const int waitRow = Boxes.BoxRow + 2;
  pc::SetCursorPos(waitCol - 1, waitRow - 1);
  KbdGetKey();
  pc::SetCursorPos(col, row);
}

void BoxClose() {
  if (Boxes.BoxCount == 0) return;
  --Boxes.BoxCount;
  WinClose();
}
