// The cells written as bytes: only the attributes that change, joined into one SGR; erases
// for blanks; the shortest cursor moves; glyphs in UTF-8 or the terminal's line drawing.
#include "platform/terminal/cell_writer.h"

#include <cctype>
#include <cstring>
#include <string_view>

#include "platform/cp437.h"
#include "platform/terminal/glyphs.h"

namespace pc::terminal {

namespace {

// Adds a capability's text to out, joining select-graphic-rendition sequences (ESC [ n m)
// that follow each other into one: "ESC[37m" and "ESC[44m" go out as "ESC[37;44m".
class SgrJoiner {
 public:
  explicit SgrJoiner(std::string& out) : out_(out) {}
  ~SgrJoiner() { Flush(); }
  void Add(std::string_view s) {
    size_t i = 0;
    while (i < s.size()) {
      if (s[i] == '\x1b' && i + 1 < s.size() && s[i + 1] == '[') {
        size_t j = i + 2;
        while (j < s.size() && (std::isdigit(static_cast<unsigned char>(s[j])) || s[j] == ';')) ++j;
        if (j < s.size() && s[j] == 'm') {
          if (!params_.empty() || pending_) params_ += ';';
          params_ += j == i + 2 ? std::string_view("0") : s.substr(i + 2, j - i - 2);
          pending_ = true;
          i = j + 1;
          continue;
        }
      }
      Flush();
      out_ += s[i++];
    }
  }

 private:
  void Flush() {
    if (!pending_) return;
    out_ += params_ == "0" ? "\x1b[m" : "\x1b[" + params_ + "m";
    params_.clear();
    pending_ = false;
  }
  std::string& out_;
  std::string params_;
  bool pending_ = false;
};

bool SamePen(const Pen& want, const Pen& pen) {
  return pen.known && want.fg == pen.fg && want.bg == pen.bg && want.bold == pen.bold &&
         want.blink == pen.blink && want.reverse == pen.reverse;
}

char AcsLetter(LineGlyph g) {
  switch (g) {
    case LineGlyph::Horizontal:
      return 'q';
    case LineGlyph::Vertical:
      return 'x';
    case LineGlyph::TopLeft:
      return 'l';
    case LineGlyph::TopRight:
      return 'k';
    case LineGlyph::BottomLeft:
      return 'm';
    case LineGlyph::BottomRight:
      return 'j';
    case LineGlyph::TeeRight:
      return 't';
    case LineGlyph::TeeLeft:
      return 'u';
    case LineGlyph::TeeDown:
      return 'w';
    case LineGlyph::TeeUp:
      return 'v';
    case LineGlyph::Cross:
      return 'n';
    case LineGlyph::Shade:
      return 'a';
    case LineGlyph::Block:
      return '0';
    case LineGlyph::None:
      break;
  }
  return 0;
}

// What a line-drawing character looks like on a terminal that has no line drawing.
char AcsFallback(char letter) {
  switch (letter) {
    case 'q':
      return '-';
    case 'x':
      return '|';
    case 'a':
    case '0':
      return '#';
    default:
      return '+';
  }
}

}  // namespace

void CellWriter::Learn(const Capabilities& caps, Palette palette, bool utf8) {
  caps_ = caps;
  BuildLooks(palette);
  BuildGlyphs(utf8);
}

void CellWriter::SetSize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
}

// Sends only what differs between the terminal's pen and the one wanted. An attribute can only
// be switched off by the reset, after which the rest is set again.
void CellWriter::SetPen(const Pen& want) {
  Pen& pen = pen_;
  if (SamePen(want, pen)) return;
  const Capabilities& caps = caps_;
  SgrJoiner sgr(out_);
  if (!pen.known || (pen.bold && !want.bold) || (pen.blink && !want.blink) ||
      (pen.reverse && !want.reverse)) {
    sgr.Add(caps.sgr0);
    pen = Pen{};
    pen.known = true;
    // The reset may leave the line-drawing set too (as xterm's does); from here it is
    // chosen again when the next glyph needs it.
    if (!caps.acsOff.empty() && caps.sgr0.find(caps.acsOff) != std::string::npos) {
      acsActive_ = false;
    }
  }
  if (want.bold && !pen.bold) sgr.Add(caps.bold);
  if (want.blink && !pen.blink) sgr.Add(caps.blink);
  if (want.reverse && !pen.reverse) sgr.Add(caps.reverse);
  if (want.fg >= 0 && want.fg != pen.fg) sgr.Add(caps.foreground[want.fg]);
  if (want.bg >= 0 && want.bg != pen.bg) sgr.Add(caps.background[want.bg]);
  pen.fg = want.fg;
  pen.bg = want.bg;
  pen.bold = want.bold;
  pen.blink = want.blink;
  pen.reverse = want.reverse;
}

