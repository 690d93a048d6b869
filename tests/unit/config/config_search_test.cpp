// Where KIV.CFG is looked for and where a new one goes: the current directory, the user's own
// settings directory, the program's directory; beside the program when it takes new files,
// else in the user's directory, made with its parents.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "../support/refusing_places.h"
#include "config/config_file.h"
#include "config/viewer_config.h"
#include "config_run.h"
#include "platform/platform.h"
#include "runtime/startup.h"

namespace {

namespace fs = std::filesystem;
using config_test::RunWithKeys;
using test_places::CanCreateIn;
using test_places::OrdinaryUser;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A whole record that names its place by its remembered main-menu pick.
void WriteRecord(const fs::path& path, uint8_t pick) {
  ViewerConfigRecord record;
  ResetViewerConfig();
  SetConfigDefaults();
  record = ViewerConfig;
  record.LastMainPick = pick;
  fs::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(ConfigBytes(record)), kViewerConfigSize);
}

// A scratch tree: the program's directory, the current directory and the user's home, whose
// .config does not exist until a save makes it.
class ConfigSearchTest : public ::testing::Test, protected test_places::RefusingPlaces {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "cfgsearchXXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    root_ = templ;
    for (const fs::path& dir : {prog(), work(), user()}) fs::create_directory(dir);
  }
  void TearDown() override {
    RestorePlaces();
    std::error_code ec;
    fs::remove_all(root_, ec);
    if (ec) ADD_FAILURE() << "scratch tree left behind: " << root_ << ": " << ec.message();
  }

  fs::path prog() const { return root_ / "prog"; }
  fs::path work() const { return root_ / "work"; }
  fs::path user() const { return root_ / "user"; }
  fs::path userCfg() const { return user() / ".config" / "kiv" / "KIV.CFG"; }

  // Loads and saves as a run of KIVTUNER that changes nothing; keys close warning boxes.
  headless::RunResult LoadAndSave(std::vector<std::pair<std::string, std::string>> env,
                                  std::vector<std::string> params = {}, int keys = 0) {
    headless::Options options;
    options.params = std::move(params);
    options.env = std::move(env);
    options.currentDir = work().string();
    const std::string home = pc::DosPathOf(prog().string()) + "\\";
    return RunWithKeys(
        [home] {
          HomeDir = home;
          LoadConfig(false);
          loadedPick = ViewerConfig.LastMainPick;
          ViewerConfig.LastMainPick = 12;
          SaveConfig();
        },
        keys, std::move(options));
  }
  std::vector<std::pair<std::string, std::string>> HomeEnv() const {
    return {{"HOME", user().string()}};
  }

  static inline int loadedPick = 0;
  fs::path root_;
};

TEST_F(ConfigSearchTest, TheCurrentDirectoryThenTheUsersThenTheProgramsAndSavedWhereFound) {
  const struct {
    bool inWork, inUser, inProg;
    int loaded;  // the pick of the file read: 2 work, 3 user, 4 program, 1 the defaults
  } cases[] = {
      {true, true, true, 2},   {false, true, true, 3},   {false, false, true, 4},
      {false, true, false, 3}, {false, false, false, 1},
  };
  for (const auto& c : cases) {
    for (const fs::path& dir : {work(), user(), prog()}) {
      fs::remove_all(dir);
      fs::create_directory(dir);
    }
    if (c.inWork) WriteRecord(work() / "KIV.CFG", 2);
    if (c.inUser) WriteRecord(userCfg(), 3);
    if (c.inProg) WriteRecord(prog() / "kiv.cfg", 4);  // found without regard to case
    LoadAndSave(HomeEnv());
    const std::string what = std::to_string(c.loaded);
    EXPECT_EQ(loadedPick, c.loaded) << what;
    EXPECT_EQ(PendingExitCode, 0) << what;
    const fs::path saved = c.loaded == 2   ? work() / "KIV.CFG"
                           : c.loaded == 3 ? userCfg()
                           : c.loaded == 4 ? prog() / "kiv.cfg"
                                           : prog() / "KIV.CFG";  // a new one beside the program
    EXPECT_EQ(ReadFile(saved).size(), kViewerConfigSize) << what;
    EXPECT_EQ(ReadFile(saved)[812], 12) << what << ": written back where it was found";
    EXPECT_EQ(fs::exists(user() / ".config"), c.inUser) << what << ": made only when needed";
  }
}

