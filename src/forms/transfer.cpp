// Moving values between the configuration and the field texts, in the direction that
// TransferToForm gives.
#include "forms/form.h"
#include "text/strings.h"

// Converts settings to field texts and back, so one set of calls can serve both before and after
// editing. While TransferToForm is true each function fills the text; otherwise it checks the text
// and stores the setting, with unusable input replaced by a default or limited to the range.
void IO_XferChoice(uint8_t& value, std::string& text, const std::string& letters,
                   uint8_t defaultValue) {
  char first = !letters.empty() ? letters[0] : '\0';
  char second = letters.size() > 1 ? letters[1] : '\0';
  if (TransferToForm) {
    text = std::string(1, value != 0 ? second : first);
    return;
  }
  if (!text.empty() && text[0] == first)
    value = 0;
  else if (!text.empty() && text[0] == second)
    value = 1;
  else
    value = defaultValue;
}

namespace {

// A byte field's text as a whole number: blanks in front, an optional sign, then decimal
// digits or "$" and hexadecimal digits, and nothing else. Large magnitudes saturate.
bool ReadNumber(const std::string& text, long& result) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
  int base = 10;
  if (i < text.size() && text[i] == '$') {
    base = 16;
    ++i;
  }
  // A lone sign or "$" is not a number.
  if (i == text.size()) return false;
  long n = 0;
  for (; i < text.size(); ++i) {
    char c = text[i];
    int d = c >= '0' && c <= '9'                 ? c - '0'
            : base == 16 && c >= 'A' && c <= 'F' ? c - 'A' + 10
            : base == 16 && c >= 'a' && c <= 'f' ? c - 'a' + 10
                                                 : -1;
    if (d < 0) return false;
    // Stopping the growth here prevents overflow while the remaining characters are still checked.
    // "$1F" gives 31.
    if (n < 100000) n = n * base + d;
  }
  result = negative ? -n : n;
  return true;
}

}  // namespace

void IO_XferByte(uint8_t& value, std::string& text, uint8_t low, uint8_t high) {
  if (TransferToForm) {
    text = NumberText(value);
    return;
  }
  long n = 0;
  // Unreadable or negative text counts as 0 and then still goes through the range: with 1 to 50,
  // "-3" stores 1 and "300" stores 50.
  if (text.empty() || !ReadNumber(text, n) || n < 0) n = 0;
  if (n > 255) n = 255;
  // When low is not below high there is no range, and just the byte limits 0 to 255 apply.
  if (low < high) {
    if (n < low) n = low;
    if (n > high) n = high;
  }
  value = static_cast<uint8_t>(n);
}

void IO_XferString(std::string& value, std::string& text, bool alwaysStore) {
  if (TransferToForm) {
    text = value;
    return;
  }
  // An empty text leaves the old setting alone unless alwaysStore is set.
  if (alwaysStore || !text.empty()) value = text;
}

void IO_XferOneOf(std::string& value, std::string& text, const std::string& allowed,
                  const std::string& defaultChar) {
  if (TransferToForm) {
    // This fills in the setting itself, so the default stays even if the form is cancelled.
    if (value.empty()) value = defaultChar.substr(0, 1);
    text = value;
    return;
  }
  if (text.empty() || allowed.substr(0, 40).find(text[0]) == std::string::npos)
    text = defaultChar.substr(0, 1);
  // Still empty only when defaultChar is empty too; the setting is then kept.
  if (!text.empty()) value = text.substr(0, 1);
}