// The pen of every attribute on this terminal's palette, and whether its blanks may be erased:
// an erase paints the background only, so it needs no attribute that shows on a blank (bold
// does not; blink, a bright background on 8 colours, and reverse do), and a coloured
// background only where the terminal erases in it.
void CellWriter::BuildLooks(Palette palette) {
  for (int attr = 0; attr < 256; ++attr) {
    const CellStyle s = StyleOf(static_cast<uint8_t>(attr), palette);
    Pen p;
    p.known = true;
    p.bold = s.bold;
    p.blink = s.blink;
    p.reverse = s.reverse;
    if (palette != Palette::Mono) {
      p.fg = s.fg;
      p.bg = s.bg;
    }
    looks_[attr] = p;
    hidden_[attr] = s.hidden;
    erasable_[attr] = !p.blink && !p.reverse && (caps_.backColourErase || p.bg == kOwnColour);
    plain_[attr] = !p.bold && !p.blink && !p.reverse && p.bg == kOwnColour;
  }
}

// No control byte ever reaches the terminal: every byte has a glyph or a fall-back.
void CellWriter::BuildGlyphs(bool utf8) {
  for (int b = 0; b < 256; ++b) {
    Glyph g;
    const uint8_t byte = static_cast<uint8_t>(b);
    std::string text;
    if (utf8) {
      text = std::string(Cp437Glyph(byte));
    } else if (const char letter = AcsLetter(LineGlyphOf(byte)); letter != 0) {
      const char mapped = caps_.acsMap[static_cast<unsigned char>(letter)];
      if (mapped != 0 && !caps_.acsOn.empty()) {
        text = std::string(1, mapped);
        g.acs = true;
      } else {
        text = std::string(1, AcsFallback(letter));
      }
    } else {
      text = std::string(1, AsciiOf(byte));
    }
    if (text.empty() || text.size() > sizeof g.text) text = " ";
    std::memcpy(g.text, text.data(), text.size());
    g.length = static_cast<uint8_t>(text.size());
    g.blank = text == " " && !g.acs;
    glyphs_[b] = g;
  }
}

const Glyph& CellWriter::GlyphOf(uint16_t cell) const {
  static const Glyph blank;
  return hidden_[cell >> 8] ? blank : glyphs_[cell & 0xFF];
}

// The shortest way the terminal offers to move its cursor from where it is.
std::string CellWriter::MoveText(int row, int col) const {
  if (atRow_ == row && atCol_ == col) return "";
  const Capabilities& caps = caps_;
  std::string best = caps.address(row, col);
  auto consider = [&](std::string s) {
    if (s.size() < best.size()) best = std::move(s);
  };
  if (atRow_ == row && atCol_ >= 0) {
    const int from = atCol_;
    if (caps.column.Present()) consider(caps.column(col));
    if (col > from && caps.right.Present()) consider(caps.right(col - from));
    if (col < from && from - col <= 4 && !caps.left.empty()) {
      std::string s;
      for (int i = col; i < from; ++i) s += caps.left;
      consider(s);
    }
    if (!caps.carriageReturn.empty()) {
      if (col == 0) consider(caps.carriageReturn);
      if (col > 0 && caps.right.Present()) consider(caps.carriageReturn + caps.right(col));
    }
  } else if (atCol_ == col && atRow_ >= 0 && caps.row.Present()) {
    consider(caps.row(row));
  }
  return best;
}

void CellWriter::MoveTo(int row, int col) {
  if (atRow_ == row && atCol_ == col) return;
  Send(MoveText(row, col));
  atRow_ = row;
  atCol_ = col;
}

void CellWriter::SetLineDrawing(bool on) {
  if (on == acsActive_) return;
  Send(on ? caps_.acsOn : caps_.acsOff);
  acsActive_ = on;
}

// Writes one glyph where the cursor is, and follows the cursor.
void CellWriter::PutGlyph(const Glyph& g) {
  if (!g.blank) SetLineDrawing(g.acs);
  out_.append(g.text, g.length);
  if (++atCol_ >= cols_) atCol_ = -1;  // the pending wrap
}

