// The key probe: shows the code that the key reader delivers for every key and mouse event,
// with the character and scan code behind a key, so a user can check what a terminal sends.
#include <cstdio>
#include <deque>
#include <string>

#include "platform/cp437.h"
#include "platform/platform.h"
#include "platform/terminal/terminal.h"
#include "runtime/gnu_options.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "screen/window_kit.h"

namespace {

constexpr const char* kUsage =
    "Usage: keyprobe\n"
    "Show, for every key pressed and every mouse move or click, the code the\n"
    "programs receive (code=) and the BIOS character and scan code behind a key\n"
    "(char=, scan=). Esc twice ends it; the last screen stays printed in the shell.\n"
    "\n"
    "  --help            display this help and exit\n"
    "  --version         output version information and exit\n"
    "\n"
    "Exit status: 0.\n";

struct ProbeColours {
  int frameFg, textFg, bg;
};

// The probe's screen: a frame, the help line and the event count, and the newest events
// above the bottom line.
void DrawProbe(const ProbeColours& c, const std::deque<std::string>& events, long count) {
  const int rows = pc::ScreenRows();
  ScrFilledFrame(1, 1, 80, rows, c.frameFg, c.bg, 2);
  ScrWriteCentred(1, 80, 1, c.textFg, c.bg, " Key probe ");
  ScrWriteAt(3, 2, c.textFg, c.bg, "Press keys, move the mouse, click. Esc twice ends.");
  ScrWriteAt(64, 2, c.textFg, c.bg, "Events: " + std::to_string(count));
  ScrWriteAt(1, 3, c.frameFg, c.bg, "\xC7" + ScrRepeat(78, 196) + "\xB6");
  // Rows 4 to rows - 1 hold the events, the newest at the bottom.
  const int last = rows - 1;
  const int shown = static_cast<int>(events.size());
  for (int i = 0; i < shown; ++i) ScrWriteAt(3, last - shown + 1 + i, c.textFg, c.bg, events[i]);
}

struct Probe {
  ProbeColours colours{};
  std::deque<std::string> events;
  long count = 0;
};
Probe probe;

void AddEvent(const std::string& line) {
  probe.events.push_back(line);
  const size_t room = static_cast<size_t>(pc::ScreenRows() - 4);
  while (probe.events.size() > room) probe.events.pop_front();
  DrawProbe(probe.colours, probe.events, ++probe.count);
}

// A character beyond ASCII reaches the terminal back-end and stops there: its code page 437
// byte would be a mouse pseudo-key's or an extended key's code. The probe says it came.
void ShowText(char32_t text) {
  char hex[16];
  std::snprintf(hex, sizeof hex, "U+%04X", static_cast<unsigned>(text));
  const int byte = pc::Cp437FromCodePoint(text);
  const std::string glyph = byte >= 128 ? std::string(1, static_cast<char>(byte)) + " " : "";
  AddEvent("code=none text=" + glyph + hex + " (not passed on)");
}

void RunKeyProbe() {
  AnswerGnuOptions("keyprobe", kUsage);
  ResetScreen();
  ResetKeyboard();
  ScrInit();
  MouseInit();
  const bool mono = (pc::VideoMode() & 255) == 7;
  probe = Probe{};
  probe.colours = mono ? ProbeColours{7, 15, 0} : ProbeColours{11, 15, 1};
  ScrCursorOn(false);
  uint8_t previous = 0;
  DrawProbe(probe.colours, probe.events, probe.count);
  pc::SetTerminalTextHook(ShowText);
  pc::TakePastedText(true);  // pasted text shows as the keys a form would take
  for (;;) {
    const uint32_t keysBefore = pc::TerminalKeystrokes();
    const uint8_t code = KbdReadEvent();
    std::string line = "code=" + std::to_string(code);
    if (pc::TerminalKeystrokes() != keysBefore) {
      const uint16_t key = pc::TerminalLastKeystroke();
      line += " char=" + std::to_string(key & 0xFF) + " scan=" + std::to_string(key >> 8);
    } else {
      line += " mouse";
    }
    AddEvent(line);
    if (code == kKeyEsc && previous == kKeyEsc) break;
    previous = code;
  }
  pc::SetTerminalTextHook(nullptr);
  ScrCursorOn(true);
}

}  // namespace

int main(int argc, char** argv) {
  return pc::RunOnTerminal(argc, argv, RunKeyProbe);
}
