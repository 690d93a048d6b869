// RADIXER's own copies of the text operations it uses: upper-casing, stripping a character
// (with the mode that reduces runs), joining the parameters and numbers as text.
#pragma once

#include <cstdint>
#include <string>

namespace radixer {

// a to z and the seven accented small letters of code page 437 to their capitals.
std::string UpperText(const std::string& text);
// Removes ch: mode 'L' the run at the start, 'R' the run at the end, 'B' both runs, 'A' every
// occurrence, 'M' every occurrence that directly follows another (each run becomes one); the
// mode letter in either case; any other mode leaves the text as it is.
std::string StripChar(const std::string& text, char mode, int ch);
// The command-line parameters from number first on, joined with one blank; at most 132
// characters.
std::string JoinParams(int first);
// Decimal, "-" in front when negative, no blanks.
std::string NumberText(int32_t value);

}  // namespace radixer
