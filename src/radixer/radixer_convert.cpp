// Reading the number texts RADIXER accepts and writing its hexadecimal and decimal forms.
#include "radixer/radixer_convert.h"

#include <cstring>

#include "radixer/radixer_strings.h"

namespace radixer {

namespace {
// Reads decimal and hexadecimal text into 32-bit values and writes a value as hexadecimal, one
// digit table serving both directions. ReadLongInt passes what follows a "$" to ReadHexDigits, and
// both leave the caller's variable untouched when they return false.
constexpr char kHexDigits[] = "0123456789ABCDEF";
}

bool ReadHexDigits(const std::string& digits, uint32_t& bits) {
  if (digits.empty()) return false;
  const std::string upper = UpperText(digits);
  uint32_t result = 0;
  int significant = 0;
  for (const char c : upper) {
    // strchr also finds the table's closing zero byte, so a zero character would otherwise count
    // as digit 16.
    const char* found = c == '\0' ? nullptr : std::strchr(kHexDigits, c);
    if (found == nullptr) return false;
    const auto digit = static_cast<uint32_t>(found - kHexDigits);
    // Leading zeros are free: "00000000001F" is 31, while a ninth significant digit would not fit
    // in 32 bits.
    if (significant > 0 || digit != 0) ++significant;
    if (significant > 8) return false;
    result = result * 16 + digit;
  }
  bits = result;
  return true;
}

bool ReadLongInt(const std::string& text, int32_t& value) {
  size_t i = 0;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  if (i < text.size() && text[i] == '$') {
    uint32_t bits = 0;
    if (!ReadHexDigits(text.substr(i + 1), bits)) return false;
    // A pattern is taken as it is; the sign negates it in 32 bits.
    value = static_cast<int32_t>(negative ? 0u - bits : bits);
    return true;
  }
  if (i == text.size()) return false;
  constexpr int64_t kLimit = 2147483648;  // the magnitude of the smallest value
  int64_t magnitude = 0;
  for (; i < text.size(); ++i) {
    const char c = text[i];
    if (c < '0' || c > '9') return false;
    magnitude = magnitude * 10 + (c - '0');
    // Checked at every digit, so a long text cannot overflow the 64-bit sum.
    if (magnitude > kLimit) return false;
  }
  // The loop lets 2147483648 through for the sake of -2147483648; without the minus it is out of
  // range.
  if (!negative && magnitude == kLimit) return false;
  value = static_cast<int32_t>(negative ? -magnitude : magnitude);
  return true;
}

std::string HexForm(uint32_t bits) {
  char form[8];
  for (int i = 0; i < 8; ++i) form[7 - i] = kHexDigits[(bits >> (4 * i)) & 15u];
  // Stopping at the last digit keeps one for zero: 0 gives "0", and 123 goes from "0000007B" to
  // "7B".
  int start = 0;
  while (start < 7 && form[start] == '0') ++start;
  return std::string(form + start, form + 8);
}

}  // namespace radixer
