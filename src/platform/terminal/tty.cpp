// The controlling terminal's settings and their restoration on every end of the process.
// The handlers only write what was prepared and call async-signal-safe functions.
#include "platform/terminal/tty.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/platform.h"

namespace pc::terminal {

namespace {

constexpr size_t kTextMax = 512;

struct TtyState {
  int fd = -1;
  bool tried = false;
  termios saved{};  // as the process found them
  termios raw{};
  volatile sig_atomic_t active = 0;  // raw settings (and perhaps the full screen) in force
  volatile sig_atomic_t fullScreen = 0;
  char leave[kTextMax] = {};
  size_t leaveLength = 0;
  char enter[kTextMax] = {};
  size_t enterLength = 0;
  int wake[2] = {-1, -1};
  volatile sig_atomic_t resized = 0;
  volatile sig_atomic_t continued = 0;
  bool handlersInstalled = false;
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
    if (wasFullScreen) RawWrite(Tty.fd, Tty.enter, Tty.enterLength);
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

void Install(int sig, void (*handler)(int), bool keepIgnored) {
  struct sigaction old {};
  sigaction(sig, nullptr, &old);
  // A signal the process was started ignoring (nohup, a background job) stays ignored.
  if (keepIgnored && old.sa_handler == SIG_IGN) return;
  struct sigaction action {};
  action.sa_handler = handler;
  sigemptyset(&action.sa_mask);
  action.sa_flags = SA_RESTART;
  sigaction(sig, &action, nullptr);
}

void AtExit() {
  TtyLeave();
}

void CopyText(const std::string& text, char* to, size_t& length) {
  length = text.size() < kTextMax ? text.size() : kTextMax;
  std::memcpy(to, text.data(), length);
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
  Tty.fullScreen = 0;
  CopyText(leave, Tty.leave, Tty.leaveLength);
  CopyText(enter, Tty.enter, Tty.enterLength);
  Tty.fullScreen = leave.empty() && enter.empty() ? 0 : 1;
}

void TtyLeave() {
  if (!Tty.active) return;
  Tty.active = 0;
  if (Tty.fullScreen) RawWrite(Tty.fd, Tty.leave, Tty.leaveLength);
  Tty.fullScreen = 0;
  // TCSAFLUSH drops what was typed and not read, so no stray bytes reach the shell.
  tcsetattr(Tty.fd, TCSAFLUSH, &Tty.saved);
}

void TtyInstallSignals() {
  if (Tty.handlersInstalled) return;
  Tty.handlersInstalled = true;
  if (pipe2(Tty.wake, O_CLOEXEC | O_NONBLOCK) != 0) Tty.wake[0] = Tty.wake[1] = -1;
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT}) Install(sig, OnEndSignal, true);
  for (int sig : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE}) Install(sig, OnEndSignal, false);
  Install(SIGTSTP, OnStop, true);
  Install(SIGCONT, OnContinue, false);
  Install(SIGWINCH, OnResize, false);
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
