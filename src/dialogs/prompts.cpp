// Ready-made dialogs (one-key prompts, confirmations, messages, error boxes, the fatal
// message) and the colour table they and the rest of the programs take their colours from.
#include "dialogs/prompts.h"

#include "dialogs/message_box.h"
#include "platform/platform.h"
#include "runtime/console.h"
#include "runtime/debug_trace.h"
#include "runtime/errors.h"
#include "runtime/startup.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "screen/window_kit.h"
#include "text/strings.h"

namespace {

// Monochrome fg, bg, colour fg, bg of entries 1 to 32 as every program starts with them.
constexpr ColorEntry kStartColors[kColorEntries] = {
    {0, 7, 15, 4},  {15, 7, 14, 4}, {15, 0, 15, 0}, {7, 0, 2, 1},    // 1-4
    {15, 7, 5, 1},  {0, 7, 0, 7},   {0, 7, 15, 1},  {7, 0, 7, 0},    // 5-8
    {7, 0, 9, 0},   {0, 7, 15, 2},  {7, 0, 10, 0},  {15, 0, 11, 0},  // 9-12
    {7, 0, 2, 0},   {0, 7, 14, 4},  {15, 0, 15, 0}, {7, 0, 12, 0},   // 13-16
    {15, 0, 1, 3},  {7, 0, 0, 3},   {7, 0, 10, 3},  {0, 7, 15, 1},   // 17-20
    {15, 0, 13, 0}, {0, 7, 0, 0},   {15, 0, 15, 0}, {0, 0, 0, 9},    // 21-24
    {0, 7, 15, 2},  {15, 7, 1, 2},  {7, 0, 7, 0},   {0, 7, 15, 2},   // 25-28
    {15, 0, 13, 0}, {15, 7, 14, 2}, {0, 0, 6, 1},   {15, 0, 14, 3},  // 29-32
};

// Entries the dialogs use.
constexpr int kWarnText = 1;    // error text; confirmation box and its first lines
constexpr int kWarnBorder = 2;  // error frame and waiting line; confirmation prompt line
constexpr int kFatalLine1 = 14;
constexpr int kFatalLine2 = 15;
constexpr int kInfoText = 17;
constexpr int kInfoBorder = 18;
constexpr int kInfoLowlight = 19;
constexpr int kQuestionText = 25;
constexpr int kQuestionBorder = 26;
constexpr int kQuestionHighlight = 30;

constexpr size_t kLineCapacity = 80;
constexpr size_t kChoicesCapacity = 40;
constexpr size_t kVerbCapacity = 12;
// Long enough for the user to see which answer was taken.
constexpr int kEchoMs = 510;
constexpr int kFatalPauseMs = 1000;
const std::string kWaitLine = "Press spacebar to continue ...";

// Only a to z change; any other code comes back as it is.
uint8_t UpperKey(uint8_t key) {
  return key >= 'a' && key <= 'z' ? static_cast<uint8_t>(key - 'a' + 'A') : key;
}

// Reads keys until one is among the choices; Enter gives the default, the left button the
// first choice, the right button Esc.
uint8_t ReadAnswer(const std::string& choices) {
  // Enter and the mouse buttons are first turned into an answer, then tested like a typed key. So
  // Esc and the right button work only when choices holds Esc, and a DefaultChoice that is not in
  // choices makes Enter beep and wait again.
  for (;;) {
    uint8_t key = UpperKey(KbdGetKey());
    LastKey = key;
    if (key == kKeyEnter) {
      key = DefaultChoice;
    } else if (key == kMouseLeftButton) {
      key = static_cast<uint8_t>(choices[0]);
    } else if (key == kMouseRightButton) {
      key = kKeyEsc;
    }
    if (choices.find(static_cast<char>(key)) != std::string::npos) return key;
    SoundBadKey();
  }
}

constexpr PromptState StartPromptState() {
  PromptState state;
  for (int i = 0; i < kColorEntries; ++i) state.ColorTable[i] = kStartColors[i];
  return state;
}

}  // namespace

