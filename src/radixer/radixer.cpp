// RADIXER's flow: the command line, the choice of conversion, the result or error line, and
// the pause.
#include "radixer/radixer.h"

#include <cstdint>
#include <string>

#include "platform/platform.h"
#include "radixer/radixer_convert.h"
#include "radixer/radixer_flow.h"
#include "radixer/radixer_strings.h"
#include "runtime/console.h"
#include "runtime/debug_trace.h"
#include "runtime/startup.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "screen/window_kit.h"

namespace radixer {

namespace {

// The value text is cut to what one line of the screen holds.
constexpr size_t kValueCapacity = 80;

// The value text, " = " and the result, as one line.
void WriteResult(const std::string& valueText, const std::string& result) {
  WriteColored(10, valueText);
  WriteColored(7, " = ");
  WriteColoredLine(10, result);
}

[[noreturn]] void InvalidValue(const std::string& valueText, bool hostText = false) {
  WriteColored(12, "Invalid value to convert:  <");
  if (hostText) {
    SetColor(14);
    pc::ConWriteHost(valueText);
  } else {
    WriteColored(14, valueText);
  }
  WriteColoredLine(12, ">");
  pc::Exit(255);
}

// Takes "/P" (or "/p") out of the value; true when it was there.
bool TakePauseOption(std::string& valueText) {
  size_t option = valueText.find("/P");
  if (option == std::string::npos) option = valueText.find("/p");
  if (option == std::string::npos) return false;
  valueText.erase(option, 2);
  return true;
}

// A quoted blank is the one value whose blanks matter.
void StripBlanks(std::string& valueText) {
  if (valueText.find("\" \"") == std::string::npos) valueText = StripChar(valueText, 'A', ' ');
}

// A character the code page lacks has no code to give; the value is shown as it was typed.
void RefuseCharactersTheCodePageLacks() {
  bool lacks = false;
  std::string typed;
  for (int i = 1; i <= pc::ParamCount(); ++i) {
    lacks = lacks || pc::ParamLacksCodePage(i);
    if (i > 1) typed += ' ';
    typed += pc::ParamHostStr(i);
  }
  if (!lacks) return;
  TakePauseOption(typed);
  StripBlanks(typed);
  InvalidValue(typed, true);
}

void DecimalToHex(const std::string& valueText) {
  const std::string digits = valueText[0] == '#' ? valueText.substr(1) : valueText;
  int32_t value = 0;
  if (!ReadLongInt(digits, value)) InvalidValue(valueText);
  WriteResult(valueText, "$" + HexForm(static_cast<uint32_t>(value)));
}

void HexToDecimal(const std::string& valueText) {
  uint32_t bits = 0;
  if (!ReadHexDigits(valueText.substr(1), bits)) InvalidValue(valueText);
  WriteResult(valueText, "#" + NumberText(static_cast<int32_t>(bits)));
}

void CharacterCode(const std::string& valueText) {
  // A lone double quote has nothing behind it to convert, so it stands for itself.
  const bool quoted = valueText[0] == '"' && valueText.size() > 1;
  const auto code = static_cast<uint8_t>(quoted ? valueText[1] : valueText[0]);
  WriteResult(valueText, "#" + NumberText(code) + " $" + HexForm(code));
}

// Every subsystem RADIXER uses, back in its start state, so that runs in one process do not
// see each other's leftovers.
void ResetAll() {
  ResetFrame();
  ResetConsole();
  ResetScreen();
  ResetWindowKit();
  ResetKeyboard();
  ResetDebugTrace();
}

}  // namespace

void Pause() {
  PressSpacebar();
  pc::ConSetAttr(Frame.StartAttr);
  EndLine();
}

}  // namespace radixer

void RunRadixer() {
  using namespace radixer;
  // Before anything is written: RADIXER's output is lines on standard output, never a screen.
  pc::SetLineMode(true);
  ResetAll();
  // Line mode has no pointer, so the mouse is not started.
  ScrInit();
  StartUp();
  BlankLine();

  if (pc::ParamCount() == 0) ShowHelp(false);
  // "/P" in the first argument asks for the help block, and for the pause after it.
  if (UpperText(pc::ParamStr(1)).find("/P") != std::string::npos) ShowHelp(true);

  std::string valueText = JoinParams(1);
  if (valueText.size() > kValueCapacity) valueText.resize(kValueCapacity);
  const bool pause = TakePauseOption(valueText);
  if (valueText.find("/?") != std::string::npos) ShowHelp(pause);
  StripBlanks(valueText);
  // Nothing left to convert (only blanks, or an empty argument) is a call without a value.
  if (valueText.empty()) ShowHelp(pause);
  RefuseCharactersTheCodePageLacks();

  const char first = valueText[0];
  const size_t length = valueText.size();
  if (first == '$' && length != 1) {
    HexToDecimal(valueText);
  } else if (length <= 1 || first == '"') {
    CharacterCode(valueText);
  } else {
    DecimalToHex(valueText);
  }
  if (pause) Pause();
  // Returning is the normal end, with exit code 0.
}
