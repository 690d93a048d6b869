// Writing files so that no state on the way loses the old contents or shows unfinished new
// ones: a hidden new file beside the old one, written, flushed and closed, then renamed over
// it; what interrupted saves left behind is cleared away by the next save in the directory.
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <string>
#include <utility>
#include <vector>

#include "platform/host_calls.h"
#include "platform/platform.h"
#include "platform/state.h"

namespace pc {

namespace {

constexpr char kRandomPart[] = "XXXXXX";
constexpr size_t kRandomLength = sizeof kRandomPart - 1;
// Where a file system keeps no locks, a hidden new file this old has no save behind it.
constexpr time_t kLeftoverSeconds = 5;
constexpr int kHiddenTries = 4;

std::string DirPart(const std::string& path) {
  size_t slash = path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return path.substr(0, slash);
}

std::string NamePart(const std::string& path) {
  size_t slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The hidden new file of a name: "." + name + "." + six random characters, the name cut so
// that the whole stays a name the host takes.
std::string HiddenPrefix(const std::string& name) {
  const size_t room = NAME_MAX - 2 - kRandomLength;
  return "." + name.substr(0, room) + ".";
}

int WriteAll(int fd, const void* data, size_t count) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  size_t done = 0;
  while (done < count) {
    ssize_t n = host::Write(fd, bytes + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return DosCodeOfErrno(errno);
    }
    if (n == 0) return kDosDiskFull;
    done += static_cast<size_t>(n);
  }
  return kDosOk;
}

// Flush and close, each checked: a failed close can be a lost write.
int FlushAndClose(int fd) {
  int code = kDosOk;
  if (host::Fsync(fd) != 0 && errno != EINVAL) code = DosCodeOfErrno(errno);
  if (host::Close(fd) != 0 && errno != EINTR && code == kDosOk) code = DosCodeOfErrno(errno);
  return code;
}

// The rename is on the disk only with its directory. A file system that cannot flush a
// directory says so (EINVAL), and a read-only one has nothing to flush; any other failure
// (EIO above all) means the new name may not last, and the save has failed.
int FlushDirectory(const std::string& dir) {
  int fd = host::Open(dir, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return kDosOk;  // nothing to ask; the rename was done
  int code = kDosOk;
  if (host::FsyncDir(fd) != 0 && errno != EINVAL && errno != EROFS) code = DosCodeOfErrno(errno);
  host::Close(fd);
  return code;
}

// Opens a file that is there to write it where it is: never through a link (the path has
// them read already), and without waiting on a device that waits for a line.
int OpenToOverwrite(const std::string& target) {
  const int fd = host::Open(target, O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return -1;
  const int status = fcntl(fd, F_GETFL);
  if (status == -1 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == -1) {
    const int err = errno;
    host::Close(fd);
    errno = err;
    return -1;
  }
  return fd;
}

// The last way left when the directory takes no new file, and the only one for a device: the
// old file is overwritten in place. A longer one is cut to the new length first, so that at
// every moment it holds its old first bytes or the new ones, never the new ones followed by
// the old tail.
int WriteInPlace(const std::string& target, const void* data, size_t count) {
  int fd = OpenToOverwrite(target);
  if (fd < 0) return DosCodeOfErrno(errno);
  struct stat st;
  int code = host::Fstat(fd, st) != 0 ? DosCodeOfErrno(errno) : kDosOk;
  if (code == kDosOk && S_ISREG(st.st_mode) && st.st_size > static_cast<off_t>(count) &&
      host::Ftruncate(fd, static_cast<off_t>(count)) != 0) {
    code = DosCodeOfErrno(errno);
  }
  if (code == kDosOk) code = WriteAll(fd, data, count);
  int closed = FlushAndClose(fd);
  return code != kDosOk ? code : closed;
}

mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

bool IsLeftoverName(const std::string& entry, const std::string& prefix) {
  if (entry.size() != prefix.size() + kRandomLength || entry.compare(0, prefix.size(), prefix))
    return false;
  for (size_t i = prefix.size(); i < entry.size(); ++i) {
    const char c = entry[i];
    if (!((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))) return false;
  }
  return true;
}

// Clears away the hidden new files of name in dir that interrupted saves left: those whose
// lock no living process holds (a save holds its own from creation to rename), or, where the
// file system keeps no locks, those older than a few seconds. Nothing here fails the save.
void RemoveLeftovers(const std::string& dir, const std::string& name) {
  const std::string prefix = HiddenPrefix(name);
  DIR* listing = host::Opendir(dir);
  if (listing == nullptr) return;
  std::vector<std::string> found;
  while (const dirent* entry = readdir(listing)) {
    if (IsLeftoverName(entry->d_name, prefix)) found.emplace_back(entry->d_name);
  }
  closedir(listing);
  for (const std::string& entry : found) {
    const std::string path = dir + "/" + entry;
    int fd = host::Open(path, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) continue;
    struct stat st;
    bool remove = false;
    if (host::Fstat(fd, st) == 0 && S_ISREG(st.st_mode)) {
      if (host::Flock(fd, LOCK_EX | LOCK_NB) == 0) {
        remove = true;
      } else if (errno != EWOULDBLOCK) {
        remove = st.st_mtime + kLeftoverSeconds < time(nullptr);
      }
    }
    // Removed while its lock is held, so that no save can take it up in between.
    if (remove) host::Unlink(path);
    host::Close(fd);
  }
}

// A hidden new file beside target, locked as long as lockFd stays open and marked for the
// end-signal step from the moment it exists: the descriptor to write, or -1 with errno. A
// cleaner of another save that took the file before the lock was taken is noticed (it holds
// the lock, or the name no longer leads to the file) and another file is made.
int MakeHidden(const std::string& target, std::string& hidden, int& lockFd, int& slot) {
  lockFd = -1;
  slot = -1;
  for (int tries = 0; tries < kHiddenTries; ++tries) {
    std::string pattern = DirPart(target) + "/" + HiddenPrefix(NamePart(target)) + kRandomPart;
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    int fd = host::Mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    hidden = name.data();
    slot = host::MarkBeingWritten(hidden);
    bool lost = false;
    if (host::Flock(fd, LOCK_EX | LOCK_NB) == 0) {
      struct stat mine, named;
      if (host::Lstat(hidden, named) != 0) {
        lost = errno == ENOENT;
      } else if (host::Fstat(fd, mine) == 0) {
        lost = mine.st_dev != named.st_dev || mine.st_ino != named.st_ino;
      }
    } else {
      lost = errno == EWOULDBLOCK;  // else the file system keeps no locks
    }
    if (!lost) {
      lockFd = host::Dup(fd);
      if (lockFd >= 0) return fd;
      const int err = errno;
      host::Unlink(hidden);
      host::Close(fd);
      host::UnmarkBeingWritten(slot);
      errno = err;
      return -1;
    }
    // The cleaner removes it; the name is another file's now, or none.
    host::UnmarkBeingWritten(slot);
    host::Close(fd);
  }
  errno = EEXIST;
  return -1;
}

// Puts count bytes in place of the file at target (a host path without links on the way but
// perhaps in its last part): a link there is followed only with throughLink, else the name
// itself is replaced. The new file takes the permissions, owner and group of like, or of the
// old file when like is null.
int Replace(const std::string& target, const void* data, size_t count, bool throughLink,
            const struct stat* like) {
  struct stat old;
  const bool hasOld = (throughLink ? host::Stat(target, old) : host::Lstat(target, old)) == 0;
  const bool link = hasOld && S_ISLNK(old.st_mode);
  // Writing to a character device (the null device, a terminal) is writing to it.
  if (hasOld && throughLink && S_ISCHR(old.st_mode)) return WriteInPlace(target, data, count);
  if (hasOld && !S_ISREG(old.st_mode) && !link) return kDosAccessDenied;
  // A file the user may not write is protected, as it was from being truncated in place: the
  // rename would replace it all the same, since only the directory is asked.
  if (hasOld && !link && host::Access(target, W_OK) != 0) return DosCodeOfErrno(errno);
  if (like == nullptr && hasOld && !link) like = &old;

  RemoveLeftovers(DirPart(target), NamePart(target));
  std::string temp;
  int lockFd = -1, slot = -1;
  int fd = MakeHidden(target, temp, lockFd, slot);
  if (fd < 0) {
    const int err = errno;
    if ((err == EACCES || err == EPERM) && hasOld && !link)
      return WriteInPlace(target, data, count);
    return DosCodeOfErrno(err);
  }

  int code = WriteAll(fd, data, count);
  if (code == kDosOk) {
    if (like != nullptr) {
      // Owner first: changing it may clear the set-id bits that the mode then puts back.
      if (like->st_uid != geteuid() || like->st_gid != getegid()) {
        [[maybe_unused]] int ignored = host::Fchown(fd, like->st_uid, like->st_gid);
      }
      if (host::Fchmod(fd, like->st_mode & 07777) != 0) code = DosCodeOfErrno(errno);
    } else if (host::Fchmod(fd, NewFileMode()) != 0) {
      code = DosCodeOfErrno(errno);
    }
  }
  int closed = FlushAndClose(fd);
  if (code == kDosOk) code = closed;
  if (code == kDosOk && host::Rename(temp, target) != 0) code = DosCodeOfErrno(errno);
  if (code != kDosOk) host::Unlink(temp);
  host::Close(lockFd);
  host::UnmarkBeingWritten(slot);
  if (code != kDosOk) return code;
  return FlushDirectory(DirPart(target));
}

}  // namespace

int DosReplaceFile(const std::string& path, const void* data, size_t count) {
  std::string target;
  const int code = ResolveDosPath(path, true, target);
  if (code != kDosOk) return code;
  return Replace(target, data, count, true, nullptr);
}

int DosReplaceCopy(const std::string& original, const std::string& path, const void* data,
                   size_t count) {
  std::string target;
  const int code = ResolveDosPath(path, false, target);
  if (code != kDosOk) return code;
  struct stat like;
  std::string resolved;
  const bool hasOriginal = ResolveDosPath(original, true, resolved) == kDosOk &&
                           host::Stat(resolved, like) == 0 && S_ISREG(like.st_mode);
  return Replace(target, data, count, false, hasOriginal ? &like : nullptr);
}

int DosCreateNew(const std::string& path, int& handle) {
  handle = -1;
  std::string target;
  int code = ResolveDosPath(path, false, target);
  if (code != kDosOk) return code;
  struct stat st;
  if (host::Lstat(target, st) == 0) return kDosAccessDenied;

  RemoveLeftovers(DirPart(target), NamePart(target));
  OpenFile file;
  file.fd = MakeHidden(target, file.hidden, file.lockFd, file.slot);
  if (file.fd < 0) return DosCodeOfErrno(errno);
  file.name = target;
  file.mode = OpenMode::ReadWrite;
  if (host::Fchmod(file.fd, NewFileMode()) != 0) {
    code = DosCodeOfErrno(errno);
    FinishHidden(file, false);
    return code;
  }
  handle = NewHandle(std::move(file));
  return kDosOk;
}

int FinishHidden(OpenFile& file, bool keep) {
  int code = kDosOk;
  if (keep) {
    code = FlushAndClose(file.fd);
    // The name is taken only if nothing has it yet: a file made meanwhile stays as it is.
    if (code == kDosOk && host::RenameNoReplace(file.hidden, file.name) != 0) {
      code = DosCodeOfErrno(errno);
    }
  } else {
    host::Close(file.fd);
  }
  if (!keep || code != kDosOk) host::Unlink(file.hidden);
  host::Close(file.lockFd);
  host::UnmarkBeingWritten(file.slot);
  if (keep && code == kDosOk) code = FlushDirectory(DirPart(file.name));
  file = OpenFile{};
  return code;
}

}  // namespace pc
