// The 25-row screen in windows of 24 rows, beside the same in 25: the time from the start to
// the first frame (shown at once in tmux, after the short wait for an xterm that ignores the
// request for 25 rows, and after one that takes it), and the bytes of a frame that makes the
// view leave out another row.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "pty_screen.h"

namespace {

using Clock = std::chrono::steady_clock;
using ptytest::BinPath;
using ptytest::PtyScreen;
using ptytest::TermEnv;

constexpr int kRuns = 20;
const std::string kSizeAsk = "\x1b[8;25;80t";

void ReadToQuiet(PtyScreen& screen) {
  for (;;) {
    const size_t before = screen.BytesRead();
    screen.Pump(30);
    if (screen.BytesRead() == before) return;
  }
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

struct Window {
  const char* name;
  int rows;
  std::vector<std::string> env;
  bool grows;  // takes the request for 25 rows
};

// Start to the first frame, and the bytes of the frame after "t" writes on the first empty row.
bool Measure(const Window& w, double& startMs, double& moveBytes) {
  std::vector<double> starts, bytes;
  for (int i = 0; i < kRuns; ++i) {
    PtyScreen screen(w.rows, 80);
    const Clock::time_point start = Clock::now();
    screen.Start({BinPath("term_fixture"), "view"}, w.env);
    if (w.grows) {
      if (!screen.WaitFor([&] { return screen.Output().find(kSizeAsk) != std::string::npos; }))
        return false;
      screen.Resize(25, 80);
    }
    if (!screen.WaitFor([&] { return screen.Row(screen.Rows() - 1).rfind("POINTER", 0) == 0; }))
      return false;
    starts.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    ReadToQuiet(screen);
    const size_t before = screen.BytesRead();
    screen.Send("t");
    if (!screen.WaitForText("TEXT ON ROW 07")) return false;
    ReadToQuiet(screen);
    bytes.push_back(static_cast<double>(screen.BytesRead() - before));
    screen.Send("q");
    screen.WaitExit();
  }
  startMs = Median(starts);
  moveBytes = Median(bytes);
  return true;
}

}  // namespace

int main() {
  const std::vector<std::string> inTmux = {"TMUX=/tmp/tmux-0/default,1,0"};
  const std::vector<Window> windows = {
      {"80x25 (peer)", 25, TermEnv("xterm-256color"), false},
      {"80x24 in tmux: the view", 24, TermEnv("xterm-256color", "C.UTF-8", inTmux), false},
      {"80x24 xterm ignoring the request", 24, TermEnv("xterm-256color"), false},
      {"80x24 xterm growing to 25", 24, TermEnv("xterm-256color"), true},
  };
  std::printf("The 25-row screen in 24-row windows, xterm-256color (median of %d)\n", kRuns);
  std::printf("  %-34s %14s %22s\n", "window", "first frame", "text on the empty row");
  for (const Window& w : windows) {
    double ms = 0, bytes = 0;
    if (!Measure(w, ms, bytes)) {
      std::fprintf(stderr, "view_bench: %s: the fixture did not draw its screen\n", w.name);
      return 1;
    }
    std::printf("  %-34s %11.1f ms %16.0f bytes\n", w.name, ms, bytes);
  }
  return 0;
}
