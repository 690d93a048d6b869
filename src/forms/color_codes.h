// Colour settings typed and shown as two-letter codes, the code fields of colour forms, their
// heading lines, and the COLOR CODES chart that F1 shows in a code field.
#pragma once

#include <cstdint>
#include <string>

#include "dialogs/prompts.h"

// The letter at place i (from 0) stands for colour i: dark colours in small letters, light
// grey "L", bright colours in capitals.
inline constexpr char ColorLetters[] = "kbgcrmwLDBGCRMYW";

// The code of a pair: foreground letter, background letter; "Lk" for a pair that has no code
// (foreground above 15 or background above 7).
std::string ColorCodeOf(int fg, int bg);
// Reads a code of exactly two colour letters into the pair; a capital background letter
// stands for the dark colour eight below it. Anything else leaves the pair as it was.
void ColorPairOfCode(const std::string& code, uint8_t& fg, uint8_t& bg);

// A colour setting (monochrome pair, then colour pair) and its two code fields, in the
// direction TransferToForm gives. Also used outside forms, with TransferToForm off.
void IO_XferColor(ColorEntry& entry, std::string& monoCode, std::string& colorCode);
// A code field: picture "@@", overwrite mode, not cleared by typing, up and down two fields
// (the same column of the line before or after), F1 the chart. A positive y is counted below
// the four heading lines.
void IO_DefineColorField(int x, int y, std::string& value);
// The four heading lines of a colour form: the COLOR and MONOCHROME column titles, their rule
// and an empty line, in light magenta.
void IO_ColorHeading();
// The COLOR CODES chart in a message box, every code in the colours it stands for; returns
// after one key or mouse event.
void ShowColorChart();
