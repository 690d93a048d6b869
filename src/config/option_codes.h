// The /O option: single settings of the viewer's configuration given on the command line as
// separator, code, separator, value, ... and the listing of valid codes for a wrong one.
#pragma once

#include <string>

// How a code's value becomes its setting.
enum class OptionKind {
  YesNo,      // 1 when the value begins with T or Y (either case), else 0
  UpperText,  // upper-cased, cut to the code's length
  Text,       // as typed, cut to the code's length
  BraceText,  // {nnn} groups translated, cut to the code's length
  Number,     // 0..255 by the number rule; an empty value leaves the setting
  Color,      // 2 letters: the colour pair; 4: the colour pair, then the monochrome pair
  Character,  // the code of the value's first character
};

struct OptionCode {
  const char* code;  // up to 6 characters
  OptionKind kind;
  int maxLength;  // the setting's text capacity; 1 where the kind takes no text
};

constexpr int kOptionCodes = 59;
// The codes in the order they are looked up and listed.
extern const OptionCode OptionCodeTable[kOptionCodes];

// Applies one code (upper case, as looked up) and its value to ViewerConfig. False when the
// code is not in the table; a value the code cannot take ends the program.
bool ApplyOptionCode(const std::string& code, const std::string& value);
// Reads the /O option of the command line and applies its codes in order. A wrong code writes
// the listing of valid codes and ends the program with 255; so does a wrong value.
void ApplyOptionCodes();
