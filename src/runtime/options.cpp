// Command-line option values: "/" + letter + a word or a quoted text, with a default, upper
// case and a list of allowed characters.
#include "runtime/options.h"

#include "runtime/errors.h"
#include "text/strings.h"

namespace {

constexpr size_t kTextCapacity = 100;
constexpr size_t kAllowedCapacity = 40;
constexpr size_t kValueCapacity = 80;
constexpr int kBadValueExit = 255;

// The value that starts at position p: a quoted text or a word.
std::string ReadValue(const std::string& text, size_t p) {
  std::string value;
  if (p < text.size() && text[p] == '"') {
    for (size_t q = p + 1; q < text.size() && value.size() < kValueCapacity; ++q) {
      if (text[q] == '"') {
        if (q + 1 < text.size() && text[q + 1] == '"') {
          value += '"';
          ++q;
          continue;
        }
        break;
      }
      value += text[q];
    }
    return value;
  }
  for (size_t q = p; q < text.size() && text[q] != ' ' && value.size() < kValueCapacity; ++q) {
    value += text[q];
  }
  return value;
}

}  // namespace

bool OptionValue(const std::string& textIn, char letter, bool upperCase, bool isSwitch,
                 const std::string& allowedIn, const std::string& defaultIn, std::string& result) {
  const std::string text = CutText(textIn, kTextCapacity);
  const std::string allowed = CutText(allowedIn, kAllowedCapacity);
  const std::string defaultValue = CutText(defaultIn, kValueCapacity);
  const std::string capital = UpperText(std::string(1, letter));

  size_t at = text.find(std::string("/") + letter);
  if (at == std::string::npos) at = text.find("/" + capital);
  if (at == std::string::npos && (defaultValue.empty() || isSwitch)) {
    result = defaultValue;
    return false;
  }

  std::string value;
  if (at != std::string::npos) value = ReadValue(text, at + 2);
  if (value.empty() && !isSwitch) value = defaultValue;
  if (upperCase) value = UpperText(value);
  // A switch given without a value has no character to check; it stands as given. Any other
  // empty value has no character in the list.
  if (!allowed.empty() && !(isSwitch && value.empty())) {
    value = value.substr(0, 1);
    if (value.empty() || allowed.find(value[0]) == std::string::npos) {
      FatalError(kBadValueExit, "Invalid /" + capital + " value",
                 "Must be one of the following:  " + allowed, false);
    }
  }
  result = value;
  return !value.empty() || isSwitch;
}
