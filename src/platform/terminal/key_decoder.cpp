// The terminal input decoder: xterm, VT220, rxvt/PuTTY and Linux console key sequences,
// UTF-8 text and xterm mouse reports, turned into PC keystrokes.
#include "platform/terminal/key_decoder.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <utility>

#include "platform/terminal/bios_keys.h"

namespace pc::terminal {

namespace {

constexpr char kEsc = '\x1B';
constexpr size_t kMore = 0;         // the sequence is not complete yet
constexpr size_t kLongestCsi = 64;  // a longer one is noise and is thrown away

struct Params {
  std::array<int, 8> value{};
  int count = 0;
  int Get(int i, int fallback) const { return i < count && value[i] >= 0 ? value[i] : fallback; }
};

void EmitKey(std::vector<TermInput>& out, uint16_t key) {
  if (key == 0) return;
  TermInput in;
  in.key = key;
  out.push_back(std::move(in));
}

void EmitKey(std::vector<TermInput>& out, PcKey key, unsigned mods) {
  EmitKey(out, BiosKey(key, mods));
}

// The shift keys of xterm's modifier parameter: 1 + (Shift 1, Alt 2, Ctrl 4, Meta 8).
unsigned XtermMods(int param) {
  if (param < 2) return 0;
  const int bits = param - 1;
  unsigned mods = 0;
  if (bits & 1) mods |= kModShift;
  if (bits & (2 | 8)) mods |= kModAlt;
  if (bits & 4) mods |= kModCtrl;
  return mods;
}

// CSI n ~ (and rxvt's CSI n $, ^, @): the VT220 editing keys and the function keys.
bool TildeKey(int n, PcKey& key, unsigned& mods) {
  switch (n) {
    case 1:
      key = PcKey::Home;
      return true;  // VT220 Find, the Home key of most terminals
    case 2:
      key = PcKey::Ins;
      return true;
    case 3:
      key = PcKey::Del;
      return true;
    case 4:
      key = PcKey::End;
      return true;  // VT220 Select
    case 5:
      key = PcKey::PgUp;
      return true;
    case 6:
      key = PcKey::PgDn;
      return true;
    case 7:
      key = PcKey::Home;
      return true;  // rxvt
    case 8:
      key = PcKey::End;
      return true;  // rxvt
    case 11:
    case 12:
    case 13:
    case 14:
    case 15:  // rxvt and PuTTY F1-F5, xterm F5
      key = static_cast<PcKey>(static_cast<int>(PcKey::F1) + n - 11);
      return true;
    case 17:
    case 18:
    case 19:
    case 20:
    case 21:  // F6-F10
      key = static_cast<PcKey>(static_cast<int>(PcKey::F6) + n - 17);
      return true;
    case 23:
      key = PcKey::F11;
      return true;
    case 24:
      key = PcKey::F12;
      return true;
    default:
      break;
  }
  // The Linux console and rxvt send Shift-F3 to Shift-F10 as F13 to F20 (Shift-F1 and
  // Shift-F2 come as F11 and F12).
  static constexpr std::array<int, 8> kShifted = {25, 26, 28, 29, 31, 32, 33, 34};
  for (size_t i = 0; i < kShifted.size(); ++i) {
    if (n == kShifted[i]) {
      key = static_cast<PcKey>(static_cast<int>(PcKey::F3) + static_cast<int>(i));
      mods |= kModShift;
      return true;
    }
  }
  return false;
}

// The final letter of CSI A-H, SS3 A-H and the function keys F1-F4 as SS3 P-S.
bool LetterKey(char c, PcKey& key) {
  switch (c) {
    case 'A':
      key = PcKey::Up;
      return true;
    case 'B':
      key = PcKey::Down;
      return true;
    case 'C':
      key = PcKey::Right;
      return true;
    case 'D':
      key = PcKey::Left;
      return true;
    case 'E':
      key = PcKey::Centre;
      return true;
    case 'G':
      key = PcKey::Centre;
      return true;  // Linux console and PuTTY keypad 5
    case 'H':
      key = PcKey::Home;
      return true;
    case 'F':
      key = PcKey::End;
      return true;
    case 'P':
      key = PcKey::F1;
      return true;
    case 'Q':
      key = PcKey::F2;
      return true;
    case 'R':
      key = PcKey::F3;
      return true;
    case 'S':
      key = PcKey::F4;
      return true;
    default:
      return false;
  }
}

// rxvt's shifted (CSI a-d) and controlled (SS3 a-d) arrows.
bool RxvtArrow(char c, PcKey& key) {
  switch (c) {
    case 'a':
      key = PcKey::Up;
      return true;
    case 'b':
      key = PcKey::Down;
      return true;
    case 'c':
      key = PcKey::Right;
      return true;
    case 'd':
      key = PcKey::Left;
      return true;
    default:
      return false;
  }
}

void EmitMouse(std::vector<TermInput>& out, int b, int x, int y, bool release) {
  MouseReport m;
  m.motion = (b & 32) != 0;
  const int low = b & 3;
  if (b & 128) return;  // buttons 8 to 11: the PC mouse has none
  if (b & 64) {
    if (low > 1) return;  // sideways wheel
    m.button = low == 0 ? MouseReport::WheelUp : MouseReport::WheelDown;
    m.motion = false;
  } else {
    static constexpr MouseReport::Button kButtons[4] = {MouseReport::Left, MouseReport::Middle,
                                                        MouseReport::Right, MouseReport::None};
    m.button = kButtons[low];
  }
  m.release = release || (m.button == MouseReport::None && !m.motion);
  m.col = x < 0 ? 0 : x;
  m.row = y < 0 ? 0 : y;
  TermInput in;
  in.kind = TermInput::Mouse;
  in.mouse = m;
  out.push_back(std::move(in));
}

// What the decoder carries from one sequence to the next.
struct Stream {
  bool utf8;
  const std::vector<KeyString>& own;
  bool& pasting;
};

// A control sequence as read: ESC [, a leader, the parameters, intermediates, the final byte.
struct Csi {
  char leader = 0;            // < = > ? before the parameters: reports and replies, no key
  Params params;              // separated by ";"
  bool intermediate = false;  // a byte of 0x20 to 0x2F stood before the final one
  char final = 0;             // 0: broken off, nothing to act on
};

// Reads the parameters after ESC [ (at s[start]) up to the final byte. A ":" starts a
// sub-parameter, which belongs to the parameter before it and is not kept. Returns the bytes
// used from s[0], or kMore.
size_t ReadCsi(std::string_view s, size_t start, Csi& csi) {
  size_t i = start;
  if (i < s.size() && (s[i] == '<' || s[i] == '=' || s[i] == '>' || s[i] == '?'))
    csi.leader = s[i++];
  Params& p = csi.params;
  bool inNumber = false, inSub = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      if (inSub) continue;
      if (!inNumber) {
        if (p.count < static_cast<int>(p.value.size())) p.value[p.count] = 0;
        ++p.count;
        inNumber = true;
      }
      const int k = p.count - 1;
      if (k < static_cast<int>(p.value.size()) && p.value[k] < 100000)
        p.value[k] = p.value[k] * 10 + (c - '0');
    } else if (c == ';' || c == ':') {
      if (!inNumber && !inSub) {  // an empty parameter takes its default
        if (p.count < static_cast<int>(p.value.size())) p.value[p.count] = -1;
        ++p.count;
      }
      inNumber = false;
      inSub = c == ':';
    } else if (c >= 0x20 && c <= 0x2F && csi.leader != 0) {
      csi.intermediate = true;  // a reply's "$" or " ": the final byte follows
    } else {
      break;
    }
    if (i - start > kLongestCsi) return i + 1;
  }
  if (i >= s.size()) return kMore;
  const char final = s[i];
  // Anything but a final byte breaks the sequence off; the byte starts the next input.
  if (static_cast<uint8_t>(final) < 0x20 || static_cast<uint8_t>(final) > 0x7E) return i;
  csi.final = final;
  return i + 1;
}

