// The controlling terminal's settings and their restoration on every end of the process.
// The handlers only write what was prepared and call async-signal-safe functions.
#include "platform/terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "platform/platform.h"

namespace pc::terminal {

namespace {

struct TtyState {
  int fd = -1;
  bool tried = false;
  termios saved{};  // as the process found them
  termios raw{};
  volatile sig_atomic_t active = 0;  // raw settings (and perhaps the full screen) in force
  volatile sig_atomic_t fullScreen = 0;
  // The texts to leave full-screen and to come back, whole however long: the handlers write
  // the pair at live, and a new pair is put in the other before live turns to it, so that a
  // handler never meets a text half changed.
  std::string leave[2];
  std::string enter[2];
  volatile sig_atomic_t live = 0;
  int wake[2] = {-1, -1};
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t continued = 0;
  bool handlersInstalled = false;
  bool endHandlersInstalled = false;
};
TtyState Tty;

void RawWrite(int fd, const char* text, size_t length) {
  while (length > 0) {
    const ssize_t n = write(fd, text, length);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text += n;
    length -= static_cast<size_t>(n);
  }
}

void Wake() {
  if (Tty.wake[1] >= 0) {
    const char c = 'w';
    [[maybe_unused]] ssize_t n = write(Tty.wake[1], &c, 1);
  }
}

// No half-written file stays behind, the terminal goes back to the shell, then the signal's
// own action.
void OnEndSignal(int sig) {
  pc::RemoveFilesBeingWritten();
  TtyLeave();
  signal(sig, SIG_DFL);
  raise(sig);  // delivered as the handler returns, the signal being blocked until then
}

void OnStop(int) {
  const int savedErrno = errno;
  const bool wasActive = Tty.active != 0;
  const bool wasFullScreen = Tty.fullScreen != 0;
  TtyLeave();
  signal(SIGTSTP, SIG_DFL);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, SIGTSTP);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(SIGTSTP);
  // Continued: the terminal is ours again.
  struct sigaction action {};
  action.sa_handler = OnStop;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(SIGTSTP, &action, nullptr);
  if (wasActive) {
    tcsetattr(Tty.fd, TCSANOW, &Tty.raw);
    if (wasFullScreen) {
      const std::string& enter = Tty.enter[Tty.live];
      RawWrite(Tty.fd, enter.data(), enter.size());
    }
    Tty.fullScreen = wasFullScreen ? 1 : 0;
    Tty.active = 1;
    Tty.continued = 1;
    Wake();
  }
  errno = savedErrno;
}

// Continued after a stop the program did not see coming (SIGSTOP): the shell may have put
// its own settings in place.
void OnContinue(int) {
  const int savedErrno = errno;
  if (Tty.active) {
    tcsetattr(Tty.fd, TCSANOW, &Tty.raw);
    Tty.continued = 1;
    Wake();
  }
  errno = savedErrno;
}

void OnResize(int) {
  const int savedErrno = errno;
  Tty.resized = 1;
  Wake();
  errno = savedErrno;
}

void Install(int sig, void (*handler)(int), bool keepIgnored, const sigset_t* mask = nullptr) {
  struct sigaction old {};
  sigaction(sig, nullptr, &old);
  // A signal the process was started ignoring (nohup, a background job) stays ignored.
  if (keepIgnored && old.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = handler;
  if (mask != nullptr) {
    action.sa_mask = *mask;
  } else {
    sigemptyset(&action.sa_mask);
  }
  action.sa_flags = SA_RESTART;
  sigaction(sig, &action, nullptr);
}

// The signals whose own action ends the process, each of which goes through the end step
// first: those another process or the system sends (a limit of processor time, a timer, a
// user's signal, the real-time ones), and those of the program's own faults, which are taken
// even where the process was started ignoring them.
constexpr int kSentEnds[] = {SIGINT,  SIGTERM,   SIGHUP,  SIGQUIT, SIGPIPE, SIGALRM,   SIGUSR1,
                             SIGUSR2, SIGVTALRM, SIGPROF, SIGXCPU, SIGIO,   SIGSTKFLT, SIGPWR};
constexpr int kFaultEnds[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL, SIGTRAP, SIGSYS};

void AtExit() {
  TtyLeave();
}

}  // namespace

bool TtyOpen() {
  if (Tty.fd >= 0) return true;
  if (Tty.tried) return false;
  Tty.tried = true;
  const int fd = open("/dev/tty", O_RDWR | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return false;
  if (tcgetattr(fd, &Tty.saved) != 0) {
    close(fd);
    return false;
  }
  Tty.fd = fd;
  std::atexit(AtExit);
  return true;
}

int TtyFd() {
  return Tty.fd;
}

void TtyEnterRaw() {
  if (Tty.fd < 0) return;
  TtyInstallSignals();
  termios raw{};
  tcgetattr(Tty.fd, &raw);
  raw.c_iflag &= ~static_cast<tcflag_t>(IGNBRK | BRKINT | PARMRK | ISTRIP | INLCR | IGNCR | ICRNL |
                                        IXON | IXOFF);
  raw.c_lflag &= ~static_cast<tcflag_t>(ECHO | ECHONL | ICANON | IEXTEN);
  raw.c_cc[VMIN] = 1;
  raw.c_cc[VTIME] = 0;
  Tty.raw = raw;
  Tty.active = 1;
  tcsetattr(Tty.fd, TCSANOW, &raw);
}

void TtySetScreenTexts(const std::string& leave, const std::string& enter) {
  const int next = 1 - Tty.live;
  Tty.leave[next] = leave;
  Tty.enter[next] = enter;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  Tty.live = next;
  std::atomic_signal_fence(std::memory_order_seq_cst);
  Tty.fullScreen = leave.empty() && enter.empty() ? 0 : 1;
}

void TtyLeave() {
  if (!Tty.active) return;
  Tty.active = 0;
  if (Tty.fullScreen) {
    const std::string& leave = Tty.leave[Tty.live];
    RawWrite(Tty.fd, leave.data(), leave.size());
  }
  Tty.fullScreen = 0;
  // TCSAFLUSH drops what was typed and not read, so no stray bytes reach the shell.
  tcsetattr(Tty.fd, TCSAFLUSH, &Tty.saved);
}

void TtyInstallSignals() {
  if (Tty.handlersInstalled) return;
  Tty.handlersInstalled = true;
  if (pipe2(Tty.wake, O_CLOEXEC | O_NONBLOCK) != 0) Tty.wake[0] = Tty.wake[1] = -1;
  InstallEndSignals();
  Install(SIGTSTP, OnStop, true);
  Install(SIGCONT, OnContinue, false);
  Install(SIGWINCH, OnResize, false);
}

void InstallEndSignals() {
  if (Tty.endHandlersInstalled) return;
  Tty.endHandlersInstalled = true;
  // A file grown past the process's limit fails its write (EFBIG), which a save reports as a
  // full disk, keeping the old file, instead of ending the process in the middle of it.
  signal(SIGXFSZ, SIG_IGN);
  // One end step at a time: a second end signal waits until the first has put things back.
  sigset_t ends;
  sigemptyset(&ends);
  for (int sig : kSentEnds) sigaddset(&ends, sig);
  for (int sig : kFaultEnds) sigaddset(&ends, sig);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) sigaddset(&ends, sig);
  for (int sig : kSentEnds) Install(sig, OnEndSignal, true, &ends);
  for (int sig = SIGRTMIN; sig <= SIGRTMAX; ++sig) Install(sig, OnEndSignal, true, &ends);
  for (int sig : kFaultEnds) Install(sig, OnEndSignal, false, &ends);
}

int TtyWakeFd() {
  return Tty.wake[0];
}

bool TtyTakeResize() {
  if (!Tty.resized) return false;
  Tty.resized = 0;
  return true;
}

bool TtyTakeContinue() {
  if (!Tty.continued) return false;
  Tty.continued = 0;
  return true;
}

void TtyClearWake() {
  char buffer[64];
  while (Tty.wake[0] >= 0 && read(Tty.wake[0], buffer, sizeof buffer) > 0) {
  }
}

bool TtySize(int& rows, int& cols) {
  winsize size{};
  if (Tty.fd < 0 || ioctl(Tty.fd, TIOCGWINSZ, &size) != 0 || size.ws_row == 0) return false;
  rows = size.ws_row;
  cols = size.ws_col;
  return true;
}

bool WriteAll(int fd, const std::string& text) {
  const char* data = text.data();
  size_t length = text.size();
  while (length > 0) {
    const ssize_t n = write(fd, data, length);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      pollfd ready = {fd, POLLOUT, 0};
      if (poll(&ready, 1, -1) < 0 && errno != EINTR) return false;
      continue;
    }
    if (n == 0) errno = EIO;  // nothing taken, and nothing said why
    if (n <= 0) return false;
    data += n;
    length -= static_cast<size_t>(n);
  }
  return true;
}

}  // namespace pc::terminal
