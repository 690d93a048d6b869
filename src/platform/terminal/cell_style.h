// How a PC attribute looks on a terminal of 16, 8 or no colours, and the colours themselves.
#pragma once

#include <array>
#include <cstdint>
#include <string>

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

// What the 16 colours are drawn with on a terminal of 16 or more: the terminal's own palette
// (whose blue and cyan differ from one terminal to the next, some of them unreadable
// together), or the PC's own colours, as the nearest entries of the 256-colour cube and grey
// ramp or as their exact values.
enum class ColourValues : uint8_t { TerminalPalette, Cube, Exact };

// The PC's 16 colours (the VGA palette) as 0xRRGGBB, by PC colour number.
inline constexpr std::array<uint32_t, 16> kPcColours = {
    0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA, 0xAA5500, 0xAAAAAA,
    0x555555, 0x5555FF, 0x55FF55, 0x55FFFF, 0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};

// The entry of the 256-colour palette (16 to 255: the 6 x 6 x 6 cube, then the grey ramp)
// nearest to a colour.
int NearestCubeEntry(uint32_t rgb);

// The select-graphic-rendition parameters of an exact colour, foreground or background
// ("38;2;r;g;b").
std::string ExactColourParams(uint32_t rgb, bool foreground);

// Which values a terminal of 16 colours or more is drawn with: NO_COLOR and 8-colour terminals
// aside. keepPalette: the user asked for the terminal's own palette; colorterm: COLORTERM;
// colours: the terminal database's count; direct: the entry takes exact colours (its RGB flag).
ColourValues ChooseColourValues(bool keepPalette, const char* colorterm, int colours, bool direct);

}  // namespace pc::terminal
