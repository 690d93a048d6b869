// The host system calls of the DOS file layer, each shown first to the file-call hook, and the
// hidden new files being written, which the end-signal handler removes.
#include "platform/host_calls.h"

#include <fcntl.h>
#include <limits.h>
#include <signal.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "platform/platform.h"
#include "platform/state.h"

namespace pc {

namespace {

FileCallHook Hook = nullptr;

// 0 when the call may run, else the errno it fails with (already in errno).
int Refused(const char* call) {
  if (Hook == nullptr) return 0;
  const int err = Hook(call);
  if (err != 0) errno = err;
  return err;
}

// A save writes one hidden file at a time; a few slots leave room for a saved screen and a
// backup at once. The handler reads them without locks: a slot's path is complete before the
// slot is marked used, and unmarked before it is reused.
constexpr int kSlots = 4;
struct Slot {
  volatile sig_atomic_t used = 0;
  char path[PATH_MAX] = {};
};
Slot Slots[kSlots];

}  // namespace

void SetFileCallHook(FileCallHook hook) {
  Hook = hook;
}

void RemoveFilesBeingWritten() {
  for (Slot& slot : Slots) {
    if (!slot.used) continue;
    unlink(slot.path);
    slot.used = 0;
  }
}

namespace host {

int MarkBeingWritten(const std::string& path) {
  if (path.size() >= PATH_MAX) return -1;
  for (int i = 0; i < kSlots; ++i) {
    Slot& slot = Slots[i];
    if (slot.used) continue;
    std::memcpy(slot.path, path.c_str(), path.size() + 1);
    std::atomic_signal_fence(std::memory_order_seq_cst);
    slot.used = 1;
    return i;
  }
  return -1;
}

void UnmarkBeingWritten(int slot) {
  if (slot >= 0 && slot < kSlots) Slots[slot].used = 0;
  std::atomic_signal_fence(std::memory_order_seq_cst);
}

// The calls that make, rename or remove a name change a directory: the listings kept of
// directories are dropped first, so a lookup never misses what the program itself did.
int Open(const std::string& path, int flags, mode_t mode) {
  if ((flags & O_CREAT) != 0) ForgetDirListings();
  return Refused("open") ? -1 : open(path.c_str(), flags, mode);
}

int Stat(const std::string& path, struct stat& st) {
  return Refused("stat") ? -1 : stat(path.c_str(), &st);
}

int Lstat(const std::string& path, struct stat& st) {
  return Refused("lstat") ? -1 : lstat(path.c_str(), &st);
}

int Fstat(int fd, struct stat& st) {
  return Refused("fstat") ? -1 : fstat(fd, &st);
}

int Access(const std::string& path, int how) {
  return Refused("access") ? -1 : faccessat(AT_FDCWD, path.c_str(), how, AT_EACCESS);
}

ssize_t Readlink(const std::string& path, char* buffer, size_t size) {
  return Refused("readlink") ? -1 : readlink(path.c_str(), buffer, size);
}

ssize_t Read(int fd, void* buffer, size_t count) {
  return Refused("read") ? -1 : read(fd, buffer, count);
}

ssize_t Write(int fd, const void* buffer, size_t count) {
  return Refused("write") ? -1 : write(fd, buffer, count);
}

off_t Lseek(int fd, off_t offset, int whence) {
  return Refused("lseek") ? -1 : lseek(fd, offset, whence);
}

int Ftruncate(int fd, off_t length) {
  return Refused("ftruncate") ? -1 : ftruncate(fd, length);
}

int Fsync(int fd) {
  return Refused("fsync") ? -1 : fsync(fd);
}

int FsyncDir(int fd) {
  return Refused("fsyncdir") ? -1 : fsync(fd);
}

int Fchmod(int fd, mode_t mode) {
  return Refused("fchmod") ? -1 : fchmod(fd, mode);
}

int Fchown(int fd, uid_t owner, gid_t group) {
  return Refused("fchown") ? -1 : fchown(fd, owner, group);
}

int Flock(int fd, int operation) {
  return Refused("flock") ? -1 : flock(fd, operation);
}

int Dup(int fd) {
  return Refused("dup") ? -1 : fcntl(fd, F_DUPFD_CLOEXEC, 0);
}

int Close(int fd) {
  if (Refused("close")) {
    const int err = errno;
    close(fd);
    errno = err;
    return -1;
  }
  return close(fd);
}

int Mkostemp(char* pattern, int flags) {
  ForgetDirListings();
  return Refused("mkostemp") ? -1 : mkostemp(pattern, flags);
}

int Mkdir(const std::string& path, mode_t mode) {
  ForgetDirListings();
  return Refused("mkdir") ? -1 : mkdir(path.c_str(), mode);
}

int Rename(const std::string& from, const std::string& to) {
  ForgetDirListings();
  return Refused("rename") ? -1 : rename(from.c_str(), to.c_str());
}

int RenameNoReplace(const std::string& from, const std::string& to) {
  ForgetDirListings();
  if (Refused("rename")) return -1;
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return 0;
  if (errno != EINVAL && errno != ENOSYS) return -1;
  // A second name fails on one that exists, as the rename would; then the first goes (should
  // that fail, the next save in the directory clears it away).
  if (Refused("link") || link(from.c_str(), to.c_str()) != 0) return -1;
  Unlink(from);
  return 0;
}

int Unlink(const std::string& path) {
  ForgetDirListings();
  return Refused("unlink") ? -1 : unlink(path.c_str());
}

DIR* Opendir(const std::string& path) {
  return Refused("opendir") ? nullptr : opendir(path.c_str());
}

}  // namespace host

}  // namespace pc
