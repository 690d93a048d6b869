// The /O option: single settings of the viewer's configuration given on the command line as
// separator, code, separator, value, ... and the listing of valid codes for a wrong one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "config/viewer_config.h"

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
  int maxLength;        // the setting's text capacity; 1 where the kind takes no text
  size_t offset;        // the field's first byte in the record (offsetof)
  const char* meaning;  // what the setting is, as the text form of KIV.CFG comments it
};

constexpr int kOptionCodes = 59;
// The codes in the order they are looked up and listed.
extern const OptionCode (&OptionCodeTable)[kOptionCodes];

// The place of a code (upper case, as looked up) in the table; -1 when it is not there.
int OptionCodeIndex(const std::string& code);
// The first byte of the field the code at index sets: a text's length byte, a flag or number,
// the first byte of a colour setting.
uint8_t* OptionField(ViewerConfigRecord& record, int index);
// How many bytes of the record the code at index decides: a text's length byte and capacity,
// 4 for a colour setting, else 1.
size_t OptionFieldSize(int index);

// What storing a value found wrong: the message and its second line as the /O option words
// them (empty when the value was stored), and the {nnn} groups that could not be read, which
// the value keeps as typed.
struct OptionStore {
  std::string error;
  std::string detail;
  std::vector<std::string> badGroups;
};
// Stores a value by the rule of its code's kind into record; with an error nothing is stored.
// Draws nothing and never ends the program, so a caller without a screen reports for itself.
// With wholeColors, a colour value that is not all colour letters is an error instead of
// leaving its pair as it was: a script would never learn that its value was dropped.
OptionStore StoreOptionValue(ViewerConfigRecord& record, int index, const std::string& value,
                             bool wholeColors = false);

// Applies one code (upper case, as looked up) and its value to ViewerConfig. False when the
// code is not in the table; a value the code cannot take ends the program.
bool ApplyOptionCode(const std::string& code, const std::string& value);
// Reads the /O option of the command line and applies its codes in order. A wrong code writes
// the listing of valid codes and ends the program with 255; so does a wrong value.
void ApplyOptionCodes();
