// Runs a test body as a program on the headless back-end, started the way every program starts.
#pragma once

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <utility>

#include "platform/headless/headless.h"
#include "runtime/console.h"
#include "runtime/startup.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "screen/window_kit.h"

namespace frame_test {

inline std::function<void()>& Body() {
  static std::function<void()> body;
  return body;
}

// The start every program makes: its subsystems in their start state, then the screen, the
// mouse, the window kit and the frame's start-up.
inline void StartLikeAProgram() {
  ResetScreen();
  ResetKeyboard();
  ResetWindowKit();
  ResetFrame();
  ResetConsole();
  ScrInit();
  MouseInit();
  WinInit();
  StartUp();
}

// The folder of ScratchProgramPath, removed when the test process that made it ends (a child
// forked from it leaves it to its parent). A process killed on purpose (the crash tests) cannot
// remove its own, so each new one first clears those of processes that are gone: runs of the
// suite leave nothing behind.
class ScratchHome {
 public:
  ScratchHome()
      : owner_(getpid()),
        dir_(std::filesystem::temp_directory_path() / (kPrefix + std::to_string(owner_))) {
    ClearLeftovers();
    std::filesystem::create_directories(dir_);
  }
  ~ScratchHome() {
    std::error_code ignored;
    if (getpid() == owner_) std::filesystem::remove_all(dir_, ignored);
  }
  ScratchHome(const ScratchHome&) = delete;
  ScratchHome& operator=(const ScratchHome&) = delete;
  const std::filesystem::path& Dir() const { return dir_; }

 private:
  static constexpr const char* kPrefix = "suite_test_home_";

  static void ClearLeftovers() {
    std::error_code error;
    const std::string prefix = kPrefix;
    for (const auto& entry :
         std::filesystem::directory_iterator(std::filesystem::temp_directory_path(), error)) {
      const std::string name = entry.path().filename().string();
      if (name.compare(0, prefix.size(), prefix) != 0) continue;
      const long pid = std::strtol(name.c_str() + prefix.size(), nullptr, 10);
      if (pid > 0 && kill(static_cast<pid_t>(pid), 0) != 0 && errno == ESRCH) {
        std::filesystem::remove_all(entry.path(), error);
      }
    }
  }

  pid_t owner_;
  std::filesystem::path dir_;
};

// The program file of runs that name none: a folder of this test process, so that what a
// program leaves in its home directory (DEBUG.TXT) never lands where the tests were started.
inline std::string ScratchProgramPath() {
  static const ScratchHome home;
  static const std::string path = (home.Dir() / "prog").string();
  return path;
}

// Runs body after the program start; the options give the run's world.
inline headless::RunResult RunStarted(std::function<void()> body, headless::Options options = {}) {
  if (options.programPath.empty()) options.programPath = ScratchProgramPath();
  Body() = std::move(body);
  return headless::Run(
      [] {
        StartLikeAProgram();
        Body()();
      },
      options);
}

// The same without the start, for tests of the start itself.
inline headless::RunResult RunBare(std::function<void()> body,
                                   const headless::Options& options = {}) {
  Body() = std::move(body);
  return headless::Run([] { Body()(); }, options);
}

inline headless::Options WithScript(const std::string& script, bool mouse = false) {
  headless::Options options;
  options.script = headless::Script(script);
  options.mouse = mouse;
  return options;
}

}  // namespace frame_test
