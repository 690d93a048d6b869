// The pseudo-terminal and the terminal emulator behind the terminal tests.
#include "pty_screen.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vterm.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <stdexcept>

#include "platform/cp437.h"

namespace ptytest {

namespace {

using Clock = std::chrono::steady_clock;

// Clamped at zero because the result goes to poll as a timeout, where a negative number means
// waiting for ever. Part of a millisecond is cut off, so 0.9 ms left already counts as 0.
int MsLeft(Clock::time_point until) {
  const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
  return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

// The PC's colours by ANSI slot: the VGA palette, and its nearest 256-colour entries.
constexpr long kSlotRgb[16] = {0x000000, 0xAA0000, 0x00AA00, 0xAA5500, 0x0000AA, 0xAA00AA,
                               0x00AAAA, 0xAAAAAA, 0x555555, 0xFF5555, 0x55FF55, 0xFFFF55,
                               0x5555FF, 0xFF55FF, 0x55FFFF, 0xFFFFFF};
// Slot uses one index for this table and kSlotRgb, so both must keep the same order: index 1 is
// 0xAA0000 there and entry 124 here.
constexpr int kSlotEntry[16] = {16,  124, 34, 130, 19, 127, 37, 248,
                                240, 203, 83, 227, 63, 207, 87, 231};

// Gives -1 for the terminal's default colour, the palette index for an indexed one and -2 for
// direct RGB. The default is tested first because libvterm marks it with a flag on a colour that
// also has an ordinary type.
int Entry(const VTermColor& c, bool foreground) {
  if (foreground ? VTERM_COLOR_IS_DEFAULT_FG(&c) : VTERM_COLOR_IS_DEFAULT_BG(&c)) return -1;
  if (VTERM_COLOR_IS_INDEXED(&c)) return c.indexed.idx;
  return -2;
}

long Rgb(const VTermColor& c) {
  if (!VTERM_COLOR_IS_RGB(&c)) return -1;
  return long{c.rgb.red} << 16 | long{c.rgb.green} << 8 | c.rgb.blue;
}

// Brings the ways a program can name a PC colour down to one slot: entry 3, entry 130 and direct
// RGB 0xAA5500 all give 3. The default stays -1, and a colour in neither table gives -2. The RGB
// value counts only when the entry is -2.
int Slot(int entry, long rgb) {
  if (entry >= -1 && entry < 16) return entry;
  for (int slot = 0; slot < 16; ++slot) {
    if (entry == kSlotEntry[slot] || (entry == -2 && rgb == kSlotRgb[slot])) return slot;
  }
  return -2;
}

}  // namespace

struct VTermCallbacks {
  // The return value 1 accepts the change; libvterm takes 0 as a refusal and would not switch the
  // property.
  static int OnProp(VTermProp prop, VTermValue* value, void* user) {
    auto* self = static_cast<PtyScreen*>(user);
    if (prop == VTERM_PROP_ALTSCREEN) self->altScreen_ = value->boolean != 0;
    if (prop == VTERM_PROP_CURSORVISIBLE) self->cursorVisible_ = value->boolean != 0;
    if (prop == VTERM_PROP_MOUSE) self->mouseMode_ = value->number;
    if (prop == VTERM_PROP_CURSORSHAPE) self->cursorShape_ = value->number;
    if (prop == VTERM_PROP_CURSORBLINK) self->cursorBlink_ = value->boolean != 0;
    return 1;
  }
  static void OnOutput(const char* s, size_t len, void* user) {
    // The emulator's answers to the program's queries go back as terminal input.
    auto* self = static_cast<PtyScreen*>(user);
    // The destructor sets master_ to -1 before it frees the emulator, so no answer goes to a
    // closed descriptor. The write is not retried: an answer that the full terminal cannot take is
    // dropped.
    if (self->master_ >= 0 && self->answer_) {
      [[maybe_unused]] ssize_t n = write(self->master_, s, len);
    }
  }
};

// The slave side stays open here for the object's whole life. That keeps the terminal and its
// settings in being before the program starts and after it ends, so SttySettings can compare the
// two.
PtyScreen::PtyScreen(int rows, int cols) : rows_(rows), cols_(cols) {
  master_ = posix_openpt(O_RDWR | O_NOCTTY | O_CLOEXEC);
  // Both grantpt and unlockpt must succeed before the slave can be opened.
  if (master_ < 0 || grantpt(master_) != 0 || unlockpt(master_) != 0)
    throw std::runtime_error("no pseudo-terminal");
  slaveName_ = ptsname(master_);
  slave_ = open(slaveName_.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  ioctl(master_, TIOCSWINSZ, &size);
  // ReadSome reads until nothing is left and Send reads between writes; both would hang on a
  // blocking descriptor.
  fcntl(master_, F_SETFL, fcntl(master_, F_GETFL) | O_NONBLOCK);

  vt_ = vterm_new(rows, cols);
  vterm_set_utf8(vt_, 1);
  vterm_output_set_callback(vt_, VTermCallbacks::OnOutput, this);
  screen_ = vterm_obtain_screen(vt_);
  // Static because libvterm keeps the pointer and not a copy. All PtyScreen objects can share the
  // table, since the user pointer tells them apart.
  static VTermScreenCallbacks callbacks = {};
  callbacks.settermprop = VTermCallbacks::OnProp;
  vterm_screen_set_callbacks(screen_, &callbacks, this);
  // Without this libvterm has no alternate buffer and turns the switch down before OnProp hears of
  // it.
  vterm_screen_enable_altscreen(screen_, 1);
  // The reset follows the registration of the callbacks, so the starting cursor properties it sets
  // reach OnProp as well.
  vterm_screen_reset(screen_, 1);
}

PtyScreen::~PtyScreen() {
  if (pid_ > 0 && job_ > 0 && job_ != pid_) kill(job_, SIGKILL);
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (master_ >= 0) close(master_);
  master_ = -1;
  if (slave_ >= 0) close(slave_);
  vterm_free(vt_);
}

namespace {

// What a child does before it becomes the program: default signal handling, nothing blocked,
// no core files.
void ResetChild() {
  // An ignored signal stays ignored across execve, and so does the blocked mask below. Without the
  // reset the program would inherit the test runner's choices.
  for (int sig : {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGTSTP, SIGPIPE, SIGCONT, SIGWINCH, SIGTTOU})
    signal(sig, SIG_DFL);
  sigset_t none;
  sigemptyset(&none);
  sigprocmask(SIG_SETMASK, &none, nullptr);
  rlimit noCore{0, 0};
  setrlimit(RLIMIT_CORE, &noCore);
  // Only the three standard descriptors, as from a shell: what the test runner left open
  // would count against a limit of descriptors the test sets.
  close_range(3, ~0U, 0);
}

// The shell stand-in: puts the job in the foreground, waits for it to end, and ends the same
// way, so the test sees the job's status.
[[noreturn]] void RunJob(char** args, char** envp, int reportFd) {
  // This pipe holds the job back until it owns the terminal. A program that started sooner could
  // be stopped for using the terminal from the background.
  int sync[2];
  if (pipe(sync) != 0) _exit(126);
  const pid_t job = fork();
  if (job == 0) {
    setpgid(0, 0);
    close(sync[1]);
    char c;
    [[maybe_unused]] ssize_t n = read(sync[0], &c, 1);  // until it is the foreground
    ResetChild();
    execve(args[0], args, envp);
    _exit(127);
  }
  // Parent and child both make this call, so the group exists before tcsetpgrp whichever of them
  // runs first.
  setpgid(job, job);
  signal(SIGTTOU, SIG_IGN);
  tcsetpgrp(0, job);
  [[maybe_unused]] ssize_t n = write(sync[1], "g", 1);
  n = write(reportFd, &job, sizeof job);
  close(reportFd);
  for (;;) {
    int status = 0;
    if (waitpid(job, &status, 0) != job) continue;
    if (WIFEXITED(status)) _exit(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) {
      ResetChild();
      // Dying of the same signal lets the test see a signal death and not an exit code. The line
      // after it runs only if the signal did not end the process: SIGTERM, 15, would then give
      // 143.
      kill(getpid(), WTERMSIG(status));
      _exit(128 + WTERMSIG(status));
    }
  }
}

}  // namespace

void PtyScreen::Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                      bool asJob) {
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  const std::string slaveName = slaveName_;
  int report[2] = {-1, -1};
  if (asJob && pipe(report) != 0) throw std::runtime_error("pipe failed");
  pid_ = fork();
  if (pid_ < 0) throw std::runtime_error("fork failed");
  if (pid_ == 0) {
    // Only a session leader without a terminal can take one with TIOCSCTTY, so the new session
    // comes first.
    setsid();
    const int fd = open(slaveName.c_str(), O_RDWR);  // the session's controlling terminal
    ioctl(fd, TIOCSCTTY, 0);
    dup2(fd, 0);
    dup2(fd, 1);
    dup2(fd, 2);
    if (fd > 2) close(fd);
    if (asJob) {
      close(report[0]);
      RunJob(args.data(), envp.data(), report[1]);
    }
    ResetChild();
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  job_ = pid_;
  if (asJob) {
    close(report[1]);
    pid_t job = -1;
    if (read(report[0], &job, sizeof job) != static_cast<ssize_t>(sizeof job))
      throw std::runtime_error("the job did not start");
    close(report[0]);
    job_ = job;
  }
}

// Returns once the terminal has taken every byte. A short write resumes where it stopped: if 3 of
// 5 bytes go, the next write starts at offset 3.
void PtyScreen::Send(const std::string& bytes) {
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = write(master_, bytes.data() + done, bytes.size() - done);
    if (n > 0) {
      done += static_cast<size_t>(n);
    } else {
      // The program may be writing while it reads: what it wrote is read meanwhile, so that
      // neither side waits on the other.
      pollfd fd = {master_, POLLOUT | POLLIN, 0};
      if (poll(&fd, 1, 100) > 0 && (fd.revents & POLLIN)) ReadSome(0);
    }
  }
}

// Waits up to timeoutMs for the first output, then takes whatever is there without waiting again.
// The emulated screen moves on only through this method, so a test that never waits or pumps sees
// an old screen.
bool PtyScreen::ReadSome(int timeoutMs) {
  pollfd fd = {master_, POLLIN, 0};
  if (poll(&fd, 1, timeoutMs) <= 0) return false;
  char buffer[65536];
  bool any = false;
  for (;;) {
    const ssize_t n = read(master_, buffer, sizeof buffer);
    if (n <= 0) break;
    any = true;
    bytesRead_ += static_cast<size_t>(n);
    output_.append(buffer, static_cast<size_t>(n));
    vterm_input_write(vt_, buffer, static_cast<size_t>(n));
  }
  return any;
}

// The condition is tested before the deadline, so it gets a last look after the final read, and a
// timeout of 0 still tests it once. Slices of at most 20 ms let it notice changes that come
// without output.
bool PtyScreen::WaitFor(const std::function<bool()>& done, int timeoutMs) {
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    if (done()) return true;
    const int left = MsLeft(until);
    if (left == 0) return false;
    ReadSome(left < 20 ? left : 20);
  }
}

// Text already on the screen matches at once, even if an earlier step left it there. Rows are
// joined by line breaks and lose their trailing blanks, so wrapped text or text ending in spaces
// at a row's end is not found.
bool PtyScreen::WaitForText(const std::string& text, int timeoutMs) {
  return WaitFor([&] { return Text().find(text) != std::string::npos; }, timeoutMs);
}

void PtyScreen::Pump(int ms) {
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(ms);
  while (MsLeft(until) > 0) ReadSome(MsLeft(until));
}

// Returns the raw wait status, or -1 on timeout or when the end was already collected. After a
// timeout it can be called again. Output is read while waiting, because a program blocked on a
// full terminal could not finish.
int PtyScreen::WaitExit(int timeoutMs, rusage* usage) {
  if (pid_ <= 0) return -1;
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  for (;;) {
    int status = 0;
    rusage local{};
    const pid_t got = wait4(pid_, &status, WNOHANG, usage != nullptr ? usage : &local);
    if (got == pid_) {
      pid_ = -1;
      // What the program wrote just before it ended may still be unread; reading goes on until 50
      // ms pass in silence.
      while (ReadSome(50)) {
      }
      return status;
    }
    if (MsLeft(until) == 0) return -1;
    ReadSome(10);
  }
}

bool PtyScreen::WaitStopped(int timeoutMs) {
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  const std::string statPath = "/proc/" + std::to_string(job_) + "/stat";
  for (;;) {
    // The third field of the process's status: T while it is stopped.
    if (FILE* f = std::fopen(statPath.c_str(), "r")) {
      char line[512] = {};
      const bool got = std::fgets(line, sizeof line, f) != nullptr;
      std::fclose(f);
      // The program's name stands in parentheses and may itself hold spaces or parentheses, so the
      // last one is sought: in "42 (a) b) T 1" the state is still two characters after it.
      const char* close = got ? std::strrchr(line, ')') : nullptr;
      if (close != nullptr && close[1] == ' ' && close[2] == 'T') {
        while (ReadSome(50)) {
        }
        return true;
      }
    }
    if (MsLeft(until) == 0) return false;
    ReadSome(10);
  }
}

void PtyScreen::Signal(int sig) const {
  // WaitExit clears pid_ but not job_, so pid_ is what shows that the number still belongs to this
  // run.
  if (pid_ > 0 && job_ > 0) kill(job_, sig);
}

// The result is UTF-8, so a find offset equals the column only when everything before it is ASCII.
std::string PtyScreen::Row(int row) const {
  std::string out;
  for (int col = 0; col < cols_; ++col) {
    const Cell c = CellAt(row, col);
    out += c.text.empty() ? " " : c.text;
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

std::string PtyScreen::Text() const {
  std::string out;
  for (int row = 0; row < rows_; ++row) out += Row(row) + "\n";
  return out;
}

// A position outside the screen gives a default Cell. Reverse video is reported as an attribute
// only; fg and bg are not swapped for it.
Cell PtyScreen::CellAt(int row, int col) const {
  VTermScreenCell cell{};
  VTermPos pos{row, col};
  Cell out;
  if (!vterm_screen_get_cell(screen_, pos, &cell)) return out;
  for (int i = 0; i < VTERM_MAX_CHARS_PER_CELL && cell.chars[i] != 0; ++i)
    pc::AppendUtf8(out.text, cell.chars[i]);
  out.fgEntry = Entry(cell.fg, true);
  out.bgEntry = Entry(cell.bg, false);
  out.fgRgb = Rgb(cell.fg);
  out.bgRgb = Rgb(cell.bg);
  out.fg = Slot(out.fgEntry, out.fgRgb);
  out.bg = Slot(out.bgEntry, out.bgRgb);
  out.bold = cell.attrs.bold;
  out.blink = cell.attrs.blink;
  out.reverse = cell.attrs.reverse;
  return out;
}

void PtyScreen::CursorPos(int& row, int& col) const {
  VTermPos pos{};
  vterm_state_get_cursorpos(vterm_obtain_state(vt_), &pos);
  row = pos.row;
  col = pos.col;
}

// The emulator changes first: TIOCSWINSZ sends SIGWINCH to the foreground group, and the redraw it
// sets off must meet a screen of the new size.
void PtyScreen::Resize(int rows, int cols) {
  rows_ = rows;
  cols_ = cols;
  vterm_set_size(vt_, rows, cols);
  winsize size{};
  size.ws_row = static_cast<unsigned short>(rows);
  size.ws_col = static_cast<unsigned short>(cols);
  ioctl(master_, TIOCSWINSZ, &size);
}

// The -g form is one compact line meant for reading back, so comparing two strings compares the
// settings. An error message from stty lands in the result too.
std::string PtyScreen::SttySettings() const {
  const std::string command = "stty -g -F " + slaveName_ + " 2>&1";
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return "";
  std::string out;
  char buffer[512];
  while (fgets(buffer, sizeof buffer, pipe) != nullptr) out += buffer;
  pclose(pipe);
  return out;
}

// Appends standard output only; standard error is discarded and standard input is at its end from
// the start. Returns the raw wait status, or -1 if the pipe fails or the time runs out first.
int RunWithoutTerminal(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                       std::string& output, int timeoutMs) {
  std::vector<char*> args, envp;
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
  envp.push_back(nullptr);
  int out[2];
  if (pipe(out) != 0) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    setsid();  // a new session has no controlling terminal
    const int null = open("/dev/null", O_RDWR);
    dup2(null, 0);
    dup2(out[1], 1);
    dup2(null, 2);
    close(out[0]);
    ResetChild();
    execve(args[0], args.data(), envp.data());
    _exit(127);
  }
  // While this process held the write end, read could never return 0 and the loop would last until
  // the deadline.
  close(out[1]);
  fcntl(out[0], F_SETFL, O_NONBLOCK);
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(timeoutMs);
  int status = -1;
  bool ended = false;
  for (;;) {
    pollfd fd = {out[0], POLLIN, 0};
    poll(&fd, 1, 20);
    char buffer[4096];
    ssize_t n;
    while ((n = read(out[0], buffer, sizeof buffer)) > 0)
      output.append(buffer, static_cast<size_t>(n));
    if (!ended && waitpid(pid, &status, WNOHANG) == pid) ended = true;
    // Both conditions are needed: output can remain in the pipe after the program ends, and a
    // program can close its output and run on.
    if (ended && n == 0) break;
    if (MsLeft(until) == 0) {
      if (!ended) {
        kill(pid, SIGKILL);
        waitpid(pid, nullptr, 0);
        status = -1;
      }
      break;
    }
  }
  close(out[0]);
  return status;
}

// Asked of the slave side, where bytes from Send wait until the program reads them.
int PtyScreen::UnreadInput() const {
  int count = 0;
  ioctl(slave_, FIONREAD, &count);
  return count;
}

std::string BinPath(const std::string& name) {
  return std::string(TEST_BINARY_DIR) + "/bin/" + name;
}

std::vector<std::string> TermEnv(const std::string& term, const std::string& locale,
                                 const std::vector<std::string>& extra) {
  std::vector<std::string> env = {"TERM=" + term, "LC_ALL=" + locale, "PATH=/usr/bin:/bin"};
  env.insert(env.end(), extra.begin(), extra.end());
  return env;
}

// Compares one byte with one cell, so it finds ASCII text only, within a single row, the topmost
// and then leftmost match. Blank cells match spaces. Without a match the result is a default Spot.
Spot Where(const PtyScreen& pty, const std::string& text) {
  for (int row = 0; row < pty.Rows(); ++row) {
    for (int col = 0; col + static_cast<int>(text.size()) <= pty.Cols(); ++col) {
      bool same = true;
      for (size_t i = 0; i < text.size() && same; ++i) {
        const std::string cell = pty.CellAt(row, col + static_cast<int>(i)).text;
        same = (cell.empty() ? std::string(" ") : cell) == std::string(1, text[i]);
      }
      if (same) return {row, col};
    }
  }
  return {};
}

}  // namespace ptytest
