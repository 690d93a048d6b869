// The lock that lets one run at a time read, change and replace a file: held across the
// replacing rename, waited for and then refused, never left behind, never taken through
// whatever else lies at the lock file's name.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "../support/refusing_places.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace {

namespace fs = std::filesystem;

std::function<void()> Body;
void RunBody() {
  Body();
}

// Runs body as a program on the headless back-end, whose clock a wait moves at once.
void InRun(std::function<void()> body) {
  Body = std::move(body);
  headless::Run(RunBody, headless::Options{});
}

class DosLock : public ::testing::Test {
 protected:
  void SetUp() override {
    char name[] = "/tmp/doslock.XXXXXX";
    ASSERT_NE(mkdtemp(name), nullptr);
    root = name;
    std::ofstream(root / "KIV.CFG") << "old";
  }
  void TearDown() override { fs::remove_all(root); }

  std::string Cfg() const { return pc::DosPathOf((root / "KIV.CFG").string()); }
  fs::path LockFile() const { return root / ".KIV.CFG.lock"; }
  std::vector<std::string> Entries() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(root))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  fs::path root;
};

TEST_F(DosLock, OneRunAtATimeAlsoAcrossTheReplaceAndNothingIsLeftBehind) {
  InRun([&] {
    int first = -1, second = -1;
    ASSERT_EQ(pc::DosLockFile(Cfg(), first), pc::kDosOk);
    EXPECT_EQ(pc::DosLockFile(Cfg(), second), pc::kDosLockViolation);
    // The save puts a new file in the old one's place; the lock must not go with the old.
    ASSERT_EQ(pc::DosReplaceFile(Cfg(), "new", 3), pc::kDosOk);
    EXPECT_EQ(pc::DosLockFile(Cfg(), second), pc::kDosLockViolation);
    pc::DosUnlockFile(first);
    EXPECT_EQ(Entries(), std::vector<std::string>{"KIV.CFG"});
    ASSERT_EQ(pc::DosLockFile(Cfg(), second), pc::kDosOk);
    pc::DosUnlockFile(second);
  });
  EXPECT_EQ(Entries(), std::vector<std::string>{"KIV.CFG"});
}

TEST_F(DosLock, ALockHeldElsewhereIsWaitedForThenRefusedAndALeftOneTakenOver) {
  const int holder = open(LockFile().c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(flock(holder, LOCK_EX), 0);
  InRun([&] {
    int lock = -1;
    EXPECT_EQ(pc::DosLockFile(Cfg(), lock), pc::kDosLockViolation);
    EXPECT_EQ(lock, -1);
  });
  EXPECT_TRUE(fs::exists(LockFile())) << "the holder's lock file is not the loser's to remove";

  // A run that was killed leaves its file, and no lock on it.
  close(holder);
  InRun([&] {
    int lock = -1;
    ASSERT_EQ(pc::DosLockFile(Cfg(), lock), pc::kDosOk);
    EXPECT_GE(lock, 0);
    pc::DosUnlockFile(lock);
  });
  EXPECT_EQ(Entries(), std::vector<std::string>{"KIV.CFG"});
}

// What another user may have put at the lock file's name is neither followed, nor waited on,
// nor removed: the file itself is locked instead.
TEST_F(DosLock, WhateverElseLiesAtTheLockFilesNameIsLeftAlone) {
  const fs::path target = root / "elsewhere";
  const struct {
    const char* what;
    std::function<void()> plant;
  } cases[] = {
      {"a link to a file that does not exist", [&] { fs::create_symlink(target, LockFile()); }},
      {"a named pipe", [&] { ASSERT_EQ(mkfifo(LockFile().c_str(), 0666), 0); }},
      {"a directory", [&] { fs::create_directory(LockFile()); }},
  };
  for (const auto& c : cases) {
    fs::remove_all(LockFile());
    c.plant();
    InRun([&] {
      int lock = -1, second = -1;
      ASSERT_EQ(pc::DosLockFile(Cfg(), lock), pc::kDosOk) << c.what;
      EXPECT_EQ(pc::DosLockFile(Cfg(), second), pc::kDosLockViolation) << c.what;
      pc::DosUnlockFile(lock);
    });
    EXPECT_FALSE(fs::exists(target)) << c.what;
    EXPECT_EQ(Entries(), (std::vector<std::string>{".KIV.CFG.lock", "KIV.CFG"})) << c.what;
  }
}

// A directory that takes no new file holds no lock file: the save can then only write the
// file in place, so the file itself holds the lock.
TEST_F(DosLock, WhereNoLockFileCanBeMadeTheFileItselfIsLocked) {
  test_places::OrdinaryUser user(root);
  if (!user.Active()) GTEST_SKIP() << "no ordinary user to act as here";
  fs::permissions(root, fs::perms::owner_read | fs::perms::owner_exec);
  if (test_places::CanCreateIn(root)) GTEST_SKIP() << "the directory takes new files all the same";
  InRun([&] {
    int lock = -1, second = -1;
    ASSERT_EQ(pc::DosLockFile(Cfg(), lock), pc::kDosOk);
    EXPECT_GE(lock, 0);
    EXPECT_EQ(pc::DosLockFile(Cfg(), second), pc::kDosLockViolation);
    pc::DosUnlockFile(lock);
    EXPECT_EQ(pc::DosLockFile(Cfg(), second), pc::kDosOk);
    pc::DosUnlockFile(second);
  });
  fs::permissions(root, fs::perms::owner_all);
  EXPECT_EQ(Entries(), std::vector<std::string>{"KIV.CFG"});
}

}  // namespace