// The bottom right cell: on a terminal that wraps at once, writing it would scroll the screen,
// so it is written with the margins off, or not at all.
void CellWriter::PutLastCell(const Glyph& g) {
  const Capabilities& caps = caps_;
  if (!caps.autoMargins || caps.lateWrap) {
    PutGlyph(g);
  } else if (!caps.marginsOff.empty() && !caps.marginsOn.empty()) {
    Send(caps.marginsOff);
    PutGlyph(g);
    Send(caps.marginsOn);
  } else {
    return;
  }
  atRow_ = atCol_ = -1;
}

// Draws the cells of one row that differ from what the terminal shows: blanks erased where an
// erase is shorter, short stretches of unchanged cells written over when that is shorter than
// moving past them. Runs of one glyph are written out in full: the repeat some entries name
// (rep) is not there on every terminal that uses them (tmux under TERM=xterm-256color shows
// nothing for it, and libvterm wraps early after one that ends next to the last column).
void CellWriter::DrawRow(int row, const uint16_t* cells, const bool* changed) {
  const Capabilities& caps = caps_;
  const bool lastRow = row == rows_ - 1;
  const int edge = cols_ - 1;  // the terminal's last column
  int col = 0;
  while (col < kPcCols) {
    if (!changed[col]) {
      ++col;
      continue;
    }
    // Unchanged cells between the cursor and here, in the pen as it is: written again when
    // that is shorter than a move.
    if (atRow_ == row && atCol_ >= 0 && atCol_ < col && col - atCol_ <= 8) {
      size_t bytes = 0;
      bool fits = true;
      for (int c = atCol_; c < col && fits; ++c) {
        const Glyph& g = GlyphOf(cells[c]);
        fits = SamePen(looks_[cells[c] >> 8], pen_) && (g.blank || g.acs == acsActive_);
        bytes += g.length;
      }
      if (fits && bytes <= MoveText(row, col).size()) {
        for (int c = atCol_; c < col; ++c) PutGlyph(GlyphOf(cells[c]));
      }
    }
    const uint16_t cell = cells[col];
    const uint8_t attr = static_cast<uint8_t>(cell >> 8);
    const Glyph& glyph = GlyphOf(cell);
    const Pen& look = looks_[attr];
    if (lastRow && col == edge) {
      MoveTo(row, col);
      SetPen(look);
      PutLastCell(glyph);
      ++col;
      continue;
    }
    if (glyph.blank && erasable_[attr]) {
      // The blanks of one look from here, up to the last of them that changed.
      int end = col, last = col;
      while (end < kPcCols && GlyphOf(cells[end]).blank && (cells[end] >> 8) == attr) {
        if (changed[end]) last = end;
        ++end;
      }
      const int count = last - col + 1;
      const bool toEdge = end == kPcCols && kPcCols == cols_;
      MoveTo(row, col);
      SetPen(look);
      if (toEdge && !caps.eraseLine.empty() && caps.eraseLine.size() < static_cast<size_t>(count)) {
        Send(caps.eraseLine);
        col = kPcCols;
        continue;
      }
      if (caps.eraseChars.Present() && last < edge) {
        // The erase leaves the cursor where it was: what follows may need a move.
        const std::string erase = caps.eraseChars(count);
        const bool nextAtEnd = last + 1 < kPcCols && changed[last + 1];
        const size_t cost = erase.size() + (nextAtEnd ? 4 : 0);
        if (cost < static_cast<size_t>(count)) {
          Send(erase);
          col = last + 1;
          continue;
        }
      }
      for (int c = col; c <= last; ++c) PutGlyph(GlyphOf(cells[c]));
      col = last + 1;
      continue;
    }
    MoveTo(row, col);
    SetPen(look);
    PutGlyph(glyph);
    ++col;
  }
}

void CellWriter::SetCursor(int visibility) {
  if (visibility == cursorVisibility_) return;
  const Capabilities& caps = caps_;
  Send(visibility == 0                              ? caps.hide
       : visibility == 2 && !caps.showBlock.empty() ? caps.showBlock
                                                    : caps.show);
  cursorVisibility_ = visibility;
}

void CellWriter::Clear() {
  pen_ = Pen{};
  SetPen(Pen{true});
  SetLineDrawing(false);
  Send(caps_.clear);
  atRow_ = atCol_ = -1;
}

void CellWriter::WriteLine(int row, const std::string& text) {
  Send(caps_.address(row, 0));
  Send(text);
  atRow_ = atCol_ = -1;
}

void CellWriter::Forget() {
  pen_ = Pen{};
  acsActive_ = true;
  atRow_ = atCol_ = -1;
}

}  // namespace pc::terminal
