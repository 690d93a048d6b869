// The terminal back-end in a pseudo-terminal read by a terminal emulator, each figure beside
// its peer or floor measured in the same run: KIVTUNER's start to its main menu, the bytes of
// its first frame, of one Down move in the menu and of one character typed in a form field, its
// wake-ups while it waits idle, and Esc at the main menu to the process's end, against
// `dialog --menu` with 15 items, the two run in turn round by round; the bytes written for
// 5,000 Down keys sent at once, against three first frames; its instructions from start to end
// in a directory whose parent is small and in one whose parent holds 5,000 more entries, and
// those of the dynamic loader, against dialog's; and the key probe's bytes for a repaint of
// every cell and for a change of one cell. Exits 1 when a goal is missed.
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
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

constexpr int kRuns = 11;
constexpr int kBurstKeys = 5000;
constexpr int kEscDelayMs = 25;  // ESCDELAY for both programs
constexpr int kParentEntries = 5000;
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

// A median with the spread of the runs: "1.9 ms (1.7-2.4)".
std::string WithSpread(const std::vector<double>& v, const char* unit) {
  if (v.empty()) return "-";
  const auto [low, high] = std::minmax_element(v.begin(), v.end());
  char text[96];
  std::snprintf(text, sizeof text, "%.1f %s (%.1f-%.1f)", Median(v), unit, *low, *high);
  return text;
}

std::string Count(double n) {
  std::string digits = std::to_string(static_cast<long long>(n + 0.5)), out;
  for (size_t i = 0; i < digits.size(); ++i) {
    if (i > 0 && (digits.size() - i) % 3 == 0) out += ',';
    out += digits[i];
  }
  return out;
}

struct Figures {
  std::vector<double> startMs, firstFrame, down, typed, escMs;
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

// Starts a program in a directory (its current directory is the one it is started from).
void StartIn(PtyScreen& screen, const std::string& dir, const std::vector<std::string>& argv,
             const std::vector<std::string>& env) {
  const auto before = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  screen.Start(argv, env);
  std::filesystem::current_path(before);
}

bool Shows(PtyScreen& screen, const std::vector<std::string>& argv, const std::string& shown) {
  if (screen.WaitForText(shown)) return true;
  std::fprintf(stderr, "terminal_bench: %s did not show \"%s\"\n%s\n", argv[0].c_str(),
               shown.c_str(), screen.Text().c_str());
  return false;
}

// One start: the time to the menu, the first frame, a Down move; then what the caller adds.
bool MeasureStart(const std::string& dir, const std::vector<std::string>& argv,
                  const std::vector<std::string>& env, const std::string& shown,
                  const std::string& down, Figures& f,
                  const std::function<void(PtyScreen&)>& more = nullptr) {
  PtyScreen screen;
  const Clock::time_point start = Clock::now();
  StartIn(screen, dir, argv, env);
  if (!Shows(screen, argv, shown)) return false;
  f.startMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
  ReadToQuiet(screen);
  f.firstFrame.push_back(static_cast<double>(screen.BytesRead()));
  f.down.push_back(BytesFor(screen, down));
  if (more) more(screen);
  return true;
}

// Esc at the menu to the end of the process, seen to the millisecond (the process is left
// unreaped until then, so its end is not waited for in steps).
bool MeasureEscape(const std::string& dir, const std::vector<std::string>& argv,
                   const std::vector<std::string>& env, const std::string& shown, Figures& f) {
  PtyScreen screen;
  StartIn(screen, dir, argv, env);
  if (!Shows(screen, argv, shown)) return false;
  ReadToQuiet(screen);
  const pid_t pid = screen.Pid();
  const Clock::time_point sent = Clock::now();
  screen.Send("\x1b");
  for (;;) {
    siginfo_t info{};
    if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
        info.si_pid == pid)
      break;
    if (Clock::now() - sent > std::chrono::seconds(5)) {
      std::fprintf(stderr, "terminal_bench: %s did not end on Esc\n", argv[0].c_str());
      return false;
    }
    // Reads (and answers) what the program writes on its way out; sees its end within 2 ms.
    screen.Pump(2);
  }
  f.escMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - sent).count());
  screen.WaitExit();
  return true;
}

