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
  virtual void ErrorOut(const std::string& utf8);  // standard error; the default writes fd 2
};

// How a run ends: thrown by pc::Exit, and by a back-end that must stop the program (the
// headless script used up). RunProgram catches it; nothing else may.
struct ProgramEnd {
  int code = 0;
};

// The process around one run of a program.
struct RunSetup {
  std::vector<std::string> params;  // code page 437
  std::vector<std::pair<std::string, std::string>> env;
  std::string programPath;  // host path of the program file
  std::string currentDir;   // host path; "" is the process's own
};

// Runs program() with the back-end in place: resets the platform state, calls program,
// catches the end of the program, runs the exit step and Backend::Finish, returns the code.
int RunProgram(Backend& backend, const RunSetup& setup, void (*program)());

// The back-end of the run in progress; outside a run, one that has no input and shows nothing.
Backend& CurrentBackend();

// ---- Shared by the back-ends ----
// What the screen shows, as the terminal prints it after a run: rows 1 to ScreenRows() of
// video memory as UTF-8, trailing blanks trimmed, empty rows at both ends dropped, each row
// ended by "\n"; with colour, SGR sequences for the attributes and a reset at each row end.
std::string ScreenText(bool colour);
// The SGR sequence that selects a PC attribute (red and blue bits swapped for ANSI, bright
// colours as 90-97 and 100-107); the start attribute selects the terminal's own colours.
std::string SgrOf(uint8_t attr);

}  // namespace pc