// CSI n ~ (and rxvt's CSI n $, ^, @): the editing and function keys, and the marks around
// pasted text.
void TildeSequence(const Csi& csi, unsigned mods, Stream& st, std::vector<TermInput>& out) {
  const int n = csi.params.Get(0, 0);
  if (csi.final == '~') {
    if (n == 200) {
      st.pasting = true;
      return;
    }
    mods |= XtermMods(csi.params.Get(1, 1));
  }
  if (csi.final == '$' || csi.final == '@') mods |= kModShift;
  if (csi.final == '^' || csi.final == '@') mods |= kModCtrl;
  PcKey key;
  if (TildeKey(n, key, mods)) EmitKey(out, key, mods);
}

// st with the keypad in its normal mode sends its editing keys as the editing commands they
// stand for: Delete as CSI P (delete character), Shift-Delete as CSI 2 K, Insert as CSI 4 h
// (insert mode) and Shift-Insert as CSI 4 l; ansi and st's Ctrl-Insert send CSI L. An
// xterm-family F1 carries a parameter (CSI 1 ; 2 P), so a bare CSI P is Delete.
bool EditingCommand(const Csi& csi, PcKey& key, unsigned& mods) {
  const Params& p = csi.params;
  const bool bare = p.count == 0;
  const bool four = p.count == 1 && p.Get(0, 0) == 4;
  switch (csi.final) {
    case 'P':
      key = PcKey::Del;
      return bare;
    case 'K':
      key = PcKey::Del;
      mods |= kModShift;
      return p.count == 1 && p.Get(0, 0) == 2;
    case 'h':
    case 'l':
      key = PcKey::Ins;
      if (csi.final == 'l') mods |= kModShift;
      return four;
    case 'L':
      key = PcKey::Ins;
      return bare;
    default:
      return false;
  }
}

