// A tmux server of the test's own (its own socket directory and home), for running the
// programs as a user of a terminal multiplexer does and reading back what the pane shows.
#pragma once

#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <string>
#include <thread>

namespace ptytest {

class Tmux {
 public:
  Tmux() {
    char dir[] = "/tmp/keyprobe-tmux-XXXXXX";
    dir_ = mkdtemp(dir) != nullptr ? dir : "/tmp";
    prefix_ = "env -i HOME=" + dir_ + " PATH=/usr/bin:/bin LC_ALL=C.UTF-8 TMUX_TMPDIR=" + dir_ +
              " tmux -L probe -f /dev/null ";
  }
  ~Tmux() {
    Run("kill-server");
    std::system(("rm -rf " + dir_).c_str());
  }
  Tmux(const Tmux&) = delete;
  Tmux& operator=(const Tmux&) = delete;

  static bool Installed() { return std::system("command -v tmux >/dev/null 2>&1") == 0; }

  std::string Run(const std::string& args) const {
    std::string out;
    FILE* pipe = popen((prefix_ + args + " 2>&1").c_str(), "r");
    if (pipe == nullptr) return out;
    char buffer[4096];
    size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) out.append(buffer, n);
    pclose(pipe);
    return out;
  }
  std::string Pane(const std::string& session = "probe") const {
    return Run("capture-pane -p -t " + session);
  }
  bool WaitFor(const std::string& text, int timeoutMs = 10000) const {
    return WaitUntil([&] { return Pane().find(text) != std::string::npos; }, timeoutMs);
  }
  static bool WaitUntil(const std::function<bool()>& done, int timeoutMs = 10000) {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
      if (done()) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return done();
  }

 private:
  std::string dir_, prefix_;
};

}  // namespace ptytest
