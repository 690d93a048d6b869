// The full screen on curses: cells copied from video memory when they change, colours as
// colour pairs, glyphs in UTF-8 or the terminal's line drawing, the cursor's place and shape.
#define NCURSES_WIDECHAR 1
#include "platform/terminal/curses_screen.h"

#include <curses.h>
#include <poll.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <vector>

#include "platform/cp437.h"
#include "platform/terminal/glyphs.h"
#include "platform/terminal/row_view.h"
#include "platform/terminal/tty.h"

namespace pc::terminal {

namespace {

constexpr int kCols = 80;
constexpr int kMaxRows = 50;
// xterm's mouse reporting: every motion, in the SGR form that has no limit on the column.
constexpr const char* kMouseOn = "\x1b[?1003h\x1b[?1006h";
constexpr const char* kMouseOff = "\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000l";
// Meta and Alt with a key send Esc before it, as the key decoder reads Alt-letters, rather than
// the key's code with the eighth bit set (stock xterm's way).
constexpr const char* kAltKeysOn = "\x1b[?1036h\x1b[?1039h";
constexpr const char* kAltKeysOff = "\x1b[?1036l\x1b[?1039l";
// The PC screen's row count, and the view that leaves out one row of it in a window one short.
constexpr int kPcRows = 25;
// How long the start waits for the window to take the size it was asked for.
constexpr int kResizeWaitMs = 100;
// Cursor shapes of DECSCUSR: steady, as the terminal's normal cursor is.
constexpr int kShapeBlock = 2;
constexpr int kShapeUnderline = 4;

struct CursesState {
  SCREEN* screen = nullptr;
  FILE* file = nullptr;
  TerminalInfo info;
  // What the terminal shows: character | attribute << 8 for each cell, valid when drawn.
  std::array<uint16_t, kCols * kMaxRows> shown{};
  bool shownValid = false;
  bool notice = false;        // the notice of a small terminal is up
  int drawnRows = 0;          // rows of the mode last drawn
  int cursorVisibility = -1;  // as last set with curs_set
  int cursorCol = -1, cursorRow = -1;
  int leftOut = -1;  // the row of the screen a window one row short leaves out, -1 for none
  // Cursor shapes, where the terminal sets them: the sequence with the shape's number, the one
  // that puts the terminal's own cursor back, and the shape last set (-1 for none).
  std::string shapeSet, shapeReset;
  int shapeShown = -1;
  // A window smaller than the screen was asked for the size (sizeAsk); sizeBack asks for the
  // old one again, sent at the end only while the window has the size asked for.
  std::string sizeAsk, sizeBack;
  int askedRows = 0, askedCols = 0;
  bool sizeTaken = false;
  // What every end and a suspension send, and what a continuation sends to come back.
  std::string leaveFixed, enterFixed;
};
CursesState Curses;

std::string Capability(const char* name) {
  const char* s = tigetstr(name);
  if (s == nullptr || s == reinterpret_cast<char*>(-1)) return "";
  return s;
}

// Colour pairs. With 16 colours pair 0 stays the terminal's own colours for what lies outside
// the 80 columns; with 8 colours (64 pairs) light grey on black is pair 0. A 16-colour
// terminal has 256 pairs, one short of white on white; that is a hidden character, drawn as
// a blank, whose foreground does not show, so it takes black on white.
short PairOf(const CellStyle& s) {
  switch (Curses.info.palette) {
    case Palette::Colour16: {
      const int pair = 1 + s.fg + 16 * s.bg;
      return static_cast<short>(pair < COLOR_PAIRS ? pair : 1 + 16 * s.bg);
    }
    case Palette::Colour8:
      return static_cast<short>((s.fg + 8 * s.bg) ^ 7);
    case Palette::Mono:
      break;
  }
  return 0;
}

void InitPairs() {
  if (Curses.info.palette == Palette::Mono || !has_colors() || start_color() != OK) {
    Curses.info.palette = Palette::Mono;
    return;
  }
  if (Curses.info.palette == Palette::Colour16) {
    use_default_colors();
    for (int bg = 0; bg < 16; ++bg)
      for (int fg = 0; fg < 16; ++fg) {
        const int pair = 1 + fg + 16 * bg;
        if (pair < COLOR_PAIRS) init_pair(static_cast<short>(pair), fg, bg);
      }
  } else {
    assume_default_colors(COLOR_WHITE, COLOR_BLACK);
    for (int bg = 0; bg < 8; ++bg)
      for (int fg = 0; fg < 8; ++fg) {
        const short pair = static_cast<short>((fg + 8 * bg) ^ 7);
        if (pair != 0) init_pair(pair, fg, bg);
      }
  }
}

const cchar_t* LineDrawing(LineGlyph g) {
  switch (g) {
    case LineGlyph::Horizontal:
      return WACS_HLINE;
    case LineGlyph::Vertical:
      return WACS_VLINE;
    case LineGlyph::TopLeft:
      return WACS_ULCORNER;
    case LineGlyph::TopRight:
      return WACS_URCORNER;
    case LineGlyph::BottomLeft:
      return WACS_LLCORNER;
    case LineGlyph::BottomRight:
      return WACS_LRCORNER;
    case LineGlyph::TeeRight:
      return WACS_LTEE;
    case LineGlyph::TeeLeft:
      return WACS_RTEE;
    case LineGlyph::TeeDown:
      return WACS_TTEE;
    case LineGlyph::TeeUp:
      return WACS_BTEE;
    case LineGlyph::Cross:
      return WACS_PLUS;
    case LineGlyph::Shade:
      return WACS_CKBOARD;
    case LineGlyph::Block:
      return WACS_BLOCK;
    case LineGlyph::None:
      break;
  }
  return nullptr;
}

void PutCell(int row, int col, uint8_t ch, uint8_t attr) {
  const CellStyle style = StyleOf(attr, Curses.info.palette);
  attr_t a = A_NORMAL;
  if (style.bold) a |= A_BOLD;
  if (style.blink) a |= A_BLINK;
  if (style.reverse) a |= A_REVERSE;
  const short pair = PairOf(style);
  // No control byte ever reaches the terminal: every byte has a glyph or a fall-back.
  if (style.hidden) ch = ' ';
  wchar_t text[CCHARW_MAX] = {};
  cchar_t cell{};
  if (Curses.info.utf8) {
    text[0] = static_cast<wchar_t>(Cp437CodePoint(ch));
  } else if (const cchar_t* line = LineDrawing(LineGlyphOf(ch))) {
    attr_t lineAttr = 0;
    short unusedPair = 0;
    getcchar(line, text, &lineAttr, &unusedPair, nullptr);
    a |= lineAttr & A_ALTCHARSET;
  } else {
    text[0] = static_cast<wchar_t>(AsciiOf(ch));
  }
  setcchar(&cell, text, a, pair, nullptr);
  mvadd_wch(row, col, &cell);  // the bottom right cell reports an error but is drawn
}

void SetCursor(int visibility) {
  if (visibility == Curses.cursorVisibility) return;
  curs_set(visibility);
  Curses.cursorVisibility = visibility;
}

void ShowNotice(int needRows) {
  erase();
  const std::string text = SmallTerminalNotice(needRows, LINES, COLS);
  int row = 0;
  size_t start = 0;
  while (start < text.size() && row < LINES) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    mvaddnstr(row++, 0, text.c_str() + start, static_cast<int>(end - start));
    start = end + 1;
  }
  SetCursor(0);
  refresh();
  Curses.notice = true;
  Curses.shownValid = false;
}

// The texts of the ends and of a continuation. While the window has the size it was asked
// for, an end gives the old size back and a continuation asks again; a size the user chose
// is left alone.
void SetScreenTexts() {
  TtySetScreenTexts(Curses.leaveFixed + (Curses.sizeTaken ? Curses.sizeBack : ""),
                    Curses.enterFixed + (Curses.sizeTaken ? Curses.sizeAsk : ""));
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
      resizeterm(rows, cols);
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
                            std::to_string(rows) + "; the program needs " + std::to_string(kCols) +
                            " x " + std::to_string(needRows) + ". Please enlarge it.";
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
  if (Curses.screen != nullptr) return true;
  if (!info.present || !info.known) return false;
  const int fd = dup(TtyFd());
  if (fd < 0) return false;
  Curses.file = fdopen(fd, "r+");
  if (Curses.file == nullptr) {
    close(fd);
    return false;
  }
  Curses.info = info;
  // Our handlers first: curses then leaves the signals alone (it would otherwise ignore
  // SIGTSTP while it draws, and a Ctrl-Z typed then would be lost).
  TtyInstallSignals();
  Curses.screen = newterm(std::getenv("TERM"), Curses.file, Curses.file);
  if (Curses.screen == nullptr) {
    std::fclose(Curses.file);
    Curses.file = nullptr;
    return false;
  }
  set_term(Curses.screen);
  TtyEnterRaw();
  nonl();
  def_prog_mode();
  // Input is read by the back-end itself; curses must not hold output back when keys wait.
  typeahead(-1);
  intrflush(stdscr, FALSE);
  scrollok(stdscr, FALSE);
  leaveok(stdscr, FALSE);
  InitPairs();
  int rows = 0, cols = 0;
  if (TtySize(rows, cols) && (rows != LINES || cols != COLS)) resizeterm(rows, cols);

  // What every end (and a suspension) sends: the mouse off, Alt keys in the terminal's own
  // way again, the terminal's own cursor shape, plain colours, the cursor shown, the shell's screen
  // back, the old window size; and what a continuation sends to come back.
  Curses.shapeSet = Capability("Ss");
  Curses.shapeReset = Curses.shapeSet.empty() ? "" : Capability("Se");
  if (Curses.shapeReset.empty()) Curses.shapeSet.clear();
  Curses.shapeShown = -1;
  const std::string mouseOff = Curses.info.mouse ? kMouseOff : "";
  const std::string mouseOn = Curses.info.mouse ? kMouseOn : "";
  Curses.leaveFixed = std::string("\x18") + mouseOff + kAltKeysOff + Curses.shapeReset +
                      Capability("sgr0") + Capability("cnorm") + Capability("rmcup");
  Curses.enterFixed = Capability("smcup") + mouseOn + kAltKeysOn;
  AskForScreenSize(rows, cols);
  SetScreenTexts();

  erase();
  refresh();
  WriteAll(TtyFd(), std::string(Curses.info.mouse ? kMouseOn : "") + kAltKeysOn);
  Curses.shownValid = false;
  Curses.notice = false;
  Curses.cursorVisibility = -1;
  return true;
}

bool ScreenIsOpen() {
  return Curses.screen != nullptr;
}

void ScreenPaint(const ScreenFrame& f) {
  if (Curses.screen == nullptr) return;
  const int rows = f.rows < kMaxRows ? f.rows : kMaxRows;
  // The hardware cursor: hidden by a start line above the end line (or bit 5 of the start).
  const bool hidden = (f.shapeStart & 0x20) != 0 || f.shapeStart > f.shapeEnd || f.cursorCol < 0 ||
                      f.cursorCol >= kCols || f.cursorRow < 0 || f.cursorRow >= rows;
  const bool block = f.shapeEnd - f.shapeStart >= 3;
  // A window one row short of the 25-row screen shows it without a row that carries no text.
  const bool oneShort = rows == kPcRows && LINES == kPcRows - 1 && COLS >= kCols;
  const int leftOut =
      oneShort ? ViewRowToLeaveOut(f.video, hidden ? -1 : f.cursorRow, Curses.leftOut) : -1;
  if (COLS < kCols || (LINES < rows && leftOut < 0)) {
    if (!Curses.notice || rows != Curses.drawnRows) ShowNotice(rows);
    Curses.drawnRows = rows;
    Curses.leftOut = -1;
    return;
  }
  bool changed = false;
  if (Curses.notice || rows != Curses.drawnRows) {
    erase();
    Curses.shownValid = false;
    Curses.notice = false;
    changed = true;
  }
  if (leftOut != Curses.leftOut) {
    // The rows below the one left out move; the cells that change are drawn anew.
    Curses.shownValid = false;
    Curses.leftOut = leftOut;
    changed = true;
  }
  Curses.drawnRows = rows;
  for (int row = 0; row < rows; ++row) {
    if (row == leftOut) continue;
    const int at = ViewRowOfScreenRow(row, leftOut);
    for (int col = 0; col < kCols; ++col) {
      const uint8_t ch = f.video[row * 160 + col * 2];
      const uint8_t attr = f.video[row * 160 + col * 2 + 1];
      const uint16_t cell = static_cast<uint16_t>(ch | attr << 8);
      uint16_t& shown = Curses.shown[at * kCols + col];
      if (Curses.shownValid && shown == cell) continue;
      shown = cell;
      PutCell(at, col, ch, attr);
      changed = true;
    }
  }
  Curses.shownValid = true;

  // Where the terminal sets cursor shapes, the block and the underline are two shapes of one
  // cursor; elsewhere the large one is the terminal's very visible cursor.
  const bool shapes = !Curses.shapeSet.empty();
  const int visibility = hidden ? 0 : (block && !shapes ? 2 : 1);
  const int shape = hidden || !shapes ? -1 : (block ? kShapeBlock : kShapeUnderline);
  const int cursorRow = ViewRowOfScreenRow(f.cursorRow, leftOut);
  if (visibility != Curses.cursorVisibility) changed = true;
  if (!hidden && (f.cursorCol != Curses.cursorCol || cursorRow != Curses.cursorRow)) {
    changed = true;
  }
  if (changed) {
    if (!hidden) {
      move(cursorRow, f.cursorCol);
      Curses.cursorCol = f.cursorCol;
      Curses.cursorRow = cursorRow;
    }
    wnoutrefresh(stdscr);
    SetCursor(visibility);
    doupdate();
  }
  if (shape >= 0 && shape != Curses.shapeShown) {
    WriteAll(TtyFd(), tiparm(Curses.shapeSet.c_str(), shape));
    Curses.shapeShown = shape;
  }
}

int ScreenRowOfTerminalRow(int row) {
  return Curses.screen == nullptr ? row : ScreenRowOfViewRow(row, Curses.leftOut);
}

void ScreenInvalidate() {
  if (Curses.screen == nullptr) return;
  erase();
  Curses.shownValid = false;
}

void ScreenResized() {
  if (Curses.screen == nullptr) return;
  int rows = 0, cols = 0;
  if (TtySize(rows, cols)) resizeterm(rows, cols);
  erase();
  clearok(curscr, TRUE);
  Curses.shownValid = false;
  Curses.notice = false;
  Curses.drawnRows = 0;
  Curses.leftOut = -1;
  // The size asked for came late, or the user chose another: the old one is given back only
  // while the window keeps the size asked for.
  if (!Curses.sizeAsk.empty()) {
    const bool taken = rows == Curses.askedRows && cols == Curses.askedCols;
    if (taken != Curses.sizeTaken) {
      Curses.sizeTaken = taken;
      SetScreenTexts();
    }
  }
}

void ScreenContinued() {
  if (Curses.screen == nullptr) return;
  clearok(curscr, TRUE);
  Curses.shownValid = false;
  // The continuation showed the cursor again behind curses' back.
  const int visibility = Curses.cursorVisibility;
  Curses.cursorVisibility = -1;
  curs_set(visibility == 1 ? 2 : 1);
  if (visibility >= 0) SetCursor(visibility);
  Curses.drawnRows = 0;
  Curses.shapeShown = -1;  // the terminal's own cursor came back with the shell
}

void ScreenBell() {
  if (Curses.screen != nullptr) beep();
}

void ScreenStopMouse() {
  if (Curses.screen == nullptr || !Curses.info.mouse) return;
  WriteAll(TtyFd(), kMouseOff);
  Curses.info.mouse = false;
}

void ScreenClose() {
  if (Curses.screen == nullptr) return;
  ScreenStopMouse();
  WriteAll(TtyFd(), kAltKeysOff + Curses.shapeReset);
  TtySetScreenTexts("", "");
  endwin();
  if (Curses.sizeTaken) WriteAll(TtyFd(), Curses.sizeBack);
  delscreen(Curses.screen);
  Curses.screen = nullptr;
  std::fclose(Curses.file);
  Curses.file = nullptr;
  Curses.leftOut = -1;
  Curses.sizeAsk.clear();
  Curses.sizeTaken = false;
}

}  // namespace pc::terminal
