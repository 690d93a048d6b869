// What a back-end supplies under the PC services: the display, input, sound, time and the
// process around the program. The terminal and the headless back-end are its two forms.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace pc {

class Backend {
 public:
  virtual ~Backend() = default;

  // Display. Rows is what a mode gives on this display: 25, 43 or 50.
  virtual int StartMode() = 0;  // mode the program finds at its start (3 or 7, +256)
  virtual int RowsForMode(int mode) = 0;
  virtual void Present() = 0;              // video memory, cursor and shape are read from pc::
  virtual void ModeChanged(int mode) = 0;  // logged headless; the terminal redraws

  // Input. KeyWaiting may sleep a few milliseconds on input when none is waiting, and until
  // input comes when the tests before it (with nothing else between) found nothing for a while.
  virtual bool KeyWaiting() = 0;
  virtual uint16_t ReadKey() = 0;  // blocks; scan * 256 + character
  // See pc::TakePastedText; a back-end without pasted text has nothing to do.
  virtual void TakePastedText(bool) {}
  virtual bool MousePresent() = 0;
  // The pointer in driver units (8 per cell) and the buttons; SetMouse moves it.
  virtual void MouseState(int& buttons, int& x, int& y) = 0;
  virtual void SetMouse(int x, int y) = 0;

  // Sound and time.
  virtual void Tone(int hz) = 0;  // 0 silences
  virtual void Delay(int ms) = 0;
  virtual uint32_t Ticks() = 0;

  // Line mode: standard output and the terminal behind it. LineOut returns a DOS code: a
  // write standard output refused (a full disk, a closed descriptor) is not kDosOk.
  virtual int LineOut(const std::string& utf8) = 0;
  virtual bool LineIsTerminal() = 0;  // standard output is a terminal
  virtual void LineWaitKey() = 0;

  // At the end of a run: leaves full-screen and prints what the program left on its screen.
  virtual void Finish(int exitCode) = 0;

  // With defaults, so a back-end overrides only what it has.
  virtual uint8_t StartAttribute() { return 7; }   // the colours of the prompt the program finds
  virtual void Bell() {}                           // the console was sent character 7
  virtual DateTime Now();                          // the host's local time
  virtual bool HasTerminal() { return true; }      // a terminal for the full screen and keys
  virtual int TerminalFailure() { return 0; }      // see pc::TerminalFailure
  virtual void ErrorOut(const std::string& utf8);  // standard error; the default writes fd 2
  // The cell of the last left press, from 0, where the pointer's place is known.
  virtual bool MouseLastClick(int&, int&) { return false; }
  virtual bool MousePointerCell(int&, int&) { return false; }
};

// A back-end with nothing to show and nothing to read, a clock that only delays move: the base
// of the stand-ins that need no terminal. ReadKey is left to each, since a wait for a key with
// nobody to press one ends differently for each.
class QuietBackend : public Backend {
 public:
  int StartMode() override { return 3; }
  int RowsForMode(int) override { return 25; }
  void Present() override {}
  void ModeChanged(int) override {}
  bool KeyWaiting() override { return false; }
  bool MousePresent() override { return false; }
  void MouseState(int& buttons, int& x, int& y) override { buttons = x = y = 0; }
  void SetMouse(int, int) override {}
  void Tone(int) override {}
  void Delay(int ms) override { ticks_ += static_cast<uint32_t>(ms); }
  uint32_t Ticks() override { return ticks_; }
  int LineOut(const std::string&) override { return 0; }
  bool LineIsTerminal() override { return false; }
  void LineWaitKey() override {}
  void Finish(int) override {}

 private:
  uint32_t ticks_ = 0;
};

// How a run ends: thrown by pc::Exit, and by a back-end that must stop the program (the
// headless script used up). RunProgram catches it; nothing else may.
struct ProgramEnd {
  int code = 0;
};

// The process around one run of a program.
struct RunSetup {
  std::vector<std::string> params;      // code page 437
  std::vector<std::string> hostParams;  // as the host gave them (UTF-8); may be left empty
  std::vector<std::pair<std::string, std::string>> env;
  std::string programPath;  // host path of the program file
  std::string currentDir;   // host path; "" is the process's own
};

// Runs program() with the back-end in place: resets the platform state, calls program,
// catches the end of the program, runs the exit step and Backend::Finish, returns the code.
int RunProgram(Backend& backend, const RunSetup& setup, void (*program)());
// The same for a run that is the whole process: the end of the program ends the process with
// its exit code from where it was asked for, so no exception is thrown for it. The
// environment is the process's own, read in place (setup.env is not used); a line-mode
// program starts in line mode.
[[noreturn]] void RunToProcessEnd(Backend& backend, RunSetup&& setup, char** hostEnv, bool lineMode,
                                  void (*program)());

// The back-end of the run in progress; outside a run, one that has no input and shows nothing.
Backend& CurrentBackend();

// ---- Shared by the back-ends ----
// What the screen shows, as the terminal prints it after a run: rows 1 to ScreenRows() of
// video memory as UTF-8, trailing blanks trimmed (with colour, those in the start attribute's
// background), empty rows at both ends dropped, each row
// ended by "\n"; with colour, SGR sequences for the attributes and a reset at each row end,
// and blanks to the row's end in a background of their own (a band) as erase-to-end-of-line
// in their colours.
std::string ScreenText(bool colour);
// For a terminal that is to show ScreenText: the sequence that clears it in the attribute the
// program last cleared the whole screen in, "" when the program has not cleared it.
std::string ClearingText();
// The SGR sequence that selects a PC attribute (red and blue bits swapped for ANSI, bright
// colours as 90-97 and 100-107); the start attribute selects the terminal's own colours.
std::string SgrOf(uint8_t attr);

}  // namespace pc
