// The fall-back forms of the code page 437 glyphs for terminals without UTF-8.
#include "platform/terminal/glyphs.h"

#include <string_view>

#include "platform/cp437.h"

namespace pc::terminal {

namespace {

// 0 to 31, then 127 to 255; ASCII (32 to 126) is itself.
constexpr std::string_view kLowAscii = " oo*****ooooodd*><|!PS_|^v><L-^v";
// Indexed by byte minus 127, so the pieces must add up to 129 characters with none missing, or
// each later glyph shifts. Byte 196 takes index 69: 1 + 32 + 16 come before the third piece, whose
// character 20 is the "-".
constexpr std::string_view kHighAscii =
    "^"                                                 // 127 house
    "CueaaaaceeeiiiAAEaAooouuyOUcLYPf"                  // 128-159
    "aiounNao?--//!<>"                                  // 160-175
    "###|++++++|+++++++++-++++++++-+++++++++++++#####"  // 176-223
    "aBGpSsutFOOd8fen=+><()/~o..vn2# ";                 // 224-255

}  // namespace

// Single, double and mixed lines of one shape share a glyph: 196 and 205 are both Horizontal, so
// the difference is lost. A tee is named for the side its stem points to.
LineGlyph LineGlyphOf(uint8_t b) {
  switch (b) {
    case 196:
    case 205:
      return LineGlyph::Horizontal;
    case 179:
    case 186:
      return LineGlyph::Vertical;
    case 218:
    case 201:
    case 213:
    case 214:
      return LineGlyph::TopLeft;
    case 191:
    case 187:
    case 184:
    case 183:
      return LineGlyph::TopRight;
    case 192:
    case 200:
    case 212:
    case 211:
      return LineGlyph::BottomLeft;
    case 217:
    case 188:
    case 190:
    case 189:
      return LineGlyph::BottomRight;
    case 195:
    case 204:
    case 198:
    case 199:
      return LineGlyph::TeeRight;
    case 180:
    case 185:
    case 181:
    case 182:
      return LineGlyph::TeeLeft;
    case 194:
    case 203:
    case 209:
    case 210:
      return LineGlyph::TeeDown;
    case 193:
    case 202:
    case 207:
    case 208:
      return LineGlyph::TeeUp;
    case 197:
    case 206:
    case 215:
    case 216:
      return LineGlyph::Cross;
    case 176:
    case 177:
    case 178:
      return LineGlyph::Shade;
    case 219:
    case 220:
    case 221:
    case 222:
    case 223:
      return LineGlyph::Block;
    default:
      return LineGlyph::None;
  }
}

// Byte 127 is taken from the high table, since as ASCII it is a control character and not
// printable.
char AsciiOf(uint8_t b) {
  if (b < 32) return kLowAscii[b];
  if (b < 127) return static_cast<char>(b);
  return kHighAscii[b - 127];
}

std::string Utf8ToAscii(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  size_t pos = 0;
  while (pos < text.size()) {
    char32_t cp = 0;
    // Utf8Next alone moves pos, so it must advance on malformed input too, or this loop would not
    // end.
    if (!Utf8Next(text, pos, cp)) {
      out += '?';
      continue;
    }
    // ASCII skips AsciiOf, which would turn the Esc of an escape sequence (27) into "<".
    if (cp < 128) {
      out += static_cast<char>(cp);
      continue;
    }
    // A negative result means the code page lacks the character. U+00E9 is byte 130 and comes out
    // as "e".
    const int byte = Cp437FromCodePoint(cp);
    out += byte < 0 ? '?' : AsciiOf(static_cast<uint8_t>(byte));
  }
  return out;
}

}  // namespace pc::terminal
