// Key scripts for the headless back-end: key names and the compact script text.
#include <cctype>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/cp437.h"
#include "platform/headless/headless.h"

namespace headless {

namespace {

// Turns key names and compact script text into the timed steps that the headless back-end plays.
// Script walks the text once, keeping a running virtual time that it stamps on each step it
// appends. Plain characters become key codes through CharKey and ScanOfChar; a braced item is
// tried as a mouse, wait or raw key item first, and what is left goes to KeyCode. KeyCode looks in
// the name table, then computes Alt and Ctrl letters, then takes a single character. Text that
// cannot be read ends in std::invalid_argument, so a caller gets a whole script or none.
struct NamedKey {
  const char* name;
  uint16_t code;
};

// Keys by name as the BIOS delivers them: scan code * 256 + character.
constexpr NamedKey kNamedKeys[] = {
    {"F1", 0x3B00},        {"F2", 0x3C00},        {"F3", 0x3D00},         {"F4", 0x3E00},
    {"F5", 0x3F00},        {"F6", 0x4000},        {"F7", 0x4100},         {"F8", 0x4200},
    {"F9", 0x4300},        {"F10", 0x4400},       {"F11", 0x8500},        {"F12", 0x8600},
    {"Enter", 0x1C0D},     {"Esc", 0x011B},       {"Tab", 0x0F09},        {"Shift-Tab", 0x0F00},
    {"Bksp", 0x0E08},      {"Backspace", 0x0E08}, {"Space", 0x3920},      {"Up", 0x4800},
    {"Down", 0x5000},      {"Left", 0x4B00},      {"Right", 0x4D00},      {"Home", 0x4700},
    {"End", 0x4F00},       {"PgUp", 0x4900},      {"PgDn", 0x5100},       {"Ins", 0x5200},
    {"Del", 0x5300},       {"Ctrl-Left", 0x7300}, {"Ctrl-Right", 0x7400}, {"Ctrl-End", 0x7500},
    {"Ctrl-Home", 0x7700}, {"Ctrl-PgUp", 0x8400}, {"Ctrl-PgDn", 0x7600},  {"Ctrl-2", 0x0300},
    {"Alt-1", 0x7800},     {"Alt-2", 0x7900},     {"Alt-3", 0x7A00},      {"Alt-4", 0x7B00},
    {"Alt-5", 0x7C00},     {"Alt-6", 0x7D00},     {"Alt-7", 0x7E00},      {"Alt-8", 0x7F00},
    {"Alt-9", 0x8000},     {"Alt-0", 0x8100},     {"Alt-Minus", 0x8200},  {"Alt-Equals", 0x8300},
};

// The scan codes of the letter keys, A to Z, on a US keyboard.
constexpr uint8_t kLetterScan[26] = {0x1E, 0x30, 0x2E, 0x20, 0x12, 0x21, 0x22, 0x23, 0x17,
                                     0x24, 0x25, 0x26, 0x32, 0x31, 0x18, 0x19, 0x10, 0x13,
                                     0x1F, 0x14, 0x16, 0x2F, 0x11, 0x2D, 0x15, 0x2C};

// The scan code of the key that types an ASCII character on a US keyboard; 0 for characters
// typed with Alt and the numeric pad.
uint8_t ScanOfChar(uint8_t c) {
  if (std::isalpha(c)) return kLetterScan[std::toupper(c) - 'A'];
  // The two strings run in parallel, so a shifted character has the index of its unshifted
  // partner: "1" and "!" are both at 0 and give 0x02, "=" and "+" at 11 give 0x0D.
  static const std::string kRow1 = "1234567890-=", kRow1Shift = "!@#$%^&*()_+";
  size_t at = kRow1.find(static_cast<char>(c));
  if (at == std::string::npos) at = kRow1Shift.find(static_cast<char>(c));
  if (at != std::string::npos && c != 0) return static_cast<uint8_t>(0x02 + at);
  switch (c) {
    case ' ':
      return 0x39;
    case '[':
    case '{':
      return 0x1A;
    case ']':
    case '}':
      return 0x1B;
    case ';':
    case ':':
      return 0x27;
    case '\'':
    case '"':
      return 0x28;
    case '`':
    case '~':
      return 0x29;
    case '\\':
    case '|':
      return 0x2B;
    case ',':
    case '<':
      return 0x33;
    case '.':
    case '>':
      return 0x34;
    case '/':
    case '?':
      return 0x35;
    // Backspace, Tab, Enter and Esc as control characters get the scan codes their named keys
    // have, so character 13 and {Enter} both give 0x1C0D.
    case 8:
      return 0x0E;
    case 9:
      return 0x0F;
    case 13:
      return 0x1C;
    case 27:
      return 0x01;
    default:
      return 0;
  }
}

bool SameName(const std::string& a, const std::string& b) {
  // Equal lengths keep "F1" from matching "F10" and make b[i] valid for every i below.
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) !=
        std::tolower(static_cast<unsigned char>(b[i])))
      return false;
  return true;
}

