// Places on disk that refuse to take a file, for tests of saves that fail: a directory that
// takes no new file, and a file system of a few kilobytes.
#pragma once

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <system_error>
#include <vector>

namespace test_places {

namespace fs = std::filesystem;

// While it lives, the process acts as an ordinary user, so that permission bits count even
// for the superuser: the tree is handed to that user and the identity taken back at the end of
// the scope, whatever the test did in it. Active() is false where the identity cannot change.
class OrdinaryUser {
 public:
  explicit OrdinaryUser(const fs::path& tree) {
    if (geteuid() != 0) {
      active_ = true;
      return;
    }
    std::error_code ec;
    lchown(tree.c_str(), kNobody, kNobody);
    for (const auto& entry : fs::recursive_directory_iterator(tree, ec)) {
      lchown(entry.path().c_str(), kNobody, kNobody);
    }
    if (setegid(kNobody) != 0) return;
    if (seteuid(kNobody) != 0) {
      [[maybe_unused]] int back = setegid(0);
      return;
    }
    switched_ = true;
    // The tree must be reachable from where the temporary directory lies.
    active_ = faccessat(AT_FDCWD, tree.c_str(), R_OK | W_OK | X_OK, AT_EACCESS) == 0;
  }
  ~OrdinaryUser() {
    if (!switched_) return;
    [[maybe_unused]] int user = seteuid(0);
    [[maybe_unused]] int group = setegid(0);
  }
  OrdinaryUser(const OrdinaryUser&) = delete;
  OrdinaryUser& operator=(const OrdinaryUser&) = delete;
  bool Active() const { return active_; }

 private:
  static constexpr uid_t kNobody = 65534;
  bool active_ = false;
  bool switched_ = false;
};

// True when a new file can be made in dir.
inline bool CanCreateIn(const fs::path& dir) {
  const fs::path probe = dir / "probe";
  FILE* f = std::fopen(probe.c_str(), "w");
  if (f == nullptr) return false;
  std::fclose(f);
  fs::remove(probe);
  return true;
}

// What a test made refuse files, put back by RestorePlaces whatever the test did.
class RefusingPlaces {
 protected:
  // Makes dir refuse new files to an ordinary user (see OrdinaryUser).
  void RefuseNewFiles(const fs::path& dir) {
    refusing_.push_back(dir);
    fs::permissions(dir, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                             fs::perms::group_exec | fs::perms::others_read |
                             fs::perms::others_exec);
  }

  // A file system of a few kilobytes at dir; false when none can be mounted here. It is
  // mounted in a mount namespace of this test process alone, so even a test that dies on the
  // way leaves nothing mounted behind it.
  bool MountTiny(const fs::path& dir) {
    if (!OwnMountNamespace()) return false;
    if (mount("tmpfs", dir.c_str(), "tmpfs", 0, "size=16k") != 0) return false;
    mounted_.push_back(dir);
    return true;
  }

  // Each step goes on whatever the one before did, so that nothing is left refusing or mounted.
  void RestorePlaces() {
    std::error_code ec;
    for (const fs::path& dir : refusing_) fs::permissions(dir, fs::perms::owner_all, ec);
    for (const fs::path& dir : mounted_) {
      if (umount2(dir.c_str(), 0) != 0) umount2(dir.c_str(), MNT_DETACH);
    }
    refusing_.clear();
    mounted_.clear();
  }

 private:
  static bool OwnMountNamespace() {
    static const bool own = unshare(CLONE_NEWNS) == 0 &&
                            mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0;
    return own;
  }

  std::vector<fs::path> refusing_;
  std::vector<fs::path> mounted_;
};

}  // namespace test_places
