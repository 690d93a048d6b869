// KIV.CFG: where it is looked for, loading and completing it, saving it without ever losing
// the old copy, the snapshot, and the screen settings.
#include "config/config_file.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>
#include <string>
#include <vector>

#include "../support/file_faults.h"
#include "../support/refusing_places.h"
#include "config/viewer_config.h"
#include "config_run.h"
#include "platform/platform.h"
#include "runtime/startup.h"
#include "screen/screen.h"
#include "screen/window_kit.h"
#include "text/strings.h"

namespace {

using test_places::CanCreateIn;
using test_places::OrdinaryUser;

namespace fs = std::filesystem;
using config_test::RunConfig;
using config_test::RunWithKeys;
using config_test::ScreenText;

std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

std::string RecordBytes(const ViewerConfigRecord& record) {
  return std::string(reinterpret_cast<const char*>(ConfigBytes(record)), kViewerConfigSize);
}

// A record with something in every byte, reserved stretches and the bytes behind each text
// included, that the load step takes as it is (nothing in it asks for completion).
ViewerConfigRecord PatternRecord() {
  ViewerConfigRecord r;
  uint8_t* b = ConfigBytes(r);
  for (size_t i = 0; i < kViewerConfigSize; ++i) b[i] = static_cast<uint8_t>(i * 7 + 3);
  for (auto* line : {&r.BLTOP, &r.BLMID, &r.BLEND, &r.BLALL}) line->len = 5;
  r.PESName.len = 3;
  r.Colors[MVRGTX] = {7, 0, 1, 7};
  r.Colors[EOFMCO] = {0, 7, 12, 1};
  return r;
}

// ---- Where the file is ----

TEST(LocateConfig, DirectoryAndNameFromTheArgumentOrTheCOption) {
  const struct {
    std::vector<std::string> params;
    std::string dir;
    bool userChosen;
    std::string cfgDir;  // "*" stands for the current directory
    std::string cfgName;
    std::string path;
  } cases[] = {
      {{"/Cd:\\conf\\x"}, "", false, "D:\\CONF\\", "X.CFG", "D:\\CONF\\X.CFG"},
      {{"/C\"my", "dir\\a.b\""}, "", false, "MYDIR\\", "A.B", "MYDIR\\A.B"},
      {{"/cc:/conf/x"}, "", false, "C:\\CONF\\", "X.CFG", "C:\\CONF\\X.CFG"},
      {{"/ckiv2"}, "C:\\HOME\\", false, "*", "KIV2.CFG", ""},
      {{"/C"}, "C:\\HOME\\", false, "C:\\HOME\\", "KIV.CFG", "C:\\HOME\\KIV.CFG"},
      {{}, "c:\\home", false, "c:\\home", "KIV.CFG", "C:\\HOME\\KIV.CFG"},
      {{}, "", false, "*", "KIV.CFG", ""},
      {{"/Cd:\\conf\\x"}, "", true, "C:\\MINE", "X.CFG", "C:\\MINE\\X.CFG"},
  };
  for (const auto& c : cases) {
    headless::Options options;
    options.params = c.params;
    std::string current;
    RunConfig(
        [&] {
          current = pc::CurrentDir();
          if (c.userChosen) {
            CfgDir = "C:\\MINE";
            CfgDirChanged = true;
          }
          LocateConfig(c.dir);
        },
        options);
    const std::string what = c.params.empty() ? c.dir : c.params[0];
    EXPECT_EQ(CfgDir, c.cfgDir == "*" ? current : c.cfgDir) << what;
    EXPECT_EQ(CfgName, c.cfgName) << what;
    if (!c.path.empty()) {
      EXPECT_EQ(ConfigPath(), c.path) << what;
    }
  }
}

// ---- Files on disk ----

// The defaults saved as the configuration file of the home directory.
void SaveDefaultsInHome() {
  SetConfigDefaults();
  CfgDir = HomeDir;
  SaveConfig();
}

// A scratch tree with a home and a current directory.
class ConfigFileTest : public ::testing::Test, protected test_places::RefusingPlaces {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "cfgXXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    root_ = templ;
    fs::create_directory(home());
    fs::create_directory(work());
  }
  // Runs after every test, failed or not; each step goes on whatever the one before did, so
  // that nothing is left mounted or on disk.
  void TearDown() override {
    RestorePlaces();
    std::error_code ec;
    fs::remove_all(root_, ec);
    if (ec) ADD_FAILURE() << "scratch tree left behind: " << root_ << ": " << ec.message();
  }

