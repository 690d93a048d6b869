// The key probe in tmux, as a user of a terminal multiplexer runs it.
#include <gtest/gtest.h>

#include <string>

#include "pty_screen.h"
#include "tmux_session.h"

namespace ptytest {
namespace {

TEST(Tmux, TheKeyProbeRunsAndEndsInTmux) {
  if (!Tmux::Installed()) GTEST_SKIP() << "no tmux";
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
