// Small operations on code page 437 texts, paths and memory blocks.
#include "text/strings.h"

#include <cstdio>

#include "platform/platform.h"

namespace {

// The longest text a string of the programs holds.
constexpr size_t kMaxText = 255;

// Going through uint8_t keeps the low 8 bits, so codes above 127 work whether char is signed or
// not.
char Ch(int code) {
  return static_cast<char>(static_cast<uint8_t>(code));
}

bool IsPathBreak(char c) {
  return c == '\\' || c == ':' || c == '/';
}

// Position after the last "\", ":" or "/" of a path; 0 when it has none.
size_t NameStart(const std::string& path) {
  // i stays one past the character tested, so the unsigned count can stop at 0 and is already the
  // result: "C:\A\B.TXT" gives 5.
  for (size_t i = path.size(); i > 0; --i) {
    if (IsPathBreak(path[i - 1])) return i;
  }
  return 0;
}

}  // namespace

std::string PadText(const std::string& text, int width, int fill) {
  if (width <= 0) return std::string();
  std::string out = text.substr(0, static_cast<size_t>(width));
  // Fills only when the text was shorter than width; after a cut the length already fits.
  out.resize(static_cast<size_t>(width), Ch(fill));
  return out;
}

std::string CenterText(const std::string& text, int width, int fill) {
  if (width <= 0) return std::string();
  const size_t w = static_cast<size_t>(width);
  // Ten characters cut to five start at index 2, dropping two in front and three behind.
  if (text.size() > w) return text.substr((text.size() - w) / 2, w);
  std::string out(w, Ch(fill));
  // Three characters in a width of eight start at index 2, leaving two fills on the left and three
  // on the right.
  out.replace((w - text.size()) / 2, text.size(), text);
  return out;
}

std::string UpperText(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    // The cast matters: where char is signed, these codes are negative and would match no case.
    switch (static_cast<uint8_t>(c)) {
      case 135:
        c = Ch(128);
        break;  // c cedilla
      case 132:
        c = Ch(142);
        break;  // a umlaut
      case 130:
        c = Ch(144);
        break;  // e acute
      case 145:
        c = Ch(146);
        break;  // ae
      case 148:
        c = Ch(153);
        break;  // o umlaut
      case 129:
        c = Ch(154);
        break;  // u umlaut
      case 164:
        c = Ch(165);
        break;  // n tilde
      default:
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
  }
  return out;
}

std::string UpperTextAZ(const std::string& text) {
  std::string out = text;
  for (char& c : out) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return out;
}

std::string StripChar(const std::string& text, char mode, int ch) {
  const char c = Ch(ch);
  switch (mode) {
    case 'l':
    case 'L': {
      size_t first = text.find_first_not_of(c);
      // Nothing found means the text is empty or made up of ch alone, so nothing remains.
      return first == std::string::npos ? std::string() : text.substr(first);
    }
    case 'r':
    case 'R': {
      size_t last = text.find_last_not_of(c);
      return last == std::string::npos ? std::string() : text.substr(0, last + 1);
    }
    case 'b':
    case 'B':
      return StripChar(StripChar(text, 'L', ch), 'R', ch);
    case 'a':
    case 'A': {
      std::string out;
      for (char t : text) {
        if (t != c) out += t;
      }
      return out;
    }
    default:
      return text;
  }
}

std::string NumberText(int32_t value) {
  return std::to_string(value);
}

std::string RealText(double value, int decimals) {
  // snprintf treats a negative precision as not given and would print six decimals.
  if (decimals < 0) decimals = 0;
  if (decimals > 255) decimals = 255;
  char buffer[400];
  // The width of 20 pads short numbers with blanks, which the next step strips: 3.14159 with 2
  // decimals ends as "3.14".
  std::snprintf(buffer, sizeof buffer, "%20.*f", decimals, value);
  return StripChar(buffer, 'L', ' ');
}

std::string RepeatChar(int count, int ch) {
  // A negative count converted to size_t would ask for an enormous string.
  if (count <= 0) return std::string();
  return std::string(static_cast<size_t>(count), Ch(ch));
}

std::string AppendChar(const std::string& text, int ch) {
  if (text.size() >= kMaxText) return text;
  return text + Ch(ch);
}

std::string CutText(const std::string& text, size_t capacity) {
  return text.size() > capacity ? text.substr(0, capacity) : text;
}

std::string SubText(const std::string& text, int from, int to) {
  if (text.empty()) return std::string();
  if (from < 1) from = 1;
  const int length = static_cast<int>(text.size());
  if (to > length) to = length;
  // Also catches a start beyond the end: "ABC" from 5 to 9 has its end lowered to 3, below 5. The
  // subtraction below thus never goes negative.
  if (to < from) return std::string();
  return text.substr(static_cast<size_t>(from - 1), static_cast<size_t>(to - from + 1));
}

std::string JoinParams(int first) {
  constexpr size_t kCapacity = 132;
  std::string out;
  const int start = first < 1 ? 1 : first;
  for (int i = start; i <= pc::ParamCount(); ++i) {
    // Compared with start, not first, so a first below 1 brings no leading blank.
    if (i > start) out += ' ';
    out += pc::ParamStr(i);
  }
  // The cut comes after joining and can fall inside a parameter.
  if (out.size() > kCapacity) out.resize(kCapacity);
  return out;
}

// Paths are never cut here: a cut path names another file on this platform. Fields that
// store a path cut it themselves on assignment.
std::string DirOf(const std::string& path) {
  // Splits at the same place as NameOf, so the two results joined give the path back unchanged.
  return path.substr(0, NameStart(path));
}

std::string NameOf(const std::string& path) {
  return path.substr(NameStart(path));
}

std::string NormalizeDir(const std::string& dir, bool trailingBackslash) {
  // Blanks inside the name go too, not just those at the ends.
  std::string out = StripChar(dir, 'A', ' ');
  if (out.empty()) return out;
  out = UpperText(out);
  for (char& c : out) {
    if (c == '/') c = '\\';
  }
  // Slashes are already converted, so a directory typed with a final "/" counts as ending in a
  // backslash and gets no second one: "c:/work/" with trailingBackslash gives "C:\WORK\".
  const bool endsInBackslash = out.back() == '\\';
  if (endsInBackslash && !trailingBackslash) out.pop_back();
  if (!endsInBackslash && trailingBackslash) out += '\\';
  return out;
}

bool BytesEqual(const void* a, const void* b, uint16_t count) {
  // Testing count first keeps memcmp from being called for empty blocks, whose pointers may then
  // be null.
  return count == 0 || std::memcmp(a, b, count) == 0;
}