// Built at compile time, so the table and settings are ready before start-up code in any other
// file can use them.
constinit PromptState Prompts = StartPromptState();

void ResetPrompts() {
  Prompts = StartPromptState();
}

ColorEntry& ColorTableEntry(int entry) {
  // The index is not checked: entry 1 is element 0, and 0 or 33 would fall outside the array.
  return Prompts.ColorTable[entry - 1];
}

ColorPair ColorOf(int entry) {
  const ColorEntry& e = ColorTableEntry(entry);
  // With the start table, entry 1 gives 15 on 4 on a colour screen and 0 on 7 otherwise.
  return ColorScreen ? ColorPair{e.colorFg, e.colorBg} : ColorPair{e.monoFg, e.monoBg};
}

uint8_t PromptChoice(std::string line1, std::string line2, std::string choices, int promptEntry,
                     int boxEntry, int line2Entry) {
  line1 = CutText(line1, kLineCapacity);
  line2 = CutText(line2, kLineCapacity);
  // Capitals are needed here because ReadAnswer compares capitals; a small letter left in choices
  // could never match. Choices past the 40th are dropped and not accepted.
  choices = UpperText(CutText(choices, kChoicesCapacity));
  const bool wasVisible = Screen.CursorVisible;
  int conCol = 0;
  int conRow = 0;
  pc::GetCursorPos(conCol, conRow);

  // Settled before the prompt is built, since the prompt shows it. A default set by the caller is
  // taken as it stands, so it must already be a capital.
  if (DefaultChoice == 0 && !choices.empty()) DefaultChoice = UpperKey(choices[0]);

  std::string prompt = "Your choice (";
  for (char c : choices) {
    const uint8_t code = static_cast<uint8_t>(c);
    // Esc (27) falls below the range, so "YN" plus Esc with default N reads "Your choice (YN;
    // Enter = N):  ".
    if (code >= 32 && code <= 128) prompt += c;
  }
  prompt += "; Enter = ";
  prompt += static_cast<char>(DefaultChoice);
  prompt = CutText(prompt + "):  ", kLineCapacity);

  // That 30-character prompt pads a 12-character line1 to 30, which makes the box 36 columns wide.
  BoxPadFirst(line1, line2, prompt, "");
  line1 = UpperText(line1);

  const ColorPair box = ColorOf(boxEntry);
  const ColorPair second = ColorOf(line2Entry);
  const ColorPair promptColors = ColorOf(promptEntry);
  // BoxCount is read before BoxOpen raises it: the first box is centred, one opened over it moves
  // 2 right and down, the next 4. The 5 must match line1 plus the four lines added below.
  BoxOpen(2 * BoxCount, box.fg, box.bg, box.fg, box.bg, line1, 5);
  BoxAddLine("");
  BoxAddLineIn(second.fg, second.bg, line2);
  BoxAddLine("");
  BoxAddLineIn(promptColors.fg, promptColors.bg, prompt);

  // The answer goes right behind the prompt. With 30 characters and no offset BoxLeft is 23, so
  // the text fills columns 26 to 55 and the answer lands on 56, inside the frame at 58.
  const int answerCol = BoxLeft + 3 + static_cast<int>(prompt.size());
  const int answerRow = BoxRow + 2;
  pc::SetCursorPos(answerCol - 1, answerRow - 1);
  ScrCursorOn(true);
  // With no choices no key could ever match, so the wait is skipped and the answer is 0.
  const uint8_t answer = choices.empty() ? 0 : ReadAnswer(choices);
  // Cleared so that this default cannot carry over into a later prompt.
  DefaultChoice = 0;
  LastKey = answer;
  ScrCursorOn(false);

  // Esc has no character worth showing, so it closes the box without the pause.
  if (answer != kKeyEsc) {
    ScrWriteAt(answerCol, answerRow, second.fg, second.bg,
               std::string(1, static_cast<char>(answer)));
    pc::Delay(kEchoMs);
  }

  BoxClose();
  pc::SetCursorPos(conCol, conRow);
  ScrCursorOn(wasVisible);
  return answer;
}

