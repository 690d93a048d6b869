// Printer escape-sequence definitions: their editable text form, the conversions between it
// and the configuration, and the printer definition files (.PRT) they can be loaded from.
#pragma once

#include <string>

// The definition as the escape-sequence screen edits it.
struct EscapeDefTexts {
  std::string name;         // 50: the name, a .PRT file to load, or "" for Epson FX
  std::string start;        // 8: the start character as a decimal number
  std::string terminators;  // 66: numbers and ranges, "0-31 127"
  // 66 each, 64 used: one character per command byte 0-63, 64-127, 128-191, 192-255; a
  // blank for length 1, otherwise its digit.
  std::string rows[4];
};
extern EscapeDefTexts EscapeDefText;

// Capacities of the texts.
constexpr size_t kEscapeNameLength = 50;
constexpr size_t kEscapeStartLength = 8;
constexpr size_t kEscapeListLength = 66;
constexpr size_t kEscapeRowLength = 66;

// The terminator list as text: runs of three or more consecutive values as "first-last",
// other values alone, one blank between items; at most 66 characters, and only whole items.
std::string TerminatorsText(const std::string& list);
// EscapeDefText from the definition in ViewerConfig.
void FillEscapeDefText();
// Stores the definition the texts give into ViewerConfig, warning about a start character or
// terminators that are no byte values.
void ApplyEscapeDefText();
// Reads the .PRT file the name text names, from the home directory, into the texts and then
// applies them; a file that cannot be opened is reported and changes nothing.
void LoadPrinterDefinition();
// What accepting the escape-sequence screen does: a .PRT name loads that file, an empty
// name the Epson FX defaults, anything else applies the texts.
void StoreEscapeDefText();

// The texts back to empty.
void ResetEscapeDefText();
