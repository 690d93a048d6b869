// DOS names through the directories the run knows by their host names: the current directory,
// the program's, the home directory and the settings base.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

std::function<void()> Body;
void RunBody() {
  Body();
}

// The DOS form of a host path in upper case, as a DOS program builds a path from a directory
// it was told.
std::string UpperDos(const std::string& host) {
  std::string dos = "C:" + host;
  for (char& c : dos) {
    if (c == '/') c = '\\';
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return dos;
}

class KnownDirs : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/knowndirs.XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root = name;
    // Each known directory has a sibling that differs only in case and comes first in byte
    // order, with a file of the same name in both.
    for (const char* dir : {"work", "Work", "prog", "Prog", "home", "Home", "conf", "Conf", "Gone",
                            "other", "Other"}) {
      fs::create_directories(root + "/" + dir);
      std::ofstream(root + "/" + dir + "/kiv.cfg") << dir;
    }
  }
  void TearDown() override { fs::remove_all(root); }

  std::string root;
};

TEST_F(KnownDirs, AnUpperCasePathToAKnownDirectoryNamesItNotItsSibling) {
  const struct {
    std::string dos;   // below the root, in upper case
    std::string host;  // below the root
  } cases[] = {
      {"\\WORK\\KIV.CFG", "/work/kiv.cfg"},    // the current directory
      {"\\PROG\\KIV.CFG", "/prog/kiv.cfg"},    // the program's
      {"\\HOME\\KIV.CFG", "/home/kiv.cfg"},    // $HOME
      {"\\CONF\\KIV.CFG", "/conf/kiv.cfg"},    // $XDG_CONFIG_HOME
      {"\\OTHER\\KIV.CFG", "/Other/kiv.cfg"},  // no known directory: first in byte order
      {"\\Work\\KIV.CFG", "/Work/kiv.cfg"},    // the exact name still comes first
      // A known directory that is not there: the name is found as any other.
      {"\\GONE\\KIV.CFG", "/Gone/kiv.cfg"},
  };
  headless::Options options;
  options.currentDir = root + "/work";
  options.programPath = root + "/prog/kivtuner";
  options.env = {{"HOME", root + "/home/"}, {"XDG_CONFIG_HOME", root + "/conf"}};
  Body = [&] {
    for (const auto& c : cases) {
      std::string host;
      EXPECT_EQ(pc::HostPath(UpperDos(root) + c.dos, host), 0) << c.dos;
      EXPECT_EQ(host, root + c.host) << c.dos;
    }
  };
  headless::Run(RunBody, options);

  // Without $XDG_CONFIG_HOME the settings base is .config in the home directory; a home
  // directory that is not there is no known name.
  for (const char* dir : {"home/.config", "home/.Config"}) {
    fs::create_directories(root + "/" + dir);
    std::ofstream(root + "/" + dir + "/kiv.cfg") << dir;
  }
  const struct {
    std::string home, dos, host;
  } homes[] = {
      {"/home", "\\HOME\\.CONFIG\\KIV.CFG", "/home/.config/kiv.cfg"},
      {"/gone", "\\GONE\\KIV.CFG", "/Gone/kiv.cfg"},
  };
  for (const auto& h : homes) {
    options.env = {{"HOME", root + h.home}};
    Body = [&] {
      std::string host;
      EXPECT_EQ(pc::HostPath(UpperDos(root) + h.dos, host), 0) << h.dos;
      EXPECT_EQ(host, root + h.host) << h.dos;
    };
    headless::Run(RunBody, options);
  }
}

}  // namespace
