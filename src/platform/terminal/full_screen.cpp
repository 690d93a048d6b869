// The full screen's life: opening it on the terminal database's entry, each paint of the cells
// that changed, the notice of a small window, suspension and continuation, resizes, the ask for
// a window of the screen's size, and the texts that every end sends.
#include "platform/terminal/full_screen.h"

#include <poll.h>
#include <term.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <initializer_list>

#include "platform/terminal/capabilities.h"
#include "platform/terminal/cell_writer.h"
#include "platform/terminal/input_modes.h"
#include "platform/terminal/row_view.h"
#include "platform/terminal/tty.h"

namespace pc::terminal {

namespace {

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

struct ScreenState {
  bool open = false;
  TerminalInfo info;
  CellWriter writer;  // the terminal's capabilities and size, and its state as written so far
  // What the terminal shows: character | attribute << 8 for each cell, valid when drawn.
  std::array<uint16_t, kPcCols * kMaxRows> shown{};
  bool shownValid = false;
  bool cleared = false;  // cleared since the last paint: every cell is a plain blank
  bool notice = false;   // the notice of a small terminal is up
  int drawnRows = 0;     // rows of the mode last drawn
  int cursorCol = -1, cursorRow = -1;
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
ScreenState Screen;

void Send(const std::string& s) {
  Screen.writer.Send(s);
}

void Flush() {
  const std::string& out = Screen.writer.Output();
  if (out.empty()) return;
  WriteAll(TtyFd(), out);
  Screen.writer.ClearOutput();
}

// The whole terminal blank in its own colours, the pen reset.
void ClearTerminal() {
  Screen.writer.Clear();
  Screen.cleared = true;
}

// After a suspension or a resize, nothing of what the terminal shows or is set to is known.
void ForgetTerminal() {
  Screen.shownValid = false;
  Screen.writer.Forget();
}

// The notice names the smallest window that shows the screen: one row short of the 25-row
// screen shows it without a row that carries no text, unless the window has that size already
// and every row carries text.
void ShowNotice(int rows) {
  ClearTerminal();
  const int termRows = Screen.writer.Rows(), termCols = Screen.writer.Cols();
  const bool oneShortWorks = rows == kPcRows && (termRows < kPcRows - 1 || termCols < kPcCols);
  const int needRows = oneShortWorks ? kPcRows - 1 : rows;
  const std::string text = SmallTerminalNotice(needRows, termRows, termCols);
  int row = 0;
  size_t start = 0;
  while (start < text.size() && row < termRows) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    Screen.writer.WriteLine(row++, text.substr(start, end - start));
    start = end + 1;
  }
  Screen.writer.SetCursor(0);
  Flush();
  Screen.notice = true;
  Screen.shownValid = false;
}

// The texts of the ends and of a continuation. While the window has the size it was asked
// for, an end gives the old size back and a continuation asks again; a size the user chose
// is left alone.
void SetScreenTexts() {
  TtySetScreenTexts(Screen.leaveFixed + (Screen.sizeTaken ? Screen.sizeBack : ""),
                    Screen.enterFixed + (Screen.sizeTaken ? Screen.sizeAsk : ""));
}

// The modes set while the full screen is open: the keys', and the reports' where the terminal
// reports the mouse.
std::string ModesOnText() {
  return ModesOn(ModeGroup::Keys, Capability) +
         (Screen.info.mouse ? ModesOn(ModeGroup::Reports, Capability) : "");
}

// What every end (and a suspension) sends: the mouse and focus reports stopped, the keys' modes
// as the terminal had them, plain colours, the cursor shown, the shell's screen back, and the
// cursor's shape as the terminal had it (as it starts, where it did not say). The shape comes
// last: the normal cursor's string may stop its blinking (xterm's ends CSI ? 12 l), and some
// terminals keep the shape with the cursor saved by the switch of screens.
void BuildLeaveText() {
  const Capabilities& caps = Screen.writer.Caps();
  const int shape = Screen.was.cursorShape >= 0 ? Screen.was.cursorShape : kShapeOwn;
  Screen.shapeReset =
      Screen.shapeSet.empty() ? "" : WithoutPadding(tiparm(Screen.shapeSet.c_str(), shape));
  Screen.leaveFixed =
      "\x18" +
      (Screen.info.mouse ? ModesBack(ModeGroup::Reports, Screen.was, Capability) : std::string()) +
      ModesBack(ModeGroup::Keys, Screen.was, Capability) + caps.acsOff + caps.sgr0 + caps.show +
      caps.leave + Screen.shapeReset;
}

// Terminals that report the mouse the xterm way read xterm's questions and answer those they
// know. The Linux console takes a question's intermediate byte for its end and would print
// the rest.
bool AnswersQueries() {
  const char* type = std::getenv("TERM");
  return Screen.info.mouse && type != nullptr && std::strncmp(type, "linux", 5) != 0;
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
  Screen.sizeAsk.clear();
  Screen.sizeTaken = false;
  if (rows <= 0 || (rows >= kPcRows && cols >= kPcCols) || !TakesSizeRequests()) return;
  Screen.askedRows = rows > kPcRows ? rows : kPcRows;
  Screen.askedCols = cols > kPcCols ? cols : kPcCols;
  Screen.sizeAsk =
      "\x1b[8;" + std::to_string(Screen.askedRows) + ";" + std::to_string(Screen.askedCols) + "t";
  Screen.sizeBack = "\x1b[8;" + std::to_string(rows) + ";" + std::to_string(cols) + "t";
  WriteAll(TtyFd(), Screen.sizeAsk);
  const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(kResizeWaitMs);
  for (;;) {
    int nowRows = 0, nowCols = 0;
    if (TtySize(nowRows, nowCols) && (nowRows != rows || nowCols != cols)) {
      rows = nowRows;
      cols = nowCols;
      Screen.sizeTaken = rows == Screen.askedRows && cols == Screen.askedCols;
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
                            std::to_string(kPcCols) + " x " + std::to_string(needRows) +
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
  if (Screen.open) return true;
  if (!info.present || !info.known) return false;
  // The entry the probe read is still loaded; read again only when it is not.
  if (cur_term == nullptr) {
    int error = 0;
    const char* type = std::getenv("TERM");
    if (type == nullptr || setupterm(type, TtyFd(), &error) != 0) return false;
  }
  Screen.info = info;
  const Capabilities read = ReadCapabilities(info.colourValues);
  if (read.address.cap.empty()) return false;
  if (read.foreground[0].empty() || read.background[0].empty()) {
    Screen.info.palette = Palette::Mono;
  }
  Screen.writer.Learn(read, Screen.info.palette, Screen.info.utf8);
  TtyInstallSignals();
  TtyEnterRaw();
  int rows = info.rows, cols = info.cols;
  TtySize(rows, cols);

  // What every end (and a suspension) sends, and what a continuation sends to come back: the
  // questions again (the shell may have changed the modes meanwhile), then the full screen.
  // The questions go out before anything is set, and the first frame follows them at once:
  // the replies are read as they come.
  const Capabilities& caps = Screen.writer.Caps();
  Screen.shapeSet = Capability("Ss");
  if (Capability("Se").empty()) Screen.shapeSet.clear();
  Screen.shapeShown = -1;
  Screen.was = TerminalModes{};
  Screen.asks = AnswersQueries();
  const std::string queries =
      Screen.asks ? ModeQueries(Screen.info.mouse, !Screen.shapeSet.empty()) : "";
  BuildLeaveText();
  Screen.enterFixed = queries + caps.enter + ModesOnText();
  AskForScreenSize(rows, cols);
  Screen.writer.SetSize(rows, cols);
  SetScreenTexts();

  Screen.open = true;
  Screen.writer.ClearOutput();
  Screen.leftOut = -1;
  Send(queries);
  Send(caps.enter);
  Send(caps.acsEnable);
  ForgetTerminal();
  ClearTerminal();
  Send(ModesOnText());
  Flush();
  Screen.shownValid = false;
  Screen.notice = false;
  Screen.writer.ForgetCursor();
  return true;
}

bool ScreenIsOpen() {
  return Screen.open;
}

bool ScreenShowsNotice() {
  return Screen.open && Screen.notice;
}

bool ScreenAsksModes() {
  return Screen.open && Screen.asks;
}

void ScreenModesWere(const TerminalModes& was) {
  if (!Screen.open) return;
  Screen.was = was;
  BuildLeaveText();
  SetScreenTexts();
}

void ScreenPaint(const ScreenFrame& f) {
  if (!Screen.open) return;
  const int rows = f.rows < kMaxRows ? f.rows : kMaxRows;
  // The hardware cursor: hidden by a start line above the end line (or bit 5 of the start).
  const bool hidden = (f.shapeStart & 0x20) != 0 || f.shapeStart > f.shapeEnd || f.cursorCol < 0 ||
                      f.cursorCol >= kPcCols || f.cursorRow < 0 || f.cursorRow >= rows;
  const bool block = f.shapeEnd - f.shapeStart >= 3;
  // A window one row short of the 25-row screen shows it without a row that carries no text.
  const int termRows = Screen.writer.Rows(), termCols = Screen.writer.Cols();
  const bool oneShort = rows == kPcRows && termRows == kPcRows - 1 && termCols >= kPcCols;
  const int kept =
      oneShort && ViewMostlyRedrawn(f.video, Screen.viewFrame.data()) ? -1 : Screen.leftOut;
  const int leftOut = oneShort ? ViewRowToLeaveOut(f.video, hidden ? -1 : f.cursorRow, kept) : -1;
  if (oneShort) std::memcpy(Screen.viewFrame.data(), f.video, Screen.viewFrame.size());
  if (termCols < kPcCols || (termRows < rows && leftOut < 0)) {
    if (!Screen.notice || rows != Screen.drawnRows) ShowNotice(rows);
    Screen.drawnRows = rows;
    Screen.leftOut = -1;
    return;
  }
  if (Screen.notice || rows != Screen.drawnRows) {
    if (Screen.notice || !Screen.cleared) ClearTerminal();  // cleared already at the start
    Screen.shownValid = false;
    Screen.notice = false;
  }
  // What the terminal shows is kept by its own rows, so when another row is left out the rows
  // between the two move up or down by one and only the cells that differ are written.
  Screen.leftOut = leftOut;
  Screen.drawnRows = rows;

  // Where the terminal sets cursor shapes, the block and the underline are two shapes of one
  // cursor; elsewhere the large one is the terminal's very visible cursor.
  const bool shapes = !Screen.shapeSet.empty();
  const int visibility = hidden ? 0 : (block && !shapes ? 2 : 1);
  const int shape = hidden || !shapes ? -1 : (block ? kShapeBlock : kShapeUnderline);
  if (visibility == 0) Screen.writer.SetCursor(0);

  std::array<uint16_t, kPcCols> cells{};
  std::array<bool, kPcCols> changed{};
  for (int row = 0; row < rows; ++row) {
    if (row == leftOut) continue;
    const int at = ViewRowOfScreenRow(row, leftOut);
    bool any = false;
    for (int col = 0; col < kPcCols; ++col) {
      const uint8_t ch = f.video[row * 160 + col * 2];
      const uint8_t attr = f.video[row * 160 + col * 2 + 1];
      const uint16_t cell = static_cast<uint16_t>(ch | attr << 8);
      uint16_t& shown = Screen.shown[at * kPcCols + col];
      cells[col] = cell;
      // After a clear, a plain blank is there already.
      changed[col] =
          Screen.shownValid ? shown != cell : !Screen.cleared || !Screen.writer.LooksCleared(cell);
      any = any || changed[col];
      shown = cell;
    }
    if (any) Screen.writer.DrawRow(at, cells.data(), changed.data());
  }
  Screen.shownValid = true;
  Screen.cleared = false;

  if (!hidden) {
    const int cursorRow = ViewRowOfScreenRow(f.cursorRow, leftOut);
    Screen.writer.MoveTo(cursorRow, f.cursorCol);
    Screen.cursorCol = f.cursorCol;
    Screen.cursorRow = cursorRow;
    Screen.writer.SetCursor(visibility);
  }
  if (shape >= 0 && shape != Screen.shapeShown) {
    Send(tiparm(Screen.shapeSet.c_str(), shape));
    Screen.shapeShown = shape;
  }
  Flush();
}

int ScreenRowOfTerminalRow(int row) {
  return Screen.open ? ScreenRowOfViewRow(row, Screen.leftOut) : row;
}

void ScreenInvalidate() {
  if (!Screen.open) return;
  ClearTerminal();
  Screen.shownValid = false;
}

void ScreenResized() {
  if (!Screen.open) return;
  int rows = Screen.writer.Rows(), cols = Screen.writer.Cols();
  TtySize(rows, cols);
  Screen.writer.SetSize(rows, cols);
  ForgetTerminal();
  ClearTerminal();
  Screen.notice = false;
  Screen.drawnRows = 0;
  Screen.leftOut = -1;
  // The size asked for came late, or the user chose another: the old one is given back only
  // while the window keeps the size asked for.
  if (!Screen.sizeAsk.empty()) {
    const bool taken = rows == Screen.askedRows && cols == Screen.askedCols;
    if (taken != Screen.sizeTaken) {
      Screen.sizeTaken = taken;
      SetScreenTexts();
    }
  }
}

void ScreenContinued() {
  if (!Screen.open) return;
  ForgetTerminal();
  ClearTerminal();
  // The continuation showed the cursor again behind our back.
  Screen.writer.ForgetCursor();
  Screen.drawnRows = 0;
  Screen.shapeShown = -1;  // the terminal's own cursor came back with the shell
}

void ScreenBell() {
  if (!Screen.open) return;
  const std::string ring = Capability("bel");
  WriteAll(TtyFd(), ring.empty() ? "\a" : ring);
}

void ScreenStopMouse() {
  if (!Screen.open || !Screen.info.mouse) return;
  WriteAll(TtyFd(), ModesBack(ModeGroup::Reports, Screen.was, Capability));
  Screen.info.mouse = false;
}

void ScreenClose() {
  if (!Screen.open) return;
  ScreenStopMouse();
  TtySetScreenTexts("", "");
  const Capabilities& caps = Screen.writer.Caps();
  Screen.writer.SetLineDrawing(false);
  Send(ModesBack(ModeGroup::Keys, Screen.was, Capability));
  Send(caps.sgr0);
  Send(caps.show);
  Send(caps.leave);
  Send(Screen.shapeReset);
  if (Screen.sizeTaken) Send(Screen.sizeBack);
  Flush();
  Screen.open = false;
  Screen.leftOut = -1;
  Screen.sizeAsk.clear();
  Screen.sizeTaken = false;
}

}  // namespace pc::terminal
