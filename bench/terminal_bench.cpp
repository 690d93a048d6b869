// The terminal back-end in a pseudo-terminal read by a terminal emulator, each figure beside
// its peer measured in the same run: KIVTUNER's start to its main menu, the bytes of its first
// frame, of one Down move in the menu and of one character typed in a form field, and its
// wake-ups while it waits idle, against `dialog --menu` with 15 items; its instructions from
// start to end and those of the dynamic loader, against dialog's; and the key probe's bytes for
// a repaint of every cell and for a change of one cell. Exits 1 when a goal is missed.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "pty_screen.h"

namespace {

using Clock = std::chrono::steady_clock;
using ptytest::BinPath;
using ptytest::PtyScreen;
using ptytest::TermEnv;

constexpr int kRuns = 10;
constexpr int kIdleMs = 2000;
constexpr int kSettleMs = 300;
constexpr const char* kDialog = "/usr/bin/dialog";

// Reads until the program has written nothing for a while: the end of a frame.
void ReadToQuiet(PtyScreen& screen) {
  for (;;) {
    const size_t before = screen.BytesRead();
    screen.Pump(40);
    if (screen.BytesRead() == before) return;
  }
}

// The bytes the program writes in answer to input.
double BytesFor(PtyScreen& screen, const std::string& input) {
  ReadToQuiet(screen);
  const size_t before = screen.BytesRead();
  screen.Send(input);
  screen.WaitFor([&] { return screen.BytesRead() > before; }, 5000);
  ReadToQuiet(screen);
  return static_cast<double>(screen.BytesRead() - before);
}

// Times the process gave up the processor (slept and was woken) while it sat idle.
long WakeupsWhileIdle(PtyScreen& screen) {
  auto switches = [&] {
    std::ifstream status("/proc/" + std::to_string(screen.Pid()) + "/status");
    std::string line;
    while (std::getline(status, line)) {
      if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::atol(line.c_str() + 24);
    }
    return -1L;
  };
  // A wait for a key starts with a few short tests, for the keys a program drains; idle is
  // after them.
  ReadToQuiet(screen);
  screen.Pump(kSettleMs);
  const long before = switches();
  screen.Pump(kIdleMs);
  return switches() - before;
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Figures {
  std::vector<double> startMs, firstFrame, down, typed;
  long wakeups = -1;
  double instructions = -1, loader = -1;
};

std::vector<std::string> DialogArgs() {
  std::vector<std::string> argv = {kDialog, "--menu", "Main menu", "22", "60", "15"};
  for (int i = 1; i <= 15; ++i) {
    argv.push_back(std::to_string(i));
    argv.push_back("Menu item number " + std::to_string(i));
  }
  return argv;
}

// One start: the time to the menu, the first frame, a Down move; then what the caller adds.
bool MeasureStart(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                  const std::string& shown, const std::string& down, Figures& f,
                  const std::function<void(PtyScreen&)>& more = nullptr) {
  PtyScreen screen;
  const Clock::time_point start = Clock::now();
  screen.Start(argv, env);
  if (!screen.WaitForText(shown)) {
    std::fprintf(stderr, "terminal_bench: %s did not show \"%s\"\n%s\n", argv[0].c_str(),
                 shown.c_str(), screen.Text().c_str());
    return false;
  }
  f.startMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  ReadToQuiet(screen);
  f.firstFrame.push_back(static_cast<double>(screen.BytesRead()));
  f.down.push_back(BytesFor(screen, down));
  if (more) more(screen);
  return true;
}

// Instructions of a whole run under callgrind (the same count on every run), and those spent
// in the dynamic loader. The run ends with the keys given; -1 when valgrind is missing.
void MeasureInstructions(const std::vector<std::string>& argv, const std::vector<std::string>& env,
                         const std::string& shown, const std::vector<std::string>& endKeys,
                         Figures& f) {
  if (std::system("command -v valgrind >/dev/null 2>&1") != 0) return;
  char dir[] = "/tmp/terminal-bench-XXXXXX";
  if (mkdtemp(dir) == nullptr) return;
  const std::string out = std::string(dir) + "/callgrind.out";
  std::vector<std::string> run = {"/usr/bin/valgrind", "--tool=callgrind", "--quiet",
                                  "--callgrind-out-file=" + out};
  run.insert(run.end(), argv.begin(), argv.end());
  PtyScreen screen;
  screen.Start(run, env);
  if (screen.WaitForText(shown, 60000)) {
    ReadToQuiet(screen);
    for (const std::string& key : endKeys) {
      screen.Send(key);
      screen.Pump(300);
    }
    screen.WaitExit(60000);
  }
  const std::string command = "callgrind_annotate --inclusive=no --threshold=100 " + out +
                              " 2>/dev/null | awk '/PROGRAM TOTALS/ { gsub(\",\", \"\", $1); "
                              "total = $1 } /ld-linux/ { gsub(\",\", \"\", $1); loader += $1 } "
                              "END { print total + 0, loader + 0 }'";
  if (FILE* pipe = popen(command.c_str(), "r")) {
    double total = 0, loader = 0;
    if (std::fscanf(pipe, "%lf %lf", &total, &loader) == 2 && total > 0) {
      f.instructions = total;
      f.loader = loader;
    }
    pclose(pipe);
  }
  std::system(("rm -rf '" + std::string(dir) + "'").c_str());
}

bool missed = false;

// One row of make bench's table: figure, now, peer, goal, and whether the goal is met ("-"
// where there is none).
void Row(const char* what, double ours, double peer, const char* unit, double goal,
         const char* goalText) {
  const bool ok = ours <= goal;
  missed = missed || !ok;
  const bool hasGoal = goal < 1e9;
  const char* space = *unit != '\0' ? " " : "";
  char oursText[48], peerText[48] = "-";
  std::snprintf(oursText, sizeof oursText, "%.1f%s%s", ours, space, unit);
  if (peer >= 0) std::snprintf(peerText, sizeof peerText, "dialog %.1f%s%s", peer, space, unit);
  std::printf("row\t%s\t%s\t%s\t%s\t%s\n", what, oursText, peerText, goalText,
              hasGoal ? (ok ? "ok" : "miss") : "-");
}

}  // namespace

int main() {
  const std::vector<std::string> env = TermEnv("xterm-256color");
  // KIVTUNER in the terminal's palette, as dialog draws; its own colours in a row of their own.
  const std::vector<std::string> kivEnv =
      TermEnv("xterm-256color", "C.UTF-8", {"KIV_TERMINAL_PALETTE=1"});
  const std::string kivtuner = BinPath("kivtuner");
  const bool haveDialog = access(kDialog, X_OK) == 0;

  // KIVTUNER: start, main menu, one Down move; in one run the idle wake-ups, then a form
  // field and one typed character.
  Figures kiv, dlg;
  for (int i = 0; i < kRuns; ++i) {
    const bool last = i == kRuns - 1;
    if (!MeasureStart({kivtuner}, kivEnv, "Leave KivTuner", "\x1b[B", kiv, [&](PtyScreen& screen) {
          if (last) kiv.wakeups = WakeupsWhileIdle(screen);
          // Start-Up Settings (the Down above is on Product Customization), then three fields
          // down to Initial Find Text.
          screen.Send("\x1b[B\r");
          screen.WaitForText("Initial Find Text");
          ReadToQuiet(screen);
          screen.Send("\x1b[B\x1b[B\x1b[B");
          kiv.typed.push_back(BytesFor(screen, "p"));
        })) {
      return 1;
    }
  }
  Figures kivPc;
  for (int i = 0; i < kRuns; ++i) {
    if (!MeasureStart({kivtuner}, env, "Leave KivTuner", "\x1b[B", kivPc)) return 1;
  }
  // dialog reads the cursor keys in the terminal's application mode, which it turns on.
  for (int i = 0; haveDialog && i < kRuns; ++i) {
    const bool last = i == kRuns - 1;
    if (!MeasureStart(DialogArgs(), env, "Cancel", "\x1bOB", dlg, [&](PtyScreen& screen) {
          if (last) dlg.wakeups = WakeupsWhileIdle(screen);
        })) {
      return 1;
    }
  }
  MeasureInstructions({kivtuner}, env, "Leave KivTuner", {"\x1b", "n"}, kiv);
  if (haveDialog) MeasureInstructions(DialogArgs(), env, "Cancel", {"\x1b"}, dlg);

  // The key probe: every cell changed (character and colours), then one cell.
  PtyScreen screen;
  screen.Start({BinPath("term_fixture"), "bench"}, env);
  if (!screen.WaitForText("READY")) {
    std::fprintf(stderr, "terminal_bench: the fixture did not start\n");
    return 1;
  }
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

  const double none = -1;
  auto peer = [&](const std::vector<double>& v) { return v.empty() ? none : Median(v); };
  std::printf(
      "Terminal figures: 80x25 pseudo-terminal, TERM=xterm-256color, C.UTF-8, median of %d;\n"
      "the peer is dialog --menu with 15 items in a 22 x 60 box, in the same run; KIVTUNER\n"
      "in the terminal's palette as dialog draws (KIV_TERMINAL_PALETTE=1) unless it says\n",
      kRuns);
  Row("KIVTUNER start to the main menu", Median(kiv.startMs), peer(dlg.startMs), "ms",
      haveDialog ? Median(dlg.startMs) : 1e9, "<= dialog");
  Row("bytes of the first frame", Median(kiv.firstFrame), peer(dlg.firstFrame), "bytes",
      haveDialog ? Median(dlg.firstFrame) : 1e9, "<= dialog");
  Row("bytes for one Down move in the menu", Median(kiv.down), peer(dlg.down), "bytes", 128,
      "<= 128");
  Row("the same two in the PC's colours (256-colour entries): first frame",
      Median(kivPc.firstFrame), none, "bytes", 1e9, "-");
  Row("and one Down move", Median(kivPc.down), none, "bytes", 1e9, "-");
  Row("bytes for one character typed in a field", Median(kiv.typed), none, "bytes", 12, "<= 12");
  Row("wake-ups in 2 s of waiting for a key", static_cast<double>(kiv.wakeups),
      static_cast<double>(dlg.wakeups), "", 0, "none");
  if (kiv.instructions > 0) {
    Row("KIVTUNER start-up instructions: start, main menu, end (M)", kiv.instructions / 1e6,
        dlg.instructions / 1e6, "M", 5, "<= 5 M");
    Row("of them in the dynamic loader (M)", kiv.loader / 1e6, dlg.loader / 1e6, "M", 1e9, "-");
  }
  Row("key probe fixture: full repaint, every cell and colour", Median(fullBytes), none, "bytes",
      1e9, "-");
  Row("key probe fixture: one cell changed", Median(cellBytes), none, "bytes", 1e9, "-");
  if (!haveDialog) {
    std::printf("  dialog is not installed (apt-get install dialog): no peer to measure against\n");
    missed = true;
  }
  return missed ? 1 : 0;
}
