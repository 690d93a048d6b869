// The DOS console: text at the cursor into video memory (wrapping and scrolling like the BIOS
// teletype), or in line mode straight to standard output.
#include <cstring>

#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/state.h"

namespace pc {

namespace {

// Escape sequences on standard output (colours, clearing) only on a terminal, and none when the
// user asked for no colour: NO_COLOR is also how a plain terminal, such as an editor's shell
// buffer, asks for text it can show as it is.
bool LineColour() {
  if (!CurrentBackend().LineIsTerminal()) return false;
  bool noColour = false;
  VisitEnv([&](std::string_view name, std::string_view value) {
    noColour = name == "NO_COLOR" && !value.empty();
    return noColour;
  });
  return !noColour;
}

void LineSelect(std::string& out, uint8_t attr) {
  if (!LineColour()) return;
  if (attr == Platform.lineSgr || (attr == Platform.startAttr && Platform.lineSgr == -1)) return;
  out += SgrOf(attr);
  Platform.lineSgr = attr == Platform.startAttr ? -1 : attr;
}

void LineReset(std::string& out) {
  if (Platform.lineSgr == -1) return;
  out += "\x1b[0m";
  Platform.lineSgr = -1;
}

void LineNewRow(std::string& out) {
  LineReset(out);
  out += '\n';
  Platform.lineCol = 0;
  if (Platform.cursorRow < Platform.rows - 1) ++Platform.cursorRow;
}

void LineWrite(const std::string& text) {
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    auto c = static_cast<unsigned char>(text[i]);
    switch (c) {
      case 7:
        // The bell rings after the text before it has gone out.
        if (!out.empty()) LineSend(out);
        out.clear();
        LineFlush();
        CurrentBackend().Bell();
        break;
      case 8:
        if (Platform.lineCol > 0) {
          --Platform.lineCol;
          out += '\b';
        }
        break;
      case 10:
        LineNewRow(out);
        break;
      case 13:
        // A line end is a newline on standard output; a carriage return alone goes back.
        if (i + 1 < text.size() && text[i + 1] == '\n') break;
        out += '\r';
        Platform.lineCol = 0;
        break;
      default:
        LineSelect(out, Platform.conAttr);
        out += Cp437Glyph(c);
        // The screen would wrap here; the line ends so the next text starts a row as well.
        if (++Platform.lineCol == 80) LineNewRow(out);
    }
  }
  if (out.empty()) return;
  LineSend(out);
  // A finished line goes out at once, so a refused write ends the program at the line it
  // refused.
  if (out.find('\n') != std::string::npos) LineFlush();
}

// Moves the screen up one row, the new last row blank in the console attribute.
void ScrollUp() {
  int rows = Platform.rows;
  std::memmove(&Platform.video[0], &Platform.video[160], static_cast<size_t>(rows - 1) * 160);
  for (int col = 0; col < 80; ++col) {
    Platform.video[(rows - 1) * 160 + col * 2] = ' ';
    Platform.video[(rows - 1) * 160 + col * 2 + 1] = Platform.conAttr;
  }
}

void NextRow() {
  if (++Platform.cursorRow >= Platform.rows) {
    ScrollUp();
    Platform.cursorRow = Platform.rows - 1;
  }
}

}  // namespace

void ConWriteHost(const std::string& utf8) {
  if (!Platform.lineMode) {
    ConWrite(ArgToCp437(utf8));
    return;
  }
  std::string out;
  LineSelect(out, Platform.conAttr);
  size_t pos = 0;
  char32_t cp = 0;
  while (pos < utf8.size()) {
    const size_t start = pos;
    if (!Utf8Next(utf8, pos, cp) || cp < 32 || cp == 127 || (cp >= 0x80 && cp < 0xA0)) continue;
    out.append(utf8, start, pos - start);
    if (++Platform.lineCol == 80) LineNewRow(out);
  }
  if (!out.empty()) LineSend(out);
}

