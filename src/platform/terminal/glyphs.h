// How a code page 437 character is shown on a terminal without UTF-8: lines and corners in
// the terminal's own line drawing, everything else as the nearest ASCII character.
#pragma once

#include <cstdint>
#include <string>

namespace pc::terminal {

// The line-drawing characters a terminal without UTF-8 still has (VT100 graphics).
enum class LineGlyph : uint8_t {
  None,
  Horizontal,
  Vertical,
  TopLeft,
  TopRight,
  BottomLeft,
  BottomRight,
  TeeRight,
  TeeLeft,
  TeeDown,
  TeeUp,
  Cross,
  Shade,
  Block,
};

// The line-drawing form of a byte, None when it has none.
LineGlyph LineGlyphOf(uint8_t byte);
// The nearest printable ASCII character (32 to 126) to what a byte shows.
char AsciiOf(uint8_t byte);
// UTF-8 text of code page 437 glyphs (and ASCII escape sequences) as ASCII.
std::string Utf8ToAscii(const std::string& text);

}  // namespace pc::terminal
