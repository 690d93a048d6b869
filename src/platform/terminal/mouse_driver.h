// The mouse driver the programs talk to, emulated over the terminal's mouse reports: the
// pointer moves by the cells the terminal reports, in driver units of 8 a cell.
#pragma once

#include "platform/terminal/key_decoder.h"

namespace pc::terminal {

struct MouseDriver {
  int x = 320, y = 100;  // driver units
  int buttons = 0;       // bit 0 left, bit 1 right, as the terminal last reported them
  int rows = 25;         // the pointer stays on the screen of this many rows
  bool seen = false;     // a report came: lastCol and lastRow hold where
  int lastCol = 0, lastRow = 0;

  // Applies one report. True when the pointer or the buttons changed. A button is down from
  // the report of its press on: a move that reports a button never seen going down (urxvt
  // reports every move after a click with that click's button) is a move and nothing more.
  bool Apply(const MouseReport& report);
  // What else the terminal sent: a key, or the window losing the focus, ends a held button,
  // since a terminal that opens a menu of its own on a click never reports the button up.
  // The press itself, when not yet read, still counts as a click. True when it changed the
  // buttons.
  bool Notice(const TermInput& input);
  // Where the program puts the pointer.
  void SetPos(int newX, int newY);
  // The driver's state as the program reads it. A button pressed since the last read is
  // down in this read even when it is up again (a tap whose press and release came in one
  // read of the terminal is a click), and the movement that came before the press in that
  // time is dropped: the terminal reports the press where the pointer went, so the press is
  // a click there, not a move followed by one.
  void Read(int& readButtons, int& readX, int& readY);
  // The terminal's cell (from 0) of the last left press; false before the first.
  bool LastClick(int& col, int& row) const;

 private:
  void MoveTo(int newX, int newY);
  int unread_ = 0;                 // buttons pressed since the last read
  int readX_ = 320, readY_ = 100;  // the pointer as the program last read or put it
  int pressX_ = 0, pressY_ = 0;    // the pointer when the first unread press came
  bool clickKnown_ = false;
  int clickCol_ = 0, clickRow_ = 0;
};

// Cells a wheel step moves the pointer: enough for one up or down code from the parked
// pointer, whichever way.
constexpr int kWheelRows = 3;

}  // namespace pc::terminal