// The row of the menu's highlight marker (►), -1 when none shows.
int MarkerRow(const PtyScreen& screen) {
  for (int row = 0; row < screen.Rows(); ++row)
    if (screen.Row(row).find("\xe2\x96\xba") != std::string::npos) return row;
  return -1;
}

// Reads until the program has written nothing for quietMs.
void ReadUntilQuietFor(PtyScreen& screen, int quietMs) {
  for (;;) {
    const size_t before = screen.BytesRead();
    screen.Pump(quietMs);
    if (screen.BytesRead() == before) return;
  }
}

// KIVTUNER's main menu given kBurstKeys Down keys in one write: the bytes it writes for them,
// its first frame, and whether the menu ends on the pick that as many single moves reach
// (found by moving once at a time round the menu first).
struct Burst {
  double bytes = -1, firstFrame = -1;
  bool endsRight = false;
};
bool MeasureBurst(const std::string& dir, const std::string& kivtuner,
                  const std::vector<std::string>& env, Burst& burst) {
  PtyScreen screen;
  StartIn(screen, dir, {kivtuner}, env);
  if (!Shows(screen, {kivtuner}, "Leave KivTuner")) return false;
  ReadToQuiet(screen);
  burst.firstFrame = static_cast<double>(screen.BytesRead());
  std::vector<int> rows = {MarkerRow(screen)};
  while (rows.size() < 64) {
    const size_t before = screen.BytesRead();
    screen.Send("\x1b[B");
    screen.WaitFor([&] { return screen.BytesRead() > before; });
    ReadToQuiet(screen);
    if (MarkerRow(screen) == rows[0]) break;
    rows.push_back(MarkerRow(screen));
  }
  std::string keys;
  for (int i = 0; i < kBurstKeys; ++i) keys += "\x1b[B";
  const size_t before = screen.BytesRead();
  screen.Send(keys);
  screen.WaitFor([&] { return screen.UnreadInput() == 0; });
  ReadUntilQuietFor(screen, 300);
  burst.bytes = static_cast<double>(screen.BytesRead() - before);
  burst.endsRight = MarkerRow(screen) == rows[kBurstKeys % rows.size()];
  return true;
}

// Instructions of a whole run under callgrind (the same count on every run), and those spent
// in the dynamic loader. The run ends with the keys given; -1 when valgrind is missing.
void MeasureInstructions(const std::string& dir, const std::vector<std::string>& argv,
                         const std::vector<std::string>& env, const std::string& shown,
                         const std::vector<std::string>& endKeys, Figures& f) {
  if (std::system("command -v valgrind >/dev/null 2>&1") != 0) return;
  char out_dir[] = "/tmp/terminal-bench-XXXXXX";
  if (mkdtemp(out_dir) == nullptr) return;
  const std::string out = std::string(out_dir) + "/callgrind.out";
  std::vector<std::string> run = {"/usr/bin/valgrind", "--tool=callgrind", "--quiet",
                                  "--callgrind-out-file=" + out};
  run.insert(run.end(), argv.begin(), argv.end());
  PtyScreen screen;
  StartIn(screen, dir, run, env);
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
  std::filesystem::remove_all(out_dir);
}

bool missed = false;

// One row of make bench's table: figure, now, peer or floor, goal, and whether the goal is met
// (ok is 1 or 0; -1 where there is no goal).
void Row(const std::string& what, const std::string& now, const std::string& peer,
         const std::string& goal, int ok) {
  missed = missed || ok == 0;
  std::printf("row\t%s\t%s\t%s\t%s\t%s\n", what.c_str(), now.c_str(), peer.c_str(), goal.c_str(),
              ok < 0 ? "-"
              : ok   ? "ok"
                     : "miss");
}

