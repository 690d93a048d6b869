// KIVTUNER's real binary with other runs at the same time: many --set runs at once all land,
// and a full-screen run that leaves puts its own changes onto KIV.CFG as the others left it,
// asking which values to keep where both changed the same setting.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "kivtuner_install.h"
#include "pty_screen.h"

namespace {

namespace fs = std::filesystem;
using ptytest::ExitCode;
using ptytest::kDown;
using ptytest::kEsc;
using ptytest::kF10;
using ptytest::PtyScreen;

constexpr int kPick = 812;
constexpr int kMono = 813;
constexpr int kFindText = 816;

struct Install : ptytest::KivtunerInstall {
  Install() : KivtunerInstall("shared-pty") {}

  // Starts kivtuner with these words in work/, with no terminal: its process id.
  pid_t StartScript(const std::vector<std::string>& words) const {
    std::vector<std::string> argv = {Program()};
    argv.insert(argv.end(), words.begin(), words.end());
    const pid_t pid = fork();
    if (pid == 0) {
      if (chdir((root / "work").c_str()) != 0) _exit(120);
      std::vector<char*> args;
      args.reserve(argv.size() + 1);
      for (std::string& a : argv) args.push_back(a.data());
      args.push_back(nullptr);
      char path[] = "PATH=/usr/bin:/bin";
      char* envp[] = {path, nullptr};
      execve(args[0], args.data(), envp);
      _exit(121);
    }
    return pid;
  }
  static int ExitOf(pid_t pid) {
    int status = 0;
    return waitpid(pid, &status, 0) == pid ? ExitCode(status) : -1;
  }
  int Script(const std::vector<std::string>& words) const { return ExitOf(StartScript(words)); }
  // What --get prints.
  std::string Get(const std::vector<std::string>& codes) const {
    std::vector<std::string> argv = {Program(), "--get"};
    argv.insert(argv.end(), codes.begin(), codes.end());
    std::string output;
    const auto before = fs::current_path();
    fs::current_path(root / "work");
    ptytest::RunWithoutTerminal(argv, {}, output);
    fs::current_path(before);
    return output;
  }
  // The hidden files next to KIV.CFG: lock files and new files left behind.
  std::vector<std::string> Hidden() const {
    std::vector<std::string> names;
    for (const char* dir : {"bin", "work"})
      for (const auto& entry : fs::directory_iterator(root / dir))
        if (entry.path().filename().string()[0] == '.')
          names.push_back(entry.path().filename().string());
    return names;
  }
};

bool Built() {
  return ptytest::KivtunerInstall::Built();
}

std::string TextAt(const std::string& record, int offset) {
  return record.substr(offset + 1, static_cast<uint8_t>(record.at(offset)));
}

// Where two records differ ("" when they do not), so that a failure names the byte.
std::string Difference(const std::string& got, const std::string& expected) {
  if (got.size() != expected.size()) return "size " + std::to_string(got.size());
  for (size_t i = 0; i < got.size(); ++i) {
    if (got[i] != expected[i]) return "byte " + std::to_string(i);
  }
  return "";
}

TEST(KivtunerSharedPty, TwentyScriptRunsAtOnceAllLand) {
  if (!Built()) GTEST_SKIP() << "kivtuner and its help library have not been built";
  const std::vector<std::string> codes = {"EOFMCO", "EOFBCO", "MVRGTX", "MVFNTX", "MVSTLL",
                                          "MVSTLD", "PUINFT", "PUINFB", "PUINFH", "PUINFL",
                                          "PUWRNT", "PUWRNB", "PUQUET", "PUQUEB", "PUQUEH",
                                          "PUQUEI", "PMNRMT", "PMLTR1", "PMMAIN", "PMMENU"};
  // Into a new KIV.CFG, and into one that is there.
  for (int round = 0; round < 2; ++round) {
    Install install;
    if (round == 1) {
      ASSERT_EQ(install.Script({"--set", "MONO=Y"}), 0);
    }
    std::vector<pid_t> runs;
    runs.reserve(codes.size());
    for (const std::string& code : codes)
      runs.push_back(install.StartScript({"--set", code + "=WbWk"}));
    for (size_t i = 0; i < runs.size(); ++i) {
      EXPECT_EQ(Install::ExitOf(runs[i]), 0) << codes[i];
    }
    std::string expected;
    for (size_t i = 0; i < codes.size(); ++i) expected += "WbWk\n";
    EXPECT_EQ(install.Get(codes), expected) << "round " << round;
    EXPECT_TRUE(install.Hidden().empty()) << install.Hidden()[0];
  }
}

// A full-screen run, and a --set run made while its menu is open.
TEST(KivtunerSharedPty, LeavingPutsThisRunsChangesOntoTheFileAsItIsNow) {
  if (!Built()) GTEST_SKIP() << "kivtuner and its help library have not been built";
  const struct Case {
    const char* what;
    bool typeFind;          // the full-screen run types "pty" as its initial find text
    std::string meanwhile;  // the --set pair of the other run
    std::string save;       // the answer to the save question ("" when none is asked)
    std::string keep;       // the answer to which values to keep ("" when none is asked)
    std::string find;       // what KIV.CFG then holds
    int mono;
    int pick;
  } cases[] = {
      {"both changes kept", true, "MONO=Y", "y", "", "PTY", 1, 4},
      {"Esc with nothing changed", false, "MONO=Y", "", "", "", 1, 1},
      {"N drops only this run's changes", true, "MONO=Y", "n", "", "", 1, 4},
      {"both changed one setting, this run's kept", true, "FINDTX=other", "y", "y", "PTY", 0, 4},
      {"both changed one setting, the file's kept", true, "FINDTX=other", "y", "n", "OTHER", 0, 4},
      {"the other run's value taken after N", true, "FINDTX=other", "n", "", "OTHER", 0, 4},
  };
  for (const Case& c : cases) {
    Install install;
    ASSERT_EQ(install.Script({"--set", "MONO=N"}), 0);
    PtyScreen pty;
    install.Start(pty);
    ASSERT_TRUE(pty.WaitForText("Leave KivTuner")) << pty.Text();
    if (c.typeFind) {
      pty.Send(std::string(kDown) + kDown + "\r");
      ASSERT_TRUE(pty.WaitForText("Initial Find Text ____")) << pty.Text();
      pty.Send(std::string(kDown) + kDown + kDown + "pty" + kF10);
      ASSERT_TRUE(pty.WaitForText("Leave KivTuner")) << pty.Text();
    }
    ASSERT_EQ(install.Script({"--set", c.meanwhile}), 0) << c.what;
    const std::string meanwhile = install.Saved();
    pty.Send(kEsc);
    if (!c.save.empty()) {
      ASSERT_TRUE(pty.WaitForText("DO YOU WANT TO SAVE THIS CONFIGURATION?")) << pty.Text();
      pty.Send(c.save);
    }
    if (!c.keep.empty()) {
      ASSERT_TRUE(pty.WaitForText("ANOTHER RUN HAS ALSO CHANGED FINDTX")) << pty.Text();
      pty.Send(c.keep);
    }
    EXPECT_EQ(ExitCode(pty.WaitExit()), 0) << c.what;
    const std::string saved = install.Saved();
    ASSERT_EQ(saved.size(), 1693u) << c.what;
    EXPECT_EQ(TextAt(saved, kFindText), c.find) << c.what;
    EXPECT_EQ(saved[kMono], c.mono) << c.what;
    EXPECT_EQ(saved[kPick], c.pick) << c.what;
    if (!c.typeFind) {
      EXPECT_EQ(Difference(saved, meanwhile), "") << c.what << ": nothing but the pick changes";
    }
    EXPECT_TRUE(install.Hidden().empty()) << c.what;
  }
}

}  // namespace
