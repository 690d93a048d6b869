// The programs in a directory that every user may write (mode 1777, as /tmp), with a second
// user who planted symbolic links there before a user ran them: no planted link is followed,
// whatever the host's own rule for such links is set to, while the user's own links are.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <pwd.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <thread>
#include <vector>

#include "pty_screen.h"

namespace {

namespace fs = std::filesystem;
using ptytest::ExitCode;
using ptytest::PtyScreen;

const char* const kPlanter = "kivtest-planter";
const char* const kUser = "kivtest-user";

uid_t MadeUserId(const std::string& name) {
  for (int tries = 0; tries < 20; ++tries) {
    if (const passwd* entry = getpwnam(name.c_str())) return entry->pw_uid;
    const std::string command =
        "/usr/sbin/useradd --system --no-create-home --shell "
        "/usr/sbin/nologin " +
        name + " >/dev/null 2>&1";
    if (std::system(command.c_str()) != 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  return 0;
}

// The user of name, made when there is none yet; the tests that run at the same time make
// their users one after the other.
uid_t UserId(const std::string& name) {
  const int lock = open("/tmp/kivtest-users.lock", O_RDWR | O_CREAT | O_CLOEXEC, 0600);
  if (lock >= 0) flock(lock, LOCK_EX);
  const uid_t uid = MadeUserId(name);
  if (lock >= 0) close(lock);
  return uid;
}

std::string Read(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void Write(const fs::path& path, const std::string& bytes) {
  std::ofstream(path, std::ios::binary) << bytes;
}

const std::string kPrecious = "the user's own file\n";

class SharedDir : public ::testing::Test {
 protected:
  void SetUp() override {
    if (geteuid() != 0) GTEST_SKIP() << "only root can make a second user and act as one";
    if (!fs::exists("/usr/sbin/useradd") || !fs::exists("/usr/sbin/runuser")) {
      GTEST_SKIP() << "no useradd or runuser here";
    }
    if (!fs::exists(ptytest::BinPath("kivtuner")) || !fs::exists(ptytest::BinPath("peekmvx"))) {
      GTEST_SKIP() << "the programs have not been built";
    }
    planter_ = UserId(kPlanter);
    user_ = UserId(kUser);
    ASSERT_NE(planter_, 0u);
    ASSERT_NE(user_, 0u);
    ASSERT_NE(planter_, user_);
    char name[] = "/tmp/kivshared.XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root_ = name;
    ASSERT_EQ(chmod(root_.c_str(), 0755), 0);
    shared_ = root_ / "shared";
    home_ = root_ / "home";
    fs::create_directories(shared_);
    fs::create_directories(home_);
    ASSERT_EQ(chmod(shared_.c_str(), 01777), 0);
    ASSERT_EQ(chown(home_.c_str(), user_, user_), 0);
    ASSERT_EQ(chmod(home_.c_str(), 0700), 0);
    // The programs live in the shared directory too, so that the trace is written there.
    for (const char* file : {"kivtuner", "KIVTUNER.MVI", "KIVTUNER.MVT", "peekmvx"}) {
      fs::copy_file(ptytest::BinPath(file), shared_ / file);
    }
    for (const char* file : {"DEMO.MVI", "DEMO.MVT"}) {
      fs::copy_file(fs::path(TEST_BINARY_DIR) / "examples" / file, shared_ / file);
    }
    Write(Precious(), kPrecious);
    ASSERT_EQ(chown(Precious().c_str(), user_, user_), 0);
  }
  void TearDown() override {
    std::error_code ignored;
    if (!root_.empty()) fs::remove_all(root_, ignored);
  }

  fs::path Precious() const { return home_ / "precious"; }
  // A link in the shared directory, belonging to owner.
  void Plant(const std::string& name, const fs::path& target, uid_t owner) const {
    fs::create_symlink(target, shared_ / name);
    ASSERT_EQ(lchown((shared_ / name).c_str(), owner, owner), 0);
  }
  // A file of the planter's in the shared directory.
  void PlantFile(const std::string& name, const std::string& bytes, mode_t mode) const {
    Write(shared_ / name, bytes);
    ASSERT_EQ(chown((shared_ / name).c_str(), planter_, planter_), 0);
    ASSERT_EQ(chmod((shared_ / name).c_str(), mode), 0);
  }
  // A program of the shared directory run there as the user, with the user's own home.
  std::vector<std::string> AsUser(const std::vector<std::string>& args) const {
    std::vector<std::string> argv = {
        "/usr/sbin/runuser",     "-u", kUser, "--", "/usr/bin/env", "-C", shared_.string(),
        "HOME=" + home_.string()};
    argv.push_back((shared_ / args[0]).string());
    argv.insert(argv.end(), args.begin() + 1, args.end());
    return argv;
  }
  int Run(const std::vector<std::string>& argv) const {
    std::string output;
    return ExitCode(ptytest::RunWithoutTerminal(argv, ptytest::TermEnv("xterm-256color"), output));
  }
  // The hidden new files a save left in the shared directory.
  std::vector<std::string> Hidden() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(shared_)) {
      const std::string name = entry.path().filename();
      if (name[0] == '.') names.push_back(name);
    }
    return names;
  }

  uid_t planter_ = 0, user_ = 0;
  fs::path root_, shared_, home_;
};

// Each name the programs open or replace, as another user's link to the user's own file: the
// file stays as it was and the link stays a link; the run fails as with a file it cannot use.
TEST_F(SharedDir, LinksAnotherUserPlantedAreNotFollowed) {
  const struct {
    const char* what;
    std::function<void()> plant;
    std::vector<std::string> args;
    int code;  // -1: any
  } cases[] = {
      // The backup of a file too short to be a record is kept before the first save over it.
      {"KIV.BAK",
       [&] {
         PlantFile("KIV.CFG", std::string(1000, 'A'), 0666);
         Plant("KIV.BAK", Precious(), planter_);
       },
       {"kivtuner", "--set", "MONO=Y"},
       60},
      // A KIV.CFG that cannot be used is missing or cannot be written; which, is the
      // settings' own business.
      {"KIV.CFG",
       [&] { Plant("KIV.CFG", Precious(), planter_); },
       {"kivtuner", "--set", "MONO=Y"},
       -1},
      {"--dump FILE",
       [&] { Plant("dump.txt", Precious(), planter_); },
       {"kivtuner", "--dump", "dump.txt"},
       60},
      // The trace of a fatal error goes to DEBUG.TXT beside the program.
      {"DEBUG.TXT",
       [&] { Plant("DEBUG.TXT", Precious(), planter_); },
       {"peekmvx", "DEMO", "NOSUCH"},
       255},
  };
  for (const auto& c : cases) {
    for (const auto& entry : fs::directory_iterator(shared_)) {
      if (fs::is_symlink(entry) || entry.path().extension() == ".CFG") fs::remove(entry);
    }
    c.plant();
    const int code = Run(AsUser(c.args));
    if (c.code >= 0) {
      EXPECT_EQ(code, c.code) << c.what;
    }
    EXPECT_EQ(Read(Precious()), kPrecious) << c.what;
    for (const auto& entry : fs::directory_iterator(shared_)) {
      if (fs::is_symlink(entry)) {
        EXPECT_EQ(fs::read_symlink(entry), Precious()) << c.what;
      }
    }
    EXPECT_EQ(Hidden(), std::vector<std::string>{}) << c.what;
  }
}

// SCREEN.TXT, the file a shown screen is saved to: a planted link gets the write notice.
TEST_F(SharedDir, AScreenSavedOverAPlantedLinkGetsTheWriteNotice) {
  Plant("SCREEN.TXT", Precious(), planter_);
  PtyScreen pty;
  pty.Start(AsUser({"peekmvx", "DEMO", "BOXES"}), ptytest::TermEnv("xterm-256color"));
  ASSERT_TRUE(pty.WaitForText("W = Write screen to file")) << pty.Text();
  pty.Send("w");
  ASSERT_TRUE(pty.WaitForText("SCREEN.TXT____")) << pty.Text();
  pty.Send("\r");
  ASSERT_TRUE(pty.WaitForText("Press spacebar to continue")) << pty.Text();
  EXPECT_NE(pty.Text().find("Can not make SCREEN.TXT"), std::string::npos) << pty.Text();
  EXPECT_NE(pty.Text().find("File access denied"), std::string::npos) << pty.Text();
  pty.Pump(300);  // keys typed before the notice waits are dropped
  pty.Send(" ");
  ASSERT_TRUE(pty.WaitForText("W = Write screen to file")) << pty.Text();
  pty.Send("q");
  EXPECT_EQ(ExitCode(pty.WaitExit()), 0);
  EXPECT_EQ(Read(Precious()), kPrecious);
  EXPECT_TRUE(fs::is_symlink(shared_ / "SCREEN.TXT"));
  EXPECT_EQ(Hidden(), std::vector<std::string>{});
}

// The user's own links, and those of the directory's owner, are followed for reading and for
// writing: a KIV.CFG kept in a repository of the user's settings is written where it is.
TEST_F(SharedDir, TheUsersOwnLinksAreWrittenThrough) {
  const fs::path dotfiles = home_ / "dotfiles";
  fs::create_directories(dotfiles);
  ASSERT_EQ(chown(dotfiles.c_str(), user_, user_), 0);
  const std::string kept = (dotfiles / "KIV.CFG").string();
  ASSERT_EQ(Run(AsUser({"kivtuner", "/C" + kept, "--set", "MONO=N"})), 0);
  Plant("KIV.CFG", kept, user_);
  Plant("dump.txt", home_ / "dump.txt", 0);  // root's, who owns the directory

  EXPECT_EQ(Run(AsUser({"kivtuner", "--set", "MONO=Y"})), 0);
  EXPECT_EQ(Run(AsUser({"kivtuner", "--dump", "dump.txt"})), 0);
  EXPECT_TRUE(fs::is_symlink(shared_ / "KIV.CFG"));
  EXPECT_TRUE(fs::is_symlink(shared_ / "dump.txt"));
  EXPECT_NE(Read(home_ / "dump.txt").find("MONO=Y"), std::string::npos) << Read(home_ / "dump.txt");
  std::string output;
  ptytest::RunWithoutTerminal(AsUser({"kivtuner", "/C" + kept, "--get", "MONO"}),
                              ptytest::TermEnv("xterm-256color"), output);
  EXPECT_EQ(output, "Y\n");
}

// As root, the backup replaces a planted link by a file of its own; it keeps the mode, owner
// and group of the file it keeps the bytes of, and the link's target stays as it was.
TEST_F(SharedDir, TheBackupReplacesAPlantedLinkAsAName) {
  PlantFile("KIV.CFG", std::string(1000, 'A'), 0640);
  Plant("KIV.BAK", Precious(), planter_);
  EXPECT_EQ(Run({"/usr/bin/env", "-C", shared_.string(), "HOME=" + home_.string(),
                 (shared_ / "kivtuner").string(), "--set", "MONO=Y"}),
            0);
  EXPECT_EQ(Read(Precious()), kPrecious);
  const fs::path backup = shared_ / "KIV.BAK";
  ASSERT_FALSE(fs::is_symlink(backup));
  EXPECT_EQ(Read(backup), std::string(1000, 'A'));
  struct stat st;
  ASSERT_EQ(stat(backup.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(st.st_uid, planter_);
  EXPECT_EQ(st.st_gid, planter_);
  EXPECT_EQ(Hidden(), std::vector<std::string>{});
}

}  // namespace
