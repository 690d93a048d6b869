// The terminal figures, each measured beside its peer in the same run, in a pseudo-terminal of
// 80 x 25 read by a terminal emulator: KIVTUNER against `dialog --menu` with the same 15 items
// (start to the menu, bytes of the first frame, bytes for one Down move, wake-ups while idle),
// the bytes for one character typed into a form field, and the key probe's back-end figures.
// Each figure is one function; each prints one row for bench/run.sh:
//   row <TAB> figure <TAB> now <TAB> peer or floor <TAB> goal <TAB> ok|miss|-
// Usage: terminal_bench [FIGURE...]   (no figure: all of them)
#include <dirent.h>
#include <signal.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "pty_screen.h"

namespace {

using Clock = std::chrono::steady_clock;
using ptytest::BinPath;
using ptytest::PtyScreen;
using ptytest::TermEnv;

constexpr int kRuns = 15;
constexpr int kMoves = 6;
// The key a terminal in application-cursor mode sends for Down; both programs ask for it.
const char* const kDown = "\x1bOB";
const char* const kUp = "\x1bOA";
// The last item of both menus: once it stands on the screen, the menu is shown.
const char* const kLastItem = "Leave KivTuner";

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v.empty() ? 0 : v[v.size() / 2];
}

std::string Fixed(double value, int digits) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", digits, value);
  return text;
}

// Thousands separated by commas, as the README's table writes them.
std::string Count(double value) {
  std::string digits = std::to_string(static_cast<long long>(value + 0.5));
  for (int at = static_cast<int>(digits.size()) - 3; at > 0; at -= 3) digits.insert(at, ",");
  return digits;
}

void Row(const std::string& figure, const std::string& now, const std::string& peer,
         const std::string& goal, const char* verdict) {
  std::printf("row\t%s\t%s\t%s\t%s\t%s\n", figure.c_str(), now.c_str(), peer.c_str(), goal.c_str(),
              verdict);
  std::fflush(stdout);
}

const char* Verdict(bool met) {
  return met ? "ok" : "miss";
}

// Reads until the program has written nothing for a while: the end of a frame.
void ReadToQuiet(PtyScreen& screen) {
  for (;;) {
    const size_t before = screen.BytesRead();
    screen.Pump(30);
    if (screen.BytesRead() == before) return;
  }
}

// ---- The two programs side by side ----

std::vector<std::string> KivtunerCommand() {
  return {BinPath("kivtuner")};
}

// dialog with the 15 picks of KIVTUNER's main menu, separators included as empty items.
std::vector<std::string> DialogCommand() {
  const char* items[] = {"INFO ....... Help",
                         "INFO ....... Product Customization",
                         "",
                         "GENERAL .... Start-Up Settings",
                         "GENERAL .... Default Copy Settings",
                         "GENERAL .... CFG Directory, /N and /F settings",
                         "",
                         "SCREEN ..... Colors",
                         "SCREEN ..... Ruler and Textify Filter",
                         "SCREEN ..... Bottom Line and EOF Setup",
                         "",
                         "PRINTER .... Setups for Specific LPTs",
                         "PRINTER .... Escape Sequences Filter",
                         "",
                         "QUIT ....... Leave KivTuner"};
  std::vector<std::string> argv = {
      "/usr/bin/dialog", "--menu", "Copyright (c) Morvane Software", "22", "59", "15"};
  int tag = 0;
  for (const char* item : items) {
    argv.push_back(std::to_string(++tag));
    argv.push_back(item);
  }
  return argv;
}

bool HaveDialog() {
  return access("/usr/bin/dialog", X_OK) == 0;
}

struct MenuRun {
  double startMs = 0;
  size_t firstFrameBytes = 0;
  std::vector<double> moveBytes;
  double wakeUps = -1;
};

// The process the pseudo-terminal runs: the one child of this process.
pid_t ChildPid() {
  DIR* proc = opendir("/proc");
  if (proc == nullptr) return -1;
  pid_t found = -1;
  while (dirent* entry = readdir(proc)) {
    const pid_t pid = static_cast<pid_t>(std::atoi(entry->d_name));
    if (pid <= 0) continue;
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    std::getline(stat, line);
    const size_t close = line.rfind(')');
    if (close == std::string::npos) continue;
    std::istringstream rest(line.substr(close + 2));
    char state = 0;
    pid_t parent = 0;
    rest >> state >> parent;
    if (parent == getpid()) found = pid;
  }
  closedir(proc);
  return found;
}

// Context switches of a process: each is a wake-up from a wait.
long Switches(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  long total = 0;
  for (std::string line; std::getline(status, line);) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0 ||
        line.rfind("nonvoluntary_ctxt_switches:", 0) == 0)
      total += std::atol(line.substr(line.find(':') + 1).c_str());
  }
  return total;
}

