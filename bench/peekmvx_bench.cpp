// PEEKMVX showing the last screen of a library of 1,000,000 screens beside the same screen in
// a library of that one screen: the time from the start of the process until the screen
// stands on the terminal, and the largest memory the process held.
//   peekmvx_bench make DIR      writes BIG (1,000,000 screens) and ONE (1 screen) into DIR
//   peekmvx_bench run PEEKMVX DIR
// The two steps run as two processes, so the one that starts PEEKMVX never held a library:
// forking a large process costs time the figure must not include. Prints rows for
// bench/run.sh (row <TAB> figure <TAB> now <TAB> peer <TAB> goal <TAB> ok|miss).
#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "library/library_format.h"

namespace {

constexpr int kScreens = 1000000;
constexpr int kRuns = 40;
constexpr double kTimeGoal = 1.5;
// Memory that does not grow with the index: within this of the one-screen library's.
constexpr long kMemorySlackKb = 1024;

using Clock = std::chrono::steady_clock;

void Put(std::vector<uint8_t>& file, const TextRecord& plain) {
  TextRecord record = plain;
  ScrambleText(record);
  uint8_t bytes[kTextRecordSize];
  EncodeTextRecord(record, bytes);
  file.insert(file.end(), bytes, bytes + kTextRecordSize);
}

TextRecord Line(int color, const std::string& text) {
  TextRecord record;
  record.LineColor = static_cast<uint8_t>(color);
  record.LineText = text;
  return record;
}

void PutIndex(std::vector<uint8_t>& file, const std::string& code, int first, int lines,
              int width) {
  IndexRecord entry;
  entry.Code = code;
  entry.FirstRecord = first;
  entry.LineCount = static_cast<uint8_t>(lines);
  entry.BodyWidth = static_cast<uint8_t>(width);
  uint8_t bytes[kIndexRecordSize];
  EncodeIndexRecord(entry, bytes);
  file.insert(file.end(), bytes, bytes + kIndexRecordSize);
}

bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(bytes.data()),
            static_cast<std::streamsize>(bytes.size()));
  return static_cast<bool>(out);
}

// Every screen but the last shares one two-line text; the last fills the frame of a 25-row
// screen with 21 lines of the full width. Both libraries hold the same last screen.
int Make(const std::string& dir) {
  std::vector<uint8_t> text;
  Put(text, Line(0, "A screen of the library"));
  Put(text, Line(1, "first line"));
  Put(text, Line(0, "second line"));
  const int last = static_cast<int>(text.size() / kTextRecordSize);
  Put(text, Line(0, "The last screen of the library"));
  for (int i = 1; i <= 21; ++i) {
    std::string line = "line " + std::to_string(i) + " ";
    line += std::string(76 - line.size(), static_cast<char>('a' + i % 26));
    Put(text, Line(i % 11, line));
  }
  std::vector<uint8_t> big, one;
  big.reserve(static_cast<size_t>(kScreens) * kIndexRecordSize);
  for (int i = 0; i < kScreens - 1; ++i) PutIndex(big, "S" + std::to_string(i), 0, 3, 11);
  PutIndex(big, "LAST", last, 22, 76);
  PutIndex(one, "LAST", last, 22, 76);
  const bool ok = WriteFile(dir + "/BIG.MVI", big) && WriteFile(dir + "/BIG.MVT", text) &&
                  WriteFile(dir + "/ONE.MVI", one) && WriteFile(dir + "/ONE.MVT", text);
  if (!ok) std::fprintf(stderr, "peekmvx_bench: cannot write the libraries into %s\n", dir.c_str());
  return ok ? 0 : 1;
}

struct Run {
  double shownMs = 0;
  long maxRssKb = 0;
  int exitCode = -1;
};

