// The entry of the programs on a terminal: the process's parameters, environment, program
// file and directory handed to one run on the terminal back-end; or to a run that needs no
// terminal at all, with standard output and standard error only.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <clocale>
#include <cstring>
#include <exception>
#include <string>
#include <utility>

#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/terminal/line_backend.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/terminal_backend.h"
#include "platform/terminal/tty.h"

extern char** environ;

namespace pc {

namespace {

// A standard descriptor the process was started without is held by /dev/null, opened so that
// the use it is for fails as on the closed one: otherwise the next file opened (the terminal,
// a configuration file) would take its number and receive what goes to standard output.
void HoldClosedStandardDescriptors() {
  for (int fd = 0; fd <= 2; ++fd) {
    if (fcntl(fd, F_GETFD) != -1 || errno != EBADF) continue;
    const int held = open("/dev/null", (fd == 0 ? O_WRONLY : O_RDONLY) | O_CLOEXEC);
    if (held >= 0 && held != fd) close(held);
  }
}

std::string ReadLink(const char* path) {
  std::string target(4096, '\0');
  const ssize_t n = readlink(path, target.data(), target.size());
  if (n <= 0) return "";
  target.resize(static_cast<size_t>(n));
  return target;
}

std::string WorkingDir() {
  std::string dir(4096, '\0');
  if (getcwd(dir.data(), dir.size()) == nullptr) return "";
  dir.resize(std::strlen(dir.c_str()));
  return dir;
}

// The process around the run: its parameters, program and directory, and a copy of its
// environment unless the run reads the environment where it is.
RunSetup ProcessSetup(int argc, char** argv, bool copyEnvironment) {
  RunSetup setup;
  setup.params.reserve(static_cast<size_t>(argc));
  setup.hostParams.reserve(static_cast<size_t>(argc));
  for (int i = 1; i < argc; ++i) {
    setup.params.push_back(ArgToCp437(argv[i]));
    setup.hostParams.push_back(argv[i]);
  }
  for (char** e = environ; copyEnvironment && e != nullptr && *e != nullptr; ++e) {
    const char* eq = std::strchr(*e, '=');
    if (eq == nullptr) continue;
    setup.env.emplace_back(std::string(*e, static_cast<size_t>(eq - *e)), std::string(eq + 1));
  }
  setup.programPath = ReadLink("/proc/self/exe");
  setup.currentDir = WorkingDir();
  return setup;
}

// A fault of the program itself, after the terminal is back in order: said where the user
// sees it.
int ProgramError(const std::exception& e) {
  terminal::WriteAll(2, std::string("Program error: ") + e.what() + "\n");
  return 255;
}

// A run that opens no terminal: nothing is shown and no key comes; what the program writes
// for other programs goes to standard output as it is.
class StreamBackend : public QuietBackend {
 public:
  // Nobody is there to press a key; waiting would never end.
  uint16_t ReadKey() override { throw ProgramEnd{255}; }
  void Delay(int) override {}
  uint32_t Ticks() override {
    return static_cast<uint32_t>(std::chrono::duration_cast<std::chrono::milliseconds>(
                                     std::chrono::steady_clock::now() - start_)
                                     .count());
  }
  int LineOut(const std::string& utf8) override {
    return terminal::WriteAll(1, utf8) ? kDosOk : DosCodeOfErrno(errno);
  }
  bool LineIsTerminal() override { return isatty(1) != 0; }
  bool HasTerminal() override { return false; }

 private:
  std::chrono::steady_clock::time_point start_ = std::chrono::steady_clock::now();
};

int RunGuarded(Backend& backend, const RunSetup& setup, void (*program)()) {
  try {
    return RunProgram(backend, setup, program);
  } catch (const std::exception& e) {
    return ProgramError(e);
  }
}

}  // namespace

int RunInLineMode(int argc, char** argv, void (*program)()) {
  // A run in line mode writes no file; the end signals are taken when it takes the terminal
  // for a key (TtyEnterRaw), and not before, which would cost its start more than its work.
  HoldClosedStandardDescriptors();
  terminal::LineBackend backend;
  try {
    RunToProcessEnd(backend, ProcessSetup(argc, argv, false), environ, true, program);
  } catch (const std::exception& e) {
    return ProgramError(e);
  }
}

int RunOnTerminal(int argc, char** argv, void (*program)()) {
  HoldClosedStandardDescriptors();
  terminal::InstallEndSignals();
  // The locale says whether the terminal speaks UTF-8; only its character type is taken.
  std::setlocale(LC_CTYPE, "");
  const RunSetup setup = ProcessSetup(argc, argv, true);
  terminal::TerminalBackend backend;
  return RunGuarded(backend, setup, program);
}

int RunWithoutTerminal(int argc, char** argv, void (*program)()) {
  HoldClosedStandardDescriptors();
  terminal::InstallEndSignals();
  const RunSetup setup = ProcessSetup(argc, argv, true);
  StreamBackend backend;
  return RunGuarded(backend, setup, program);
}

}  // namespace pc
