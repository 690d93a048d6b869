// The emulated mouse driver's pointer and buttons.
#include "platform/terminal/mouse_driver.h"

#include <algorithm>

namespace pc::terminal {

bool MouseDriver::Apply(const MouseReport& r) {
  const int oldX = x, oldY = y, oldButtons = buttons, oldUnread = unread_;
  if (r.button == MouseReport::WheelUp || r.button == MouseReport::WheelDown) {
    // One step of the wheel is one move, though a terminal may report its release too.
    if (!r.release) MoveTo(x, y + (r.button == MouseReport::WheelUp ? -8 : 8) * kWheelRows);
  } else {
    // The terminal tells where the pointer is; the driver moves by how far that is from
    // the last report, so the program's own placing of the pointer holds.
    if (seen) MoveTo(x + (r.col - lastCol) * 8, y + (r.row - lastRow) * 8);
    seen = true;
    lastCol = r.col;
    lastRow = r.row;
    const int bit = r.button == MouseReport::Left ? 1 : r.button == MouseReport::Right ? 2 : 0;
    if (r.release) {
      buttons &= r.button == MouseReport::None ? 0 : ~bit;
    } else if (r.button == MouseReport::None) {
      buttons = 0;  // moved with no button held
    } else if (!r.motion || (buttons & bit) != 0) {
      const bool press = !r.motion && (buttons & bit) == 0;
      buttons |= bit;  // pressed, or moved with the button held
      if (press) {
        if (unread_ == 0) pressX_ = x, pressY_ = y;
        unread_ |= bit;
        if (bit == 1) clickKnown_ = true, clickCol_ = r.col, clickRow_ = r.row;
      }
    }
  }
  return x != oldX || y != oldY || buttons != oldButtons || unread_ != oldUnread;
}

bool MouseDriver::Notice(const TermInput& input) {
  if (input.kind != TermInput::Key && input.kind != TermInput::FocusOut) return false;
  const bool held = buttons != 0;
  buttons = 0;
  return held;
}

void MouseDriver::MoveTo(int newX, int newY) {
  x = std::clamp(newX, 0, 639);
  y = std::clamp(newY, 0, rows * 8 - 1);
}

void MouseDriver::SetPos(int newX, int newY) {
  MoveTo(newX, newY);
  readX_ = x;
  readY_ = y;
  // Placing the pointer drops the movement not yet read; a press not yet read is then a
  // click where the pointer now is.
  if (unread_ != 0) pressX_ = x, pressY_ = y;
}

void MouseDriver::Read(int& readButtons, int& readX, int& readY) {
  if (unread_ != 0) MoveTo(x - (pressX_ - readX_), y - (pressY_ - readY_));
  readButtons = buttons | unread_;
  unread_ = 0;
  readX = readX_ = x;
  readY = readY_ = y;
}

bool MouseDriver::LastClick(int& col, int& row) const {
  if (!clickKnown_) return false;
  col = clickCol_;
  row = clickRow_;
  return true;
}

}  // namespace pc::terminal
