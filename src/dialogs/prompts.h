// Ready-made dialogs (one-key prompts, confirmations, messages, error boxes, the fatal
// message) and the colour table they and the rest of the programs take their colours from.
#pragma once

#include <cstdint>
#include <string>

// One entry of the colour table: the same four bytes, in the same order, as a colour setting
// of the viewer's configuration, so KIVTUNER can copy between the two.
struct ColorEntry {
  uint8_t monoFg = 0;
  uint8_t monoBg = 0;
  uint8_t colorFg = 0;
  uint8_t colorBg = 0;
};
static_assert(sizeof(ColorEntry) == 4);

// A foreground and background for the current screen.
struct ColorPair {
  uint8_t fg = 0;
  uint8_t bg = 0;
};

constexpr int kColorEntries = 32;

struct PromptState {
  // Entry n (1 to 32) is ColorTable[n - 1].
  ColorEntry ColorTable[kColorEntries];
  // The answer Enter gives in the next prompt; 0 means the first of the choices. A prompt
  // clears it once it has read its answer.
  uint8_t DefaultChoice = 0;
  // What CheckIoError hands back when it reports a failure (the configuration save uses 60).
  uint8_t IoFailCode = 255;
  // No screen to draw on (a run from a script): the warning box writes its two lines to
  // standard error and waits for no key.
  bool BoxesAsLines = false;
};
extern PromptState Prompts;

// The names the rest of the programs use for the shared prompt settings.
inline uint8_t& DefaultChoice = Prompts.DefaultChoice;
inline uint8_t& IoFailCode = Prompts.IoFailCode;
inline bool& BoxesAsLines = Prompts.BoxesAsLines;

// The colour table and the prompt settings back to their start values.
void ResetPrompts();

// The table entry 1 to 32 (for KIVTUNER's configuration, which links fifteen of them).
ColorEntry& ColorTableEntry(int entry);
// The colour pair of entry 1 to 32 for the current screen (colour or monochrome form).
ColorPair ColorOf(int entry);

// The general one-key prompt: a five-line box of line1 (in capitals), a blank line, line2, a
// blank line and "Your choice (...; Enter = ...):  ". choices are the accepted answers (may
// hold control characters such as Esc, which are accepted but not listed). Returns the
// accepted key in capitals; the same code is left in LastKey.
uint8_t PromptChoice(std::string line1, std::string line2, std::string choices, int promptEntry,
                     int boxEntry, int line2Entry);
// The question box (entries 25, 26, 30).
uint8_t AskChoice(const std::string& line1, const std::string& line2, const std::string& choices);
// The confirmation: question chime, typed-ahead keys thrown away, entries 2, 1, 1.
uint8_t AskQuestion(const std::string& line1, const std::string& line2, const std::string& choices);
// "Are you sure?" with Y, N and Esc; Enter means N. True only for Y.
bool AreYouSure(const std::string& text);
// The info box: text, a blank line and the waiting line; returns after one key.
void ShowMessage(std::string text);
// The warning box with the error chime: line1, blank, line2, blank, the waiting line.
void ShowError(std::string line1, const std::string& line2);
// To be called right after a file step whose own error stop is off, with that step's DOS
// result. Stores it in LastError; on 0 sets code to 0 and returns false; otherwise sets code
// to IoFailCode, shows "Can not <verb> <file>" with the error text, and returns true.
bool CheckIoError(int result, const std::string& verb, const std::string& fileName, int& code);
// Shows message and detail on a fresh console page, writes a "DISPLAYX" trace entry, waits a
// second and ends the program with exitCode.
[[noreturn]] void FatalMessage(int exitCode, std::string message, const std::string& detail);
