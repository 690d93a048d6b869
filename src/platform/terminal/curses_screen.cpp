// The full screen on the terminal database: cells copied from video memory when they change,
// written with the fewest bytes the terminal's capabilities allow (only the attributes that
// change, erases for blanks, the shortest cursor moves), glyphs in UTF-8 or the terminal's
// line drawing, the cursor's place and shape.
#include "platform/terminal/curses_screen.h"

#include <poll.h>
#include <term.h>
#include <unistd.h>

#include <array>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/terminal/glyphs.h"
#include "platform/terminal/input_modes.h"
#include "platform/terminal/row_view.h"
#include "platform/terminal/tty.h"

namespace pc::terminal {

namespace {

constexpr int kCols = 80;
constexpr int kMaxRows = 50;
// The PC screen's row count, and the view that leaves out one row of it in a window one short.
constexpr int kPcRows = 25;
// How long the start waits for the window to take the size it was asked for.
constexpr int kResizeWaitMs = 100;
// Cursor shapes of DECSCUSR: steady, as the terminal's normal cursor is; and the terminal's
// own, the shape it starts with.
constexpr int kShapeBlock = 2;
constexpr int kShapeUnderline = 4;
constexpr int kShapeOwn = 0;
// Colours of the terminal's own (what sgr0 leaves), as a pen's colour.
constexpr int kOwnColour = -1;

// A capability as it is sent: the padding of slow terminals ("$<5>") is dropped, since
// nothing here is a slow terminal and the bytes would otherwise show.
std::string WithoutPadding(const char* s) {
  std::string out;
  if (s == nullptr || s == reinterpret_cast<const char*>(-1)) return out;
  for (const char* p = s; *p != '\0'; ++p) {
    if (p[0] == '$' && p[1] == '<') {
      const char* end = std::strchr(p, '>');
      if (end != nullptr) {
        p = end;
        continue;
      }
    }
    out += *p;
  }
  return out;
}

std::string Capability(const char* name) {
  return WithoutPadding(tigetstr(name));
}

bool Flag(const char* name) {
  return tigetflag(name) > 0;
}

// A capability with one number (a column, a count): filled in directly when it is the common
// form of text, the number (plus an offset) and text, else by the terminfo interpreter.
struct NumberForm {
  std::string cap, prefix, suffix;
  int offset = 0;
  bool direct = false;

  void Learn(const std::string& capability) {
    cap = capability;
    direct = false;
    if (cap.empty()) return;
    const std::string a = WithoutPadding(tiparm(cap.c_str(), 37));
    const size_t start = a.find_first_of("0123456789");
    if (start == std::string::npos) return;
    const size_t end = a.find_first_not_of("0123456789", start);
    prefix = a.substr(0, start);
    suffix = a.substr(end == std::string::npos ? a.size() : end);
    offset = std::atoi(a.c_str() + start) - 37;
    direct = WithoutPadding(tiparm(cap.c_str(), 581)) == Direct(581);
  }
  bool Present() const { return !cap.empty(); }
  std::string Direct(int n) const { return prefix + std::to_string(n + offset) + suffix; }
  std::string operator()(int n) const {
    return direct ? Direct(n) : WithoutPadding(tiparm(cap.c_str(), n));
  }
};

// The cursor address (row, column), in the same two ways.
struct AddressForm {
  std::string cap, prefix, middle, suffix;
  int rowOffset = 0, colOffset = 0;
  bool direct = false;

