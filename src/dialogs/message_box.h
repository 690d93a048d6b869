// Message boxes: framed, centred pop-up windows of a few text lines that nest on the kit's
// window stack.
#pragma once

#include <cstdint>
#include <string>

struct BoxState {
  uint16_t BoxCount = 0;  // boxes open
  uint8_t BoxLeft = 0;    // left column of the newest box's frame
  uint8_t BoxRow = 0;     // the newest box's last written line lies on row BoxRow + 2
  uint8_t TextFg = 0;     // colours of BoxAddLine
  uint8_t TextBg = 0;
};
extern BoxState Boxes;

// The names other dialogs use to write lines of their own into the open box: to start the
// next line they add 1 to BoxRow and write from column BoxLeft + 3 on row BoxRow + 2.
inline uint16_t& BoxCount = Boxes.BoxCount;
inline uint8_t& BoxLeft = Boxes.BoxLeft;
inline uint8_t& BoxRow = Boxes.BoxRow;

// No box open.
void ResetBoxes();

// The box width comes from its first line alone: pads line (capacity 80) with blanks to the
// longest of a, b and c (each cut to 80) when that is longer.
void BoxPadFirst(std::string& line, const std::string& a, const std::string& b,
                 const std::string& c);
// Opens a box for n lines with firstLine as line 1, shifted right and down by offset. A box
// that cannot fit the screen becomes the one-row "Can't fit msg:  " strip at the top; it still
// counts as open.
void BoxOpen(int offset, uint8_t textFg, uint8_t textBg, uint8_t frameFg, uint8_t frameBg,
             const std::string& firstLine, int n);
// The next line of the open box, in the current text colours.
void BoxAddLine(const std::string& text);
// Makes fg on bg the current text colours, then adds text.
void BoxAddLineIn(uint8_t fg, uint8_t bg, const std::string& text);
// Adds "Press spacebar to continue ..." in fg on bg and waits for any one key (left in
// LastKey); the cursor waits behind the line and goes back afterwards.
void BoxWaitLine(uint8_t fg, uint8_t bg);
// Closes the newest box, putting back what lay under it; with none open, does nothing.
void BoxClose();