// The character keeps its case while the scan code does not: "a" gives 0x1E61 and "A" 0x1E41. A
// character without a key of its own has scan code 0, so byte 0x84 gives 0x0084.
uint16_t CharKey(uint8_t c) {
  return static_cast<uint16_t>(ScanOfChar(c) << 8 | c);
}

// "10,5" -> 10 and 5; throws on anything else.
void TwoNumbers(const std::string& text, const std::string& item, int& a, int& b) {
  size_t comma = text.find(',');
  // std::stoi throws for missing digits and for values beyond int; the one handler turns these and
  // a missing comma into a message that names the whole item. A minus sign is accepted, so callers
  // that need a range check it themselves.
  try {
    size_t usedA = 0, usedB = 0;
    if (comma == std::string::npos) throw std::invalid_argument("no comma");
    a = std::stoi(text.substr(0, comma), &usedA);
    b = std::stoi(text.substr(comma + 1), &usedB);
    if (usedA == 0 || usedB == 0) throw std::invalid_argument("no number");
  } catch (const std::exception&) {
    throw std::invalid_argument("bad script item {" + item + "}");
  }
}

}  // namespace

uint16_t KeyCode(const std::string& name) {
  for (const NamedKey& key : kNamedKeys)
    if (SameName(name, key.name)) return key.code;
  // Alt with a letter has character 0, as an extended key: "Alt-X" is letter 23, scan 0x2D, so
  // 0x2D00. Alt with a digit was already found in the table.
  if (name.size() == 5 && SameName(name.substr(0, 4), "Alt-") &&
      std::isalpha(static_cast<unsigned char>(name[4]))) {
    int letter = std::toupper(static_cast<unsigned char>(name[4])) - 'A';
    return static_cast<uint16_t>(kLetterScan[letter] << 8);
  }
  // Ctrl with a letter carries the control character 1 to 26: "Ctrl-C" is letter 2, so 0x2E03.
  if (name.size() == 6 && SameName(name.substr(0, 5), "Ctrl-") &&
      std::isalpha(static_cast<unsigned char>(name[5]))) {
    int letter = std::toupper(static_cast<unsigned char>(name[5])) - 'A';
    return static_cast<uint16_t>(kLetterScan[letter] << 8 | (letter + 1));
  }
  // Case counts for a single character, unlike for the names above. Converting back must give the
  // same text, so a character that the conversion replaced by another is not taken for that other
  // key.
  std::string cp = pc::Utf8ToCp437(name);
  if (!name.empty() && cp.size() == 1 && pc::Cp437ToUtf8(cp) == name)
    return CharKey(static_cast<uint8_t>(cp[0]));
  throw std::invalid_argument("unknown key name \"" + name + "\"");
}

