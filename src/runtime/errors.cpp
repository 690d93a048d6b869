// Error notices, fatal errors, texts for DOS and I/O result codes, and checked file steps.
#include "runtime/errors.h"

#include "platform/platform.h"
#include "runtime/console.h"
#include "runtime/debug_trace.h"
#include "runtime/startup.h"
#include "screen/window_kit.h"
#include "text/strings.h"

// Turns result codes into messages and shows them, and wraps file steps so that their outcome is
// kept. The file steps hand their code to IoOk, which stores it in LastError for LastErrorText to
// put into words later. ErrorNotice returns to its caller after a key, while FatalError and
// ProgramError end the program. Each checked step overwrites LastError, on success too, so the
// text must be fetched before the next one.
int16_t LastError = 0;

namespace {

constexpr size_t kMessageMax = 80;
// Each verb stands between two slashes: the one in front anchors the search to a first letter, the
// one behind marks the end, so "write to" keeps its blank.
const std::string kVerbs = "/access/build/close/init/make/open/read/seek/use/write to/";

}  // namespace

void ResetErrors() {
  LastError = 0;
}

std::string ErrorText(int code) {
  std::string text;
  switch (code) {
    case 2:
      text = "File not found";
      break;
    case 3:
      text = "Invalid path or file name";
      break;
    case 4:
      text = "Too many open files (try increasing FILES= in CONFIG.SYS)";
      break;
    case 5:
      text = "File access denied";
      break;
    case 6:
      text = "Invalid file handle";
      break;
    case 8:
      text = "Insufficient memory";
      break;
    case 100:
      text = "Attempt to read past end of file";
      break;
    case 101:
      text = "Disk write error (may be full)";
      break;
    case 102:
    case 103:
    case 104:
    case 105:
      text = "File not prepared for operation (RC=" + std::to_string(code) + ")";
      break;
    case 150:
      text = "Disk is write-protected";
      break;
    case 152:
      text = "Drive not ready";
      break;
    case 156:
      text = "Disk seek error";
      break;
    case 158:
      text = "Sector not found";
      break;
    case 159:
      text = "Out of paper";
      break;
    case 160:
      text = "Device not ready";
      break;
    case 161:
      text = "Device read fault";
      break;
    case 162:
      text = "Hardware failure";
      break;
    case 216:
      text = "General protection fault";
      break;
    default:
      // Narrowed as in LastError, so 65535 reads "Return code = -1".
      text = "Return code = " + std::to_string(static_cast<int16_t>(code));
      break;
  }
  return CutText(text, kMessageMax);
}

std::string LastErrorText() {
  return ErrorText(LastError);
}

std::string CanNotText(const std::string& verb, const std::string& fileName) {
  std::string word = CutText(verb, 12);
  // "o" finds "/open" and becomes "open"; a letter that starts no verb leaves the word empty. The
  // search is case-sensitive.
  if (word.size() < 2) {
    size_t at = kVerbs.find("/" + word);
    size_t start = at + 1 + word.size();
    // The word runs from the letter found up to the next separator.
    word = at == std::string::npos ? "" : kVerbs.substr(at + 1, kVerbs.find('/', start) - at - 1);
  }
  // The short form takes the name from the whole path: host paths run past 80 characters, and
  // the name of a path cut to 80 would be a piece of some directory's name.
  std::string message = CutText("Can not " + word + " " + CutText(fileName, 80), kMessageMax);
  // "Can not open " takes 13 characters, so a path of 63 still fits whole and one of 64 is reduced
  // to its name.
  if (message.size() > 76)
    message = CutText("Can not " + word + " " + NameOf(fileName), kMessageMax);
  return message;
}

void ErrorNotice(const std::string& message, const std::string& detail) {
  // NewPage uses this colour once and resets it, so it must be set first.
  PageFrameColor = ColorMap[4];
  // Seven rows: message, blank, detail, three blanks (the last from PressSpacebar) and the prompt.
  // Width 0 turns centring on, and PressSpacebar turns it off again.
  NewPage(0, 7);
  WritePairLine(14, 4, " " + CutText(message, kMessageMax) + " ");
  BlankLine();
  if (!detail.empty()) WriteColoredLine(15, CutText(detail, kMessageMax));
  BlankLine();
  BlankLine();
  PressSpacebar();
}

void FatalError(uint8_t exitCode, const std::string& message, const std::string& detail,
                bool newPage) {
  std::string text = CutText(message, kMessageMax);
  if (newPage) {
    NewPage(0, WinScreenRows());
  } else {
    BlankLine();
  }
  WritePairLine(14, 4, " " + text + " ");
  if (!detail.empty()) {
    BlankLine();
    WriteColoredLine(12, detail + " ");
  }
  BlankLine();
  BlankLine();
  pc::ConSetAttr(Frame.StartAttr);
  pc::ConClearEol();
  // The entry is written and flushed before the pause, so it is kept even if the program is
  // stopped during those three seconds. It holds the detail uncut, for example "255/text/detail".
  DebugTrace("CRASH", std::to_string(exitCode) + "/" + text + "/" + detail);
  pc::Delay(3000);
  pc::Exit(exitCode);
}

void ProgramError(const std::string& code, const std::string& detail) {
  // The prefix takes 15 of the 80 characters FatalError keeps, which leaves 65 for the code.
  FatalError(255, "Program error: " + CutText(code, kMessageMax), detail, false);
}

bool IoOk(int code) {
  LastError = static_cast<int16_t>(code);
  return code == 0;
}

bool FileExists(const std::string& name) {
  // A name that is not found also leaves its code in LastError, so a plain existence test replaces
  // an earlier error.
  return IoOk(pc::DosFindFirst(name));
}

bool OpenTextForRead(TextFile& file, const std::string& name, bool /*readOnly*/) {
  // Text files are only ever read here, so the open is read-only whatever the caller asks.
  return IoOk(TextOpen(file, name));
}

bool ReadDataLine(TextFile& file, std::string& line) {
  while (true) {
    line.clear();
    int code = pc::kDosOk;
    // At the end of the file LastError keeps the value of the step before. Whenever false is
    // returned, line is empty.
    if (TextEof(file, code)) return false;
    if (!IoOk(code)) return false;
    if (!IoOk(TextReadLine(file, line))) {
      line.clear();
      return false;
    }
    // Empty lines count as data, and so does a line with a blank before the semicolon.
    if (line.empty() || line[0] != ';') return true;
  }
}