  fs::path home() const { return root_ / "home"; }
  fs::path work() const { return root_ / "work"; }

  // Runs body in the current directory work() with home() as the home directory (or none).
  headless::RunResult Run(const std::function<void()>& body, int keys = 0,
                          std::vector<std::string> params = {}, bool withHome = true) {
    headless::Options options;
    options.params = std::move(params);
    options.currentDir = work().string();
    const std::string homeDir = withHome ? pc_home() : "";
    return RunWithKeys(
        [&] {
          HomeDir = homeDir;
          body();
        },
        keys, options);
  }
  std::string pc_home() const { return DosOf(home()) + "\\"; }

  static std::string DosOf(const fs::path& path) { return pc::DosPathOf(path.string()); }

  static std::vector<std::string> Entries(const fs::path& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path root_;
};

TEST_F(ConfigFileTest, TheCurrentDirectoryComesFirstThenTheHomeDirectory) {
  ViewerConfigRecord inHome = PatternRecord();
  inHome.LastMainPick = 9;
  WriteFile(home() / "KIV.CFG", RecordBytes(inHome));
  Run([] { LoadConfig(false); });
  EXPECT_EQ(ViewerConfig.LastMainPick, 9);
  EXPECT_EQ(CfgDir, pc_home());

  ViewerConfigRecord inWork = PatternRecord();
  inWork.LastMainPick = 2;
  WriteFile(work() / "kiv.cfg", RecordBytes(inWork));  // found without regard to case
  Run([] { LoadConfig(false); });
  EXPECT_EQ(ViewerConfig.LastMainPick, 2);
  EXPECT_EQ(CfgDir, DosOf(work()));
}

TEST_F(ConfigFileTest, ARecordIsReadAndWrittenBackByteForByte) {
  const std::string bytes = RecordBytes(PatternRecord());
  WriteFile(home() / "KIV.CFG", bytes);
  Run([] {
    LoadConfig(false);
    SaveConfig();
  });
  EXPECT_EQ(PendingExitCode, 0);
  EXPECT_EQ(ReadFile(home() / "KIV.CFG"), bytes);
  EXPECT_EQ(Entries(home()), std::vector<std::string>{"KIV.CFG"});
}

TEST_F(ConfigFileTest, ShortFilesAreNoConfigurationAndLongOnesAreReadInPart) {
  WriteFile(work() / "KIV.CFG", std::string(1000, 'x'));
  Run([] { LoadConfig(false); });
  EXPECT_EQ(ViewerConfig.DFSVFL, "SAVE.TXT") << "the defaults";
  EXPECT_EQ(CfgDir, DosOf(work())) << "saved where it was found";

  const std::string bytes = RecordBytes(PatternRecord());
  WriteFile(work() / "KIV.CFG", bytes + std::string(307, 'y'));
  Run([] {
    LoadConfig(false);
    SaveConfig();
  });
  EXPECT_EQ(ReadFile(work() / "KIV.CFG"), bytes);
}

TEST_F(ConfigFileTest, WithoutAFileTheDefaultsGoToTheHomeDirectory) {
  Run([] {
    LoadConfig(false);
    SaveConfig();
  });
  const std::string saved = ReadFile(home() / "KIV.CFG");
  ASSERT_EQ(saved.size(), 1693u);
  EXPECT_EQ(saved.substr(1095, 19), std::string("\x12") + "Epson FX (Default)");
  EXPECT_EQ(saved[812], 1) << "LastMainPick";
  struct stat st;
  ASSERT_EQ(stat((home() / "KIV.CFG").c_str(), &st), 0);
  const mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(st.st_mode & 0777, 0666 & ~mask);

  // With no home directory the current one takes it.
  Run(
      [] {
        LoadConfig(false);
        SaveConfig();
      },
      0, {}, false);
  EXPECT_EQ(ReadFile(work() / "KIV.CFG"), saved);
}

TEST_F(ConfigFileTest, LoadingCompletesTheRecordAfterTheOptionCodes) {
  ViewerConfigRecord record = PatternRecord();
  record.PESName = "";
  record.Colors[MVRGTX] = {3, 3, 0, 0};  // the user's request to reset every colour
  record.Colors[PUWRNT] = {1, 1, 1, 1};
  WriteFile(home() / "KIV.CFG", RecordBytes(record));
  ColorEntry warningText;
  Run(
      [&] {
        LoadConfig(false);
        warningText = ColorTableEntry(1);
      },
      0, {"/O;BLMID;;LINES;50"});
  EXPECT_EQ(ViewerConfig.PESName, "Epson FX (Default)");
  EXPECT_EQ(ViewerConfig.PESSufLn[66], 0);
  EXPECT_EQ(ViewerConfig.BLMID, BottomLineTemplate()) << "every bottom line back";
  EXPECT_EQ(ViewerConfig.EOFMRK, " END OF FILE ");
  EXPECT_EQ(ViewerConfig.LINES, 50);
  EXPECT_EQ(ViewerConfig.Colors[MVRGTX].colorBg, 7);
  EXPECT_EQ(ViewerConfig.Colors[PUWRNT].colorFg, 15) << "the table's own value";
  EXPECT_EQ(warningText.colorFg, 15);
  EXPECT_EQ(warningText.colorBg, 4);
}

TEST_F(ConfigFileTest, TheCOptionNamesTheFileForLoadingAndSaving) {
  fs::create_directory(root_ / "conf");
  const std::string conf = UpperText(DosOf(root_ / "conf"));
  ViewerConfigRecord record = PatternRecord();
  record.LastMainPick = 7;
  WriteFile(root_ / "conf" / "MY.CFG", RecordBytes(record));
  Run(
      [] {
        LoadConfig(false);
        ViewerConfig.LastMainPick = 8;
        SaveConfig();
      },
      0, {"/C" + conf + "\\my"});
  EXPECT_EQ(CfgDir, conf + "\\");
  EXPECT_EQ(CfgName, "MY.CFG");
  EXPECT_EQ(ReadFile(root_ / "conf" / "MY.CFG")[812], 8);
  EXPECT_FALSE(fs::exists(home() / "KIV.CFG"));
  EXPECT_FALSE(fs::exists(work() / "KIV.CFG"));
}

TEST_F(ConfigFileTest, SavingKeepsPermissionsAndSymbolicLinks) {
  fs::create_directory(root_ / "real");
  WriteFile(root_ / "real" / "kiv.real", std::string(1693, 'o'));
  fs::permissions(root_ / "real" / "kiv.real",
                  fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  fs::create_symlink("../real/kiv.real", home() / "KIV.CFG");
  Run(SaveDefaultsInHome);
  EXPECT_EQ(PendingExitCode, 0);
  EXPECT_TRUE(fs::is_symlink(home() / "KIV.CFG"));
  EXPECT_EQ(ReadFile(root_ / "real" / "kiv.real")[812], 1);
  EXPECT_EQ(fs::status(root_ / "real" / "kiv.real").permissions() & fs::perms::all,
            fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
  EXPECT_EQ(Entries(root_ / "real"), std::vector<std::string>{"kiv.real"});
  EXPECT_EQ(Entries(home()), std::vector<std::string>{"KIV.CFG"});
}

TEST_F(ConfigFileTest, ADirectoryThatTakesNoNewFileAndHoldsNoneFailsTheSave) {
  RefuseNewFiles(home());
  OrdinaryUser user(root_);
  if (!user.Active() || CanCreateIn(home())) GTEST_SKIP() << "no ordinary user to act as here";
  auto run = Run(SaveDefaultsInHome);
  ASSERT_TRUE(run.scriptUsedUp) << "the warning waits for a key";
  const std::string screen = ScreenText();
  EXPECT_NE(screen.find("Can not write to " + UpperText(pc_home()) + "KIV.CFG"), std::string::npos)
      << screen;
  EXPECT_NE(screen.find("File access denied"), std::string::npos) << screen;
  EXPECT_TRUE(Entries(home()).empty());

  Run(SaveDefaultsInHome, 1);
  EXPECT_EQ(PendingExitCode, 60);
  EXPECT_EQ(IoFailCode, 255) << "put back after the save";
}

TEST_F(ConfigFileTest, AWritableFileInADirectoryThatTakesNoNewOneIsWrittenInPlace) {
  WriteFile(home() / "KIV.CFG", std::string(2000, 'o'));
  RefuseNewFiles(home());
  OrdinaryUser user(root_);
  if (!user.Active() || CanCreateIn(home())) GTEST_SKIP() << "no ordinary user to act as here";
  Run(SaveDefaultsInHome);
  EXPECT_EQ(PendingExitCode, 0);
  const std::string saved = ReadFile(home() / "KIV.CFG");
  EXPECT_EQ(saved.size(), 1693u);
  EXPECT_EQ(saved[812], 1);
}

// A KIV.CFG that may not be written is loaded all the same; saving must not replace the
// protected file, though its directory takes new files.
TEST_F(ConfigFileTest, AKivCfgThatMayNotBeWrittenStaysAsItWas) {
  const std::string old = RecordBytes(PatternRecord());
  WriteFile(home() / "KIV.CFG", old);
  fs::permissions(home() / "KIV.CFG",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  OrdinaryUser user(root_);
  if (!user.Active()) GTEST_SKIP() << "no ordinary user to act as here";
  const auto loadAndSave = [] {
    LoadConfig(false);
    SaveConfig();
  };
  auto run = Run(loadAndSave);
  ASSERT_TRUE(run.scriptUsedUp) << "the warning waits for a key";
  const std::string screen = ScreenText();
  EXPECT_NE(screen.find("Can not write to " + UpperText(pc_home()) + "KIV.CFG"), std::string::npos)
      << screen;
  EXPECT_NE(screen.find("File access denied"), std::string::npos) << screen;
  Run(loadAndSave, 1);
  EXPECT_EQ(PendingExitCode, 60);
  EXPECT_EQ(ReadFile(home() / "KIV.CFG"), old);
  EXPECT_EQ(Entries(home()), std::vector<std::string>{"KIV.CFG"});
}

TEST_F(ConfigFileTest, AFullDiskLeavesTheOldFileAsItWas) {
  if (!MountTiny(home())) GTEST_SKIP() << "no file system can be mounted here";
  const std::string old = RecordBytes(PatternRecord());
  WriteFile(home() / "KIV.CFG", old);
  {
    std::ofstream filler(home() / "filler", std::ios::binary);
    const std::string block(1024, 'f');
    for (int i = 0; i < 64 && filler; ++i) filler << block << std::flush;
  }
  auto run = Run(SaveDefaultsInHome);
  ASSERT_TRUE(run.scriptUsedUp);
  EXPECT_NE(ScreenText().find("Disk write error (may be full)"), std::string::npos) << ScreenText();
  Run(SaveDefaultsInHome, 1);
  EXPECT_EQ(PendingExitCode, 60);
  EXPECT_EQ(ReadFile(home() / "KIV.CFG"), old);
  EXPECT_EQ(Entries(home()), (std::vector<std::string>{"KIV.CFG", "filler"}));
}

// ---- Files that are no configuration ----

// A KIV.CFG that is no plain file is a file that cannot be used: the defaults, nothing said,
// and above all no wait on a named pipe the program itself holds open, nor a record read from
// a device. The load must end at once.
TEST_F(ConfigFileTest, AConfigurationThatIsNoPlainFileIsNoConfiguration) {
  const std::string cfg = (work() / "KIV.CFG").string();
  const std::function<void()> makers[] = {
      [&] { ASSERT_EQ(mkfifo(cfg.c_str(), 0600), 0); },
      [&] { fs::create_symlink("/dev/zero", cfg); },
      [&] {
        const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        ASSERT_LT(cfg.size(), sizeof address.sun_path);
        std::strcpy(address.sun_path, cfg.c_str());
        ASSERT_EQ(bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
        close(listener);
      },
  };
  const char* const kinds[] = {"named pipe", "device", "socket"};
  for (int i = 0; i < 3; ++i) {
    fs::remove(cfg);
    makers[i]();
    const bool ended = fault_test::EndsWithin(
        [&] {
          Run([] { LoadConfig(false); });
          if (ViewerConfig.DFSVFL != "SAVE.TXT" || ViewerConfig.PESName != "Epson FX (Default)")
            _exit(2);  // a record was read from it
        },
        3000);
    EXPECT_TRUE(ended) << kinds[i] << ": the load waited, or read a record";
    if (!ended) continue;
    auto run = Run([] {
      LoadConfig(false);
      SaveConfig();
    });
    EXPECT_FALSE(run.scriptUsedUp) << kinds[i] << ": nothing is reported\n" << ScreenText();
    EXPECT_EQ(CfgDir, pc_home()) << kinds[i];
    EXPECT_EQ(ReadFile(home() / "KIV.CFG").size(), 1693u) << kinds[i];
    fs::remove(home() / "KIV.CFG");
  }
}

// A file too short to load is kept as KIV.BAK by the first save over it, replacing an older
// backup; where it cannot be kept, it is not written over either.
TEST_F(ConfigFileTest, AShortFileIsKeptBeforeTheFirstSaveOverIt) {
  WriteFile(work() / "KIV.CFG", "cut by a copy");
  WriteFile(work() / "KIV.BAK", "older");
  Run([] {
    LoadConfig(false);
    SaveConfig();
    ViewerConfig.LastMainPick = 9;
    SaveConfig();  // the file is whole now: the backup stays as it was kept
  });
  EXPECT_EQ(PendingExitCode, 0);
  EXPECT_EQ(ReadFile(work() / "KIV.BAK"), "cut by a copy");
  EXPECT_EQ(ReadFile(work() / "KIV.CFG")[812], 9);
  EXPECT_EQ(Entries(work()), (std::vector<std::string>{"KIV.BAK", "KIV.CFG"}));

  // A save elsewhere (the directory changed) keeps nothing: the short file stays as it is.
  fs::remove(work() / "KIV.BAK");
  WriteFile(work() / "KIV.CFG", "cut by a copy");
  Run([&] {
    LoadConfig(false);
    CfgDir = pc_home();
    SaveConfig();
  });
  EXPECT_EQ(Entries(work()), std::vector<std::string>{"KIV.CFG"});
  EXPECT_EQ(ReadFile(home() / "KIV.CFG").size(), 1693u);

  fs::create_directory(work() / "KIV.BAK");  // no file can be kept under that name
  const auto loadAndSave = [] {
    LoadConfig(false);
    SaveConfig();
  };
  auto run = Run(loadAndSave);
  ASSERT_TRUE(run.scriptUsedUp) << "the warning waits for a key";
  EXPECT_NE(ScreenText().find("Can not write to " + UpperText(DosOf(work())) + "\\KIV.BAK"),
            std::string::npos)
      << ScreenText();
  Run(loadAndSave, 1);
  EXPECT_EQ(PendingExitCode, 60);
  EXPECT_EQ(ReadFile(work() / "KIV.CFG"), "cut by a copy");
}

// ---- Interrupted saves ----

// Hidden new files of KIV.CFG that no living process holds are what killed saves left: the
// next save clears them away. One that a process still holds is a save going on; other names
// are not ours.
TEST_F(ConfigFileTest, TheNextSaveClearsAwayWhatKilledSavesLeft) {
  for (const char* name : {".KIV.CFG.a1B2c3", ".KIV.CFG.Zz9Yy8", ".KIV.CFG.held00", ".KIV.CFG.x",
                           ".KIV.CFG.abc-ef", ".OTHER.CFG.abcdef", "KIV.CFG.abcdef"}) {
    WriteFile(home() / name, "left");
  }
  const int holder = open((home() / ".KIV.CFG.held00").c_str(), O_RDONLY);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  Run(SaveDefaultsInHome);
  close(holder);
  EXPECT_EQ(PendingExitCode, 0);
  EXPECT_EQ(Entries(home()),
            (std::vector<std::string>{".KIV.CFG.abc-ef", ".KIV.CFG.held00", ".KIV.CFG.x",
                                      ".OTHER.CFG.abcdef", "KIV.CFG", "KIV.CFG.abcdef"}));
}

// An end signal while the new file is being written removes it at once; the old file stays.
TEST_F(ConfigFileTest, AnEndSignalDuringASaveRemovesItsNewFile) {
  const std::string old = RecordBytes(PatternRecord());
  WriteFile(home() / "KIV.CFG", old);
  const auto save = [this] {
    Run([] {
      LoadConfig(false);
      ViewerConfig.LastMainPick = 9;
      fault_test::Arm();
      SaveConfig();
      fault_test::Disarm();
    });
  };
  const std::vector<std::string> calls = fault_test::CallsOf(save);
  const auto write = std::find(calls.begin(), calls.end(), "write");
  ASSERT_NE(write, calls.end());
  const int at = static_cast<int>(write - calls.begin()) + 1;
  for (const auto action : {fault_test::Action::Term, fault_test::Action::Kill}) {
    WriteFile(home() / "KIV.CFG", old);
    const int status = fault_test::InChild(save, {at, action});
    ASSERT_TRUE(WIFSIGNALED(status)) << status;
    EXPECT_TRUE(ReadFile(home() / "KIV.CFG") == old) << "the old file stays";
    if (action == fault_test::Action::Term) {
      EXPECT_EQ(Entries(home()), std::vector<std::string>{"KIV.CFG"});
    } else {
      EXPECT_EQ(fault_test::HiddenFiles(home()).size(), 1u) << "a SIGKILL cannot be cleaned";
    }
  }
}

// The directory flush after the rename: where the file system cannot flush directories
// (EINVAL) the save is done; an I/O error means the new name may not last, and the save fails.
TEST_F(ConfigFileTest, AFailedDirectoryFlushFailsTheSave) {
  static int failure = 0;
  pc::SetFileCallHook([](const char* call) { return std::strcmp(call, "fsyncdir") ? 0 : failure; });
  failure = EINVAL;
  Run(SaveDefaultsInHome);
  EXPECT_EQ(PendingExitCode, 0);
  failure = EIO;
  auto run = Run(SaveDefaultsInHome);
  EXPECT_TRUE(run.scriptUsedUp) << "the warning waits for a key";
  EXPECT_NE(ScreenText().find("Hardware failure"), std::string::npos) << ScreenText();
  Run(SaveDefaultsInHome, 1);
  pc::SetFileCallHook(nullptr);
  EXPECT_EQ(PendingExitCode, 60);
  EXPECT_EQ(Entries(home()), std::vector<std::string>{"KIV.CFG"});
}

// Every file call of a save, one after another: the save is killed there (SIGKILL; SIGTERM
// through the end-signal step) or the call fails. KIV.CFG is then always the old file or the
// new one, a SIGTERM leaves nothing else behind, and the next save leaves nothing but KIV.CFG.
// Written in place (the directory takes no new file), "old" may also be the old file cut to
// its first 1693 bytes, all that ever loads.
class SaveKillMatrix : public ConfigFileTest {
 protected:
  void RunMatrix(const std::string& title, const std::string& old, bool inPlace) {
    const std::string wanted = [&] {
      std::string bytes = old.substr(0, kViewerConfigSize);
      bytes[812] = 9;
      return bytes;
    }();
    const auto save = [this] {
      Run([] {
        LoadConfig(false);
        ViewerConfig.LastMainPick = 9;
        fault_test::Arm();
        SaveConfig();
        fault_test::Disarm();
      });
    };
    WriteFile(home() / "KIV.CFG", old);
    const std::vector<std::string> calls = fault_test::CallsOf(save);
    ASSERT_TRUE(ReadFile(home() / "KIV.CFG") == wanted) << "the save as it runs unharmed";
    std::ostringstream matrix;
    matrix << title << ": " << calls.size() << " kill points\n";
    for (size_t i = 0; i < calls.size(); ++i) {
      matrix << "  " << i + 1 << " " << calls[i];
      for (const auto action :
           {fault_test::Action::Kill, fault_test::Action::Term, fault_test::Action::Fail}) {
        WriteFile(home() / "KIV.CFG", old);
        const int status = fault_test::InChild(save, {static_cast<int>(i) + 1, action, EIO});
        const std::string found = ReadFile(home() / "KIV.CFG");
        const bool isOld = found == old || (inPlace && found == old.substr(0, kViewerConfigSize));
        const bool isNew = found == wanted;
        EXPECT_TRUE(isOld || isNew)
            << title << ": " << fault_test::ActionName(action) << " at " << i + 1 << " ("
            << calls[i] << ") leaves " << found.size() << " bytes, neither old nor new";
        if (action != fault_test::Action::Fail) {
          EXPECT_TRUE(WIFSIGNALED(status)) << title << " " << i + 1 << ": " << status;
        }
        const auto hidden = fault_test::HiddenFiles(home());
        if (action != fault_test::Action::Kill) {
          EXPECT_TRUE(hidden.empty()) << title << ": " << fault_test::ActionName(action) << " at "
                                      << i + 1 << " leaves " << hidden[0];
        }
        matrix << "  " << fault_test::ActionName(action) << ": " << (isNew ? "new" : "old")
               << (hidden.empty() ? "" : "+hidden");
        // The next run.
        Run([] {
          LoadConfig(false);
          SaveConfig();
        });
        EXPECT_EQ(Entries(home()), std::vector<std::string>{"KIV.CFG"})
            << title << ": after " << fault_test::ActionName(action) << " at " << i + 1;
      }
      matrix << "\n";
    }
    std::cout << matrix.str();
  }
};

TEST_F(SaveKillMatrix, ASaveBesideTheOldFile) {
  RunMatrix("KIV.CFG save", RecordBytes(PatternRecord()), false);
}

TEST_F(SaveKillMatrix, ASaveInPlaceOverALongerFile) {
  WriteFile(home() / "KIV.CFG", "");  // the file is there before the directory refuses new ones
  RefuseNewFiles(home());
  OrdinaryUser user(root_);
  if (!user.Active() || CanCreateIn(home())) GTEST_SKIP() << "no ordinary user to act as here";
  RunMatrix("KIV.CFG in place", RecordBytes(PatternRecord()) + std::string(307, 'T'), true);
}

// ---- Snapshot ----

TEST(ConfigSnapshot, AnyByteCounts) {
  ResetConfig();
  SetConfigDefaults();
  TakeConfigSnapshot();
  EXPECT_FALSE(ConfigChanged());
  ViewerConfig.PRTR.data[0] = 'x';  // behind the text's length: still a change of the file
  ViewerConfig.PRTR = "1";
  EXPECT_FALSE(ConfigChanged()) << "the text puts its unused bytes back to 0";
  ViewerConfig.Reserved3[16] = 1;
  EXPECT_TRUE(ConfigChanged());
  ViewerConfig.Reserved3[16] = 0;
  ViewerConfig.LastMainPick = 2;
  EXPECT_TRUE(ConfigChanged());
}

// ---- Screen settings ----

TEST(ApplyScreenSettings, LinesPickTheTextModeAndMonoStaysForTheRun) {
  const struct {
    int startMode;
    int rows;
    uint8_t lines;
    int mode;
    int rowOffset;
  } cases[] = {
      {3, 43, 43, 259, 9},  {3, 50, 50, 259, 12}, {259, 50, 25, 3, 0},
      {259, 43, 0, 259, 9}, {3, 43, 30, 3, 0},    {7, 50, 43, 263, 12},
  };
  for (const auto& c : cases) {
    headless::Options options;
    options.startMode = c.startMode;
    options.rows = c.rows;
    int mode = 0, offset = -1;
    RunConfig(
        [&] {
          ViewerConfig.LINES = c.lines;
          ApplyScreenSettings();
          mode = pc::VideoMode();
          offset = RowOffset;
        },
        options);
    EXPECT_EQ(mode, c.mode) << int(c.lines) << " from " << c.startMode;
    EXPECT_EQ(offset, c.rowOffset) << int(c.lines) << " from " << c.startMode;
  }

  bool afterMono = true, afterClearing = true;
  RunConfig([&] {
    ViewerConfig.MONO = 1;
    ApplyScreenSettings();
    afterMono = ColorScreen;
    ViewerConfig.MONO = 0;
    ApplyScreenSettings();
    afterClearing = ColorScreen;
  });
  EXPECT_FALSE(afterMono);
  EXPECT_FALSE(afterClearing);
  EXPECT_EQ(ColorMap[12], 7);
}

}  // namespace
