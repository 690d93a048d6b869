// The programs in a tmux window of 80 x 24, one row short of their screen, beside the same run
// at 80 x 25: every screen shows all its rows with text, in order, and the keys work alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "kivtuner_install.h"
#include "pty_screen.h"
#include "tmux_session.h"

namespace ptytest {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Lines(const std::string& pane) {
  std::vector<std::string> lines;
  std::istringstream in(pane);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Blanks, shades and frame lines only (U+2500 to U+259F: box drawing and block elements).
bool CarriesNoText(const std::string& line) {
  for (size_t i = 0; i < line.size();) {
    const unsigned char c = static_cast<unsigned char>(line[i]);
    if (c == ' ') {
      ++i;
    } else if (c == 0xE2 && i + 2 < line.size() &&
               (static_cast<unsigned char>(line[i + 1]) == 0x94 ||
                static_cast<unsigned char>(line[i + 1]) == 0x95 ||
                static_cast<unsigned char>(line[i + 1]) == 0x96)) {
      i += 3;
    } else {
      return false;
    }
  }
  return true;
}

// The 24 rows are the 25 rows without one that carries no text; "" when so, else why not.
std::string OneRowOut(const std::string& pane24, const std::string& pane25) {
  std::vector<std::string> short24 = Lines(pane24), full = Lines(pane25);
  short24.resize(24);
  full.resize(25);
  for (size_t out = 0; out < full.size(); ++out) {
    if (!CarriesNoText(full[out])) continue;
    std::vector<std::string> rest = full;
    rest.erase(rest.begin() + static_cast<long>(out));
    if (rest == short24) return "";
  }
  return "the 24 rows are not the 25 without an empty row";
}

// Two windows of one program, 80 x 25 and 80 x 24, sent the same keys.
class TwoWindows {
 public:
  explicit TwoWindows(const std::string& command) {
    for (const char* rows : {"25", "24"}) {
      tmux_.Run(std::string("new-session -d -s s") + rows + " -x 80 -y " + rows + " '" + command +
                "; echo EXIT=$?; sleep 60'");
    }
  }
  void Keys(const std::string& keys) {
    for (const char* s : {"s25", "s24"}) tmux_.Run(std::string("send-keys -t ") + s + " " + keys);
  }
  // Both windows show text, and the short one shows the other without one empty row.
  bool Shows(const std::string& text, std::string& why) {
    const bool same = Tmux::WaitUntil([&] {
      p25_ = tmux_.Pane("s25");
      p24_ = tmux_.Pane("s24");
      return p25_.find(text) != std::string::npos && p24_.find(text) != std::string::npos &&
             OneRowOut(p24_, p25_).empty();
    });
    why = same ? ""
               : text + ": " + OneRowOut(p24_, p25_) + "\n25 rows:\n" + p25_ + "24 rows:\n" + p24_;
    return same;
  }
  // Down in one window until its menu bar is on the pick.
  bool MoveTo(const std::string& session, const std::string& pick) {
    for (int i = 0; i < 12; ++i) {
      const std::string pane = tmux_.Pane(session);
      for (const std::string& line : Lines(pane))
        if (line.find("\xE2\x96\xBA") != std::string::npos && line.find(pick) != std::string::npos)
          return true;
      const std::string before = pane;
      tmux_.Run("send-keys -t " + session + " Down");
      Tmux::WaitUntil([&] { return tmux_.Pane(session) != before; }, 2000);
    }
    return false;
  }
  bool Ended() {
    return Tmux::WaitUntil([&] {
      return tmux_.Pane("s25").find("EXIT=0") != std::string::npos &&
             tmux_.Pane("s24").find("EXIT=0") != std::string::npos;
    });
  }

 private:
  Tmux tmux_;
  std::string p25_, p24_;
};

struct Install : ptytest::KivtunerInstall {
  Install() : KivtunerInstall("view") {}
};

TEST(TmuxView, KivtunerIn24RowsShowsEveryRowWithTextAndTakesTheSameKeys) {
  if (!Tmux::Installed()) GTEST_SKIP() << "no tmux";
  if (!ptytest::KivtunerInstall::Built())
    GTEST_SKIP() << "kivtuner and its help library have not been built";
  Install install;
  TwoWindows w("cd " + (install.root / "work").string() + " && " +
               (install.root / "bin" / "kivtuner").string());
  std::string why;
  ASSERT_TRUE(w.Shows("Leave KivTuner", why)) << why;
  w.Keys("Down Down Enter");
  ASSERT_TRUE(w.Shows("Initial Find Text ____", why)) << why;
  w.Keys("Down Down Down p t y");
  ASSERT_TRUE(w.Shows("Initial Find Text PTY_", why)) << why;
  w.Keys("F10");
  ASSERT_TRUE(w.Shows("Leave KivTuner", why)) << why;
  for (const char* s : {"s25", "s24"}) ASSERT_TRUE(w.MoveTo(s, "Escape Sequences Filter")) << s;
  w.Keys("Enter");
  ASSERT_TRUE(w.Shows("Printer Escape Sequence Definitions", why)) << why;
  w.Keys("Escape");
  ASSERT_TRUE(w.Shows("Leave KivTuner", why)) << why;
  w.Keys("Escape");
  ASSERT_TRUE(w.Shows("DO YOU WANT TO SAVE THIS CONFIGURATION?", why)) << why;
  w.Keys("n");
  EXPECT_TRUE(w.Ended());
}

TEST(TmuxView, PeekmvxIn24RowsShowsTheWholeTwentyOneLineScreen) {
  if (!Tmux::Installed()) GTEST_SKIP() << "no tmux";
  const std::string demo = std::string(TEST_BINARY_DIR) + "/examples/DEMO";
  if (!fs::exists(BinPath("peekmvx")) || !fs::exists(demo + ".MVI"))
    GTEST_SKIP() << "peekmvx and the demo library have not been built";
  TwoWindows w(BinPath("peekmvx") + " " + demo + " FULL");
  std::string why;
  ASSERT_TRUE(w.Shows("Line 21 of 21", why)) << why;
  w.Keys("Escape");
  EXPECT_TRUE(w.Ended());
}

}  // namespace
}  // namespace ptytest