// Acts on a control sequence by its final byte.
void DispatchCsi(const Csi& csi, unsigned alt, Stream& st, std::vector<TermInput>& out) {
  const Params& p = csi.params;
  if (csi.leader == '<') {  // SGR mouse report: CSI < b ; x ; y M (press, motion) or m (release)
    if ((csi.final == 'M' || csi.final == 'm') && p.count >= 3 && !csi.intermediate)
      EmitMouse(out, p.Get(0, 0), p.Get(1, 1) - 1, p.Get(2, 1) - 1, csi.final == 'm');
    return;
  }
  if (csi.leader != 0) return;  // replies to the back-end's own queries
  PcKey key;
  unsigned mods = alt;
  switch (csi.final) {
    case '~':
    case '$':
    case '^':
    case '@':
      TildeSequence(csi, mods, st, out);
      return;
    case 'Z':
      EmitKey(out, PcKey::Tab, mods | kModShift);
      return;
    case 'I':  // the window got the focus: nothing to act on
      return;
    case 'O':
      if (p.count == 0) {
        TermInput in;
        in.kind = TermInput::FocusOut;
        out.push_back(std::move(in));
      }
      return;
    default:
      break;
  }
  if (EditingCommand(csi, key, mods)) {
    EmitKey(out, key, mods);
  } else if (LetterKey(csi.final, key)) {
    // xterm: CSI 1 ; m X. Some terminals leave out the 1: CSI m X.
    mods |= XtermMods(p.count >= 2 ? p.Get(1, 1) : p.Get(0, 1));
    EmitKey(out, key, mods);
  } else if (RxvtArrow(csi.final, key)) {
    EmitKey(out, key, mods | kModShift);
  }
}

// After ESC [ (at s[start]): the CSI sequences. Returns the bytes used from s[0], or kMore.
size_t ParseCsi(std::string_view s, size_t start, unsigned alt, Stream& st,
                std::vector<TermInput>& out) {
  const size_t i = start;
  if (i >= s.size()) return kMore;
  if (s[i] == '[') {  // Linux console F1-F5: ESC [ [ A to ESC [ [ E
    if (i + 1 >= s.size()) return kMore;
    const char c = s[i + 1];
    if (c >= 'A' && c <= 'E') EmitKey(out, static_cast<PcKey>(c - 'A'), alt);
    return i + 2;
  }
  if (s[i] == 'M') {  // X10 mouse report: three bytes of button, column and row + 32
    if (i + 4 > s.size()) return kMore;
    const int b = static_cast<uint8_t>(s[i + 1]) - 32;
    const int x = static_cast<uint8_t>(s[i + 2]) - 33;
    const int y = static_cast<uint8_t>(s[i + 3]) - 33;
    EmitMouse(out, b, x, y, false);
    return i + 4;
  }
  Csi csi;
  const size_t used = ReadCsi(s, start, csi);
  if (used != kMore && csi.final != 0) DispatchCsi(csi, alt, st, out);
  return used;
}

