// The key reader (keys and mouse activity as one stream of one-byte codes), the keyboard
// flush, mouse access and the three sound signals.
#pragma once

#include <cstdint>

struct KeyboardState {
  uint8_t LastKey = 0;  // the code that ended the last input routine
  bool MousePresent = false;
  int MouseThreshold = 0;  // columns of sideways movement before a left/right code; 1 with a mouse
  // Set by MouseFollowPointer: a move of the pointer to another cell comes as kMousePointer
  // where the driver tells the pointer's cell.
  bool FollowPointer = false;
  int PointerCol = -1, PointerRow = -1;  // the cell last seen while following
};
extern KeyboardState Kbd;

// The names the rest of the programs use.
inline uint8_t& LastKey = Kbd.LastKey;
inline bool& MousePresent = Kbd.MousePresent;
inline int& MouseThreshold = Kbd.MouseThreshold;

// Key codes: ordinary keys as their character, extended keys as 128 + scan code.
constexpr uint8_t kKeyBackspace = 8;
constexpr uint8_t kKeyTab = 9;
constexpr uint8_t kKeyEnter = 13;
constexpr uint8_t kKeyEsc = 27;
constexpr uint8_t kKeySpace = 32;
constexpr uint8_t kKeyShiftTab = 143;
constexpr uint8_t kKeyAltE = 146;
constexpr uint8_t kKeyAltD = 160;
constexpr uint8_t kKeyAltX = 173;
constexpr uint8_t kKeyF1 = 187;
constexpr uint8_t kKeyF2 = 188;
constexpr uint8_t kKeyF3 = 189;
constexpr uint8_t kKeyF4 = 190;
constexpr uint8_t kKeyF5 = 191;
constexpr uint8_t kKeyF6 = 192;
constexpr uint8_t kKeyF7 = 193;
constexpr uint8_t kKeyF8 = 194;
constexpr uint8_t kKeyF9 = 195;
constexpr uint8_t kKeyF10 = 196;
constexpr uint8_t kKeyHome = 199;
constexpr uint8_t kKeyUp = 200;
constexpr uint8_t kKeyPgUp = 201;
constexpr uint8_t kKeyLeft = 203;
constexpr uint8_t kKeyRight = 205;
constexpr uint8_t kKeyEnd = 207;
constexpr uint8_t kKeyDown = 208;
constexpr uint8_t kKeyPgDn = 209;
constexpr uint8_t kKeyIns = 210;
constexpr uint8_t kKeyDel = 211;
constexpr uint8_t kKeyCtrlLeft = 243;
constexpr uint8_t kKeyCtrlRight = 244;
constexpr uint8_t kKeyCtrlEnd = 245;
// Mouse pseudo-keys.
constexpr uint8_t kMouseUp = 128;
constexpr uint8_t kMouseDown = 129;
constexpr uint8_t kMouseLeft = 130;
constexpr uint8_t kMouseRight = 131;
constexpr uint8_t kMouseRightButton = 132;
constexpr uint8_t kMouseLeftButton = 133;
// The pointer moved to another cell, which pc::MousePointerCell tells; only while following
// (no key gives 0 and scan code 6).
constexpr uint8_t kMousePointer = 134;

// True for the four movement codes 128 to 131.
inline bool IsMouseMove(uint8_t code) {
  return code >= kMouseUp && code <= kMouseRight;
}

// Turns kMousePointer on or off; the cell the pointer is on now counts as seen, so only a move
// from it is reported.
void MouseFollowPointer(bool on);

// The next code from KbdReadEvent, also left in LastKey.
uint8_t KbdGetKey();
// Waits for the next key or mouse event and returns its code (LastKey untouched).
uint8_t KbdReadEvent();
// Throws typed-ahead keys away until 125 ms pass with none typed.
void KbdFlush(bool pauseFirst);
void MouseInit();
// button 0 none, 1 left only, 2 right only, 3 both; column and row in cells from 0.
void MouseRead(int& button, int& column, int& row);
void MouseMoveTo(int column, int row);
void SoundErrorChime();
void SoundQuestionChime();
void SoundBadKey();

// LastKey 0, no mouse, threshold 0.
void ResetKeyboard();
