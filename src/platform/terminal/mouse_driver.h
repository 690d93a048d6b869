// The mouse driver the programs talk to, emulated over the terminal's mouse reports: the
// pointer moves by the cells the terminal reports, in driver units of 8 a cell.
#pragma once

#include "platform/terminal/key_decoder.h"

namespace pc::terminal {

struct MouseDriver {
  int x = 320, y = 100;  // driver units
  int buttons = 0;       // bit 0 left, bit 1 right
  int rows = 25;         // the pointer stays on the screen of this many rows
  bool seen = false;     // a report came: lastCol and lastRow hold where
  int lastCol = 0, lastRow = 0;

  // Applies one report. True when the pointer or the buttons changed.
  bool Apply(const MouseReport& report);
  void SetPos(int newX, int newY);
};

// Cells a wheel step moves the pointer: enough for one up or down code from the parked
// pointer, whichever way.
constexpr int kWheelRows = 3;

}  // namespace pc::terminal
