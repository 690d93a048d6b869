// What terminals send for each key, and what reaches the program: the one table that both the
// decoder test and the key probe in a pseudo-terminal check.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace ptytest {

struct KeyCase {
  const char* name;    // the key, and the terminals that send it so
  std::string bytes;   // what the terminal sends
  int code;            // what the key reader delivers; -1: nothing, the next key counts
  uint16_t keystroke;  // what the keyboard delivers (scan * 256 + character); 0: nothing
};

inline const std::vector<KeyCase>& KeyCases() {
  static const std::vector<KeyCase> cases = {
      // Function keys: xterm (SS3 F1-F4), rxvt and PuTTY (CSI 11~-15~), the Linux console
      // (CSI [A-E), and the VT220 numbers for F6-F10 that all of them share.
      {"F1 xterm", "\x1bOP", 187, 0x3B00},
      {"F2 xterm", "\x1bOQ", 188, 0x3C00},
      {"F3 xterm", "\x1bOR", 189, 0x3D00},
      {"F4 xterm", "\x1bOS", 190, 0x3E00},
      {"F5 xterm", "\x1b[15~", 191, 0x3F00},
      {"F6 VT220", "\x1b[17~", 192, 0x4000},
      {"F7 VT220", "\x1b[18~", 193, 0x4100},
      {"F8 VT220", "\x1b[19~", 194, 0x4200},
      {"F9 VT220", "\x1b[20~", 195, 0x4300},
      {"F10 VT220", "\x1b[21~", 196, 0x4400},
      {"F1 rxvt/PuTTY", "\x1b[11~", 187, 0x3B00},
      {"F2 rxvt/PuTTY", "\x1b[12~", 188, 0x3C00},
      {"F3 rxvt/PuTTY", "\x1b[13~", 189, 0x3D00},
      {"F4 rxvt/PuTTY", "\x1b[14~", 190, 0x3E00},
      {"F1 Linux console", "\x1b[[A", 187, 0x3B00},
      {"F2 Linux console", "\x1b[[B", 188, 0x3C00},
      {"F3 Linux console", "\x1b[[C", 189, 0x3D00},
      {"F4 Linux console", "\x1b[[D", 190, 0x3E00},
      {"F5 Linux console", "\x1b[[E", 191, 0x3F00},
      {"Shift-F1 xterm", "\x1b[1;2P", 212, 0x5400},
      {"Shift-F5 Linux console", "\x1b[28~", 216, 0x5800},
      {"Ctrl-F10 xterm", "\x1b[21;5~", 231, 0x6700},
      {"Alt-F1 xterm", "\x1b[1;3P", 232, 0x6800},
      {"F11: scan code above 127", "\x1b[23~", -1, 0x8500},

      // The cursor block: xterm's normal and application forms, VT220 and the Linux console
      // (CSI 1~ to 6~), rxvt (CSI 7~, 8~).
      {"Up xterm", "\x1b[A", 200, 0x4800},
      {"Down xterm", "\x1b[B", 208, 0x5000},
      {"Right xterm", "\x1b[C", 205, 0x4D00},
      {"Left xterm", "\x1b[D", 203, 0x4B00},
      {"Up application mode", "\x1bOA", 200, 0x4800},
      {"Down application mode", "\x1bOB", 208, 0x5000},
      {"Right application mode", "\x1bOC", 205, 0x4D00},
      {"Left application mode", "\x1bOD", 203, 0x4B00},
      {"Home xterm", "\x1b[H", 199, 0x4700},
      {"End xterm", "\x1b[F", 207, 0x4F00},
      {"Home application mode", "\x1bOH", 199, 0x4700},
      {"End application mode", "\x1bOF", 207, 0x4F00},
      {"Home VT220/Linux console/PuTTY", "\x1b[1~", 199, 0x4700},
      {"End VT220/Linux console/PuTTY", "\x1b[4~", 207, 0x4F00},
      {"Home rxvt", "\x1b[7~", 199, 0x4700},
      {"End rxvt", "\x1b[8~", 207, 0x4F00},
      {"Ins", "\x1b[2~", 210, 0x5200},
      {"Del", "\x1b[3~", 211, 0x5300},
      {"PgUp", "\x1b[5~", 201, 0x4900},
      {"PgDn", "\x1b[6~", 209, 0x5100},
      {"Shift-Up xterm: as Up", "\x1b[1;2A", 200, 0x4800},
      // st with the keypad in normal mode sends editing commands: Delete as CSI P, Insert as
      // CSI 4 h; ansi's Insert is CSI L. Their shifted forms are the same PC keys.
      {"Del st", "\x1b[P", 211, 0x5300},
      {"Shift-Del st", "\x1b[2K", 211, 0x5300},
      {"Ins st", "\x1b[4h", 210, 0x5200},
      {"Shift-Ins st", "\x1b[4l", 210, 0x5200},
      {"Ins ansi", "\x1b[L", 210, 0x5200},
      {"Shift-F1 without the 1", "\x1b[2P", 212, 0x5400},
      // A sub-parameter (after ":") belongs to the parameter before it.
      {"Ctrl-Right, the key number with a sub-parameter", "\x1b[1:1;5C", 244, 0x7400},
      {"Del, the modifier with a sub-parameter", "\x1b[3;1:1~", 211, 0x5300},
      // The window's focus reports are no keys.
      {"Focus in", "\x1b[I", -1, 0},
      {"Focus out", "\x1b[O", -1, 0},

      // Shift-Tab and Ctrl with the cursor keys.
      {"Shift-Tab", "\x1b[Z", 143, 0x0F00},
      {"Ctrl-Left xterm", "\x1b[1;5D", 243, 0x7300},
      {"Ctrl-Right xterm", "\x1b[1;5C", 244, 0x7400},
      {"Ctrl-End xterm", "\x1b[1;5F", 245, 0x7500},
      {"Ctrl-PgDn xterm", "\x1b[6;5~", 246, 0x7600},
      {"Ctrl-Home xterm", "\x1b[1;5H", 247, 0x7700},
      {"Ctrl-Left rxvt", "\x1bOd", 243, 0x7300},
      {"Ctrl-Right rxvt", "\x1bOc", 244, 0x7400},
      {"Ctrl-End rxvt", "\x1b[8^", 245, 0x7500},
      {"Ctrl-Home rxvt", "\x1b[7^", 247, 0x7700},
      {"Ctrl-PgDn rxvt", "\x1b[6^", 246, 0x7600},
      {"Ctrl-PgUp xterm: scan code 132", "\x1b[5;5~", -1, 0x8400},
      {"Ctrl-PgUp rxvt: scan code 132", "\x1b[5^", -1, 0x8400},
      {"Alt-Left: scan code 155", "\x1b[1;3D", -1, 0x9B00},
      {"Alt-Up rxvt: scan code 152", "\x1b\x1b[A", -1, 0x9800},
      {"Alt-F1 rxvt", "\x1b\x1b[11~", 232, 0x6800},

      // Alt through the ESC prefix.
      {"Alt-A",
       "\x1b"
       "a",
       158, 0x1E00},
      {"Alt-A with Shift",
       "\x1b"
       "A",
       158, 0x1E00},
      {"Alt-D",
       "\x1b"
       "d",
       160, 0x2000},
      {"Alt-E",
       "\x1b"
       "e",
       146, 0x1200},
      {"Alt-T", "\x1bt", 148, 0x1400},
      {"Alt-X", "\x1bx", 173, 0x2D00},
      {"Alt-1",
       "\x1b"
       "1",
       248, 0x7800},
      {"Alt-9: scan code 128",
       "\x1b"
       "9",
       -1, 0x8000},
      {"Alt-0: scan code 129",
       "\x1b"
       "0",
       -1, 0x8100},
      {"Alt-minus: scan code 130", "\x1b-", -1, 0x8200},
      {"Alt-equals: scan code 131", "\x1b=", -1, 0x8300},
      {"Alt-Backspace", "\x1b\x7f", 142, 0x0E00},
      {"Alt-O, nothing following", "\x1bO", 152, 0x1800},
      {"Alt-[, nothing following", "\x1b[", 154, 0x1A00},
      {"Esc alone", "\x1b", 27, 0x011B},
      {"Alt-P, nothing following", "\x1bP", 153, 0x1900},
      {"Alt-], nothing following", "\x1b]", 155, 0x1B00},

      // The terminal's answers to queries are no keys: a mode's state (DECRPM), the cursor
      // shape (DECRQSS, a device control string), a colour (an operating system command).
      {"DECRPM answer", "\x1b[?1036;1$y", -1, 0},
      {"DECRQSS answer, ended by ST", "\x1bP1$r2 q\x1b\\", -1, 0},
      {"OSC answer, ended by BEL", "\x1b]11;rgb:0000/0000/0000\x07", -1, 0},

      // Characters and control keys.
      {"Backspace 127", "\x7f", 8, 0x0E08},
      {"Backspace 8", "\x08", 8, 0x0E08},
      {"Enter CR", "\r", 13, 0x1C0D},
      {"Enter LF", "\n", 13, 0x1C0D},
      {"Tab", "\t", 9, 0x0F09},
      {"Space", " ", 32, 0x3920},
      {"a", "a", 97, 0x1E61},
      {"Z", "Z", 90, 0x2C5A},
      {"Ctrl-A", "\x01", 1, 0x1E01},
      // The stand-ins for the keys terminals keep for their menu and their help.
      {"Ctrl-S: F10", "\x13", 196, 0x4400},
      {"Ctrl-G: F1", "\x07", 187, 0x3B00},
      // And for the Alt-letters that menu bars keep (xfce4-terminal, LXTerminal).
      {"Ctrl-K: Alt-A", "\x0b", 158, 0x1E00},
      {"Ctrl-E: Alt-E", "\x05", 146, 0x1200},
      {"Ctrl-T: Alt-T", "\x14", 148, 0x1400},
      {"Ctrl-D: Alt-D", "\x04", 160, 0x2000},
      {"Ctrl-2: 0 and scan code 3", std::string(1, '\0'), 131, 0x0300},
      {"Keypad Enter application mode", "\x1bOM", 13, 0x1C0D},
      {"Keypad 0 application mode", "\x1bOp", 48, 0x0B30},
      // A character beyond ASCII is no key: its code page 437 byte is the code of a mouse
      // pseudo-key or an extended key (\xc3\xa9 130 mouse left, \xc3\xbc 129 mouse down, \xc3\xa4
      // 132
      // the right button, \xc3\xa1 160 Alt-D, \xc2\xbd 171).
      {"\xc3\xa9 (UTF-8): no key", "\xc3\xa9", -1, 0},
      {"\xc3\xbc (UTF-8): no key", "\xc3\xbc", -1, 0},
      {"\xc3\xa4 (UTF-8): no key", "\xc3\xa4", -1, 0},
      {"\xc3\xa1 (UTF-8): no key", "\xc3\xa1", -1, 0},
      {"\xc2\xbd (UTF-8): no key", "\xc2\xbd", -1, 0},
      {"\xe2\x82\xac: not in code page 437", "\xe2\x82\xac", -1, 0},
  };
  return cases;
}

}  // namespace ptytest