std::vector<ScriptStep> Script(const std::string& text) {
  std::vector<ScriptStep> steps;
  uint32_t at = 0;
  // Captures the running time by reference, so each key gets the time as it stands when the key is
  // added, after any waits before it.
  auto key = [&](uint16_t code) {
    ScriptStep step;
    step.kind = ScriptStep::Key;
    step.key = code;
    step.at = at;
    steps.push_back(step);
  };
  size_t pos = 0;
  while (pos < text.size()) {
    if (text[pos] != '{') {
      char32_t cp = 0;
      size_t start = pos;
      // Utf8Next moves pos past the character; start keeps its beginning so that the error below
      // can quote it.
      if (!pc::Utf8Next(text, pos, cp)) throw std::invalid_argument("script text is not UTF-8");
      // Handled before the code page lookup so that a newline becomes Enter, 0x1C0D, and not a key
      // with character 10.
      if (cp == '\n') {
        key(KeyCode("Enter"));
        continue;
      }
      int byte = pc::Cp437FromCodePoint(cp);
      if (byte < 0)
        throw std::invalid_argument("\"" + text.substr(start, pos - start) +
                                    "\" has no code page 437 form");
      key(CharKey(static_cast<uint8_t>(byte)));
      continue;
    }
    // A closing brace needs no such form: outside an item it is typed like other text.
    if (text.compare(pos, 3, "{{}") == 0) {
      key(CharKey('{'));
      pos += 3;
      continue;
    }
    size_t close = text.find('}', pos);
    if (close == std::string::npos) throw std::invalid_argument("script item without \"}\"");
    std::string item = text.substr(pos + 1, close - pos - 1);
    pos = close + 1;
    size_t blank = item.find(' ');
    // Without a blank the word is the whole item and args is empty, so "{Mouse}" matches no branch
    // that needs arguments and KeyCode rejects it.
    std::string word = item.substr(0, blank);
    std::string args = blank == std::string::npos ? "" : item.substr(blank + 1);
    ScriptStep step;
    step.at = at;
    if (SameName(word, "Mouse") && !args.empty()) {
      step.kind = ScriptStep::MouseMove;
      TwoNumbers(args, item, step.x, step.y);
      steps.push_back(step);
    } else if (SameName(word, "Tap") && !args.empty()) {
      step.kind = ScriptStep::MouseTap;
      TwoNumbers(args, item, step.x, step.y);
      // A tap names a screen cell, so negative positions are refused; a pointer move has no such
      // check.
      if (step.x < 0 || step.y < 0) throw std::invalid_argument("bad script item {" + item + "}");
      steps.push_back(step);
    } else if (SameName(item, "Click") || SameName(item, "RClick") || SameName(item, "Both") ||
               SameName(item, "Release")) {
      step.kind = ScriptStep::MouseButtons;
      step.buttons = SameName(item, "Click")    ? 1
                     : SameName(item, "RClick") ? 2
                     : SameName(item, "Both")   ? 3
                                                : 0;
      steps.push_back(step);
    } else if (SameName(word, "Wait") && !args.empty()) {
      // A wait adds no step, it only moves the time of those after it: "a{Wait 150}b" puts "a" at
      // 0 and "b" at 150. The number must fill the whole argument, so "150ms" is refused.
      try {
        size_t used = 0;
        long ms = std::stol(args, &used);
        if (used != args.size() || ms < 0) throw std::invalid_argument("bad wait");
        at += static_cast<uint32_t>(ms);
      } catch (const std::exception&) {
        throw std::invalid_argument("bad script item {" + item + "}");
      }
    } else if (SameName(word, "Key") && !args.empty()) {
      int ch = 0, scan = 0;
      TwoNumbers(args, item, ch, scan);
      // Both values must fit a byte, or the character would spill into the scan code. {Key 0,132}
      // gives 0x8400, the same as {Ctrl-PgUp}.
      if (ch < 0 || ch > 255 || scan < 0 || scan > 255)
        throw std::invalid_argument("bad script item {" + item + "}");
      key(static_cast<uint16_t>(scan << 8 | ch));
    } else {
      key(KeyCode(item));
    }
  }
  return steps;
}

}  // namespace headless
