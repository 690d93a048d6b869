// One run of a program: the start state, the end by exit code, the exit step and the
// back-end of the run.
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>
#include <utility>

#include "platform/backend.h"
#include "platform/state.h"

namespace pc {

// Constant-initialised: the 32 KiB of video memory start as zeros in the program image
// instead of being cleared by code before main. clang 14 cannot evaluate libstdc++ 12's string
// constructor at compile time, so only g++ is held to it (the sanitized builds use clang).
#if defined(__clang__)
PlatformState Platform;
#else
constinit PlatformState Platform;
#endif

namespace {

// Stands in outside a run, so a subsystem can be called on its own: nothing to read, nothing
// shown, a clock that only delays move.
class NoBackend : public QuietBackend {
 public:
  uint16_t ReadKey() override { throw std::logic_error("pc::ReadKey outside a run"); }
};

NoBackend noBackend;
Backend* current = &noBackend;

std::string ProcessDir() {
  std::string dir(4096, '\0');
  while (getcwd(dir.data(), dir.size()) == nullptr) {
    if (errno != ERANGE) return "/";
    dir.resize(dir.size() * 2);
  }
  dir.resize(dir.find('\0'));
  return dir;
}

// The run's current directory as an absolute host path.
std::string AbsoluteDir(const std::string& dir) {
  std::string path = dir.empty() ? ProcessDir() : dir;
  if (path.front() != '/') path = ProcessDir() + "/" + path;
  while (path.size() > 1 && path.back() == '/') path.pop_back();
  return path;
}

void RunExitStep() {
  void (*step)() = Platform.exitStep;
  Platform.exitStep = nullptr;  // once, even when it ends the program itself
  if (step == nullptr) return;
  try {
    step();
  } catch (const ProgramEnd&) {
  }
}

// Standard output back in the terminal's own colours; a refused write there has ended the run
// already and is kept in Platform.lineFailure.
void FinishLineOutput() {
  try {
    LineFinish();
  } catch (const ProgramEnd&) {
  }
}

// After a run, what belongs to its process goes (its line mode and a refused write with it, its
// parameters, environment and directory), so that a subsystem called on its own, or the next
// run, never finds them. The screen, mode and cursor stay, to be read back.
void LeaveRun(Backend* outer) {
  CloseAllFiles();
  ForgetDirListings();
  PlatformState& p = Platform;
  p.lineMode = false;
  p.lineCol = 0;
  p.lineSgr = -1;
  p.lineFailure = kDosOk;
  p.params.clear();
  p.hostParams.clear();
  p.env.clear();
  p.hostEnv = nullptr;
  p.programPath.clear();
  p.currentDir.clear();  // outside a run, the process's own
  p.exitStep = nullptr;
  current = outer;
}

}  // namespace

const std::string& RunDir() {
  if (Platform.currentDir.empty()) Platform.currentDir = AbsoluteDir("");
  return Platform.currentDir;
}

Backend& CurrentBackend() {
  return *current;
}

namespace {

// Everything but the process's parameters, environment, program path and directory.
void ResetRunState(Backend& backend, bool lineMode) {
  CloseAllFiles();
  ForgetDirListings();
  PlatformState& p = Platform;
  p.mode = backend.StartMode();
  p.rows = backend.RowsForMode(p.mode);
  p.startAttr = backend.StartAttribute();
  p.conAttr = p.startAttr;
  p.clearAttr = -1;
  // Line mode never shows video memory, so a process that starts in it keeps the zeros.
  if (!lineMode) ClearVideo(p.startAttr);
  p.cursorCol = p.cursorRow = 0;
  bool mono = (p.mode & 255) == 7;
  p.shapeStart = mono ? 12 : 6;
  p.shapeEnd = mono ? 13 : 7;
  p.lineMode = lineMode;
  p.lineCol = 0;
  p.lineSgr = -1;
  p.lineFailure = kDosOk;
  p.lineOut.clear();
  p.exitStep = nullptr;
  p.endsProcess = false;
  p.endStage = 0;
  p.endCode = 0;
}

}  // namespace

void ResetPlatformState(Backend& backend, const RunSetup& setup) {
  ResetRunState(backend, false);
  PlatformState& p = Platform;
  p.params = setup.params;
  p.hostParams = setup.hostParams;
  p.env = setup.env;
  p.hostEnv = nullptr;
  p.programPath = setup.programPath;
  p.currentDir = AbsoluteDir(setup.currentDir);
}

int RunProgram(Backend& backend, const RunSetup& setup, void (*program)()) {
  Backend* outer = current;
  current = &backend;
  ResetPlatformState(backend, setup);
  int code = 0;
  try {
    program();
  } catch (const ProgramEnd& end) {
    code = end.code;
  } catch (...) {
    // A fault of the program itself: the terminal is still put back before it goes on.
    RunExitStep();
    FinishLineOutput();
    backend.Finish(255);
    LeaveRun(outer);
    throw;
  }
  RunExitStep();
  FinishLineOutput();
  // Output lost in the exit step or in the last colour reset still makes the run a failure.
  if (Platform.lineFailure != kDosOk) code = Platform.lineFailure;
  backend.Finish(code);
  LeaveRun(outer);
  return code;
}

namespace {

// The end of a run that is the whole process, without unwinding: each stage once, an end
// asked for inside a stage leaves the rest of it and goes on with the next.
[[noreturn]] void EndProcess(int code) {
  PlatformState& p = Platform;
  if (p.endStage == 0) p.endCode = code;
  while (p.endStage < 3) {
    switch (++p.endStage) {
      case 1:
        if (void (*step)() = std::exchange(p.exitStep, nullptr)) step();
        break;
      case 2:
        LineFinish();
        break;
      default:
        // Output lost in the exit step or in the last colour reset makes the run a failure.
        if (p.lineFailure != kDosOk) p.endCode = p.lineFailure;
        current->Finish(p.endCode);
    }
  }
  std::exit(p.endCode);
}

}  // namespace

void RunToProcessEnd(Backend& backend, RunSetup&& setup, char** hostEnv, bool lineMode,
                     void (*program)()) {
  current = &backend;
  ResetRunState(backend, lineMode);
  PlatformState& p = Platform;
  p.params = std::move(setup.params);
  p.hostParams = std::move(setup.hostParams);
  p.env = std::move(setup.env);
  p.hostEnv = hostEnv;
  p.programPath = std::move(setup.programPath);
  p.currentDir = AbsoluteDir(setup.currentDir);
  p.endsProcess = true;
  try {
    program();
  } catch (...) {
    // A fault of the program itself: the terminal is still put back before it goes on.
    p.endsProcess = false;
    RunExitStep();
    FinishLineOutput();
    backend.Finish(255);
    throw;
  }
  EndProcess(0);
}

void Exit(int code) {
  if (Platform.endsProcess) EndProcess(code);
  throw ProgramEnd{code};
}

void IoFail(int code) {
  if (Platform.lineMode ? Platform.lineCol > 0 : Platform.cursorCol > 0) ConLineEnd();
  ConWrite("Runtime error " + std::to_string(code) + ".");
  ConLineEnd();
  Exit(code);
}

void OnExit(void (*step)()) {
  Platform.exitStep = step;
}

}  // namespace pc
