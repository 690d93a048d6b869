// KIVTUNER on a KIV.CFG that others use too: a change waits for another run's lock and is
// refused aloud when the lock stays taken; a file this user may read but not write is read and
// never replaced; the site's file beside the program starts the user's own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>

#include "kivtuner_fixture.h"

namespace kiv_test {
namespace {

constexpr int kFindText = 816;
constexpr int kMono = 813;

// A record of the defaults whose initial find text is find.
std::string RecordFinding(const std::string& find) {
  std::string record = LayoutDefaults();
  record.replace(kFindText, 1 + find.size(), TextBytes(find));
  return record;
}

// How a change is asked for: from a script, or by leaving the full screen (with a key for the
// warning box), each with its parameters.
struct Change {
  const char* what;
  std::vector<std::string> params;
  std::string keys;  // "" for a script
};

const Change kChanges[] = {
    {"--set", {"--set", "MONO=Y"}, ""},
    {"--load", {"--load", "../mono.txt"}, ""},
    // The wait for the lock moves the clock on: the key comes after it.
    {"leaving with a change", {"/O;MONO;Y"}, "{Esc}{Wait 5000} "},
};

// Another process that holds the lock of a file until it is let go (or the test ends).
class LockHolder {
 public:
  explicit LockHolder(const fs::path& lockFile) {
    int ready[2];
    if (pipe(ready) != 0 || pipe(release_) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      close(release_[1]);
      const int fd = open(lockFile.c_str(), O_RDWR | O_CREAT, 0644);
      const bool held = fd >= 0 && flock(fd, LOCK_EX) == 0;
      if (write(ready[1], held ? "y" : "n", 1) != 1) _exit(1);
      char c;
      while (read(release_[0], &c, 1) > 0) {
      }
      _exit(0);
    }
    close(ready[1]);
    close(release_[0]);
    char answer = 'n';
    held_ = pid_ > 0 && read(ready[0], &answer, 1) == 1 && answer == 'y';
    close(ready[0]);
  }
  ~LockHolder() { LetGo(); }
  bool Held() const { return held_; }
  void LetGo() {
    if (pid_ <= 0) return;
    close(release_[1]);
    int status = 0;
    waitpid(pid_, &status, 0);
    pid_ = -1;
  }

 private:
  pid_t pid_ = -1;
  int release_[2] = {-1, -1};
  bool held_ = false;
};

}  // namespace

class KivtunerShared : public KivtunerTest {
 protected:
  void SetUp() override {
    KivtunerTest::SetUp();
    WriteFile(root() / "mono.txt", "MONO=Y\n");
    fs::create_directory(home());
  }
  fs::path home() const { return root() / "home"; }
  fs::path userCfg() const { return home() / ".config" / "kiv" / "KIV.CFG"; }