// One start of a menu program: the time to the menu, its first frame, then Down moves, and
// optionally a second of idling.
bool RunMenu(const std::vector<std::string>& argv, MenuRun& run, bool moves, bool idle) {
  PtyScreen screen;
  const Clock::time_point start = Clock::now();
  screen.Start(argv, TermEnv("xterm-256color"));
  if (!screen.WaitForText(kLastItem)) return false;
  run.startMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  ReadToQuiet(screen);
  run.firstFrameBytes = screen.BytesRead();
  if (moves) {
    // Down from the first pick and back, so both menus move between the same picks.
    for (int i = 0; i < kMoves; ++i) {
      const size_t before = screen.BytesRead();
      screen.Send(i < kMoves / 2 ? kDown : kUp);
      ReadToQuiet(screen);
      run.moveBytes.push_back(static_cast<double>(screen.BytesRead() - before));
    }
  }
  if (idle) {
    const pid_t pid = ChildPid();
    const long before = Switches(pid);
    screen.Pump(1000);
    run.wakeUps = static_cast<double>(Switches(pid) - before);
  }
  screen.Signal(SIGTERM);
  screen.WaitExit();
  return true;
}

// Medians of kRuns starts of each program, measured in turns so that both see the same load.
struct MenuFigures {
  bool ok = false;
  MenuRun ours, dialog;  // medians
};

const MenuFigures& Menus() {
  static MenuFigures figures;
  static bool done = false;
  if (done) return figures;
  done = true;
  if (!HaveDialog()) {
    std::fprintf(stderr, "terminal_bench: /usr/bin/dialog is missing (bench/run.sh installs it)\n");
    return figures;
  }
  std::vector<double> start[2], bytes[2], moves[2];
  for (int i = 0; i < kRuns; ++i) {
    for (int which = 0; which < 2; ++which) {
      MenuRun run;
      if (!RunMenu(which == 0 ? KivtunerCommand() : DialogCommand(), run, i == 0, false)) {
        std::fprintf(stderr, "terminal_bench: %s did not show its menu\n",
                     which == 0 ? "kivtuner" : "dialog");
        return figures;
      }
      start[which].push_back(run.startMs);
      bytes[which].push_back(static_cast<double>(run.firstFrameBytes));
      moves[which].insert(moves[which].end(), run.moveBytes.begin(), run.moveBytes.end());
    }
  }
  for (int which = 0; which < 2; ++which) {
    MenuRun& into = which == 0 ? figures.ours : figures.dialog;
    into.startMs = Median(start[which]);
    into.firstFrameBytes = static_cast<size_t>(Median(bytes[which]));
    into.moveBytes = {Median(moves[which])};
  }
  figures.ok = true;
  return figures;
}

// ---- The figures ----

void StartToMenu() {
  const MenuFigures& m = Menus();
  if (!m.ok) return Row("KIVTUNER start to the main menu", "-", "-", "≤ dialog", "miss");
  Row("KIVTUNER start to the main menu", Fixed(m.ours.startMs, 1) + " ms",
      "`dialog --menu` with 15 items: " + Fixed(m.dialog.startMs, 1) + " ms", "≤ dialog",
      Verdict(m.ours.startMs <= m.dialog.startMs));
}

void FirstFrameBytes() {
  const MenuFigures& m = Menus();
  if (!m.ok) return Row("bytes of the first frame", "-", "-", "≤ dialog", "miss");
  Row("bytes of the first frame", Count(static_cast<double>(m.ours.firstFrameBytes)),
      "dialog " + Count(static_cast<double>(m.dialog.firstFrameBytes)), "≤ dialog",
      Verdict(m.ours.firstFrameBytes <= m.dialog.firstFrameBytes));
}

void DownMoveBytes() {
  const MenuFigures& m = Menus();
  if (!m.ok) return Row("bytes for one Down move in the main menu", "-", "-", "≤ 128", "miss");
  const double ours = m.ours.moveBytes[0];
  Row("bytes for one Down move in the main menu", Count(ours),
      "dialog " + Count(m.dialog.moveBytes[0]), "≤ 128", Verdict(ours <= 128));
}

void IdleWakeUps() {
  if (!HaveDialog()) return Row("wake-ups while idle", "-", "-", "none", "miss");
  MenuRun ours, dialog;
  if (!RunMenu(KivtunerCommand(), ours, false, true) ||
      !RunMenu(DialogCommand(), dialog, false, true))
    return Row("wake-ups while idle", "-", "-", "none", "miss");
  Row("wake-ups while idle", Count(ours.wakeUps) + " a second",
      "dialog: " + Count(dialog.wakeUps) + " a second", "none", Verdict(ours.wakeUps <= 0));
}