  void Learn(const std::string& capability) {
    cap = capability;
    direct = false;
    if (cap.empty()) return;
    const std::string a = WithoutPadding(tiparm(cap.c_str(), 37, 58));
    const size_t s1 = a.find_first_of("0123456789");
    if (s1 == std::string::npos) return;
    const size_t e1 = a.find_first_not_of("0123456789", s1);
    if (e1 == std::string::npos) return;
    const size_t s2 = a.find_first_of("0123456789", e1);
    if (s2 == std::string::npos) return;
    size_t e2 = a.find_first_not_of("0123456789", s2);
    if (e2 == std::string::npos) e2 = a.size();
    prefix = a.substr(0, s1);
    middle = a.substr(e1, s2 - e1);
    suffix = a.substr(e2);
    rowOffset = std::atoi(a.c_str() + s1) - 37;
    colOffset = std::atoi(a.c_str() + s2) - 58;
    direct = WithoutPadding(tiparm(cap.c_str(), 3, 412)) == Direct(3, 412);
  }
  std::string Direct(int row, int col) const {
    return prefix + std::to_string(row + rowOffset) + middle + std::to_string(col + colOffset) +
           suffix;
  }
  std::string operator()(int row, int col) const {
    return direct ? Direct(row, col) : WithoutPadding(tiparm(cap.c_str(), row, col));
  }
};

// What the terminal database says the terminal does, read once when the full screen opens.
struct Capabilities {
  std::string enter, leave, clear, sgr0, bold, blink, reverse, hide, show, showBlock;
  std::string eraseLine, acsOn, acsOff, acsEnable, marginsOff, marginsOn, carriageReturn, left;
  std::array<std::string, 16> foreground, background;
  AddressForm address;
  NumberForm column, row, right, eraseChars;
  bool backColourErase = false, autoMargins = false, lateWrap = false;
  std::array<char, 128> acsMap{};  // VT100 line-drawing letter -> what this terminal sends
};

// The attributes a cell is drawn with, and what the terminal is set to now.
struct Pen {
  bool known = false;
  int fg = kOwnColour, bg = kOwnColour;
  bool bold = false, blink = false, reverse = false;
};

// How one byte shows: its text, whether in the line-drawing set, whether it is a blank.
struct Glyph {
  char text[4] = {' '};
  uint8_t length = 1;
  bool acs = false;
  bool blank = true;
};

struct CursesState {
  bool open = false;
  TerminalInfo info;
  Capabilities caps;
  std::array<Glyph, 256> glyphs{};
  std::array<Pen, 256> looks{};      // the pen each attribute asks for
  std::array<bool, 256> erasable{};  // a blank of this attribute may be erased
  std::array<bool, 256> hidden{};    // the character of this attribute does not show
  std::array<bool, 256> plain{};     // a blank of it looks as a cleared cell does
  int termRows = 25, termCols = 80;  // the terminal's size
  // What the terminal shows: character | attribute << 8 for each cell, valid when drawn.
  std::array<uint16_t, kCols * kMaxRows> shown{};
  bool shownValid = false;
  bool cleared = false;       // cleared since the last paint: every cell is a plain blank
  bool notice = false;        // the notice of a small terminal is up
  int drawnRows = 0;          // rows of the mode last drawn
  int cursorVisibility = -1;  // as last set
  int cursorCol = -1, cursorRow = -1;
  std::string out;  // what goes to the terminal at the end of the paint
  // The terminal's state as the bytes sent so far leave it; -1 where it is not known.
  int atRow = -1, atCol = -1;
  Pen pen;
  bool acsActive = false;
  int leftOut = -1;  // the row of the screen a window one row short leaves out, -1 for none
  std::array<uint8_t, kPcRows * 160> viewFrame{};  // the 25-row frame that view showed last
  // Cursor shapes, where the terminal sets them: the sequence with the shape's number, the one
  // that puts the shape back as the terminal had it, and the shape last set (-1 for none).
  std::string shapeSet, shapeReset;
  int shapeShown = -1;
  // The terminal is asked what its input modes and cursor shape were (asks), and what it said.
  bool asks = false;
  TerminalModes was;
  // A window smaller than the screen was asked for the size (sizeAsk); sizeBack asks for the
  // old one again, sent at the end only while the window has the size asked for.
  std::string sizeAsk, sizeBack;
  int askedRows = 0, askedCols = 0;
  bool sizeTaken = false;
  // What every end and a suspension send, and what a continuation sends to come back.
  std::string leaveFixed, enterFixed;
};
CursesState Curses;

// --- Attributes and colours --------------------------------------------------------------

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

// Sends only what differs between the terminal's pen and the one wanted. An attribute can only
// be switched off by the reset, after which the rest is set again.
void SetPen(const Pen& want) {
  Pen& pen = Curses.pen;
  if (SamePen(want, pen)) return;
  const Capabilities& caps = Curses.caps;
  SgrJoiner sgr(Curses.out);
  if (!pen.known || (pen.bold && !want.bold) || (pen.blink && !want.blink) ||
      (pen.reverse && !want.reverse)) {
    sgr.Add(caps.sgr0);
    pen = Pen{};
    pen.known = true;
    // The reset may leave the line-drawing set too (as xterm's does); from here it is
    // chosen again when the next glyph needs it.
    if (!caps.acsOff.empty() && caps.sgr0.find(caps.acsOff) != std::string::npos) {
      Curses.acsActive = false;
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
void BuildLooks() {
  for (int attr = 0; attr < 256; ++attr) {
    const CellStyle s = StyleOf(static_cast<uint8_t>(attr), Curses.info.palette);
    Pen p;
    p.known = true;
    p.bold = s.bold;
    p.blink = s.blink;
    p.reverse = s.reverse;
    if (Curses.info.palette != Palette::Mono) {
      p.fg = s.fg;
      p.bg = s.bg;
    }
    Curses.looks[attr] = p;
    Curses.hidden[attr] = s.hidden;
    Curses.erasable[attr] =
        !p.blink && !p.reverse && (Curses.caps.backColourErase || p.bg == kOwnColour);
    Curses.plain[attr] = !p.bold && !p.blink && !p.reverse && p.bg == kOwnColour;
  }
}

// --- Glyphs ------------------------------------------------------------------------------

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

// No control byte ever reaches the terminal: every byte has a glyph or a fall-back.
void BuildGlyphs() {
  for (int b = 0; b < 256; ++b) {
    Glyph g;
    const uint8_t byte = static_cast<uint8_t>(b);
    std::string text;
    if (Curses.info.utf8) {
      text = std::string(Cp437Glyph(byte));
    } else if (const char letter = AcsLetter(LineGlyphOf(byte)); letter != 0) {
      const char mapped = Curses.caps.acsMap[static_cast<unsigned char>(letter)];
      if (mapped != 0 && !Curses.caps.acsOn.empty()) {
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
    Curses.glyphs[b] = g;
  }
}

const Glyph& GlyphOf(uint16_t cell) {
  static const Glyph blank;
  return Curses.hidden[cell >> 8] ? blank : Curses.glyphs[cell & 0xFF];
}

// --- Writing cells -----------------------------------------------------------------------

void Send(const std::string& s) {
  Curses.out += s;
}

// The shortest way the terminal offers to move its cursor from where it is.
std::string MoveText(int row, int col) {
  if (Curses.atRow == row && Curses.atCol == col) return "";
  const Capabilities& caps = Curses.caps;
  std::string best = caps.address(row, col);
  auto consider = [&](std::string s) {
    if (s.size() < best.size()) best = std::move(s);
  };
  if (Curses.atRow == row && Curses.atCol >= 0) {
    const int from = Curses.atCol;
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
  } else if (Curses.atCol == col && Curses.atRow >= 0 && caps.row.Present()) {
    consider(caps.row(row));
  }
  return best;
}

void MoveTo(int row, int col) {
  if (Curses.atRow == row && Curses.atCol == col) return;
  Send(MoveText(row, col));
  Curses.atRow = row;
  Curses.atCol = col;
}

void SetLineDrawing(bool on) {
  if (on == Curses.acsActive) return;
  Send(on ? Curses.caps.acsOn : Curses.caps.acsOff);
  Curses.acsActive = on;
}

// Writes one glyph where the cursor is, and follows the cursor.
void PutGlyph(const Glyph& g) {
  if (!g.blank) SetLineDrawing(g.acs);
  Curses.out.append(g.text, g.length);
  if (++Curses.atCol >= Curses.termCols) Curses.atCol = -1;  // the pending wrap
}

// The bottom right cell: on a terminal that wraps at once, writing it would scroll the screen,
// so it is written with the margins off, or not at all.
void PutLastCell(const Glyph& g) {
  const Capabilities& caps = Curses.caps;
  if (!caps.autoMargins || caps.lateWrap) {
    PutGlyph(g);
  } else if (!caps.marginsOff.empty() && !caps.marginsOn.empty()) {
    Send(caps.marginsOff);
    PutGlyph(g);
    Send(caps.marginsOn);
  } else {
    return;
  }
  Curses.atRow = Curses.atCol = -1;
}

// Draws the cells of one row that differ from what the terminal shows: blanks erased where an
// erase is shorter, short stretches of unchanged cells written over when that is shorter than
// moving past them. Runs of one glyph are written out in full: the repeat some entries name
// (rep) is not there on every terminal that uses them (tmux under TERM=xterm-256color shows
// nothing for it, and libvterm wraps early after one that ends next to the last column).
void DrawRow(int row, const uint16_t* cells, const bool* changed) {
  const Capabilities& caps = Curses.caps;
  const bool lastRow = row == Curses.termRows - 1;
  const int edge = Curses.termCols - 1;  // the terminal's last column
  int col = 0;
  while (col < kCols) {
    if (!changed[col]) {
      ++col;
      continue;
    }
    // Unchanged cells between the cursor and here, in the pen as it is: written again when
    // that is shorter than a move.
    if (Curses.atRow == row && Curses.atCol >= 0 && Curses.atCol < col && col - Curses.atCol <= 8) {
      size_t bytes = 0;
      bool fits = true;
      for (int c = Curses.atCol; c < col && fits; ++c) {
        const Glyph& g = GlyphOf(cells[c]);
        fits = SamePen(Curses.looks[cells[c] >> 8], Curses.pen) &&
               (g.blank || g.acs == Curses.acsActive);
        bytes += g.length;
      }
      if (fits && bytes <= MoveText(row, col).size()) {
        for (int c = Curses.atCol; c < col; ++c) PutGlyph(GlyphOf(cells[c]));
      }
    }
    const uint16_t cell = cells[col];
    const uint8_t attr = static_cast<uint8_t>(cell >> 8);
    const Glyph& glyph = GlyphOf(cell);
    const Pen& look = Curses.looks[attr];
    if (lastRow && col == edge) {
      MoveTo(row, col);
      SetPen(look);
      PutLastCell(glyph);
      ++col;
      continue;
    }
    if (glyph.blank && Curses.erasable[attr]) {
      // The blanks of one look from here, up to the last of them that changed.
      int end = col, last = col;
      while (end < kCols && GlyphOf(cells[end]).blank && (cells[end] >> 8) == attr) {
        if (changed[end]) last = end;
        ++end;
      }
      const int count = last - col + 1;
      const bool toEdge = end == kCols && kCols == Curses.termCols;
      MoveTo(row, col);
      SetPen(look);
      if (toEdge && !caps.eraseLine.empty() && caps.eraseLine.size() < static_cast<size_t>(count)) {
        Send(caps.eraseLine);
        col = kCols;
        continue;
      }
      if (caps.eraseChars.Present() && last < edge) {
        // The erase leaves the cursor where it was: what follows may need a move.
        const std::string erase = caps.eraseChars(count);
        const bool nextAtEnd = last + 1 < kCols && changed[last + 1];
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

void SetCursor(int visibility) {
  if (visibility == Curses.cursorVisibility) return;
  const Capabilities& caps = Curses.caps;
  Send(visibility == 0                              ? caps.hide
       : visibility == 2 && !caps.showBlock.empty() ? caps.showBlock
                                                    : caps.show);
  Curses.cursorVisibility = visibility;
}

void Flush() {
  if (Curses.out.empty()) return;
  WriteAll(TtyFd(), Curses.out);
  Curses.out.clear();
}

// The whole terminal blank in its own colours, the pen reset.
void ClearTerminal() {
  Curses.pen = Pen{};
  SetPen(Pen{true});
  SetLineDrawing(false);
  Send(Curses.caps.clear);
  Curses.atRow = Curses.atCol = -1;
  Curses.cleared = true;
}

// After a suspension or a resize, nothing of what the terminal shows or is set to is known.
void ForgetTerminal() {
  Curses.shownValid = false;
  Curses.pen = Pen{};
  Curses.acsActive = true;
  Curses.atRow = Curses.atCol = -1;
}

// The notice names the smallest window that shows the screen: one row short of the 25-row
// screen shows it without a row that carries no text, unless the window has that size already
// and every row carries text.
void ShowNotice(int rows) {
  ClearTerminal();
  const bool oneShortWorks =
      rows == kPcRows && (Curses.termRows < kPcRows - 1 || Curses.termCols < kCols);
  const int needRows = oneShortWorks ? kPcRows - 1 : rows;
  const std::string text = SmallTerminalNotice(needRows, Curses.termRows, Curses.termCols);
  int row = 0;
  size_t start = 0;
  while (start < text.size() && row < Curses.termRows) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    Send(Curses.caps.address(row++, 0));
    Send(text.substr(start, end - start));
    start = end + 1;
  }
  Curses.atRow = Curses.atCol = -1;
  SetCursor(0);
  Flush();
  Curses.notice = true;
  Curses.shownValid = false;
}

void ReadCapabilities() {
  Capabilities& c = Curses.caps;
  c.enter = Capability("smcup");
  c.leave = Capability("rmcup");
  c.clear = Capability("clear");
  c.sgr0 = Capability("sgr0");
  c.bold = Capability("bold");
  c.blink = Capability("blink");
  c.reverse = Capability("rev");
  c.hide = Capability("civis");
  c.show = Capability("cnorm");
  c.showBlock = Capability("cvvis");
  c.eraseLine = Capability("el");
  c.acsOn = Capability("smacs");
  c.acsOff = Capability("rmacs");
  c.acsEnable = Capability("enacs");
  c.marginsOff = Capability("rmam");
  c.marginsOn = Capability("smam");
  c.carriageReturn = Capability("cr");
  c.left = Capability("cub1");
  c.address.Learn(Capability("cup"));
  c.column.Learn(Capability("hpa"));
  c.row.Learn(Capability("vpa"));
  c.right.Learn(Capability("cuf"));
  c.backColourErase = Flag("bce");
  c.autoMargins = Flag("am");
  c.lateWrap = Flag("xenl");
  // The erase of characters is used where it paints the background (or where it is the
  // terminal's own); with one number, filled in the same way.
  c.eraseChars.Learn(Capability("ech"));
  const std::string af = Capability("setaf"), ab = Capability("setab");
  for (int i = 0; i < 16; ++i) {
    // Slot i of the terminal's palette, or the PC colour it stands for.
    const uint32_t rgb = kPcColours[static_cast<size_t>(AnsiColour(i))];
    const ColourValues values = Curses.info.colourValues;
    const int entry = values == ColourValues::Cube ? NearestCubeEntry(rgb) : i;
    c.foreground[i] = af.empty() ? "" : WithoutPadding(tiparm(af.c_str(), entry));
    c.background[i] = ab.empty() ? "" : WithoutPadding(tiparm(ab.c_str(), entry));
    if (values == ColourValues::Exact && !af.empty() && !ab.empty()) {
      c.foreground[i] = "\x1b[" + ExactColourParams(rgb, true) + "m";
      c.background[i] = "\x1b[" + ExactColourParams(rgb, false) + "m";
    }
  }
  c.acsMap.fill(0);
  const std::string acsc = Capability("acsc");
  for (size_t i = 0; i + 1 < acsc.size(); i += 2) {
    const auto letter = static_cast<unsigned char>(acsc[i]);
    if (letter < c.acsMap.size()) c.acsMap[letter] = acsc[i + 1];
  }
}

// The texts of the ends and of a continuation. While the window has the size it was asked
// for, an end gives the old size back and a continuation asks again; a size the user chose
// is left alone.
void SetScreenTexts() {
  TtySetScreenTexts(Curses.leaveFixed + (Curses.sizeTaken ? Curses.sizeBack : ""),
                    Curses.enterFixed + (Curses.sizeTaken ? Curses.sizeAsk : ""));
}

// The modes set while the full screen is open: the keys', and the reports' where the terminal
// reports the mouse.
std::string ModesOnText() {
  return ModesOn(ModeGroup::Keys, Capability) +
         (Curses.info.mouse ? ModesOn(ModeGroup::Reports, Capability) : "");
}

// What every end (and a suspension) sends: the mouse and focus reports stopped, the keys' modes
// as the terminal had them, plain colours, the cursor shown, the shell's screen back, and the
// cursor's shape as the terminal had it (as it starts, where it did not say). The shape comes
// last: the normal cursor's string may stop its blinking (xterm's ends CSI ? 12 l), and some
// terminals keep the shape with the cursor saved by the switch of screens.
void BuildLeaveText() {
  const Capabilities& caps = Curses.caps;
  const int shape = Curses.was.cursorShape >= 0 ? Curses.was.cursorShape : kShapeOwn;
  Curses.shapeReset =
      Curses.shapeSet.empty() ? "" : WithoutPadding(tiparm(Curses.shapeSet.c_str(), shape));
  Curses.leaveFixed =
      "\x18" +
      (Curses.info.mouse ? ModesBack(ModeGroup::Reports, Curses.was, Capability) : std::string()) +
      ModesBack(ModeGroup::Keys, Curses.was, Capability) + caps.acsOff + caps.sgr0 + caps.show +
      caps.leave + Curses.shapeReset;
}

// Terminals that report the mouse the xterm way read xterm's questions and answer those they
// know. The Linux console takes a question's intermediate byte for its end and would print
// the rest.
bool AnswersQueries() {
  const char* type = std::getenv("TERM");
  return Curses.info.mouse && type != nullptr && std::strncmp(type, "linux", 5) != 0;
}

// xterm itself takes a request for its window's size; a multiplexer in between (tmux, screen)
// or another type of terminal does not, and keeps its size anyway.
bool TakesSizeRequests() {
  const char* type = std::getenv("TERM");
  if (type == nullptr || std::strncmp(type, "xterm", 5) != 0) return false;
  for (const char* inside : {"TMUX", "STY"}) {
    const char* value = std::getenv(inside);
    if (value != nullptr && *value != '\0') return false;
  }
  return true;
}

// A window too small for the 25-row screen is asked to grow to it, and given a moment to do so;
// a window that grows later is drawn again when it does.
void AskForScreenSize(int& rows, int& cols) {
  Curses.sizeAsk.clear();
  Curses.sizeTaken = false;
  if (rows <= 0 || (rows >= kPcRows && cols >= kCols) || !TakesSizeRequests()) return;
  Curses.askedRows = rows > kPcRows ? rows : kPcRows;
  Curses.askedCols = cols > kCols ? cols : kCols;
  Curses.sizeAsk =
      "\x1b[8;" + std::to_string(Curses.askedRows) + ";" + std::to_string(Curses.askedCols) + "t";
  Curses.sizeBack = "\x1b[8;" + std::to_string(rows) + ";" + std::to_string(cols) + "t";
  WriteAll(TtyFd(), Curses.sizeAsk);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kResizeWaitMs);
  for (;;) {
    int nowRows = 0, nowCols = 0;
    if (TtySize(nowRows, nowCols) && (nowRows != rows || nowCols != cols)) {
      rows = nowRows;
      cols = nowCols;
      Curses.sizeTaken = rows == Curses.askedRows && cols == Curses.askedCols;
      return;
    }
    const auto left =
        std::chrono::ceil<std::chrono::milliseconds>(until - std::chrono::steady_clock::now())
            .count();
    if (left <= 0) return;
    pollfd wake = {TtyWakeFd(), POLLIN, 0};
    if (poll(&wake, TtyWakeFd() >= 0 ? 1 : 0, static_cast<int>(left)) > 0) TtyClearWake();
  }
}

}  // namespace

std::string SmallTerminalNotice(int needRows, int rows, int cols) {
  const std::string words = "The terminal is " + std::to_string(cols) + " x " +
                            std::to_string(rows) + "; the program needs at least " +
                            std::to_string(kCols) + " x " + std::to_string(needRows) +
                            ". Please enlarge it.";
  // Broken into lines at blanks to fit the width.
  const size_t width = cols > 0 ? static_cast<size_t>(cols) : 1;
  std::string out, line;
  size_t pos = 0;
  while (pos < words.size()) {
    size_t end = words.find(' ', pos);
    if (end == std::string::npos) end = words.size();
    std::string word = words.substr(pos, end - pos);
    pos = end + 1;
    while (!word.empty()) {
      if (!line.empty() && line.size() + 1 + word.size() > width) {
        out += line + '\n';
        line.clear();
      }
      const size_t room = width - (line.empty() ? 0 : line.size() + 1);
      if (!line.empty()) line += ' ';
      line += word.substr(0, room);
      word.erase(0, room);
    }
  }
  if (!line.empty()) out += line;
  return out;
}

bool ScreenOpen(const TerminalInfo& info) {
  if (Curses.open) return true;
  if (!info.present || !info.known) return false;
  // The entry the probe read is still loaded; read again only when it is not.
  if (cur_term == nullptr) {
    int error = 0;
    const char* type = std::getenv("TERM");
    if (type == nullptr || setupterm(type, TtyFd(), &error) != 0) return false;
  }
  Curses.info = info;
  ReadCapabilities();
  if (Curses.caps.address.cap.empty()) return false;
  if (Curses.caps.foreground[0].empty() || Curses.caps.background[0].empty()) {
    Curses.info.palette = Palette::Mono;
  }
  BuildLooks();
  BuildGlyphs();
  TtyInstallSignals();
  TtyEnterRaw();
  Curses.termRows = info.rows;
  Curses.termCols = info.cols;
  TtySize(Curses.termRows, Curses.termCols);

  // What every end (and a suspension) sends, and what a continuation sends to come back: the
  // questions again (the shell may have changed the modes meanwhile), then the full screen.
  // The questions go out before anything is set, and the first frame follows them at once:
  // the replies are read as they come.
  const Capabilities& caps = Curses.caps;
  Curses.shapeSet = Capability("Ss");
  if (Capability("Se").empty()) Curses.shapeSet.clear();
  Curses.shapeShown = -1;
  Curses.was = TerminalModes{};
  Curses.asks = AnswersQueries();
  const std::string queries =
      Curses.asks ? ModeQueries(Curses.info.mouse, !Curses.shapeSet.empty()) : "";
  BuildLeaveText();
  Curses.enterFixed = queries + caps.enter + ModesOnText();
  AskForScreenSize(Curses.termRows, Curses.termCols);
  SetScreenTexts();

  Curses.open = true;
  Curses.out.clear();
  Curses.leftOut = -1;
  Send(queries);
  Send(caps.enter);
  Send(caps.acsEnable);
  ForgetTerminal();
  ClearTerminal();
  Send(ModesOnText());
  Flush();
  Curses.shownValid = false;
  Curses.notice = false;
  Curses.cursorVisibility = -1;
  return true;
}

bool ScreenIsOpen() {
  return Curses.open;
}

bool ScreenShowsNotice() {
  return Curses.open && Curses.notice;
}

bool ScreenAsksModes() {
  return Curses.open && Curses.asks;
}

void ScreenModesWere(const TerminalModes& was) {
  if (!Curses.open) return;
  Curses.was = was;
  BuildLeaveText();
  SetScreenTexts();
}

void ScreenPaint(const ScreenFrame& f) {
  if (!Curses.open) return;
  const int rows = f.rows < kMaxRows ? f.rows : kMaxRows;
  // The hardware cursor: hidden by a start line above the end line (or bit 5 of the start).
  const bool hidden = (f.shapeStart & 0x20) != 0 || f.shapeStart > f.shapeEnd || f.cursorCol < 0 ||
                      f.cursorCol >= kCols || f.cursorRow < 0 || f.cursorRow >= rows;
  const bool block = f.shapeEnd - f.shapeStart >= 3;
  // A window one row short of the 25-row screen shows it without a row that carries no text.
  const bool oneShort =
      rows == kPcRows && Curses.termRows == kPcRows - 1 && Curses.termCols >= kCols;
  const int kept =
      oneShort && ViewMostlyRedrawn(f.video, Curses.viewFrame.data()) ? -1 : Curses.leftOut;
  const int leftOut = oneShort ? ViewRowToLeaveOut(f.video, hidden ? -1 : f.cursorRow, kept) : -1;
  if (oneShort) std::memcpy(Curses.viewFrame.data(), f.video, Curses.viewFrame.size());
  if (Curses.termCols < kCols || (Curses.termRows < rows && leftOut < 0)) {
    if (!Curses.notice || rows != Curses.drawnRows) ShowNotice(rows);
    Curses.drawnRows = rows;
    Curses.leftOut = -1;
    return;
  }
  if (Curses.notice || rows != Curses.drawnRows) {
    if (Curses.notice || !Curses.cleared) ClearTerminal();  // cleared already at the start
    Curses.shownValid = false;
    Curses.notice = false;
  }
  // What the terminal shows is kept by its own rows, so when another row is left out the rows
  // between the two move up or down by one and only the cells that differ are written.
  Curses.leftOut = leftOut;
  Curses.drawnRows = rows;

  // Where the terminal sets cursor shapes, the block and the underline are two shapes of one
  // cursor; elsewhere the large one is the terminal's very visible cursor.
  const bool shapes = !Curses.shapeSet.empty();
  const int visibility = hidden ? 0 : (block && !shapes ? 2 : 1);
  const int shape = hidden || !shapes ? -1 : (block ? kShapeBlock : kShapeUnderline);
  if (visibility == 0) SetCursor(0);

  std::array<uint16_t, kCols> cells{};
  std::array<bool, kCols> changed{};
  for (int row = 0; row < rows; ++row) {
    if (row == leftOut) continue;
    const int at = ViewRowOfScreenRow(row, leftOut);
    bool any = false;
    for (int col = 0; col < kCols; ++col) {
      const uint8_t ch = f.video[row * 160 + col * 2];
      const uint8_t attr = f.video[row * 160 + col * 2 + 1];
      const uint16_t cell = static_cast<uint16_t>(ch | attr << 8);
      uint16_t& shown = Curses.shown[at * kCols + col];
      cells[col] = cell;
      // After a clear, a plain blank is there already.
      changed[col] = Curses.shownValid
                         ? shown != cell
                         : !Curses.cleared || !GlyphOf(cell).blank || !Curses.plain[attr];
      any = any || changed[col];
      shown = cell;
    }
    if (any) DrawRow(at, cells.data(), changed.data());
  }
  Curses.shownValid = true;
  Curses.cleared = false;

  if (!hidden) {
    const int cursorRow = ViewRowOfScreenRow(f.cursorRow, leftOut);
    MoveTo(cursorRow, f.cursorCol);
    Curses.cursorCol = f.cursorCol;
    Curses.cursorRow = cursorRow;
    SetCursor(visibility);
  }
  if (shape >= 0 && shape != Curses.shapeShown) {
    Send(tiparm(Curses.shapeSet.c_str(), shape));
    Curses.shapeShown = shape;
  }
  Flush();
}

int ScreenRowOfTerminalRow(int row) {
  return Curses.open ? ScreenRowOfViewRow(row, Curses.leftOut) : row;
}

void ScreenInvalidate() {
  if (!Curses.open) return;
  ClearTerminal();
  Curses.shownValid = false;
}

void ScreenResized() {
  if (!Curses.open) return;
  TtySize(Curses.termRows, Curses.termCols);
  ForgetTerminal();
  ClearTerminal();
  Curses.notice = false;
  Curses.drawnRows = 0;
  Curses.leftOut = -1;
  // The size asked for came late, or the user chose another: the old one is given back only
  // while the window keeps the size asked for.
  if (!Curses.sizeAsk.empty()) {
    const bool taken = Curses.termRows == Curses.askedRows && Curses.termCols == Curses.askedCols;
    if (taken != Curses.sizeTaken) {
      Curses.sizeTaken = taken;
      SetScreenTexts();
    }
  }
}

void ScreenContinued() {
  if (!Curses.open) return;
  ForgetTerminal();
  ClearTerminal();
  // The continuation showed the cursor again behind our back.
  Curses.cursorVisibility = -1;
  Curses.drawnRows = 0;
  Curses.shapeShown = -1;  // the terminal's own cursor came back with the shell
}

void ScreenBell() {
  if (!Curses.open) return;
  const std::string ring = Capability("bel");
  WriteAll(TtyFd(), ring.empty() ? "\a" : ring);
}

void ScreenStopMouse() {
  if (!Curses.open || !Curses.info.mouse) return;
  WriteAll(TtyFd(), ModesBack(ModeGroup::Reports, Curses.was, Capability));
  Curses.info.mouse = false;
}

void ScreenClose() {
  if (!Curses.open) return;
  ScreenStopMouse();
  TtySetScreenTexts("", "");
  const Capabilities& caps = Curses.caps;
  SetLineDrawing(false);
  Send(ModesBack(ModeGroup::Keys, Curses.was, Capability));
  Send(caps.sgr0);
  Send(caps.show);
  Send(caps.leave);
  Send(Curses.shapeReset);
  if (Curses.sizeTaken) Send(Curses.sizeBack);
  Flush();
  Curses.open = false;
  Curses.leftOut = -1;
  Curses.sizeAsk.clear();
  Curses.sizeTaken = false;
}

}  // namespace pc::terminal
