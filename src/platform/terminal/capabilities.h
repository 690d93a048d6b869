// What the terminal database says the terminal can do, read once when the full screen opens,
// and the capabilities with numbers filled in without the terminfo interpreter where it can.
#pragma once

#include <array>
#include <string>

#include "platform/terminal/cell_style.h"

namespace pc::terminal {

// A capability as it is sent: the padding of slow terminals ("$<5>") is dropped, since
// nothing here is a slow terminal and the bytes would otherwise show.
std::string WithoutPadding(const char* s);

// A string capability of the loaded entry without its padding, empty where the entry has none.
std::string Capability(const char* name);

// A capability with one number (a column, a count): filled in directly when it is the common
// form of text, the number (plus an offset) and text, else by the terminfo interpreter.
struct NumberForm {
  std::string cap, prefix, suffix;
  int offset = 0;
  bool direct = false;

  void Learn(const std::string& capability);
  bool Present() const { return !cap.empty(); }
  std::string Direct(int n) const { return prefix + std::to_string(n + offset) + suffix; }
  std::string operator()(int n) const;
};

// The cursor address (row, column), in the same two ways.
struct AddressForm {
  std::string cap, prefix, middle, suffix;
  int rowOffset = 0, colOffset = 0;
  bool direct = false;

  void Learn(const std::string& capability);
  std::string Direct(int row, int col) const {
    return prefix + std::to_string(row + rowOffset) + middle + std::to_string(col + colOffset) +
           suffix;
  }
  std::string operator()(int row, int col) const;
};

struct Capabilities {
  std::string enter, leave, clear, sgr0, bold, blink, reverse, hide, show, showBlock;
  std::string eraseLine, acsOn, acsOff, acsEnable, marginsOff, marginsOn, carriageReturn, left;
  std::array<std::string, 16> foreground, background;
  AddressForm address;
  NumberForm column, row, right, eraseChars;
  bool backColourErase = false, autoMargins = false, lateWrap = false;
  std::array<char, 128> acsMap{};  // VT100 line-drawing letter -> what this terminal sends
};

// The capabilities of the entry loaded (setupterm), the 16 colours drawn with the values given.
Capabilities ReadCapabilities(ColourValues values);

}  // namespace pc::terminal
