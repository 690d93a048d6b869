// A paste of 1 MiB of text lines into a KIVTUNER form field, in a pseudo-terminal read by a
// terminal emulator: the time from its first byte until the program has read its last, beside
// the floor of the same bytes read by cat from the same kind of terminal. Exits 1 when the
// goal is missed or the paste did not stay in its field.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <string>
#include <vector>

#include "kivtuner_install.h"
#include "pty_screen.h"

namespace {

using Clock = std::chrono::steady_clock;
using ptytest::PtyScreen;

constexpr size_t kPasteBytes = 1 << 20;
constexpr double kGoalMs = 1000;
constexpr int kRuns = 3;

std::string Paste() {
  const std::string line = "The quick brown fox jumps over the lazy dog, 0123456789.\n";
  std::string text;
  while (text.size() + line.size() <= kPasteBytes) text += line;
  text.append(kPasteBytes - text.size(), 'x');
  return "\x1b[200~" + text + "\x1b[201~";
}

// Sends the bytes as a terminal does, reading what the program writes meanwhile, and returns
// the milliseconds until the program has read them all.
double SendAndTime(PtyScreen& screen, const std::string& bytes) {
  const Clock::time_point start = Clock::now();
  constexpr size_t kChunk = 16384;
  for (size_t at = 0; at < bytes.size(); at += kChunk) {
    screen.Send(bytes.substr(at, kChunk));
    screen.Pump(0);
  }
  screen.WaitFor([&] { return screen.UnreadInput() == 0; }, 60000);
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// KIVTUNER's Start-Up Settings with Initial Find Text current; false when it did not come up.
bool OpenField(PtyScreen& screen, const ptytest::KivtunerInstall& install) {
  install.Start(screen);
  if (!screen.WaitForText("Leave KivTuner")) return false;
  screen.Send("\x1b[B\x1b[B\r");
  if (!screen.WaitForText("Initial Find Text")) return false;
  screen.Send("\x1b[B\x1b[B\x1b[B");
  screen.Pump(300);
  return true;
}

}  // namespace

int main() {
  const std::string paste = Paste();
  std::vector<double> program, floor;
  bool stayed = true;
  for (int run = 0; run < kRuns; ++run) {
    ptytest::KivtunerInstall install("paste-bench");
    PtyScreen screen;
    if (!OpenField(screen, install)) {
      std::fprintf(stderr, "paste_bench: the form did not open\n%s\n", screen.Text().c_str());
      return 1;
    }
    program.push_back(SendAndTime(screen, paste));
    // The field holds the start of the text, and the form is still there.
    screen.WaitFor([&] { return screen.Text().find("Text THE QUICK") != std::string::npos; });
    stayed = stayed && screen.Text().find("Text THE QUICK") != std::string::npos &&
             screen.Text().find("Abandon") == std::string::npos;
    screen.Signal(SIGTERM);
    screen.WaitExit();

    PtyScreen cat;
    cat.Start({"/bin/sh", "-c", "stty raw -echo && echo ready && exec cat >/dev/null"},
              ptytest::TermEnv("xterm-256color"));
    cat.WaitForText("ready");
    floor.push_back(SendAndTime(cat, paste));
    cat.Signal(SIGTERM);
    cat.WaitExit();
  }
  const double now = Median(program);
  const bool ok = now < kGoalMs && stayed;
  std::printf("row\t1 MiB pasted into a form field (ms)\t%.0f\tcat %.0f\t< %.0f%s\t%s\n", now,
              Median(floor), kGoalMs, stayed ? "" : ", the paste left its field",
              ok ? "ok" : "miss");
  return ok ? 0 : 1;
}
