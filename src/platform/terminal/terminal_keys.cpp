// The running terminal's own key strings, from its terminal database entry.
#include "platform/terminal/terminal_keys.h"

#include <term.h>

#include <algorithm>
#include <array>
#include <utility>

namespace pc::terminal {

// Turns the terminal database's key strings into entries for the key decoder, leaving out those
// that would hide a key or report the built-in sequences handle. ReadOwnKeyStrings supplies a
// lookup by tigetstr, so setupterm must have loaded an entry before it is called. OwnKeyStrings
// walks the table below, asks the lookup for each name and lets ClashOf judge the bytes. The
// table's order counts: where two names send the same bytes, the earlier one keeps them.
const std::vector<KeyCapability>& KeyCapabilities() {
  static const std::vector<KeyCapability> capabilities = {
      {"kcbt", PcKey::Tab, kModShift}, {"kf1", PcKey::F1, 0},      {"kf2", PcKey::F2, 0},
      {"kf3", PcKey::F3, 0},           {"kf4", PcKey::F4, 0},      {"kf5", PcKey::F5, 0},
      {"kf6", PcKey::F6, 0},           {"kf7", PcKey::F7, 0},      {"kf8", PcKey::F8, 0},
      {"kf9", PcKey::F9, 0},           {"kf10", PcKey::F10, 0},    {"khome", PcKey::Home, 0},
      {"kend", PcKey::End, 0},         {"kich1", PcKey::Ins, 0},   {"kdch1", PcKey::Del, 0},
      {"kpp", PcKey::PgUp, 0},         {"knp", PcKey::PgDn, 0},    {"kcuu1", PcKey::Up, 0},
      {"kcud1", PcKey::Down, 0},       {"kcuf1", PcKey::Right, 0}, {"kcub1", PcKey::Left, 0},
  };
  return capabilities;
}

KeyClash ClashOf(std::string_view bytes, bool reports) {
  if (bytes.size() < 2 || bytes[0] != '\x1b') return KeyClash::Character;
  if (bytes.size() == 2) {
    const char c = bytes[1];
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) return KeyClash::AltKey;
    if (c == '[' || c == 'O') return KeyClash::Introducer;
  }
  // Pasted text's marks always count: the terminal sends them whenever it knows the mode.
  static constexpr std::array<std::string_view, 4> kXtermReports = {"\x1b[M", "\x1b[<", "\x1b[I",
                                                                    "\x1b[O"};
  static constexpr std::array<std::string_view, 2> kPasteMarks = {"\x1b[200~", "\x1b[201~"};
  auto overlaps = [&](std::string_view report) {
    // Only the shorter length is compared, so either text may be the start of the other.
    // "\x1b[20~" is no clash with "\x1b[200~": its five bytes differ from the mark's first five at
    // the last one.
    const size_t n = std::min(report.size(), bytes.size());
    return bytes.substr(0, n) == report.substr(0, n);
  };
  for (std::string_view mark : kPasteMarks)
    if (overlaps(mark)) return KeyClash::Report;
  if (reports)
    for (std::string_view report : kXtermReports)
      if (overlaps(report)) return KeyClash::Report;
  return KeyClash::None;
}

std::vector<KeyString> OwnKeyStrings(const std::function<std::string(const char*)>& capability,
                                     bool reports) {
  std::vector<KeyString> own;
  for (const KeyCapability& c : KeyCapabilities()) {
    std::string bytes = capability(c.name);
    if (bytes.empty() || ClashOf(bytes, reports) != KeyClash::None) continue;
    bool taken = false;
    for (const KeyString& k : own) taken = taken || k.bytes == bytes;
    if (!taken) own.push_back(KeyString{std::move(bytes), c.key, c.mods});
  }
  return own;
}

std::vector<KeyString> ReadOwnKeyStrings(bool reports) {
  return OwnKeyStrings(
      [](const char* name) {
        const char* s = tigetstr(name);
        // Null and -1 are tigetstr's two ways of saying there is no such string; neither may be
        // read as text.
        return s == nullptr || s == reinterpret_cast<char*>(-1) ? std::string() : std::string(s);
      },
      reports);
}

}  // namespace pc::terminal
