// The save dialog: asks for a file name and appends the loaded screen to that file as plain
// text (UTF-8, LF line ends), with a separator line when the file already holds screens.
#include <string>

#include "runtime/console.h"
#include "runtime/errors.h"
#include "runtime/startup.h"
#include "library/screen_display.h"
#include "library/screen_library.h"
#include "platform/cp437.h"
#include "platform/platform.h"
#include "screen/keyboard.h"
#include "dialogs/line_editor.h"
#include "screen/screen.h"
#include "screen/window_kit.h"

namespace {

// Asks for the name, offering ScreenLibrary.ScreenFileName and keeping what was entered there;
// false when the user leaves with Esc or an empty name.
bool AskFileName() {
  PageFrameColor = ColorMap[2];
  NewPage(0, 12);
  WriteTitle(15, 1, "Save Screen to Text File");
  BlankLine();
  BlankLine();
  WriteColoredLine(10, "Specify the file you want to save the screen to.");
  BlankLine();
  int col = 0, inputRow = 0;
  pc::GetCursorPos(col, inputRow);
  pc::ConLineEnd();
  pc::ConLineEnd();
  WriteColoredLine(7, "If the file already exists, text will be added to the end.");
  BlankLine();
  WriteColoredLine(12, "Press Esc if you want to quit.");

  pc::SetCursorPos(9, inputRow);
  ScrCursorOn(true);
  // Esc cancels the dialog: the name offered stays the one offered next time.
  std::string name = ScreenLibrary.ScreenFileName;
  ReadLine(2, 0, 0, 7, 64, "u", "", name);
  ScrCursorOn(false);
  if (LastKey == kKeyEsc) return false;
  ScreenLibrary.ScreenFileName = name;
  return !name.empty();
}

// Writes text to a file opened for the save; false (after a notice) when a write fails.
bool WriteAll(int handle, const std::string& name, const std::string& text) {
  if (IoOk(pc::DosWrite(handle, text.data(), text.size()))) return true;
  ErrorNotice(CanNotText("w", name), LastErrorText());
  return false;
}

}  // namespace

std::string ScreenAsText() {
  const auto& text = ScreenLibrary.Text;
  std::string out;
  for (size_t i = 0; i < text.size(); ++i) {
    std::string line = text[i].LineText.str();
    // The saved screen is read by people: UTF-8 rather than the screen's code page.
    out += Cp437ToUtf8(line) + "\n";
    if (i == 0) out += std::string(line.size(), '-') + "\n\n";
  }
  return out;
}

void SaveScreenDialog() {
  if (!AskFileName()) return;
  const std::string name = ScreenLibrary.ScreenFileName;
  int handle = -1;
  bool exists = FileExists(name);
  std::string text;
  if (exists) {
    IoOk(pc::DosAppend(name, handle));
    text = "\n" + std::string(76, '=') + "\n\n";
  } else {
    IoOk(pc::DosCreate(name, handle));
  }
  if (LastError != 0) {
    ErrorNotice(CanNotText("m", name), LastErrorText());
    return;
  }

  PageFrameColor = ColorMap[5];
  NewPage(0, 1);
  WriteTitle(15, 2, "WRITING");
  pc::Delay(100);

  text += ScreenAsText();
  bool written = WriteAll(handle, name, text);
  int closed = pc::DosClose(handle);
  if (written && !IoOk(closed)) ErrorNotice(CanNotText("w", name), LastErrorText());
}