TEST_F(ConfigSearchTest, TheUsersDirectoryFollowsXdgConfigHomeElseHome) {
  const fs::path xdg = root_ / "xdg";
  const struct {
    std::vector<std::pair<std::string, std::string>> env;
    std::string dir;  // host path; "" for none
  } cases[] = {
      {{{"HOME", user().string()}}, (user() / ".config/kiv").string()},
      {{{"HOME", user().string() + "/"}}, (user() / ".config/kiv").string()},
      {{{"HOME", user().string()}, {"XDG_CONFIG_HOME", xdg.string()}}, (xdg / "kiv").string()},
      {{{"HOME", user().string()}, {"XDG_CONFIG_HOME", "relative"}},
       (user() / ".config/kiv").string()},
      {{{"HOME", user().string()}, {"XDG_CONFIG_HOME", ""}}, (user() / ".config/kiv").string()},
      {{{"home", user().string()}}, ""},
      {{{"HOME", "relative"}}, ""},
      {{}, ""},
  };
  for (const auto& c : cases) {
    headless::Options options;
    options.env = c.env;
    std::string dir;
    RunWithKeys([&] { dir = pc::UserConfigDir("kiv"); }, 0, options);
    const std::string what =
        c.env.empty() ? "(none)" : c.env.back().first + "=" + c.env.back().second;
    EXPECT_EQ(dir, c.dir.empty() ? "" : pc::DosPathOf(c.dir)) << what;
  }
}

// An installed program's directory takes no new file from its user: the new KIV.CFG goes
// into the user's directory, made with its parents in the case the environment gives.
TEST_F(ConfigSearchTest, ANewFileGoesToTheUsersDirectoryWhenTheProgramsTakesNone) {
  RefuseNewFiles(prog());
  OrdinaryUser ordinary(root_);
  if (!ordinary.Active() || CanCreateIn(prog())) GTEST_SKIP() << "no ordinary user to act as here";
  const fs::path xdg = root_ / "user" / "settings";
  const struct {
    std::vector<std::pair<std::string, std::string>> env;
    fs::path file;
  } cases[] = {
      {HomeEnv(), userCfg()},
      {{{"HOME", user().string()}, {"XDG_CONFIG_HOME", xdg.string()}}, xdg / "kiv" / "KIV.CFG"},
  };
  for (const auto& [env, file] : cases) {
    auto run = LoadAndSave(env);
    EXPECT_FALSE(run.scriptUsedUp) << "no warning" << frame_test::ScreenText();
    EXPECT_EQ(PendingExitCode, 0);
    EXPECT_EQ(ReadFile(file).size(), kViewerConfigSize) << file;
    EXPECT_TRUE(fs::is_empty(prog()));
    // Found there by the next run.
    LoadAndSave(env);
    EXPECT_EQ(loadedPick, 12) << file;
  }
  struct stat st;
  ASSERT_EQ(stat((user() / ".config").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u) << "a settings directory is the user's alone";
}

// Without a place of the user's own, or with /C, the save goes where it always went, and a
// refused write is the warning and exit code 60 as before.
TEST_F(ConfigSearchTest, WithoutAHomeOrWithTheCOptionNothingGoesToTheUsersDirectory) {
  const fs::path conf = root_ / "conf";
  fs::create_directory(conf);
  RefuseNewFiles(prog());
  OrdinaryUser ordinary(root_);
  if (!ordinary.Active() || CanCreateIn(prog())) GTEST_SKIP() << "no ordinary user to act as here";
  auto run = LoadAndSave({});
  ASSERT_TRUE(run.scriptUsedUp) << "the warning waits for a key";
  EXPECT_NE(frame_test::ScreenText().find("Can not write to"), std::string::npos)
      << frame_test::ScreenText();
  LoadAndSave({}, {}, 1);
  EXPECT_EQ(PendingExitCode, 60);

  LoadAndSave(HomeEnv(), {"/C" + pc::DosPathOf(conf.string()) + "\\mine"});
  EXPECT_EQ(PendingExitCode, 0);
  EXPECT_EQ(ReadFile(conf / "MINE.CFG").size(), kViewerConfigSize);
  EXPECT_FALSE(fs::exists(user() / ".config"));
}

// A settings directory that cannot be made says why the save failed: under a directory the
// user may not write it is access denied, under a file it is a path that is not there.
TEST_F(ConfigSearchTest, AUsersDirectoryThatCannotBeMadeSaysWhy) {
  RefuseNewFiles(prog());
  std::ofstream(root_ / "afile") << "x";
  OrdinaryUser ordinary(root_);
  if (!ordinary.Active() || CanCreateIn(prog()) || CanCreateIn("/")) {
    GTEST_SKIP() << "no ordinary user to act as here";
  }
  const struct {
    std::vector<std::pair<std::string, std::string>> env;
    std::string detail;
  } cases[] = {
      {{{"HOME", "/"}}, "File access denied"},
      {{{"HOME", user().string()}, {"XDG_CONFIG_HOME", (root_ / "afile").string()}},
       "Invalid path or file name"},
  };
  for (const auto& c : cases) {
    auto run = LoadAndSave(c.env);
    ASSERT_TRUE(run.scriptUsedUp) << "the warning waits for a key";
    const std::string screen = frame_test::ScreenText();
    EXPECT_NE(screen.find("Can not write to"), std::string::npos) << screen;
    EXPECT_NE(screen.find(c.detail), std::string::npos) << c.detail << "\n" << screen;
    LoadAndSave(c.env, {}, 1);
    EXPECT_EQ(PendingExitCode, 60) << c.detail;
  }
}

}  // namespace