uint8_t AskChoice(const std::string& line1, const std::string& line2, const std::string& choices) {
  // Unlike AskQuestion, this path does not flush the keyboard first, so a key typed ahead can
  // answer.
  return PromptChoice(line1, line2, choices, kQuestionText, kQuestionBorder, kQuestionHighlight);
}

uint8_t AskQuestion(const std::string& line1, const std::string& line2,
                    const std::string& choices) {
  SoundQuestionChime();
  // A key pressed before the question appeared must not confirm it.
  KbdFlush(false);
  return PromptChoice(line1, line2, choices, kWarnBorder, kWarnText, kWarnText);
}

bool AreYouSure(const std::string& text) {
  // Must be set before each call: PromptChoice clears it, and without it Enter would take the
  // first choice, Y.
  DefaultChoice = 'N';
  return AskQuestion(text, "Are you sure?", std::string("YN") + static_cast<char>(kKeyEsc)) == 'Y';
}

void ShowMessage(std::string text) {
  // The waiting line has 30 characters, so a shorter text is padded to 30 to make room for it.
  BoxPadFirst(text, "", "", kWaitLine);
  const ColorPair textColors = ColorOf(kInfoText);
  const ColorPair frame = ColorOf(kInfoBorder);
  const ColorPair low = ColorOf(kInfoLowlight);
  BoxOpen(2 * BoxCount, textColors.fg, textColors.bg, frame.fg, frame.bg, text, 3);
  BoxAddLine("");
  BoxWaitLine(low.fg, low.bg);
  BoxClose();
}

void ShowError(std::string line1, const std::string& line2) {
  // Leaves before the chime and the window, so this mode touches neither.
  if (BoxesAsLines) {
    pc::ErrorLine(line1);
    if (!line2.empty()) pc::ErrorLine(line2);
    return;
  }
  SoundErrorChime();
  BoxPadFirst(line1, line2, "", kWaitLine);
  const ColorPair textColors = ColorOf(kWarnText);
  const ColorPair frame = ColorOf(kWarnBorder);
  BoxOpen(2 * BoxCount, textColors.fg, textColors.bg, frame.fg, frame.bg, line1, 5);
  BoxAddLine("");
  // Still in the text colours BoxOpen stored; only the waiting line switches to the frame's.
  BoxAddLine(line2);
  BoxAddLine("");
  BoxWaitLine(frame.fg, frame.bg);
  BoxClose();
}

bool CheckIoError(int result, const std::string& verb, const std::string& fileName, int& code) {
  if (IoOk(result)) {
    code = 0;
    return false;
  }
  code = IoFailCode;
  ShowError(CanNotText(CutText(verb, kVerbCapacity), CutText(fileName, kLineCapacity)),
            LastErrorText());
  return true;
}

void FatalMessage(int exitCode, std::string message, const std::string& detail) {
  message = CutText(message, kLineCapacity);
  NewPage(0, WinScreenRows());
  const ColorPair first = ColorOf(kFatalLine1);
  WritePairLine(first.fg, first.bg, " " + message + " ");
  if (!detail.empty()) {
    const ColorPair second = ColorOf(kFatalLine2);
    BlankLine();
    WritePairLine(second.fg, second.bg, detail + " ");
  }
  BlankLine();
  BlankLine();
  pc::ConSetAttr(Frame.StartAttr);
  pc::ConClearEol();
  // Written before the exit, which does not return. Code 3 with message "No disk" and no detail
  // gives "3/No disk/".
  DebugTrace("DISPLAYX", NumberText(exitCode) + "/" + message + "/" + detail);
  pc::Delay(kFatalPauseMs);
  pc::Exit(exitCode);
}
