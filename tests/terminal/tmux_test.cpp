// The key probe in tmux, as a user of a terminal multiplexer runs it.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <string>
#include <thread>

#include "pty_screen.h"

namespace ptytest {
namespace {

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
  std::string Pane() const { return Run("capture-pane -p -t probe"); }
  bool WaitFor(const std::string& text, int timeoutMs = 10000) const {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (std::chrono::steady_clock::now() < until) {
      if (Pane().find(text) != std::string::npos) return true;
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return false;
  }

 private:
  std::string dir_, prefix_;
};

TEST(Tmux, TheKeyProbeRunsAndEndsInTmux) {
  if (std::system("command -v tmux >/dev/null 2>&1") != 0) GTEST_SKIP() << "no tmux";
  Tmux tmux;
  tmux.Run("new-session -d -s probe -x 80 -y 30 '" + BinPath("keyprobe") +
           "; echo EXIT=$?; sleep 60'");
  ASSERT_TRUE(tmux.WaitFor("Events: 0")) << tmux.Pane();
  struct Key {
    const char* keys;
    const char* line;
  };
  for (const Key& k :
       {Key{"C-g", "code=187 char=0 scan=59"}, Key{"F10", "code=196 char=0 scan=68"},
        Key{"F1", "code=187 char=0 scan=59"}, Key{"Up", "code=200 char=0 scan=72"},
        Key{"C-Left", "code=243 char=0 scan=115"}, Key{"M-x", "code=173 char=0 scan=45"},
        Key{"BTab", "code=143 char=0 scan=15"},
        Key{"-l \xc3\xa9", "code=none text=\xc3\xa9 U+00E9 (not passed on)"},
        Key{"C-s", "code=196 char=0 scan=68"}}) {
    tmux.Run(std::string("send-keys -t probe ") + k.keys);
    EXPECT_TRUE(tmux.WaitFor(k.line)) << k.keys << "\n" << tmux.Pane();
  }
  tmux.Run("send-keys -t probe Escape");
  ASSERT_TRUE(tmux.WaitFor("code=27 char=27 scan=1")) << tmux.Pane();
  tmux.Run("send-keys -t probe Escape");
  EXPECT_TRUE(tmux.WaitFor("EXIT=0")) << tmux.Pane();
  // Back on the shell's screen, with what the probe left printed above the exit code.
  const std::string pane = tmux.Pane();
  EXPECT_NE(pane.find("code=200 char=0 scan=72"), std::string::npos) << pane;
}

}  // namespace
}  // namespace ptytest