// After ESC O (at s[start]): the SS3 keys of application mode, old xterm and rxvt. Old xterm
// puts the modifier between: ESC O 5 P is Ctrl-F1. ESC O A to D are the plain arrows, as
// xterm and the VT220 send them in application mode; PuTTY's Ctrl with the arrows uses the
// same bytes and so comes through as the arrow alone.
size_t ParseSs3(std::string_view s, size_t start, unsigned alt, std::vector<TermInput>& out) {
  size_t i = start;
  int modifier = 1;
  for (int number = -1; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      number = (number < 0 ? 0 : number) * 10 + (c - '0');
      if (number > 1000) return i + 1;
      modifier = number;
    } else if (c == ';') {
      number = -1;
    } else {
      break;
    }
    if (i - start > kLongestCsi) return i + 1;
  }
  if (i >= s.size()) return kMore;
  const char c = s[i];
  if (static_cast<uint8_t>(c) < 0x20 || static_cast<uint8_t>(c) > 0x7E) return i;
  const unsigned mods = alt | XtermMods(modifier);
  PcKey key;
  if (LetterKey(c, key)) {
    EmitKey(out, key, mods);
  } else if (RxvtArrow(c, key)) {
    EmitKey(out, key, mods | kModCtrl);
  } else if (c == 'M') {
    EmitKey(out, PcKey::Enter, mods);
  } else if (c >= 'j' && c <= 'y') {  // the keypad in application mode
    static constexpr char kPad[] = "*+,-./0123456789";
    EmitKey(out, BiosChar(static_cast<uint8_t>(kPad[c - 'j']), (mods & kModAlt) != 0));
  } else if (c == 'X') {
    EmitKey(out, BiosChar('=', (mods & kModAlt) != 0));
  }
  return i + 1;
}

// Terminals keep F10 for their menu and F1 for their help (GNOME Terminal, xfce4-terminal),
// so two Ctrl keys that no screen uses and that they pass on stand in for them: Ctrl-S (save
// and go, as in editors) for F10 and Ctrl-G (get help, as in nano) for F1. Menu bars keep
// Alt-letters too (xfce4-terminal Alt-A, Alt-E and Alt-T, LXTerminal Alt-E and Alt-T), so each
// Alt-letter a screen offers has its Ctrl-letter: Ctrl-K (the character chart) for Alt-A,
// Ctrl-E for Alt-E, Ctrl-T for Alt-T and Ctrl-D for Alt-D. 0 for any other.
uint16_t StandIn(uint8_t ch) {
  if (ch == 'S' - 64) return BiosKey(PcKey::F10, 0);
  if (ch == 'G' - 64) return BiosKey(PcKey::F1, 0);
  if (ch == 'K' - 64) return BiosChar('a', true);
  if (ch == 'E' - 64 || ch == 'T' - 64 || ch == 'D' - 64)
    return BiosChar(static_cast<uint8_t>(ch + 96), true);
  return 0;
}

// A character that is not part of an escape sequence.
size_t ParseText(std::string_view s, bool atEnd, bool utf8, std::vector<TermInput>& out) {
  const uint8_t b = static_cast<uint8_t>(s[0]);
  if (b < 0x80) {
    EmitKey(out, StandIn(b) != 0 ? StandIn(b) : BiosChar(b, false));
    return 1;
  }
  char32_t cp = b;
  size_t len = 1;
  if (utf8) {
    if (b >= 0xC2 && b <= 0xDF) {
      len = 2, cp = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
      len = 3, cp = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
      len = 4, cp = b & 0x07;
    } else {
      return 1;  // not the start of a character
    }
    for (size_t k = 1; k < len; ++k) {
      if (k >= s.size()) return atEnd ? s.size() : kMore;
      const uint8_t c = static_cast<uint8_t>(s[k]);
      if ((c & 0xC0) != 0x80) return k;  // broken off: the rest starts anew
      cp = cp << 6 | (c & 0x3F);
    }
  }
  TermInput in;
  in.kind = TermInput::Text;
  in.text = cp;
  out.push_back(std::move(in));
  return len;
}

