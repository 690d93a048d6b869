// RADIXER's own copies of the text operations it uses.
#include "radixer/radixer_strings.h"

#include "platform/platform.h"

namespace radixer {

namespace {

// The accented small letters of code page 437 that have a capital in it, and those capitals:
// c cedilla, a umlaut, e acute, ae, o umlaut, u umlaut, n tilde.
constexpr uint8_t kAccentedSmall[] = {135, 132, 130, 145, 148, 129, 164};
constexpr uint8_t kAccentedCapital[] = {128, 142, 144, 146, 153, 154, 165};

}  // namespace

std::string UpperText(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    const auto code = static_cast<uint8_t>(c);
    if (code >= 'a' && code <= 'z') {
      c = static_cast<char>(code - 'a' + 'A');
      continue;
    }
    for (size_t i = 0; i < sizeof kAccentedSmall; ++i) {
      if (code == kAccentedSmall[i]) c = static_cast<char>(kAccentedCapital[i]);
    }
  }
  return out;
}

std::string StripChar(const std::string& text, char mode, int ch) {
  const char c = static_cast<char>(ch);
  const char m = (mode >= 'a' && mode <= 'z') ? static_cast<char>(mode - 'a' + 'A') : mode;
  switch (m) {
    case 'L': {
      const size_t first = text.find_first_not_of(c);
      return first == std::string::npos ? std::string() : text.substr(first);
    }
    case 'R': {
      const size_t last = text.find_last_not_of(c);
      return last == std::string::npos ? std::string() : text.substr(0, last + 1);
    }
    case 'B':
      return StripChar(StripChar(text, 'L', ch), 'R', ch);
    case 'A':
    case 'M': {
      std::string out;
      out.reserve(text.size());
      for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == c && (m == 'A' || (i > 0 && text[i - 1] == c))) continue;
        out += text[i];
      }
      return out;
    }
    default:
      return text;
  }
}

std::string JoinParams(int first) {
  constexpr size_t kCapacity = 132;
  std::string out;
  const int start = first < 1 ? 1 : first;
  for (int i = start; i <= pc::ParamCount(); ++i) {
    if (i > start) out += ' ';
    out += pc::ParamStr(i);
    if (out.size() >= kCapacity) break;
  }
  if (out.size() > kCapacity) out.resize(kCapacity);
  return out;
}

std::string NumberText(int32_t value) {
  return std::to_string(value);
}

}  // namespace radixer
