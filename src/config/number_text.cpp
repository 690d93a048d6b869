// Reading a number from a setting's text: blanks, a sign, decimal digits or "$" and hex digits.
#include "config/number_text.h"

namespace {

int DigitValue(char c, int base) {
  int d = -1;
  if (c >= '0' && c <= '9') d = c - '0';
  if (c >= 'A' && c <= 'F') d = c - 'A' + 10;
  if (c >= 'a' && c <= 'f') d = c - 'a' + 10;
  return d < base ? d : -1;
}

}  // namespace

bool ReadNumberText(const std::string& text, int64_t& value) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  if (i == text.size()) return false;
  // Far more digits than any setting takes are refused rather than wrapped around.
  constexpr int64_t kLimit = int64_t{1} << 32;
  int64_t n = 0;
  for (; i < text.size(); ++i) {
    int d = DigitValue(text[i], base);
    if (d < 0) return false;
    n = n * base + d;
    if (n > kLimit) return false;
  }
  value = negative ? -n : n;
  return true;
}
