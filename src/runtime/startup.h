// Program start-up (colour or monochrome, home directory), the help request and the exit step.
#pragma once

#include <array>
#include <cstdint>
#include <string>

struct FrameState {
  int StartMode = 0;      // video mode at start, +256 with the 8x8 font
  uint8_t StartAttr = 7;  // text attribute at start; put back at exit
  // The colour to use for each of the 16 colours: itself on colour screens.
  std::array<uint8_t, 16> ColorMap = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
  // Where companion files are looked for: ends in "\" or ":", upper case; "" is the current
  // directory. Kept whole (never cut), since it is used to find files.
  std::string HomeDir;
  bool StartedUp = false;  // a second StartUp does nothing
};
extern FrameState Frame;

// The names the rest of the programs use.
inline std::array<uint8_t, 16>& ColorMap = Frame.ColorMap;
inline std::string& HomeDir = Frame.HomeDir;

// Records the start mode and attribute, picks colour or monochrome, finds the home directory,
// registers the exit step and sets RowOffset. Later calls do nothing.
void StartUp();
// ColorScreen off and ColorMap in its monochrome filling (0 -> 0, 14 and 15 -> 15, others 7).
void SetMonoColors();
// ColorScreen on and ColorMap in its colour filling (each entry itself).
void SetColorColors();
// True when the first command-line parameter asks for help (" ? /? \? -? HELP" or a
// beginning of one of them).
bool IsHelpRequest();
// Run once at every program end: cursor on, the start attribute back with the rest of the
// cursor's line cleared, the debug trace closed.
void ExitStep();
// The frame state back to its start values (start-up not done).
void ResetFrame();
