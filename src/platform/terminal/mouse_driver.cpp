// The emulated mouse driver's pointer and buttons.
#include "platform/terminal/mouse_driver.h"

#include <algorithm>

namespace pc::terminal {

bool MouseDriver::Apply(const MouseReport& r) {
  const int oldX = x, oldY = y, oldButtons = buttons;
  if (r.button == MouseReport::WheelUp || r.button == MouseReport::WheelDown) {
    // One step of the wheel is one move, though a terminal may report its release too.
    if (!r.release) SetPos(x, y + (r.button == MouseReport::WheelUp ? -8 : 8) * kWheelRows);
  } else {
    // The terminal tells where the pointer is; the driver moves by how far that is from
    // the last report, so the program's own placing of the pointer holds.
    if (seen) SetPos(x + (r.col - lastCol) * 8, y + (r.row - lastRow) * 8);
    seen = true;
    lastCol = r.col;
    lastRow = r.row;
    const int bit = r.button == MouseReport::Left ? 1 : r.button == MouseReport::Right ? 2 : 0;
    if (r.release) {
      buttons &= r.button == MouseReport::None ? 0 : ~bit;
    } else if (r.button == MouseReport::None) {
      buttons = 0;  // moved with no button held
    } else {
      buttons |= bit;  // pressed, or moved with the button held
    }
  }
  return x != oldX || y != oldY || buttons != oldButtons;
}

void MouseDriver::SetPos(int newX, int newY) {
  x = std::clamp(newX, 0, 639);
  y = std::clamp(newY, 0, rows * 8 - 1);
}

}  // namespace pc::terminal