// The terminal's own key string at the start of s (after an Esc of Alt, as rxvt sends it
// with a key's sequence), the longest that matches. kMore while s may still become one that
// is longer; kNoMatch when none is or can be.
constexpr size_t kNoMatch = static_cast<size_t>(-1);
size_t MatchOwn(std::string_view s, bool atEnd, const std::vector<KeyString>& own,
                std::vector<TermInput>& out) {
  for (size_t lead = 0; lead < 2; ++lead) {
    if (lead == 1 && (s.size() < 2 || s[1] != kEsc)) break;
    const std::string_view rest = s.substr(lead);
    const KeyString* best = nullptr;
    bool longerMayCome = false;
    for (const KeyString& k : own) {
      if (rest.substr(0, k.bytes.size()) == k.bytes) {
        if (best == nullptr || k.bytes.size() > best->bytes.size()) best = &k;
      } else if (!atEnd && std::string_view(k.bytes).substr(0, rest.size()) == rest) {
        longerMayCome = true;
      }
    }
    if (longerMayCome) return kMore;
    if (best != nullptr) {
      EmitKey(out, best->key, best->mods | (lead == 1 ? unsigned{kModAlt} : 0u));
      return lead + best->bytes.size();
    }
  }
  return kNoMatch;
}

// A terminal's answer as a string: a device control string (ESC P, as DECRQSS is answered),
// an operating system command (ESC ], the colour queries') or an application program command
// (ESC _), each ended by ST (ESC \) or BEL. Taken whole as a Reply. One that has not ended by
// the escape delay, or that grows too long for an answer, was a key typed: Alt with its
// introducer. Returns the bytes used, or kMore.
constexpr size_t kLongestReply = 512;
size_t ParseReply(std::string_view s, bool atEnd, std::vector<TermInput>& out) {
  for (size_t i = 2; i < s.size() && i < kLongestReply; ++i) {
    size_t end = 0;
    if (s[i] == '\a') end = i + 1;
    // The end mark lies within the longest answer, whether or not more bytes have come.
    if (s[i] == kEsc && i + 1 < std::min(s.size(), kLongestReply) && s[i + 1] == '\\') end = i + 2;
    if (end != 0) {
      TermInput reply;
      reply.kind = TermInput::Reply;
      reply.reply.assign(s.substr(0, end));
      out.push_back(std::move(reply));
      return end;
    }
  }
  if (!atEnd && s.size() < kLongestReply) return kMore;
  EmitKey(out, BiosChar(static_cast<uint8_t>(s[1]), true));
  return 2;
}

// One key or report from the start of s. kMore only when !atEnd.
size_t ParseOne(std::string_view s, bool atEnd, Stream& st, std::vector<TermInput>& out) {
  if (s[0] != kEsc) return ParseText(s, atEnd, st.utf8, out);
  if (s.size() < 2) {
    if (!atEnd) return kMore;
    EmitKey(out, PcKey::Esc, 0);
    return 1;
  }
  if (!st.own.empty()) {
    const size_t used = MatchOwn(s, atEnd, st.own, out);
    if (used != kNoMatch) return used;
  }
  if (s[1] == 'P' || s[1] == ']' || s[1] == '_') return ParseReply(s, atEnd, out);
  size_t lead = 1;
  unsigned alt = 0;
  if (s[1] == kEsc && s.size() >= 3 && (s[2] == '[' || s[2] == 'O')) {
    // A mouse report is never sent with Alt: the Esc before it was pressed on its own, and
    // the report came within the escape delay because the mouse was moving.
    if (s[2] == '[' && s.size() == 3 && !atEnd) return kMore;
    if (s[2] == '[' && s.size() >= 4 && (s[3] == '<' || s[3] == 'M')) {
      EmitKey(out, PcKey::Esc, 0);
      return 1;
    }
    lead = 2;  // rxvt sends Alt with a cursor or function key as ESC and the key's sequence
    alt = kModAlt;
  } else if (s[1] == kEsc && s.size() == 2 && !atEnd) {
    return kMore;
  }
  const char c = s[lead];
  if (c == '[' || c == 'O') {
    const size_t used =
        c == '[' ? ParseCsi(s, lead + 1, alt, st, out) : ParseSs3(s, lead + 1, alt, out);
    if (used != kMore) return used;
    if (!atEnd) return kMore;
    // Nothing followed in time: Alt-[ or Alt-O as typed, or a sequence broken off.
    if (lead == 2) {
      EmitKey(out, PcKey::Esc, 0);
      return 1;
    }
    if (s.size() == 2) {
      EmitKey(out, BiosChar(static_cast<uint8_t>(c), true));
      return 2;
    }
    return s.size();
  }
  if (c == kEsc) {  // Esc pressed twice
    EmitKey(out, PcKey::Esc, 0);
    return 1;
  }
  if (static_cast<uint8_t>(c) < 0x80) {  // Alt with a key: the ESC prefix
    EmitKey(out, BiosChar(static_cast<uint8_t>(c), true));
    return 2;
  }
  return 1;  // Alt with a character beyond ASCII: the PC has no code; the character counts
}

