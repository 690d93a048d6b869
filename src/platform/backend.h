// What a back-end supplies under the PC services: the display, input, sound, time and the
// process around the program. The terminal and the headless back-end are its two forms.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace pc {

class Backend {
 public:
  virtual ~Backend() = default;

  // Display. Rows is what a mode gives on this display: 25, 43 or 50.
  virtual int StartMode() = 0;                 // mode the program finds at its start (3 or 7, +256)
  virtual int RowsForMode(int mode) = 0;
  virtual void Present() = 0;                  // video memory, cursor and shape are read from pc::
  virtual void ModeChanged(int mode) = 0;      // logged headless; the terminal redraws

  // Input. KeyWaiting may sleep a few milliseconds on input when none is waiting.
  virtual bool KeyWaiting() = 0;
  virtual uint16_t ReadKey() = 0;              // blocks; scan * 256 + character
  virtual bool MousePresent() = 0;
  // The pointer in driver units (8 per cell) and the buttons; SetMouse moves it.
  virtual void MouseState(int& buttons, int& x, int& y) = 0;
  virtual void SetMouse(int x, int y) = 0;

  // Sound and time.
  virtual void Tone(int hz) = 0;               // 0 silences
  virtual void Delay(int ms) = 0;
  virtual uint32_t Ticks() = 0;

  // Line mode: standard output and the terminal behind it.
  virtual void LineOut(const std::string& utf8) = 0;
  virtual bool LineIsTerminal() = 0;           // standard output is a terminal
  virtual void LineWaitKey() = 0;

  // At the end of a run: leaves full-screen and prints what the program left on its screen.
  virtual void Finish(int exitCode) = 0;
};

// The process around one run of a program.
struct RunSetup {
  std::vector<std::string> params;             // code page 437
  std::vector<std::pair<std::string, std::string>> env;
  std::string programPath;                     // host path of the program file
  std::string currentDir;                      // host path
};

// Runs program() with the back-end in place: resets the platform state, calls program,
// catches the end of the program, runs the exit step and Backend::Finish, returns the code.
int RunProgram(Backend& backend, const RunSetup& setup, void (*program)());

// The back-end of the run in progress.
Backend& CurrentBackend();

}  // namespace pc
