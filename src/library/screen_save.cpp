// The save dialog: asks for a file name and appends the loaded screen to that file as plain
// text (UTF-8, LF line ends), with a separator line when the file already holds screens.
#include <string>

#include "dialogs/line_editor.h"
#include "library/screen_display.h"
#include "library/screen_library.h"
#include "platform/cp437.h"
#include "platform/platform.h"
#include "runtime/console.h"
#include "runtime/errors.h"
#include "runtime/startup.h"
#include "screen/keyboard.h"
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
  uint32_t oldSize = 0;
  if (exists) {
    if (IoOk(pc::DosAppend(name, handle))) IoOk(pc::DosFileSize(handle, oldSize));
    text = "\n" + std::string(76, '=') + "\n\n";
  } else {
    // A new file shows under its name only once the whole screen is in it.
    IoOk(pc::DosCreateNew(name, handle));
  }
  if (LastError != 0) {
    // Nothing was written yet; the notice names the step that failed.
    if (handle >= 0) (void)pc::DosClose(handle);
    ErrorNotice(CanNotText("m", name), LastErrorText());
    return;
  }

  PageFrameColor = ColorMap[5];
  NewPage(0, 1);
  WriteTitle(15, 2, "WRITING");
  pc::Delay(100);

  // A write that fails leaves the file as it was: a new one does not appear, an old one is cut
  // back to its old end.
  text += ScreenAsText();
  if (!IoOk(pc::DosWrite(handle, text.data(), text.size()))) {
    const int failure = LastError;
    // The notice names the write's failure, the cause; cutting back and discarding on the same
    // failing disk can only fail after it, and they are tried whatever their results.
    if (exists) (void)pc::DosTruncate(handle, oldSize);
    (void)pc::DosDiscard(handle);
    ErrorNotice(CanNotText("w", name), ErrorText(failure));
    return;
  }
  if (!IoOk(pc::DosClose(handle))) ErrorNotice(CanNotText("w", name), LastErrorText());
}
