// The key reader, the keyboard flush, mouse access and the sound signals.
#include "screen/keyboard.h"

#include "platform/platform.h"

KeyboardState Kbd;

namespace {

// Where the pointer is parked before every read, so each call sees fresh movement.
constexpr int kRestColumn = 40;
constexpr int kRestRow = 13;
constexpr int kButtonRepeatMs = 150;
constexpr int kFlushQuietMs = 125;

// The mouse event the pointer's state gives, 0 for none.
uint8_t MouseEvent() {
  int button = 0, column = 0, row = 0;
  MouseRead(button, column, row);
  uint8_t code = 0;
  if (button == 1) code = kMouseLeftButton;
  if (button == 2) code = kMouseRightButton;
  // Movement overrides a button held down at the same time.
  if (row - kRestRow > 1) {
    code = kMouseDown;
  } else if (kRestRow - row > 1) {
    code = kMouseUp;
  } else if (column - kRestColumn > Kbd.MouseThreshold) {
    code = kMouseRight;
  } else if (kRestColumn - column > Kbd.MouseThreshold) {
    code = kMouseLeft;
  }
  // A terminal tells the cell: a move to another one is that, however short, and no push of
  // the parked pointer. A press there stays a press; the wheel moves no cell and stays a move.
  int col = 0, cellRow = 0;
  if (Kbd.FollowPointer && pc::MousePointerCell(col, cellRow) &&
      (col != Kbd.PointerCol || cellRow != Kbd.PointerRow)) {
    Kbd.PointerCol = col;
    Kbd.PointerRow = cellRow;
    if (code != kMouseLeftButton && code != kMouseRightButton) code = kMousePointer;
  }
  return code;
}

}  // namespace

void ResetKeyboard() {
  Kbd = KeyboardState{};
}

void MouseInit() {
  Kbd.MousePresent = pc::MouseVectorSet() && pc::MouseReset() != 0;
  if (Kbd.MousePresent) Kbd.MouseThreshold = 1;
}

void MouseFollowPointer(bool on) {
  Kbd.FollowPointer = on;
  Kbd.PointerCol = Kbd.PointerRow = -1;
  int col = 0, row = 0;
  if (on && pc::MousePointerCell(col, row)) Kbd.PointerCol = col, Kbd.PointerRow = row;
}

void MouseRead(int& button, int& column, int& row) {
  int buttons = 0, x = 0, y = 0;
  pc::MouseGetState(buttons, x, y);
  button = buttons & 3;
  column = x / 8;
  row = y / 8;
}

void MouseMoveTo(int column, int row) {
  pc::MouseSetPos(column * 8 - 1, row * 8 - 1);
}

uint8_t KbdReadEvent() {
  if (Kbd.MousePresent) MouseMoveTo(kRestColumn, kRestRow);
  uint8_t code = 0;
  for (;;) {
    code = Kbd.MousePresent ? MouseEvent() : 0;
    if (code != 0) break;
    if (pc::KeyWaiting()) {
      // The input that brought the key may have moved the mouse or pressed a button before
      // it (a tap and the keys typed behind it arrive together): that event comes first.
      if (Kbd.MousePresent) code = MouseEvent();
      break;
    }
  }
  if (code != 0) {
    // A mouse event wins over a waiting key, which stays for the next call. The pause makes a
    // held button repeat about every 150 ms; the driver's state is read again only by the
    // next call, so movement during the pause still counts.
    if (code == kMouseLeftButton || code == kMouseRightButton) pc::Delay(kButtonRepeatMs);
    return code;
  }
  for (;;) {
    const uint16_t key = pc::ReadKey();
    const uint8_t ch = static_cast<uint8_t>(key & 0xFF);
    if (ch != 0) return ch;
    const int scan = key >> 8;
    // Extended keys beyond the one-byte range have no code; the next key counts instead.
    if (scan <= 127) return static_cast<uint8_t>(128 + scan);
  }
}

uint8_t KbdGetKey() {
  Kbd.LastKey = KbdReadEvent();
  return Kbd.LastKey;
}

void KbdFlush(bool pauseFirst) {
  if (pauseFirst) pc::Delay(kFlushQuietMs);
  while (pc::KeyWaiting()) {
    while (pc::KeyWaiting()) KbdReadEvent();
    pc::Delay(kFlushQuietMs);
  }
}

void SoundErrorChime() {
  pc::ToneOn(1430);
  pc::Delay(25);
  pc::ToneOn(725);
  pc::Delay(35);
  pc::ToneOn(1000);
  pc::Delay(20);
  pc::ToneOff();
  KbdFlush(true);
}

void SoundQuestionChime() {
  pc::ToneOn(725);
  pc::Delay(25);
  pc::ToneOn(1000);
  pc::Delay(35);
  pc::ToneOff();
  pc::Delay(10);
  pc::ToneOn(1430);
  pc::Delay(50);
  pc::ToneOff();
  KbdFlush(true);
}

void SoundBadKey() {
  pc::ToneOn(1500);
  pc::Delay(3);
  pc::ToneOn(500);
  pc::Delay(5);
  pc::ToneOff();
  KbdFlush(true);
}
