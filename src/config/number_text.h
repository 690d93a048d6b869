// Reading a number from a setting's text: blanks, a sign, decimal digits or "$" and hex digits.
#pragma once

#include <cstdint>
#include <string>

// Leading blanks are skipped, an optional "+" or "-" follows, then decimal digits, or "$" and
// hexadecimal digits (either case), and nothing after them. False for anything else, for
// nothing after the sign, and for values beyond 32 bits; the caller checks its own range.
bool ReadNumberText(const std::string& text, int64_t& value);
