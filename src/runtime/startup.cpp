// Program start-up (colour or monochrome, home directory), the help request and the exit step.
#include "runtime/startup.h"

#include "platform/platform.h"
#include "runtime/debug_trace.h"
#include "screen/screen.h"
#include "screen/window_kit.h"
#include "text/strings.h"

FrameState Frame;

namespace {

// The black-and-white and monochrome modes, also with the 8x8 font.
bool IsMonoMode(int mode) {
  return mode == 0 || mode == 2 || mode == 7 || mode == 258 || mode == 263;
}

// The directory part of the program's path, upper case, ending in "\" or ":". The whole path
// is searched: cutting it to a DOS length first would name another directory here, and
// program names here need not be as long as "X.EXE", so the search starts at the last
// character.
std::string HomeDirOf(const std::string& programPath) {
  const size_t end = programPath.find_last_of("\\:");
  if (end == std::string::npos) return std::string();
  return UpperText(programPath.substr(0, end + 1));
}

}  // namespace

void ResetFrame() {
  Frame = FrameState{};
}

void SetMonoColors() {
  Screen.ColorScreen = false;
  for (int i = 0; i < 16; ++i) {
    Frame.ColorMap[static_cast<size_t>(i)] = i == 0 ? 0 : (i >= 14 ? 15 : 7);
  }
}

void SetColorColors() {
  Screen.ColorScreen = true;
  for (int i = 0; i < 16; ++i) Frame.ColorMap[static_cast<size_t>(i)] = static_cast<uint8_t>(i);
}

void StartUp() {
  if (Frame.StartedUp) return;
  Frame.StartedUp = true;

  Frame.StartMode = pc::VideoMode();
  Frame.StartAttr = pc::StartAttribute();
  if (IsMonoMode(Frame.StartMode)) {
    SetMonoColors();
  } else {
    Screen.ColorScreen = true;
  }

  if (!pc::GetEnv("NullDir").empty()) {
    Frame.HomeDir.clear();
  } else {
    Frame.HomeDir = HomeDirOf(pc::ProgramPath());
  }

  pc::OnExit(ExitStep);
  Screen.RowOffset = ScrRowOffsetFor(WinScreenRows());
}

bool IsHelpRequest() {
  const std::string first = pc::ParamStr(1);
  if (first.empty()) return false;
  return std::string(" ? /? \\? -? HELP").find(" " + UpperText(first)) != std::string::npos;
}

void ExitStep() {
  ScrCursorOn(true);
  pc::ConSetAttr(Frame.StartAttr);
  pc::ConClearEol();
  CloseDebugTrace();
}