// Starts peekmvx in a pseudo-terminal of 80 x 25 and reads until the last body line and the
// prompt bar have arrived; then a key ends it.
bool RunOnce(const std::string& peekmvx, const std::string& dir, const char* root, Run& run) {
  winsize size = {25, 80, 0, 0};
  int master = -1;
  const auto start = Clock::now();
  const pid_t pid = forkpty(&master, nullptr, nullptr, &size);
  if (pid < 0) return false;
  if (pid == 0) {
    if (chdir(dir.c_str()) != 0) _exit(126);
    const char* argv[] = {peekmvx.c_str(), root, "LAST", nullptr};
    const char* envp[] = {"TERM=xterm-256color", "LC_ALL=C.UTF-8", "PATH=/usr/bin:/bin", nullptr};
    execve(argv[0], const_cast<char**>(argv), const_cast<char**>(envp));
    _exit(127);
  }
  std::string output;
  bool shown = false, keySent = false;
  char buffer[65536];
  const auto deadline = start + std::chrono::seconds(10);
  while (Clock::now() < deadline) {
    pollfd fd = {master, POLLIN, 0};
    if (poll(&fd, 1, 50) <= 0) {
      siginfo_t info{};
      if (waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) == 0 &&
          info.si_pid != 0)
        break;
      continue;
    }
    const ssize_t n = read(master, buffer, sizeof buffer);
    if (n <= 0) break;
    output.append(buffer, static_cast<size_t>(n));
    if (!shown && output.find("line 21 ") != std::string::npos &&
        output.find("W = Write screen to file") != std::string::npos) {
      shown = true;
      run.shownMs = std::chrono::duration<double, std::milli>(Clock::now() - start).count();
    }
    if (shown && !keySent) keySent = write(master, "q", 1) == 1;  // Esc would wait
  }
  int status = 0;
  rusage usage{};
  wait4(pid, &status, 0, &usage);
  run.maxRssKb = usage.ru_maxrss;
  run.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  close(master);
  return shown;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

int Measure(const std::string& peekmvx, const std::string& dir) {
  // In turns, so that both libraries see the same load; the first rounds bring the files
  // into the page cache.
  std::vector<double> ms[2];
  long rss[2] = {0, 0};
  const char* roots[2] = {"BIG", "ONE"};
  for (int i = 0; i < kRuns + 3; ++i) {
    for (int which = 0; which < 2; ++which) {
      Run run;
      if (!RunOnce(peekmvx, dir, roots[which], run) || run.exitCode != 0) {
        std::fprintf(stderr, "peekmvx_bench: peekmvx did not show %s LAST and end with 0\n",
                     roots[which]);
        return 1;
      }
      if (i < 3) continue;
      ms[which].push_back(run.shownMs);
      rss[which] = std::max(rss[which], run.maxRssKb);
    }
  }
  // The ratio is taken round by round, so a machine whose speed drifts during the run moves
  // both sides of each ratio alike; the goal is on the median ratio.
  std::vector<double> ratios;
  for (size_t i = 0; i < ms[0].size(); ++i) ratios.push_back(ms[0][i] / ms[1][i]);
  const double big = Median(ms[0]), one = Median(ms[1]), ratio = Median(ratios);
  const bool timeMet = ratio <= kTimeGoal;
  const bool memoryMet = rss[0] <= rss[1] + kMemorySlackKb;
  const auto [lowRatio, highRatio] = std::minmax_element(ratios.begin(), ratios.end());
  const auto [lowOne, highOne] = std::minmax_element(ms[1].begin(), ms[1].end());
  const auto [lowBig, highBig] = std::minmax_element(ms[0].begin(), ms[0].end());
  char now[96], peer[96];
  std::snprintf(now, sizeof now, "%.2f ms (%.2f-%.2f), %.2f× (%.2f-%.2f)", big, *lowBig, *highBig,
                ratio, *lowRatio, *highRatio);
  std::snprintf(peer, sizeof peer, "%.2f ms (%.2f-%.2f) for a one-screen library", one, *lowOne,
                *highOne);
  std::printf(
      "row\tPEEKMVX, last of 1,000,000 screens (median of %d rounds, each library in turn)\t%s\t%s"
      "\t≤ 1.5× the one-screen library\t%s\n",
      kRuns, now, peer, timeMet ? "ok" : "miss");
  std::snprintf(now, sizeof now, "%ld KB", rss[0]);
  std::snprintf(peer, sizeof peer, "%ld KB for a one-screen library", rss[1]);
  std::printf(
      "row\tPEEKMVX, largest memory of that run\t%s\t%s\tdoes not grow with the index\t%s\n", now,
      peer, memoryMet ? "ok" : "miss");
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc == 3 && std::strcmp(argv[1], "make") == 0) return Make(argv[2]);
  if (argc == 4 && std::strcmp(argv[1], "run") == 0) return Measure(argv[2], argv[3]);
  std::fprintf(stderr, "usage: peekmvx_bench make DIR | peekmvx_bench run PEEKMVX DIR\n");
  return 2;
}