// Inside pasted text, up to its end mark: every character is typed as it stands, and every
// control character (a line break, a tab, Esc, Ctrl-S ...) is dropped, so that nothing pasted
// acts as a key. Returns the bytes used, or kMore when s begins with what may be the end mark.
constexpr std::string_view kPasteEnd = "\x1b[201~";
size_t ParsePasted(std::string_view s, bool atEnd, Stream& st, std::vector<TermInput>& out) {
  size_t i = 0;
  while (i < s.size()) {
    const uint8_t b = static_cast<uint8_t>(s[i]);
    if (b >= 0x20 && b < 0x7F) {
      TermInput in;
      in.key = BiosChar(b, false);
      in.pasted = true;
      out.push_back(std::move(in));
      ++i;
    } else if (b == kEsc) {
      const std::string_view rest = s.substr(i);
      if (rest.substr(0, kPasteEnd.size()) == kPasteEnd) {
        st.pasting = false;
        return i + kPasteEnd.size();
      }
      if (!atEnd && kPasteEnd.substr(0, rest.size()) == rest) return i == 0 ? kMore : i;
      ++i;
    } else if (b < 0x80) {
      ++i;
    } else {
      const size_t before = out.size();
      const size_t used = ParseText(s.substr(i), atEnd, st.utf8, out);
      if (used == kMore) return i == 0 ? kMore : i;
      for (size_t k = before; k < out.size(); ++k) out[k].pasted = true;
      i += used;
    }
  }
  return i;
}

}  // namespace

void KeyDecoder::Drain(bool atEnd, std::vector<TermInput>& out) {
  const std::string_view all = pending_;
  Stream st{utf8_, own_, pasting_};
  size_t pos = 0;
  while (pos < all.size()) {
    const std::string_view rest = all.substr(pos);
    const size_t used =
        pasting_ ? ParsePasted(rest, atEnd, st, out) : ParseOne(rest, atEnd, st, out);
    if (used == kMore) break;
    pos += used;
  }
  pending_.erase(0, pos);
}

void KeyDecoder::Feed(std::string_view bytes, std::vector<TermInput>& out) {
  pending_.append(bytes);
  Drain(false, out);
}

void KeyDecoder::Expire(std::vector<TermInput>& out) {
  Drain(true, out);
}

int EscapeDelayMs(const char* env) {
  if (env == nullptr || *env < '0' || *env > '9') return kDefaultEscapeDelayMs;
  char* end = nullptr;
  const long ms = std::strtol(env, &end, 10);
  if (*end != '\0') return kDefaultEscapeDelayMs;
  // A wait longer than a minute is no escape delay; held there, it cannot overflow a timeout.
  return ms > 60000 ? 60000 : static_cast<int>(ms);
}

std::vector<TermInput> DecodeTerminalBytes(std::string_view bytes, bool utf8,
                                           std::vector<KeyString> own) {
  KeyDecoder decoder(utf8, std::move(own));
  std::vector<TermInput> out;
  decoder.Feed(bytes, out);
  decoder.Expire(out);
  return out;
}

}  // namespace pc::terminal
