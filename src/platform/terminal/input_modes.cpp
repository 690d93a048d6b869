// The input modes' bytes, the questions about them and the reading of the replies.
#include "platform/terminal/input_modes.h"

#include <cstdlib>
#include <utility>

namespace pc::terminal {

namespace {

constexpr char kEsc = '\x1b';
// A reply longer than this is not one of ours: the bytes are input.
constexpr size_t kLongestReply = 64;
// DECSCUSR's shapes run from 0 (the terminal's own) to 6.
constexpr int kLastShape = 6;

std::string Private(int number, char final) {
  return "\x1b[?" + std::to_string(number) + final;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

enum class Match : uint8_t { No, More, Whole };
struct Scan {
  Match match;
  size_t length = 0;
};

// A reply at the start of s (s[0] is Esc): a mode's report (CSI ? n ; v $ y), the device
// attributes (CSI ? ... c), or a setting's report (DCS 0|1 $ r ... ST). More: s may be the
// start of one.
Scan ScanReply(std::string_view s) {
  if (s.size() < 3) return {s.size() < 2 || s[1] == '[' || s[1] == 'P' ? Match::More : Match::No};
  if (s[1] == '[') {
    if (s[2] != '?') return {Match::No};
    size_t i = 3;
    while (i < s.size() && (IsDigit(s[i]) || s[i] == ';')) {
      if (++i > kLongestReply) return {Match::No};
    }
    if (i >= s.size()) return {Match::More};
    if (s[i] == 'c') return {Match::Whole, i + 1};
    if (s[i] != '$') return {Match::No};
    if (i + 1 >= s.size()) return {Match::More};
    return s[i + 1] == 'y' ? Scan{Match::Whole, i + 2} : Scan{Match::No};
  }
  if (s[1] != 'P' || (s[2] != '0' && s[2] != '1')) return {Match::No};
  if (s.size() < 4) return {Match::More};
  if (s[3] != '$') return {Match::No};
  if (s.size() < 5) return {Match::More};
  if (s[4] != 'r') return {Match::No};
  for (size_t i = 5; i < s.size() && i <= kLongestReply; ++i) {
    if (s[i] == kEsc) {
      if (i + 1 >= s.size()) return {Match::More};
      return s[i + 1] == '\\' ? Scan{Match::Whole, i + 2} : Scan{Match::No};
    }
    if (static_cast<unsigned char>(s[i]) < 0x20) return {Match::No};
  }
  return {s.size() > kLongestReply ? Match::No : Match::More};
}

int Number(std::string_view s) {
  int n = 0;
  for (const char c : s) {
    if (!IsDigit(c) || n > 100000) return -1;
    n = n * 10 + (c - '0');
  }
  return n;
}

}  // namespace

std::string ModeQueries(bool reports, bool cursorShape) {
  std::string out;
  for (const InputMode& mode : kInputModes) {
    if (mode.number != 0 && (reports || mode.group != ModeGroup::Reports)) {
      out += Private(mode.number, '$') + 'p';
    }
  }
  if (cursorShape) out += "\x1bP$q q\x1b\\";
  return out + "\x1b[c";
}

std::string ModesOn(ModeGroup group, CapabilityLookup capability) {
  std::string out;
  for (const InputMode& mode : kInputModes) {
    if (mode.group != group || !mode.set) continue;
    out += mode.number != 0 ? Private(mode.number, 'h') : capability(mode.setCap);
  }
  return out;
}

std::string ModesBack(ModeGroup group, const TerminalModes& was, CapabilityLookup capability) {
  std::string out;
  for (size_t i = kInputModes.size(); i-- > 0;) {
    const InputMode& mode = kInputModes[i];
    if (mode.group != group) continue;
    if (mode.number == 0) {
      out += capability(mode.resetCap);
    } else {
      out += Private(mode.number, was.modes[i] == ModeWas::Set ? 'h' : 'l');
    }
  }
  return out;
}

void ReplyReader::Expect(Clock::time_point now) {
  awaiting_ = true;
  deadline_ = now + kReplyWait;
}

std::string ReplyReader::Take(std::string_view bytes, Clock::time_point now) {
  std::string in = std::exchange(held_, std::string());
  in.append(bytes);
  const std::string_view all = in;
  std::string out;
  size_t i = 0;
  while (i < all.size()) {
    const size_t esc = all.find(kEsc, i);
    if (esc == std::string_view::npos) {
      out.append(all.substr(i));
      break;
    }
    out.append(all.substr(i, esc - i));
    const Scan scan = ScanReply(all.substr(esc));
    if (scan.match == Match::Whole) {
      news_ = Note(all.substr(esc, scan.length)) || news_;
      i = esc + scan.length;
    } else if (scan.match == Match::More) {
      // The rest may be the start of a reply: held while one is awaited, else input.
      if (Awaiting(now)) {
        held_ = std::string(all.substr(esc));
      } else {
        out.append(all.substr(esc));
      }
      break;
    } else {
      out += kEsc;
      i = esc + 1;
    }
  }
  return out;
}

std::string ReplyReader::Release() {
  return std::exchange(held_, std::string());
}

bool ReplyReader::TakeNews() {
  return std::exchange(news_, false);
}

// Notes one whole reply; true when it changed what is known.
bool ReplyReader::Note(std::string_view reply) {
  if (reply[1] == 'P') {  // ESC P 1 $ r <setting> ESC \, or ESC P 0 $ r ESC \ for none
    const std::string_view setting = reply.substr(5, reply.size() - 7);
    if (reply[2] != '1' || setting.size() < 2 || setting.substr(setting.size() - 2) != " q") {
      return false;
    }
    const int shape = setting.size() == 2 ? 0 : Number(setting.substr(0, setting.size() - 2));
    if (shape < 0 || shape > kLastShape || shape == modes_.cursorShape) return false;
    modes_.cursorShape = shape;
    return true;
  }
  if (reply.back() == 'c') {  // the device attributes: every reply before it has come
    awaiting_ = false;
    return false;
  }
  // ESC [ ? mode ; value $ y. Value 1 (set) or 3 (set for good); 2 and 4 reset; 0: the
  // terminal does not know the mode.
  const std::string_view params = reply.substr(3, reply.size() - 5);
  const size_t semicolon = params.find(';');
  if (semicolon == std::string_view::npos) return false;
  const int number = Number(params.substr(0, semicolon));
  const int value = Number(params.substr(semicolon + 1));
  for (size_t i = 0; i < kInputModes.size(); ++i) {
    if (kInputModes[i].number != number || number == 0) continue;
    const ModeWas was = value == 1 || value == 3   ? ModeWas::Set
                        : value == 2 || value == 4 ? ModeWas::Reset
                                                   : ModeWas::Unknown;
    if (modes_.modes[i] == was) return false;
    modes_.modes[i] = was;
    return true;
  }
  return false;
}

}  // namespace pc::terminal
