// PEEKMVX on a library of 100,000 screens: how long the whole process takes from its start
// until the last screen stands on the terminal, and how many bytes it writes to draw it.
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "library/library_source.h"

namespace {

constexpr int kScreens = 100000;
constexpr int kRuns = 40;
constexpr double kGoalMs = 20.0;

using Clock = std::chrono::steady_clock;

// Every screen has two lines, except the last, which fills the frame of a 25-row screen with
// 21 lines of the full width.
std::string LibrarySource() {
  std::string source;
  source.reserve(kScreens * 80);
  for (int i = 0; i < kScreens - 1; ++i) {
    source += "@screen S" + std::to_string(i) + "\n@title Screen " + std::to_string(i) + "\n";
    source += "@color 1\nfirst line\n@color 0\nsecond line\n";
  }
  source += "@screen LAST\n@title The last screen of the library\n";
  for (int i = 1; i <= 21; ++i) {
    std::string line = "line " + std::to_string(i) + " ";
    line += std::string(76 - line.size(), static_cast<char>('a' + i % 26));
    source += "@color " + std::to_string(i % 11) + "\n" + line + "\n";
  }
  return source;
}

struct Run {
  double shownMs = 0, totalMs = 0;
  size_t shownBytes = 0, totalBytes = 0;
  int exitCode = -1;
};

// Starts peekmvx in a pseudo-terminal of 80 x 25 and reads until the last body line and the
// prompt bar have arrived; then a key ends it.
bool RunOnce(const std::string& peekmvx, const std::string& dir, Run& run) {
  winsize size = {25, 80, 0, 0};
  int master = -1;
  auto start = Clock::now();
  pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return false;
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    const char* argv[] = {peekmvx.c_str(), "BIG", "LAST", nullptr};
    const char* envp[] = {"TERM=xterm-256color", "LC_ALL=C.UTF-8", "PATH=/usr/bin:/bin", nullptr};
    execve(argv[0], const_cast<char**>(argv), const_cast<char**>(envp));
    _exit(127);
  }
  std::string output;
  bool shown = false, keySent = false;
  char buffer[65536];
  auto deadline = start + std::chrono::seconds(10);
  while (Clock::now() < deadline) {
    pollfd fd = {master, POLLIN, 0};
    if (poll(&fd, 1, 50) <= 0) {
      if (waitpid(pid, nullptr, WNOHANG) != 0) break;
      continue;
    }
    ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    output.append(buffer, static_cast<size_t>(n));
    if (!shown && output.find("line 21 ") != std::string::npos &&
        output.find("W = Write screen to file") != std::string::npos) {
      shown = true;
      run.shownMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
      run.shownBytes = output.size();
    }
    if (shown && !keySent) {
      keySent = write(master, "q", 1) == 1;  // Esc would wait out the escape delay
    }
  }
  int status = 0;
  waitpid(pid, &status, 0);
  run.totalMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
  run.totalBytes = output.size();
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  close(master);
  return shown;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: peekmvx_bench PATH-TO-PEEKMVX\n");
    return 2;
  }
  std::string peekmvx = std::filesystem::absolute(argv[1]).string();
  auto dir = std::filesystem::temp_directory_path() / ("peekmvx-bench-" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);

  LibraryFiles files;
  std::vector<SourceProblem> problems;
  if (!CompileLibrarySource(LibrarySource(), files, problems)) {
    std::fprintf(stderr, "peekmvx_bench: the generated library does not compile\n");
    return 1;
  }
  std::ofstream(dir / "BIG.MVI", std::ios::binary)
      .write(reinterpret_cast<const char*>(files.index.data()),
             static_cast<std::streamsize>(files.index.size()));
  std::ofstream(dir / "BIG.MVT", std::ios::binary)
      .write(reinterpret_cast<const char*>(files.text.data()),
             static_cast<std::streamsize>(files.text.size()));

  std::vector<double> shown, total;
  Run last;
  bool ok = true;
  for (int i = 0; i < kRuns + 3 && ok; ++i) {
    Run run;
    ok = RunOnce(peekmvx, dir.string(), run) && run.exitCode == 0;
    if (i < 3) continue;  // warm-up: the library into the page cache
    shown.push_back(run.shownMs);
    total.push_back(run.totalMs);
    last = run;
  }
  std::filesystem::remove_all(dir);
  if (!ok) {
    std::fprintf(stderr, "peekmvx_bench: peekmvx did not show the last screen and end with 0\n");
    return 1;
  }
  double medianShown = Median(shown);
  std::printf("PEEKMVX, last of %d screens (%zu + %zu bytes of library), %d runs in a pty\n",
              kScreens, files.index.size(), files.text.size(), kRuns);
  std::printf("  start to screen shown  median %6.2f ms  max %6.2f ms  (goal: at most %.0f ms)\n",
              medianShown, *std::max_element(shown.begin(), shown.end()), kGoalMs);
  std::printf("  whole process          median %6.2f ms\n", Median(total));
  std::printf("  bytes written for the full screen %zu (whole run %zu)\n", last.shownBytes,
              last.totalBytes);
  return medianShown <= kGoalMs ? 0 : 1;
}
