// The terminal back-end in a pseudo-terminal read by a terminal emulator: bytes written for
// the first full frame, for a repaint of every cell, for a change of one cell, and the time
// from the start of a program to its first frame on the terminal.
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

// Reads until the program has written nothing for a while: the end of a frame.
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

}  // namespace

int main() {
  const std::vector<std::string> env = TermEnv("xterm-256color");

  // Start to first frame, and the bytes of that frame (the terminal's set-up included).
  std::vector<double> startMs, firstFrameBytes;
  for (int i = 0; i < kRuns; ++i) {
    PtyScreen screen;
    const Clock::time_point start = Clock::now();
    screen.Start({BinPath("keyprobe")}, env);
    if (!screen.WaitForText("Events: 0")) {
      std::fprintf(stderr, "terminal_bench: the key probe did not draw its screen\n");
      return 1;
    }
    startMs.push_back(std::chrono::duration<double, std::milli>(Clock::now() - start).count());
    ReadToQuiet(screen);
    firstFrameBytes.push_back(static_cast<double>(screen.BytesRead()));
    screen.Send("\x1b");
    screen.WaitForText("Events: 1");
    screen.Send("\x1b");
    screen.WaitExit();
  }

  // Every cell changed (character and colours), then one cell.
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

  std::printf("Terminal back-end, 80x25 on xterm-256color (median of %d)\n", kRuns);
  std::printf("  start to first frame (key probe)       %8.1f ms\n", Median(startMs));
  std::printf("  first frame, terminal set-up included  %8.0f bytes\n", Median(firstFrameBytes));
  std::printf("  full repaint, every cell and colour    %8.0f bytes\n", Median(fullBytes));
  std::printf("  one cell changed                       %8.0f bytes\n", Median(cellBytes));
  return 0;
}
