// PC attributes as terminal colours and video attributes.
#include "platform/terminal/cell_style.h"

#include <cstring>

namespace pc::terminal {

// The full 4-bit comparison of the two colours stands for both colour palettes; Mono replaces it
// below. Attribute 0x1E on 16 colours gives fg 14 -> 11 and bg 1 -> 4.
CellStyle StyleOf(uint8_t attr, Palette palette) {
  const int fg = attr & 15, bg = attr >> 4;
  CellStyle s;
  s.hidden = fg == bg;
  switch (palette) {
    case Palette::Colour16:
      s.fg = AnsiColour(fg);
      s.bg = AnsiColour(bg);
      break;
    case Palette::Colour8:
      s.fg = AnsiColour(fg & 7);
      s.bg = AnsiColour(bg & 7);
      // Bold carries the bit that & 7 drops, so 8 on 0 still counts as visible although both
      // become colour 0.
      s.bold = fg >= 8;
      s.blink = bg >= 8;
      break;
    case Palette::Mono:
      // The monochrome screen's attributes: 0 on 7 is reverse, 7 on 0 normal, 15 on 0 bold;
      // any other pair by which of the two is lighter.
      s.reverse = (bg & 7) > (fg & 7);
      s.bold = fg >= 8;
      // A bright foreground stays visible through bold, even 8 on 8; 0 on 8 is hidden.
      s.hidden = (fg & 7) == (bg & 7) && fg < 8;
      break;
  }
  return s;
}

namespace {

// The levels of the cube's red, green and blue, and the grey ramp's 24 steps.
constexpr std::array<int, 6> kCubeLevels = {0, 95, 135, 175, 215, 255};
constexpr int kCubeStart = 16, kGreyStart = 232, kGreySteps = 24;

// Squared distance suffices because results are only compared; its maximum, 3 * 255 * 255, fits an
// int.
int Distance(int r, int g, int b, uint32_t rgb) {
  const int dr = r - static_cast<int>(rgb >> 16 & 0xFF), dg = g - static_cast<int>(rgb >> 8 & 0xFF),
            db = b - static_cast<int>(rgb & 0xFF);
  return dr * dr + dg * dg + db * db;
}

}  // namespace

int NearestCubeEntry(uint32_t rgb) {
  int best = kCubeStart, bestDistance = Distance(0, 0, 0, rgb);
  auto consider = [&](int entry, int r, int g, int b) {
    const int d = Distance(r, g, b, rgb);
    // Strictly less, so a tie keeps the earlier entry, and the cube wins over the grey ramp.
    if (d < bestDistance) best = entry, bestDistance = d;
  };
  for (int r = 0; r < 6; ++r) {
    for (int g = 0; g < 6; ++g) {
      for (int b = 0; b < 6; ++b) {
        consider(kCubeStart + 36 * r + 6 * g + b, kCubeLevels[r], kCubeLevels[g], kCubeLevels[b]);
      }
    }
  }
  // Greys run from 8 to 238. 0xAAAAAA (170) is 75 from cube level 175 but 12 from grey 168, giving
  // entry 248.
  for (int step = 0; step < kGreySteps; ++step) {
    const int level = 8 + 10 * step;
    consider(kGreyStart + step, level, level, level);
  }
  return best;
}

std::string ExactColourParams(uint32_t rgb, bool foreground) {
  return std::string(foreground ? "38;2;" : "48;2;") + std::to_string(rgb >> 16 & 0xFF) + ";" +
         std::to_string(rgb >> 8 & 0xFF) + ";" + std::to_string(rgb & 0xFF);
}

ColourValues ChooseColourValues(bool keepPalette, const char* colorterm, int colours, bool direct) {
  // The user's choice comes before any detection.
  if (keepPalette) return ColourValues::TerminalPalette;
  // Null means unset; the match is exact and case-sensitive, and outranks the colour count.
  const bool exact = colorterm != nullptr && (std::strcmp(colorterm, "truecolor") == 0 ||
                                              std::strcmp(colorterm, "24bit") == 0);
  if (exact || direct) return ColourValues::Exact;
  return colours >= 256 ? ColourValues::Cube : ColourValues::TerminalPalette;
}

}  // namespace pc::terminal
