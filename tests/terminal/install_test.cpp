// The suite as `make install` lays it out: installed into a scratch DESTDIR, each program
// started through its link in bin/, and KIVTUNER run by an ordinary user from their home
// directory, who may not write beside the installed program.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "pty_screen.h"

namespace {

namespace fs = std::filesystem;
using ptytest::ExitCode;
using ptytest::PtyScreen;
using ptytest::RunWithoutTerminal;

const char* const kPrograms[] = {"kivtuner", "peekmvx", "radixer", "mvxmake", "keyprobe"};
constexpr uid_t kNobody = 65534;

// One installation for every case of this file, made by the build's own install rules and
// removed at the end. The component's manifest, which the install writes into the build
// directory, goes with it.
class InstalledSuite : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::random_device random;
    root_ = fs::temp_directory_path() / ("kivsuite-install-" + std::to_string(random()));
    fs::create_directories(root_);
    // An ordinary user must reach the installed programs.
    fs::permissions(root_, fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                               fs::perms::others_read | fs::perms::others_exec);
    const std::string command = "DESTDIR='" + root_.string() +
                                "' '" CMAKE_COMMAND_PATH "' --install '" TEST_BINARY_DIR
                                "' --prefix /usr/local --component Unspecified --strip >'" +
                                (root_ / "install.log").string() + "' 2>&1";
    installed_ = std::system(command.c_str()) == 0;
    std::error_code gone;
    fs::remove(fs::path(TEST_BINARY_DIR) / "install_manifest_Unspecified.txt", gone);
    // The program's directory is the system's: no user may make a file in it.
    fs::permissions(lib(),
                    fs::perms::owner_write | fs::perms::group_write | fs::perms::others_write,
                    fs::perm_options::remove);
  }
  static void TearDownTestSuite() {
    std::error_code ec;
    fs::permissions(lib(), fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
  }
  void SetUp() override { ASSERT_TRUE(installed_) << Read(root_ / "install.log"); }

  static fs::path prefix() { return root_ / "usr/local"; }
  static fs::path lib() { return prefix() / "lib/kivsuite"; }
  static std::string Link(const std::string& name) { return (prefix() / "bin" / name).string(); }
  static std::string Read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }

  static inline fs::path root_;
  static inline bool installed_ = false;
};

TEST_F(InstalledSuite, TheProgramsLieInLibKivsuiteWithLinksInBin) {
  for (const char* name : {"KIVTUNER.MVI", "KIVTUNER.MVT", "EPSON.PRT"}) {
    EXPECT_TRUE(fs::is_regular_file(lib() / name)) << name;
  }
  for (const char* name : kPrograms) {
    EXPECT_TRUE(fs::is_regular_file(lib() / name)) << name;
    ASSERT_TRUE(fs::is_symlink(Link(name))) << name;
    // Relative, so the tree works wherever it is unpacked.
    EXPECT_EQ(fs::read_symlink(Link(name)), fs::path("../lib/kivsuite") / name);
    EXPECT_EQ(fs::canonical(Link(name)), fs::canonical(lib() / name));
  }
  const fs::path man = prefix() / "share/man/man1";
  std::error_code noManPages;
  for (const auto& page : fs::directory_iterator(fs::path(TEST_SOURCE_DIR) / "man", noManPages)) {
    if (page.path().extension() == ".1") {
      EXPECT_TRUE(fs::is_regular_file(man / page.path().filename())) << page.path();
    }
  }
}

// --help and --version as GNU programs answer them: on standard output, exit status 0, plain
// text, no terminal needed; through the link, as a user types them.
TEST_F(InstalledSuite, EveryProgramAnswersHelpAndVersionThroughItsLink) {
  for (const char* name : kPrograms) {
    std::string out;
    EXPECT_EQ(ExitCode(RunWithoutTerminal({Link(name), "--version"}, {}, out)), 0) << name;
    EXPECT_EQ(out, std::string(name) + " " SUITE_VERSION "\n");
    out.clear();
    EXPECT_EQ(ExitCode(RunWithoutTerminal({Link(name), "--help"}, {}, out)), 0) << name;
    EXPECT_NE(out.find("sage: " + std::string(name)), std::string::npos) << out;
    EXPECT_NE(out.find("--version"), std::string::npos) << name << ":\n" << out;
    EXPECT_EQ(out.find('\x1b'), std::string::npos) << name;
    // Lines of an 80-column terminal: one of 80 would wrap on the screen they are shown on.
    for (size_t start = 0, end; (end = out.find('\n', start)) != std::string::npos;
         start = end + 1) {
      EXPECT_LT(end - start, 80u) << name << ": " << out.substr(start, end - start);
    }
  }
}

