// The keystrokes of the PC keyboard as the BIOS delivers them: scan code * 256 + character.
#pragma once

#include <cstdint>

namespace pc::terminal {

// The keys that terminals send as escape sequences, and the editing keys whose BIOS form
// depends on the shift keys held with them.
enum class PcKey : uint8_t {
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  Home,
  Up,
  PgUp,
  Left,
  Centre,
  Right,
  End,
  Down,
  PgDn,
  Ins,
  Del,
  Tab,
  Enter,
  Backspace,
  Esc,
};

// Shift keys held with a key.
enum : unsigned { kModShift = 1, kModAlt = 2, kModCtrl = 4 };

// The keystroke of a key with shift keys held; 0 when the PC keyboard gives none. Alt counts
// before Ctrl and Ctrl before Shift, as the BIOS tests them.
uint16_t BiosKey(PcKey key, unsigned mods);

// The keystroke of a byte typed as a character (ASCII and the control characters), with Alt
// held or not; 0 when the PC keyboard gives none. Enter is CR or LF, Backspace 8 or 127.
uint16_t BiosChar(uint8_t ch, bool alt);

}  // namespace pc::terminal