void ConWrite(const std::string& text) {
  if (Platform.lineMode) {
    LineWrite(text);
    return;
  }
  for (unsigned char c : text) {
    switch (c) {
      case 7:
        CurrentBackend().Bell();
        break;
      case 8:
        if (Platform.cursorCol > 0) --Platform.cursorCol;
        break;
      case 10:
        NextRow();
        break;
      case 13:
        Platform.cursorCol = 0;
        break;
      default: {
        long at = (static_cast<long>(Platform.cursorRow) * 80 + Platform.cursorCol) * 2;
        VideoPoke(at, c);
        VideoPoke(at + 1, Platform.conAttr);
        if (++Platform.cursorCol == 80) {
          Platform.cursorCol = 0;
          NextRow();
        }
      }
    }
  }
}

void ConLineEnd() {
  ConWrite("\r\n");
}

void ConSetAttr(uint8_t attr) {
  Platform.conAttr = attr;
}

uint8_t ConAttr() {
  return Platform.conAttr;
}

void ConClearScreen() {
  if (Platform.lineMode) {
    std::string out;
    if (LineColour()) {
      LineSelect(out, Platform.conAttr);
      out += "\x1b[H\x1b[2J";
    } else if (Platform.lineCol > 0) {
      // Without escape sequences nothing is cleared, but what follows starts a line of its own.
      LineNewRow(out);
    }
    Platform.lineCol = 0;
    Platform.cursorRow = 0;
    if (!out.empty()) LineSend(out);
    return;
  }
  for (int i = 0; i < Platform.rows * 80; ++i) {
    Platform.video[i * 2] = ' ';
    Platform.video[i * 2 + 1] = Platform.conAttr;
  }
  Platform.clearAttr = Platform.conAttr;
  Platform.cursorCol = Platform.cursorRow = 0;
}

void ConClearEol() {
  if (Platform.lineMode) {
    if (!LineColour()) return;
    std::string out;
    LineSelect(out, Platform.conAttr);
    out += "\x1b[K";
    LineSend(out);
    return;
  }
  for (int col = Platform.cursorCol; col < 80; ++col) {
    long at = (static_cast<long>(Platform.cursorRow) * 80 + col) * 2;
    VideoPoke(at, ' ');
    VideoPoke(at + 1, Platform.conAttr);
  }
}

void SetLineMode(bool on) {
  if (on == Platform.lineMode) return;
  Platform.lineMode = on;
  Platform.lineCol = 0;
  Platform.lineSgr = -1;
}

bool LineMode() {
  return Platform.lineMode;
}

// Output beyond this goes out before more is queued, so a long text is not held whole.
constexpr size_t kLineOutHeld = 4096;

void LineSend(const std::string& utf8) {
  if (Platform.lineFailure != kDosOk) return;
  Platform.lineOut += utf8;
  if (Platform.lineOut.size() >= kLineOutHeld) LineFlush();
}

void LineFlush() {
  if (Platform.lineOut.empty()) return;
  std::string out;
  out.swap(Platform.lineOut);
  if (Platform.lineFailure != kDosOk) return;
  const int code = CurrentBackend().LineOut(out);
  if (code == kDosOk) return;
  // Standard output is what failed, so neither the report nor anything after it goes there;
  // the run ends at once rather than trying again.
  Platform.lineFailure = code;
  ErrorLine("Runtime error " + std::to_string(code) + ".");
  Exit(code);
}

int StdOutWrite(const std::string& utf8) {
  return CurrentBackend().LineOut(utf8);
}

void LineWaitKey() {
  LineFlush();
  CurrentBackend().LineWaitKey();
}

// Leaves standard output in the terminal's own colours at the end of a run.
void LineFinish() {
  std::string out;
  LineReset(out);
  if (!out.empty()) LineSend(out);
  LineFlush();
}

}  // namespace pc
