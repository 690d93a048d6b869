// Reading the number texts RADIXER accepts and writing its hexadecimal and decimal forms.
#pragma once

#include <cstdint>
#include <string>

namespace radixer {

// Hexadecimal digits of either case as a 32-bit pattern. False for an empty text, a character
// that is not a digit, or more than eight significant digits (leading zeros do not count), so
// that no digit is silently lost.
bool ReadHexDigits(const std::string& digits, uint32_t& bits);
// A signed 32-bit number: an optional "+" or "-", then decimal digits whose value lies in
// -2147483648 to 2147483647, or "$" and hexadecimal digits taken as a 32-bit pattern. The
// whole text must be used.
bool ReadLongInt(const std::string& text, int32_t& value);
// The capital hexadecimal digits of the 32-bit pattern without leading zeros; "0" for zero.
std::string HexForm(uint32_t bits);

}  // namespace radixer