std::string Fixed(double value, const char* format) {
  char text[64];
  std::snprintf(text, sizeof text, format, value);
  return text;
}

}  // namespace

int main() {
  // The directories the programs start in: one alone in its parent, and one beside 5,000 other
  // entries; and an empty home directory.
  char base[] = "/tmp/terminal-bench-dirs-XXXXXX";
  if (mkdtemp(base) == nullptr) return 1;
  const std::string small = std::string(base) + "/small/run",
                    large = std::string(base) + "/large/run";
  std::filesystem::create_directories(small);
  std::filesystem::create_directories(large);
  std::filesystem::create_directories(std::string(base) + "/home");
  const std::vector<std::string> env =
      TermEnv("xterm-256color", "C.UTF-8",
              {"ESCDELAY=" + std::to_string(kEscDelayMs), "HOME=" + std::string(base) + "/home"});
  // KIVTUNER's byte figures in the terminal's palette, as dialog draws; its own colours in rows
  // of their own.
  std::vector<std::string> kivEnv = env;
  kivEnv.push_back("KIV_TERMINAL_PALETTE=1");
  const std::string kivtuner = BinPath("kivtuner");
  const bool haveDialog = access(kDialog, X_OK) == 0;
  for (int i = 0; i < kParentEntries; ++i)
    std::ofstream(std::string(base) + "/large/entry" + std::to_string(i));

  // KIVTUNER and dialog in turn, round by round, so both see the same load: start, main menu,
  // one Down move (for KIVTUNER, in one run the idle wake-ups, then a form field and one
  // typed character); then Esc to the end.
  Figures kiv, dlg, kivPc;
  for (int i = 0; i < kRuns; ++i) {
    const bool last = i == kRuns - 1;
    if (!MeasureStart(small, {kivtuner}, kivEnv, "Leave KivTuner", "\x1b[B", kiv,
                      [&](PtyScreen& screen) {
                        if (last) kiv.wakeups = WakeupsWhileIdle(screen);
                        // Start-Up Settings (the Down above is on Product Customization),
                        // then three fields down to Initial Find Text.
                        screen.Send("\x1b[B\r");
                        screen.WaitForText("Initial Find Text");
                        ReadToQuiet(screen);
                        screen.Send("\x1b[B\x1b[B\x1b[B");
                        kiv.typed.push_back(BytesFor(screen, "p"));
                      })) {
      return 1;
    }
    // dialog reads the cursor keys in the terminal's application mode, which it turns on.
    if (haveDialog &&
        !MeasureStart(small, DialogArgs(), env, "Cancel", "\x1bOB", dlg, [&](PtyScreen& screen) {
          if (last) dlg.wakeups = WakeupsWhileIdle(screen);
        })) {
      return 1;
    }
    if (!MeasureStart(small, {kivtuner}, env, "Leave KivTuner", "\x1b[B", kivPc)) return 1;
    if (!MeasureEscape(small, {kivtuner}, env, "Leave KivTuner", kiv)) return 1;
    if (haveDialog && !MeasureEscape(small, DialogArgs(), env, "Cancel", dlg)) return 1;
  }
  Burst burst;
  if (!MeasureBurst(small, kivtuner, env, burst)) return 1;
  Figures kivLarge;
  MeasureInstructions(small, {kivtuner}, env, "Leave KivTuner", {"\x1b", "n"}, kiv);
  MeasureInstructions(large, {kivtuner}, env, "Leave KivTuner", {"\x1b", "n"}, kivLarge);
  if (haveDialog) MeasureInstructions(small, DialogArgs(), env, "Cancel", {"\x1b"}, dlg);
  std::filesystem::remove_all(base);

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

  std::printf(
      "Terminal figures: 80x25 pseudo-terminal, TERM=xterm-256color, C.UTF-8, ESCDELAY=%d;\n"
      "medians of %d rounds (spread in brackets), KIVTUNER and the peer in turn each round;\n"
      "the peer is dialog --menu with 15 items in a 22 x 60 box; both start in %s\n"
      "with HOME=%s/home (empty); KIVTUNER in the terminal's palette as dialog draws\n"
      "(KIV_TERMINAL_PALETTE=1) unless a row says otherwise\n",
      kEscDelayMs, kRuns, small.c_str(), base);
  auto dialog = [&](const std::string& text) { return haveDialog ? "dialog " + text : "-"; };
  const bool peer = haveDialog;
  Row("KIVTUNER start to the main menu", WithSpread(kiv.startMs, "ms"),
      dialog(WithSpread(dlg.startMs, "ms")), "<= dialog",
      peer ? Median(kiv.startMs) <= Median(dlg.startMs) : 0);
  Row("bytes of the first frame", Count(Median(kiv.firstFrame)),
      dialog(Count(peer ? Median(dlg.firstFrame) : 0)), "<= dialog",
      peer ? Median(kiv.firstFrame) <= Median(dlg.firstFrame) : 0);
  Row("bytes for one Down move in the menu", Count(Median(kiv.down)),
      dialog(Count(peer ? Median(dlg.down) : 0)), "<= 128", Median(kiv.down) <= 128);
  Row("the same two in the PC's colours (256-colour entries): first frame",
      Count(Median(kivPc.firstFrame)), "-", "-", -1);
  Row("and one Down move", Count(Median(kivPc.down)), "-", "-", -1);
  Row("bytes for one character typed in a field", Count(Median(kiv.typed)), "-", "<= 12",
      Median(kiv.typed) <= 12);
  Row("wake-ups in 2 s of waiting for a key", std::to_string(kiv.wakeups),
      dialog(std::to_string(dlg.wakeups)), "none", kiv.wakeups == 0);
  Row("bytes for " + Count(kBurstKeys) + " Down keys sent at once" +
          (burst.endsRight ? "" : " (the menu ends on the wrong pick)"),
      Count(burst.bytes), "three first frames: " + Count(3 * burst.firstFrame),
      "<= three first frames, on the pick " + Count(kBurstKeys) + " moves reach",
      burst.endsRight && burst.bytes <= 3 * burst.firstFrame);
  Row("Esc at the main menu to the process's end", WithSpread(kiv.escMs, "ms"),
      "the Esc wait: " + std::to_string(kEscDelayMs) + " ms; " +
          dialog(WithSpread(dlg.escMs, "ms")),
      "<= the Esc wait + 5 ms", Median(kiv.escMs) <= kEscDelayMs + 5);
  if (kiv.instructions > 0 && kivLarge.instructions > 0) {
    Row("KIVTUNER instructions: start, main menu, Esc; the parent directory holds 1 entry",
        Fixed(kiv.instructions / 1e6, "%.2f M"), dialog(Fixed(dlg.instructions / 1e6, "%.2f M")),
        "<= 2.5 M", kiv.instructions <= 2.5e6);
    Row("the same, the parent directory holding " + Count(kParentEntries) + " more entries",
        Fixed(kivLarge.instructions / 1e6, "%.2f M") +
            Fixed(100 * (kivLarge.instructions / kiv.instructions - 1), " (%+.1f%%)"),
        Fixed(kiv.instructions / 1e6, "%.2f M in the small directory"), "<= 10% more",
        kivLarge.instructions <= 1.1 * kiv.instructions);
    Row("of them in the dynamic loader", Fixed(kiv.loader / 1e6, "%.2f M"),
        dialog(Fixed(dlg.loader / 1e6, "%.2f M")), "-", -1);
  }
  Row("key probe fixture: full repaint, every cell and colour", Count(Median(fullBytes)), "-", "-",
      -1);
  Row("key probe fixture: one cell changed", Count(Median(cellBytes)), "-", "-", -1);
  if (!haveDialog) {
    std::printf("  dialog is not installed (apt-get install dialog): no peer to measure against\n");
    missed = true;
  }
  return missed ? 1 : 0;
}
