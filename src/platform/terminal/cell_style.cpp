// PC attributes as terminal colours and video attributes.
#include "platform/terminal/cell_style.h"

namespace pc::terminal {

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
      s.bold = fg >= 8;
      s.blink = bg >= 8;
      break;
    case Palette::Mono:
      // The monochrome screen's attributes: 0 on 7 is reverse, 7 on 0 normal, 15 on 0 bold;
      // any other pair by which of the two is lighter.
      s.reverse = (bg & 7) > (fg & 7);
      s.bold = fg >= 8;
      s.hidden = (fg & 7) == (bg & 7) && fg < 8;
      break;
  }
  return s;
}

}  // namespace pc::terminal
