// Ends or fails a save at each of its file calls in turn: a child process runs the save with
// the file layer's call hook armed, and is killed (SIGKILL, or SIGTERM through the end-signal
// step the terminal's handler takes) or sees an error at the chosen call.
#pragma once

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "platform/platform.h"

namespace fault_test {

enum class Action { None, Kill, Term, Fail };

struct Plan {
  int at = 0;  // the call (from 1) to act at; 0 never
  Action action = Action::None;
  int err = 0;  // for Fail
};

struct HookState {
  Plan plan;
  int count = 0;
  bool armed = false;
  std::vector<std::string> calls;  // every call's name while armed
};
inline HookState& State() {
  static HookState state;
  return state;
}

inline int Hook(const char* call) {
  HookState& s = State();
  if (!s.armed) return 0;
  s.calls.emplace_back(call);
  if (++s.count != s.plan.at) return 0;
  switch (s.plan.action) {
    case Action::Kill:
      raise(SIGKILL);
      break;
    case Action::Term:
      raise(SIGTERM);
      break;
    case Action::Fail:
      return s.plan.err;
    case Action::None:
      break;
  }
  return 0;
}

// What the save under test calls around its file steps: only the calls between Arm and Disarm
// count, so that the set-up of the run (its library, its trace) is left out.
inline void Arm() {
  State().count = 0;
  State().calls.clear();
  State().armed = true;
}
inline void Disarm() {
  State().armed = false;
}

// The terminal's end-signal handler, as far as files go: the files being written are removed,
// then the signal ends the process.
inline void OnEndSignal(int sig) {
  pc::RemoveFilesBeingWritten();
  signal(sig, SIG_DFL);
  raise(sig);
}

// The names of the calls body makes between its Arm and Disarm, run in this process.
inline std::vector<std::string> CallsOf(const std::function<void()>& body) {
  State().plan = Plan{};
  pc::SetFileCallHook(Hook);
  body();
  pc::SetFileCallHook(nullptr);
  Disarm();
  return State().calls;
}

// Runs body in a child process with plan armed; the child's wait status (-1 when it had to
// be stopped after 20 seconds).
inline int InChild(const std::function<void()>& body, Plan plan) {
  const pid_t pid = fork();
  if (pid == 0) {
    State().plan = plan;
    signal(SIGTERM, OnEndSignal);
    pc::SetFileCallHook(Hook);
    body();
    _exit(0);
  }
  if (pid < 0) return -1;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return status;
}

// True when a run of body in a child process ends by itself within ms milliseconds.
inline bool EndsWithin(const std::function<void()>& body, int ms) {
  const pid_t pid = fork();
  if (pid == 0) {
    body();
    _exit(0);
  }
  if (pid < 0) return false;
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
  while (waitpid(pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

inline const char* ActionName(Action action) {
  switch (action) {
    case Action::Kill:
      return "SIGKILL";
    case Action::Term:
      return "SIGTERM";
    case Action::Fail:
      return "EIO";
    case Action::None:
      break;
  }
  return "none";
}

// The hidden new files of saves in dir (".NAME.XXXXXX").
inline std::vector<std::string> HiddenFiles(const std::filesystem::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir)) {
    const std::string name = entry.path().filename().string();
    if (!name.empty() && name[0] == '.') names.push_back(name);
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace fault_test