// Characters typed into the first field of the CFG directory form: the first one replaces the
// field's text, each one after it is the figure.
void TypedCharBytes() {
  PtyScreen screen;
  screen.Start(KivtunerCommand(), TermEnv("xterm-256color"));
  bool ok = screen.WaitForText(kLastItem);
  ReadToQuiet(screen);
  for (int i = 0; ok && i < 4; ++i) {
    screen.Send(kDown);
    ReadToQuiet(screen);
  }
  screen.Send("\r");
  ok = ok && screen.WaitForText("Directory for CFG file");
  ReadToQuiet(screen);
  // The field holds a directory, shown in capitals.
  screen.Send("a");
  ok = ok && screen.WaitForText("file A_");
  ReadToQuiet(screen);
  std::vector<double> bytes;
  std::string typed = "A";
  for (char c = 'b'; ok && c < 'b' + kRuns; ++c) {
    const size_t before = screen.BytesRead();
    screen.Send(std::string(1, c));
    typed += static_cast<char>(c - 'a' + 'A');
    ok = screen.WaitForText("file " + typed + "_");
    ReadToQuiet(screen);
    bytes.push_back(static_cast<double>(screen.BytesRead() - before));
  }
  screen.Signal(SIGTERM);
  screen.WaitExit();
  if (!ok) return Row("bytes for one typed character in a form field", "-", "-", "≤ 12", "miss");
  const double lo = *std::min_element(bytes.begin(), bytes.end());
  const double hi = *std::max_element(bytes.begin(), bytes.end());
  Row("bytes for one typed character in a form field",
      lo == hi ? Count(lo) : Count(lo) + " to " + Count(hi),
      "the character itself plus a cursor move", "≤ 12", Verdict(hi <= 12));
}

// The key probe: its start, its first frame, a repaint of every cell and a change of one.
void BackendFigures() {
  const std::vector<std::string> env = TermEnv("xterm-256color");
  std::vector<double> startMs, firstFrameBytes;
  for (int i = 0; i < kRuns; ++i) {
    PtyScreen screen;
    const Clock::time_point start = Clock::now();
    screen.Start({BinPath("keyprobe")}, env);
    if (!screen.WaitForText("Events: 0")) return Row("key probe", "-", "-", "-", "miss");
    startMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    ReadToQuiet(screen);
    firstFrameBytes.push_back(static_cast<double>(screen.BytesRead()));
    screen.Send("\x1b");
    screen.WaitForText("Events: 1");
    screen.Send("\x1b");
    screen.WaitExit();
  }
  PtyScreen screen;
  screen.Start({BinPath("term_fixture"), "bench"}, env);
  if (!screen.WaitForText("READY")) return Row("term fixture", "-", "-", "-", "miss");
  ReadToQuiet(screen);
  std::vector<double> fullBytes, cellBytes;
  for (int frame = 1; frame <= 2 * kRuns; ++frame) {
    const bool full = frame % 2 == 1;
    const size_t before = screen.BytesRead();
    screen.Send(full ? "f" : "c");
    if (full) {
      screen.WaitForText("frame " + std::to_string(frame) + " ");
    } else {
      const std::string want(1, static_cast<char>('a' + frame % 26));
      screen.WaitFor([&] { return screen.CellAt(12, 40).text == want; });
    }
    ReadToQuiet(screen);
    (full ? fullBytes : cellBytes).push_back(static_cast<double>(screen.BytesRead() - before));
  }
  screen.Send("q");
  screen.WaitExit();
  Row("key probe: start to first frame", Fixed(Median(startMs), 1) + " ms", "-", "-", "-");
  Row("key probe: first frame, terminal set-up included", Count(Median(firstFrameBytes)), "-", "-",
      "-");
  Row("full repaint, every cell and colour", Count(Median(fullBytes)), "-", "-", "-");
  Row("one cell changed", Count(Median(cellBytes)), "-", "-", "-");
}

// KIVTUNER under valgrind's callgrind, from its start to the main menu, then F10 leaves it:
// the profile for bench/kivtuner.sh.
int ProfileStart(const std::string& outFile) {
  PtyScreen screen;
  screen.Start({"/usr/bin/valgrind", "--tool=callgrind", "--callgrind-out-file=" + outFile,
                BinPath("kivtuner")},
               TermEnv("xterm-256color"));
  const bool shown = screen.WaitForText(kLastItem, 60000);
  screen.Send("\x1b[21~");
  const int status = screen.WaitExit(60000);
  if (!shown || ptytest::ExitCode(status) < 0) {
    std::fprintf(stderr,
                 "terminal_bench: kivtuner under callgrind did not show its menu and end\n");
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::string(argv[1]) == "profile-start") return ProfileStart(argv[2]);
  const std::vector<std::pair<std::string, void (*)()>> figures = {
      {"start", StartToMenu},  {"first-frame", FirstFrameBytes},
      {"down", DownMoveBytes}, {"typed", TypedCharBytes},
      {"idle", IdleWakeUps},   {"backend", BackendFigures},
  };
  std::vector<std::string> wanted(argv + 1, argv + argc);
  for (const auto& [name, measure] : figures) {
    if (wanted.empty() || std::find(wanted.begin(), wanted.end(), name) != wanted.end()) measure();
  }
  return 0;
}
