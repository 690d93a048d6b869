// How a PC attribute looks on a terminal of 16, 8 or no colours.
#pragma once

#include <cstdint>

namespace pc::terminal {

enum class Palette : uint8_t { Colour16, Colour8, Mono };

// ANSI colour numbers put red in bit 0 and blue in bit 2, the PC the other way round.
constexpr int AnsiColour(int pc) {
  return (pc & 0b1010) | ((pc & 1) << 2) | ((pc & 4) >> 2);
}

struct CellStyle {
  int fg = 7, bg = 0;    // ANSI colours: 0 to 15 on 16 colours, 0 to 7 on 8, unused in Mono
  bool bold = false;     // 8 colours: a bright foreground; Mono: a bright one
  bool blink = false;    // 8 colours: a bright background
  bool reverse = false;  // Mono: a light background
  bool hidden = false;   // foreground and background alike: the character does not show
};

CellStyle StyleOf(uint8_t attr, Palette palette);

}  // namespace pc::terminal
