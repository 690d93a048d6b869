// A program run in a pseudo-terminal whose output a real terminal emulator (libvterm) reads,
// so tests see the screen as a user would: text, colours, the cursor, the alternate screen.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>
#include <sys/wait.h>

#include <functional>
#include <string>
#include <vector>

struct VTerm;
struct VTermScreen;

namespace ptytest {

// One cell as the emulator shows it.
struct Cell {
  std::string text;  // UTF-8, "" for an empty cell
  // The palette slot (ANSI's numbering, 0 to 15) of the colour shown, whether it is drawn with
  // the slot or with the PC colour of that slot (its 256-colour entry or its exact value);
  // -1 for the terminal's own colour, -2 for any other.
  int fg = -1, bg = -1;
  // How the colour was given: the palette entry (-1 the terminal's own, -2 an exact value) and
  // the exact value as 0xRRGGBB (-1 for none).
  int fgEntry = -1, bgEntry = -1;
  long fgRgb = -1, bgRgb = -1;
  bool bold = false, blink = false, reverse = false;
};

class PtyScreen {
 public:
  PtyScreen(int rows = 25, int cols = 80);
  ~PtyScreen();
  PtyScreen(const PtyScreen&) = delete;
  PtyScreen& operator=(const PtyScreen&) = delete;

  // Starts the program with exactly this environment; the pseudo-terminal is its controlling
  // terminal and its standard input, output and error. As a job, it runs in a process group
  // of its own under a stand-in for a job-control shell, so SIGTSTP can stop it.
  void Start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
             bool asJob = false);
  void Send(const std::string& bytes);
  // Whether the emulator's answers to the program's queries go back to it (they do unless
  // turned off), as a terminal that answers them or one that does not.
  void AnswerQueries(bool answer) { answer_ = answer; }

  // Reads the program's output until the condition holds; false after timeoutMs.
  bool WaitFor(const std::function<bool()>& done, int timeoutMs = 10000);
  bool WaitForText(const std::string& text, int timeoutMs = 10000);
  // Reads output for a while (to see that nothing more comes).
  void Pump(int ms);

  // Waits for the program to end: its wait status, or -1 after timeoutMs. The output it
  // wrote before it ended is read first.
  int WaitExit(int timeoutMs = 10000, rusage* usage = nullptr);
  // Waits for the program (started as a job) to stop: true when it did.
  bool WaitStopped(int timeoutMs = 10000);
  void Signal(int sig) const;  // to the program itself
  bool Running() const { return pid_ > 0; }
  // The program's process id (of the program itself when it runs as a job), -1 when none.
  pid_t Pid() const { return pid_ > 0 ? job_ : -1; }

  std::string Row(int row) const;  // 0-based, trailing blanks dropped
  std::string Text() const;        // every row, "\n" after each
  Cell CellAt(int row, int col) const;
  bool AltScreen() const { return altScreen_; }
  bool CursorVisible() const { return cursorVisible_; }
  // Where the cursor is (0-based), and its shape: 1 block, 2 underline, 3 bar (libvterm's).
  void CursorPos(int& row, int& col) const;
  int CursorShape() const { return cursorShape_; }
  bool CursorBlinks() const { return cursorBlink_; }
  bool MouseReporting() const { return mouseMode_ != 0; }
  int Rows() const { return rows_; }
  int Cols() const { return cols_; }
  // Changes the size, as a user dragging the window does (the program gets SIGWINCH).
  void Resize(int rows, int cols);

  // The terminal's settings as `stty -g` shows them.
  std::string SttySettings() const;
  // Bytes typed that nobody has read.
  int UnreadInput() const;
  // Bytes the program has written to the terminal so far.
  size_t BytesRead() const { return bytesRead_; }
  // Every byte the program has written so far.
  const std::string& Output() const { return output_; }

 private:
  bool ReadSome(int timeoutMs);
  friend struct VTermCallbacks;

  int rows_, cols_;
  int master_ = -1, slave_ = -1;
  std::string slaveName_;
  pid_t pid_ = -1;  // the program, or the shell stand-in of a job
  pid_t job_ = -1;  // the program when it runs as a job
  VTerm* vt_ = nullptr;
  VTermScreen* screen_ = nullptr;
  bool altScreen_ = false;
  bool cursorVisible_ = true;
  int cursorShape_ = 1;
  bool cursorBlink_ = true;
  int mouseMode_ = 0;
  bool answer_ = true;
  size_t bytesRead_ = 0;
  std::string output_;
};

// Runs a program with no terminal at all: a session of its own, standard input from
// /dev/null, standard output captured. Returns the wait status (-1 after timeoutMs).
int RunWithoutTerminal(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                       std::string& output, int timeoutMs = 10000);

// The exit code in a wait status, or -1 when the program did not end by itself.
inline int ExitCode(int status) {
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// The cell (0-based row and column) where text first shows, as the terminal holds its cells;
// row -1 when it is not on the screen.
struct Spot {
  int row = -1, col = -1;
};
Spot Where(const PtyScreen& pty, const std::string& text);

// Keys as xterm sends them.
inline constexpr const char* kDown = "\x1b[B";
inline constexpr const char* kEsc = "\x1b";
inline constexpr const char* kF10 = "\x1b[21~";

// Where the build put the binaries.
std::string BinPath(const std::string& name);
// The environment of a terminal of a type and a locale, plus extra "NAME=value" entries.
std::vector<std::string> TermEnv(const std::string& term, const std::string& locale = "C.UTF-8",
                                 const std::vector<std::string>& extra = {});

}  // namespace ptytest
