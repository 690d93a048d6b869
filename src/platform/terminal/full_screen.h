// The full screen on the terminal database (terminfo): opening and leaving it, video memory's
// cells and the cursor painted, and a notice while the terminal is too small.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/terminal/cell_style.h"
#include "platform/terminal/key_decoder.h"

namespace pc::terminal {

struct TerminalModes;

// What the terminal can do, found before the full screen opens.
struct TerminalInfo {
  bool present = false;  // the process has a controlling terminal
  bool known = false;    // its type is in the terminal database: the full screen can open
  bool utf8 = false;     // the locale's characters are UTF-8
  bool mouse = false;    // it reports the mouse the xterm way
  Palette palette = Palette::Colour16;
  ColourValues colourValues = ColourValues::TerminalPalette;  // of 16 colours and more
  int rows = 25, cols = 80;
  std::vector<KeyString> keys;  // its own key strings, ahead of the built-in sequences
  // The host error (errno) that kept the terminal from being opened or its type from being
  // read (too many open files), 0 when there was none.
  int failure = 0;
};
TerminalInfo ProbeTerminal();

// Enters the full screen (alternate screen, raw keys, the mouse reporting). False when the
// terminal cannot.
bool ScreenOpen(const TerminalInfo& info);
bool ScreenIsOpen();
// The notice of a small terminal is up in place of the screen: no key or click may reach the
// program, since it acts on a screen the user cannot see.
bool ScreenShowsNotice();
// The opening and every continuation asked the terminal what its input modes and cursor shape
// were; what its replies say is handed to ScreenModesWere, and every end gives that back.
bool ScreenAsksModes();
void ScreenModesWere(const TerminalModes& was);

struct ScreenFrame {
  const uint8_t* video = nullptr;  // cells of character and attribute, 160 bytes a row
  int rows = 25;
  int cursorCol = 0, cursorRow = 0;
  int shapeStart = 6, shapeEnd = 7;
};
// Copies the cells that changed since the last paint and refreshes once. A window one row
// short of a 25-row screen shows it without one row that carries no text, when it has one.
void ScreenPaint(const ScreenFrame& frame);
// The row of the screen that a row of the terminal shows (they differ below a row left out).
int ScreenRowOfTerminalRow(int row);
// The next paint draws every cell (a mode change, a resize, a continuation).
void ScreenInvalidate();
// The terminal changed its size.
void ScreenResized();
// The terminal came back from a suspension: everything is drawn again.
void ScreenContinued();
void ScreenBell();
// Stops the mouse reports, the first step of leaving.
void ScreenStopMouse();
// Leaves the full screen; the terminal settings are the caller's to put back.
void ScreenClose();

// The text of the notice for a terminal of rows x cols that should hold 80 x needRows.
std::string SmallTerminalNotice(int needRows, int rows, int cols);

}  // namespace pc::terminal
