// The lock that lets one run at a time read, change and replace a file: a hidden lock file
// beside it, held with flock and removed again by the run that held it.
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/host_calls.h"
#include "platform/platform.h"

namespace pc {

namespace {

// A save takes milliseconds; a run still holding the lock after this is stuck or asking its
// user something, and the waiting run says so rather than wait on.
constexpr int kLockWaitMs = 3000;
constexpr int kLockRetryMs = 10;
// Every user who may change the file must be able to take its lock: reading is enough.
constexpr mode_t kLockMode = 0644;

struct HeldLock {
  int fd = -1;  // -1: the slot is free
  std::string path;
  bool lockFile = false;  // a lock file, whoever made it, which is removed when released
  int slot = -1;          // its end-signal removal slot
};
std::vector<HeldLock> Held;

std::string LockFileOf(const std::string& host) {
  const size_t slash = host.rfind('/');
  const std::string dir = slash == std::string::npos ? "." : host.substr(0, slash + 1);
  const std::string name = slash == std::string::npos ? host : host.substr(slash + 1);
  return (slash == std::string::npos ? "" : dir) + "." + name + ".lock";
}

enum class Try { Taken, Busy, Failed };

// One try at the lock of path: a lock file (made when missing, when make is set) or the file
// itself. The lock counts only while the name still leads to the file locked: a run that held
// it removes the name before it lets go, so a run that waited on the removed file tries anew.
Try TryLock(const std::string& path, bool make, HeldLock& lock, int& err) {
  bool made = false;
  // A lock file is never a link; the file itself is found as the save finds it. Opened for
  // writing where it may be, since a network file system locks only such files.
  const int flags = (make ? O_NOFOLLOW : 0) | O_NONBLOCK | O_CLOEXEC;
  // Opening a device can act on it: only a plain file is opened.
  struct stat kind;
  if ((make ? host::Lstat(path, kind) : host::Stat(path, kind)) == 0 && !S_ISREG(kind.st_mode)) {
    err = EACCES;
    return Try::Failed;
  }
  int fd = host::Open(path, flags | O_RDWR);
  if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
    fd = host::Open(path, flags | O_RDONLY);
  }
  if (fd < 0 && errno == ENOENT && make) {
    fd = host::Open(path, O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, kLockMode);
    if (fd < 0 && errno == EEXIST) return Try::Busy;  // another run made it just now
    made = fd >= 0;
  }
  if (fd < 0) {
    err = errno;
    return Try::Failed;
  }
  struct stat mine, named;
  err = host::Fstat(fd, mine) != 0 ? errno : !S_ISREG(mine.st_mode) ? EACCES : 0;
  if (err != 0) {
    host::Close(fd);
    return Try::Failed;
  }
  // The mode says who may lock, whatever the creator's umask.
  if (made) (void)host::Fchmod(fd, kLockMode);
  if (host::Flock(fd, LOCK_EX | LOCK_NB) != 0) {
    err = errno;
    if (err == EWOULDBLOCK) {
      host::Close(fd);
      return Try::Busy;
    }
    // Nobody can lock it here: a file made for nothing goes again.
    if (made) host::Unlink(path);
    host::Close(fd);
    return Try::Failed;
  }
  const bool same =
      host::Lstat(path, named) == 0 && named.st_dev == mine.st_dev && named.st_ino == mine.st_ino;
  if (!same) {
    host::Close(fd);
    return Try::Busy;
  }
  lock.fd = fd;
  lock.path = path;
  lock.lockFile = make;
  return Try::Taken;
}

// Waits a little: on the back-end's clock, which a headless run moves without waiting, and in
// real time where that clock runs on its own.
void WaitALittle() {
  Backend& backend = CurrentBackend();
  const uint32_t before = backend.Ticks();
  backend.Delay(kLockRetryMs);
  const uint32_t passed = backend.Ticks() - before;
  if (passed >= kLockRetryMs) return;
  timespec rest = {0, static_cast<long>(kLockRetryMs - passed) * 1000000L};
  while (nanosleep(&rest, &rest) != 0 && errno == EINTR) {
  }
}

int NewLockHandle(const HeldLock& lock) {
  for (size_t i = 0; i < Held.size(); ++i) {
    if (Held[i].fd < 0) {
      Held[i] = lock;
      return static_cast<int>(i);
    }
  }
  Held.push_back(lock);
  return static_cast<int>(Held.size() - 1);
}

}  // namespace

int DosLockFile(const std::string& path, int& handle) {
  handle = -1;
  std::string host;
  const int code = HostPath(path, host);
  if (code != kDosOk) return code;
  const std::string lockFile = LockFileOf(host);
  // Where no lock file can be made (a directory that takes no new file), the save can only
  // write the file in place, so the file itself keeps the lock across it.
  bool besideIt = true;
  const uint32_t start = CurrentBackend().Ticks();
  for (;;) {
    HeldLock lock;
    int err = 0;
    const Try result = TryLock(besideIt ? lockFile : host, besideIt, lock, err);
    if (result == Try::Taken) {
      if (lock.lockFile) lock.slot = host::MarkBeingWritten(lock.path);
      handle = NewLockHandle(lock);
      return kDosOk;
    }
    if (result == Try::Failed) {
      if (besideIt && err != ENOLCK && err != EOPNOTSUPP && err != ENOSYS && err != EINVAL) {
        besideIt = false;
        continue;
      }
      // No lock can be had here: nothing to wait for, and the save says what it finds.
      return kDosOk;
    }
    if (CurrentBackend().Ticks() - start >= static_cast<uint32_t>(kLockWaitMs)) {
      return kDosLockViolation;
    }
    WaitALittle();
  }
}

void DosUnlockFile(int handle) {
  if (handle < 0 || handle >= static_cast<int>(Held.size()) || Held[handle].fd < 0) return;
  HeldLock& lock = Held[handle];
  // The name goes first, while the lock is still held: a run waiting on this file then finds
  // it is no longer the lock and makes a new one.
  if (lock.lockFile) host::Unlink(lock.path);
  host::Close(lock.fd);
  host::UnmarkBeingWritten(lock.slot);
  lock = HeldLock{};
}

}  // namespace pc