// On a terminal too: no full screen, no colours, nothing but the text.
TEST_F(InstalledSuite, HelpOnATerminalNeverOpensTheFullScreen) {
  for (const char* name : {"kivtuner", "peekmvx", "keyprobe", "radixer"}) {
    PtyScreen pty;
    pty.Start({Link(name), "--help"}, ptytest::TermEnv("xterm-256color"));
    EXPECT_EQ(ExitCode(pty.WaitExit()), 0) << name;
    EXPECT_EQ(pty.Output().find('\x1b'), std::string::npos) << name << ": " << pty.Output();
    EXPECT_NE(pty.Text().find("--help"), std::string::npos) << pty.Text();
  }
}

// The DOS-style requests keep their help block and exit status.
TEST_F(InstalledSuite, TheDosHelpRequestsKeepTheirBlocks) {
  const struct {
    const char* name;
    const char* request;
    const char* text;
  } cases[] = {
      {"kivtuner", "/?", "Configure the KIV file viewer/printer"},
      {"peekmvx", "-?", "PEEKMVX mvx-root code"},
      {"radixer", "/?", "RADIXER"},
  };
  for (const auto& c : cases) {
    std::string out;
    EXPECT_EQ(ExitCode(RunWithoutTerminal({Link(c.name), c.request}, {}, out)), 255) << c.name;
    EXPECT_NE(out.find(c.text), std::string::npos) << out;
  }
}

// Started through their links the programs work from their own directory: RADIXER converts,
// mvxmake reads the installed help library, PEEKMVX shows one of its screens.
TEST_F(InstalledSuite, TheProgramsWorkThroughTheirLinks) {
  std::string out;
  EXPECT_EQ(ExitCode(RunWithoutTerminal({Link("radixer"), "#123"}, {}, out)), 0);
  EXPECT_EQ(out, "\n#123 = $7B\n");
  out.clear();
  EXPECT_EQ(ExitCode(RunWithoutTerminal({Link("mvxmake"), "--list", (lib() / "KIVTUNER").string()},
                                        {}, out)),
            0);
  EXPECT_NE(out.find("KIVTUNER"), std::string::npos) << out;

  PtyScreen pty;
  const fs::path before = fs::current_path();
  fs::current_path(lib());
  pty.Start({Link("peekmvx"), "KIVTUNER", "ASCII"}, ptytest::TermEnv("xterm-256color"));
  fs::current_path(before);
  ASSERT_TRUE(pty.WaitForText("W = Write screen to file")) << pty.Text();
  pty.Send("q");
  EXPECT_EQ(ExitCode(pty.WaitExit()), 0);
}

// An ordinary user with a home of their own starts the installed KIVTUNER there: it finds its
// help library through the link, shows a help screen, and on leaving keeps KIV.CFG in the
// user's settings directory, since the program's takes no file from them.
TEST_F(InstalledSuite, AnOrdinaryUserKeepsKivCfgInTheirConfigDirectory) {
  const bool root = geteuid() == 0;
  if (root && !fs::exists("/usr/sbin/runuser")) GTEST_SKIP() << "no runuser to act as a user";
  const fs::path home = root_ / "home";
  fs::create_directories(home);
  if (root) {
    ASSERT_EQ(chown(home.c_str(), kNobody, kNobody), 0);
  }
  std::vector<std::string> argv;
  if (root) argv = {"/usr/sbin/runuser", "-u", "nobody", "--"};
  // runuser sets HOME to the user's own; env gives the one of this test and the directory.
  argv.insert(argv.end(),
              {"/usr/bin/env", "-C", home.string(), "HOME=" + home.string(), Link("kivtuner")});

  PtyScreen pty;
  pty.Start(argv, ptytest::TermEnv("xterm-256color"));
  ASSERT_TRUE(pty.WaitForText("Leave KivTuner")) << pty.Text();
  pty.Send("\r");  // the first pick: INFO Help
  ASSERT_TRUE(pty.WaitForText("Using KivTuner")) << pty.Text();
  pty.Send(" ");
  ASSERT_TRUE(pty.WaitForText("Leave KivTuner")) << pty.Text();
  pty.Send("\x1b");
  EXPECT_EQ(ExitCode(pty.WaitExit()), 0) << pty.Text();

  const fs::path kept = home / ".config/kiv/KIV.CFG";
  ASSERT_TRUE(fs::exists(kept)) << pty.Text();
  EXPECT_EQ(fs::file_size(kept), 1693u);
  EXPECT_FALSE(fs::exists(lib() / "KIV.CFG"));
  EXPECT_FALSE(fs::exists(lib() / "DEBUG.TXT"));
  if (root) {
    struct stat st;
    ASSERT_EQ(stat(kept.c_str(), &st), 0);
    EXPECT_EQ(st.st_uid, kNobody) << "made by the user";
  }
}

}  // namespace
