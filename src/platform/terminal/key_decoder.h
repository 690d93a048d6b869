// Turns the bytes a terminal sends into PC keystrokes and mouse reports. Pure: no I/O, so
// every terminal's sequences can be checked from a table.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/terminal/bios_keys.h"

namespace pc::terminal {

// A mouse report of xterm's mouse tracking, in the terminal's cells counted from 0.
struct MouseReport {
  enum Button : uint8_t { Left, Middle, Right, None, WheelUp, WheelDown } button = None;
  bool release = false;  // a button went up (None: some button, the report does not say which)
  bool motion = false;   // the pointer moved (with button held, or None for no button)
  int col = 0, row = 0;
};

// Key: a keystroke. Mouse: a report. Text: a character beyond ASCII that was typed. No PC key
// gives it: its code page 437 byte is the code of a mouse pseudo-key or an extended key (ü
// would move the menu bar, ä cancel a form), so it is received and not passed on. FocusOut:
// the terminal's window lost the focus (a button held there may never be reported up).
// Reply: a string the terminal sent in answer to a query (a device control string, an
// operating system command), no key.
struct TermInput {
  enum Kind : uint8_t { Key, Mouse, Text, FocusOut, Reply } kind = Key;
  uint16_t key = 0;  // Key: scan code * 256 + character
  MouseReport mouse;
  char32_t text = 0;    // Text: the character
  bool pasted = false;  // Key, Text: a character of pasted text, not a key pressed
  std::string reply;    // Reply: the whole string, introducer and terminator included
};

// A key string the terminal's own database entry gives: the bytes the key sends there.
struct KeyString {
  std::string bytes;
  PcKey key = PcKey::Esc;
  unsigned mods = 0;
};

// How long a lone Esc waits for the rest of a sequence, in milliseconds: the value of ESCDELAY
// (env, which may be null) when it is a whole number, as ncurses programs take it, else short
// enough to answer at once.
constexpr int kDefaultEscapeDelayMs = 25;
int EscapeDelayMs(const char* env);

// Decodes the terminal's input stream. A sequence may arrive split across reads: its start
// is kept until the rest comes. When nothing follows an Esc within the escape delay, the
// reader calls Expire, and what is kept counts as complete (a lone Esc is the Esc key).
//
// The terminal's own key strings (own) are matched before the built-in sequences, so a
// terminal whose keys send what another terminal means by other keys gets its own keys.
// Pasted text (between xterm's bracketed-paste marks) comes as characters, each marked
// pasted; a line break, a tab, Esc and every other control character in it is dropped, so
// no pasted byte acts as a key that moves or ends anything.
class KeyDecoder {
 public:
  // utf8: the terminal sends UTF-8; otherwise bytes above 127 are ISO 8859-1 characters.
  explicit KeyDecoder(bool utf8 = true, std::vector<KeyString> own = {})
      : utf8_(utf8), own_(std::move(own)) {}

  void Feed(std::string_view bytes, std::vector<TermInput>& out);
  void Expire(std::vector<TermInput>& out);
  // A sequence has begun and waits for its end.
  bool Pending() const { return !pending_.empty(); }
  // Inside pasted text: its end mark has not come yet.
  bool Pasting() const { return pasting_; }

 private:
  void Drain(bool atEnd, std::vector<TermInput>& out);
  bool utf8_;
  bool pasting_ = false;
  std::vector<KeyString> own_;
  std::string pending_;
};

// Decodes a whole byte string as if it arrived at once and nothing followed it.
std::vector<TermInput> DecodeTerminalBytes(std::string_view bytes, bool utf8 = true,
                                           std::vector<KeyString> own = {});

}  // namespace pc::terminal
