// A terminal that cannot show the full screen (TERM unset, unknown, or without cursor
// addressing): the programs still run on it, and the user sees as plain text what a key is
// asked for.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <random>
#include <string>

#include "pty_screen.h"

namespace ptytest {
namespace {

size_t Count(const std::string& text, const std::string& what) {
  size_t n = 0;
  for (size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
  return n;
}

std::vector<std::string> PlainEnv(const char* term) {
  std::vector<std::string> env = {"LC_ALL=C.UTF-8", "PATH=/usr/bin:/bin"};
  if (term != nullptr) env.push_back(std::string("TERM=") + term);
  return env;
}

TEST(PlainTerminal, AWaitForAKeyShowsTheScreenAsTextEachTimeItChanged) {
  const std::vector<const char*> terms = {"dumb", "no-such-terminal", nullptr};
  for (const char* term : terms) {
    const std::string name = term == nullptr ? "TERM unset" : term;
    PtyScreen screen(60, 80);  // room for every screen printed
    const std::string before = screen.SttySettings();
    screen.Start({BinPath("keyprobe")}, PlainEnv(term));
    ASSERT_TRUE(screen.WaitForText("Events: 0")) << name << "\n" << screen.Text();
    EXPECT_NE(screen.Text().find("Key probe"), std::string::npos) << name;
    screen.Send("\x1bOP");
    ASSERT_TRUE(screen.WaitForText("code=187 char=0 scan=59")) << name << "\n" << screen.Text();
    EXPECT_TRUE(screen.WaitForText("Events: 1")) << name;
    screen.Send("\x1b");
    ASSERT_TRUE(screen.WaitForText("Events: 2")) << name;
    screen.Send("\x1b");
    const int status = screen.WaitExit();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << name << " " << status;
    EXPECT_EQ(screen.SttySettings(), before) << name;
    EXPECT_EQ(screen.Output().find('\x1b'), std::string::npos) << name << ": plain text only";
    EXPECT_EQ(Count(screen.Output(), "Events: 0"), 1u) << name << ": each screen once";
    EXPECT_EQ(Count(screen.Output(), "Events: 3"), 1u) << name << ": the last screen printed";
  }
}

// A screen the program leaves up after its last wait is printed once, not again at the end.
TEST(PlainTerminal, TheLastScreenShownIsNotPrintedTwice) {
  std::random_device random;
  const std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("plain-terminal-" + std::to_string(random()));
  std::filesystem::create_directories(dir);
  for (const char* ext : {".MVI", ".MVT"})
    std::filesystem::copy_file(std::string(TEST_BINARY_DIR) + "/examples/DEMO" + ext,
                               dir / (std::string("DEMO") + ext));
  PtyScreen screen(60, 80);
  const auto cwd = std::filesystem::current_path();
  std::filesystem::current_path(dir);
  // The trace entry does not wait (VXDB): the fatal error's pause is the last wait.
  std::vector<std::string> env = PlainEnv("dumb");
  env.push_back("NullDir=1");
  env.push_back("VXDB=Y");
  screen.Start({BinPath("peekmvx"), "DEMO", "xyz"}, env);
  std::filesystem::current_path(cwd);
  const int status = screen.WaitExit(15000);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 255) << status;
  EXPECT_EQ(Count(screen.Output(), "xyz not found"), 1u) << screen.Output();
  std::error_code ignored;
  std::filesystem::remove_all(dir, ignored);
}

}  // namespace
}  // namespace ptytest