  headless::RunResult Do(const Change& change) {
    Kiv kiv;
    kiv.params = change.params;
    kiv.env = {{"HOME", home().string()}};
    kiv.script = change.keys;
    kiv.terminal = !change.keys.empty();
    return Run(kiv);
  }
  // The change as far as the message it gives: a full-screen run's box waits for its key.
  static Change Shown(const Change& change) {
    Change shown = change;
    if (!shown.keys.empty()) shown.keys = "{Esc}";
    return shown;
  }
  // The first line of the warning of a save refused in dir, whose path shows in capitals.
  static std::string CanNotWrite(const fs::path& dir) {
    std::string path = DosOf(dir / "KIV.CFG");
    std::transform(path.begin(), path.end(), path.begin(), ::toupper);
    return "Can not write to " + path;
  }
  // What the run left to read: standard error for a script, the screen otherwise.
  static std::string Said(const headless::RunResult& result, const Change& change) {
    return change.keys.empty() ? result.errorOutput : ScreenText();
  }
};

TEST_F(KivtunerShared, AChangeWaitsForTheLockOfAnotherRunThenIsRefusedWith60) {
  const std::string record = RecordFinding("MINE");
  WriteFile(work() / "KIV.CFG", record);
  LockHolder holder(work() / ".KIV.CFG.lock");
  ASSERT_TRUE(holder.Held());
  for (const Change& change : kChanges) {
    const auto result = Do(Shown(change));
    const std::string said = Said(result, change);
    EXPECT_NE(said.find(CanNotWrite(work())), std::string::npos) << change.what << ": " << said;
    EXPECT_NE(said.find("Another run of KIVTUNER holds its lock"), std::string::npos)
        << change.what << ": " << said;
    EXPECT_EQ(Do(change).exitCode, 60) << change.what;
    EXPECT_EQ(WorkCfg(), record) << change.what;
  }
  // A run that was killed leaves its lock file, and no lock on it.
  holder.LetGo();
  for (const Change& change : kChanges) {
    WriteFile(work() / "KIV.CFG", record);
    EXPECT_EQ(Do(change).exitCode, 0) << change.what;
    EXPECT_EQ(WorkCfg()[kMono], 1) << change.what;
    EXPECT_EQ(Entries(work()), "KIV.CFG\n") << "the lock file the holder left is taken and removed";
  }
}

// A KIV.CFG that this user may read but not write (mode 0444) is the one read, shown and
// dumped; a save over it is refused as any unwritable file's is, and goes nowhere else.
TEST_F(KivtunerShared, AFileThatMayOnlyBeReadIsReadAndNeverReplaced) {
  const std::string record = RecordFinding("READONLY");
  WriteFile(work() / "KIV.CFG", record);
  test_places::OrdinaryUser user(root());
  if (!user.Active()) GTEST_SKIP() << "no ordinary user to act as here";
  fs::permissions(work() / "KIV.CFG",
                  fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  const std::string binBefore = Entries(bin()), workBefore = Entries(work());

  EXPECT_EQ(Do({"--get", {"--get", "FINDTX"}, ""}).lineOutput, "READONLY\n");
  EXPECT_NE(Do({"--dump", {"--dump"}, ""}).lineOutput.find("FINDTX=READONLY"), std::string::npos);
  Do({"screen", {}, Open(4)});
  EXPECT_NE(ScreenText().find("READONLY"), std::string::npos) << ScreenText();

  for (const Change& change : kChanges) {
    const auto result = Do(Shown(change));
    const std::string said = Said(result, change);
    EXPECT_NE(said.find(CanNotWrite(work())), std::string::npos) << change.what << ": " << said;
    EXPECT_NE(said.find("File access denied"), std::string::npos) << change.what << ": " << said;
    EXPECT_EQ(Do(change).exitCode, 60) << change.what;
    EXPECT_EQ(WorkCfg(), record) << change.what;
    EXPECT_EQ(Entries(work()), workBefore) << change.what;
    EXPECT_EQ(Entries(bin()), binBefore) << change.what;
    EXPECT_FALSE(fs::exists(home() / ".config")) << change.what;
  }
}

// The KIV.CFG beside an installed program holds the site's settings: a user who may not write
// it starts their own from it, in their settings directory; the superuser writes it in place.
TEST_F(KivtunerShared, TheSitesFileBesideTheProgramStartsTheUsersOwn) {
  const std::string site = RecordFinding("SITE");
  const bool superuser = geteuid() == 0;
  if (superuser) {
    WriteFile(bin() / "KIV.CFG", site);
    fs::permissions(bin() / "KIV.CFG", fs::perms::owner_read | fs::perms::others_read);
    ASSERT_EQ(Do(kChanges[0]).exitCode, 0);
    EXPECT_EQ(BinCfg()[kMono], 1) << "written beside the program";
    EXPECT_FALSE(fs::exists(home() / ".config"));
  }
  for (const Change& change : kChanges) {
    fs::remove_all(home() / ".config");
    WriteFile(bin() / "KIV.CFG", site);
    test_places::OrdinaryUser user(root());
    if (!user.Active()) GTEST_SKIP() << "no ordinary user to act as here";
    fs::permissions(bin() / "KIV.CFG", fs::perms::owner_read | fs::perms::others_read);
    EXPECT_EQ(Do({"--get", {"--get", "FINDTX"}, ""}).lineOutput, "SITE\n");
    ASSERT_EQ(Do(change).exitCode, 0) << change.what;
    const std::string mine = ReadFile(userCfg());
    ASSERT_EQ(mine.size(), 1693u) << change.what;
    EXPECT_EQ(TextAt(mine, kFindText), "SITE") << change.what;
    EXPECT_EQ(mine[kMono], 1) << change.what;
    EXPECT_EQ(BinCfg(), site) << change.what;
    // From now on the user's own is read, and changed.
    ASSERT_EQ(Do({"--set", {"--set", "FINDTX=own"}, ""}).exitCode, 0);
    EXPECT_EQ(Do({"--get", {"--get", "FINDTX", "MONO"}, ""}).lineOutput, "OWN\nY\n");
    EXPECT_EQ(BinCfg(), site) << change.what;
    fs::permissions(bin() / "KIV.CFG", fs::perms::owner_all);
  }
}

}  // namespace kiv_test
