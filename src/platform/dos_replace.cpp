// Replacing a file's contents so that the old copy survives every failure: a new file beside
// it, written, flushed and closed, then renamed over the old one with its permissions.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "platform/state.h"

namespace pc {

namespace {

constexpr int kMostLinks = 40;  // as many symbolic links as the host follows in one path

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

// The file a chain of symbolic links ends in, which need not exist yet: the link itself must
// stay a link, so the new contents go to its target.
int FinalTarget(const std::string& path, std::string& target) {
  target = path;
  for (int hops = 0; hops < kMostLinks; ++hops) {
    struct stat st;
    if (lstat(target.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return kDosOk;
    std::vector<char> buffer(PATH_MAX + 1);
    ssize_t n = readlink(target.c_str(), buffer.data(), buffer.size() - 1);
    if (n < 0) return DosCodeOfErrno(errno);
    std::string next(buffer.data(), static_cast<size_t>(n));
    target = !next.empty() && next[0] == '/' ? next : DirPart(target) + "/" + next;
  }
  return kDosPathNotFound;
}

int WriteAll(int fd, const void* data, size_t count) {
  const auto* bytes = static_cast<const uint8_t*>(data);
  size_t done = 0;
  while (done < count) {
    ssize_t n = write(fd, bytes + done, count - done);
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
  if (fsync(fd) != 0 && errno != EINVAL) code = DosCodeOfErrno(errno);
  if (close(fd) != 0 && errno != EINTR && code == kDosOk) code = DosCodeOfErrno(errno);
  return code;
}

// The last way left when the directory takes no new file: the old file is overwritten and
// only then cut to the new length, so it is never empty on the way.
int WriteInPlace(const std::string& target, const void* data, size_t count) {
  int fd = open(target.c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return DosCodeOfErrno(errno);
  int code = WriteAll(fd, data, count);
  if (code == kDosOk && ftruncate(fd, static_cast<off_t>(count)) != 0) {
    code = DosCodeOfErrno(errno);
  }
  int closed = FlushAndClose(fd);
  return code != kDosOk ? code : closed;
}

mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

}  // namespace

int DosReplaceFile(const std::string& path, const void* data, size_t count) {
  std::string host, target;
  int code = HostPath(path, host);
  if (code == kDosOk) code = FinalTarget(host, target);
  if (code != kDosOk) return code;

  struct stat old;
  const bool hasOld = stat(target.c_str(), &old) == 0;
  if (hasOld && !S_ISREG(old.st_mode)) return kDosAccessDenied;
  // A file the user may not write is protected, as it was from being truncated in place: the
  // rename would replace it all the same, since only the directory is asked.
  if (hasOld && faccessat(AT_FDCWD, target.c_str(), W_OK, AT_EACCESS) != 0) {
    return DosCodeOfErrno(errno);
  }

  std::string temp = DirPart(target) + "/." + NamePart(target) + ".XXXXXX";
  std::vector<char> name(temp.begin(), temp.end());
  name.push_back('\0');
  ForgetDirListings();
  int fd = mkostemp(name.data(), O_CLOEXEC);
  if (fd < 0) {
    const int err = errno;
    if ((err == EACCES || err == EPERM) && hasOld) return WriteInPlace(target, data, count);
    return DosCodeOfErrno(err);
  }
  temp = name.data();

  code = WriteAll(fd, data, count);
  if (code == kDosOk) {
    if (hasOld) {
      // Owner first: changing it may clear the set-id bits that the mode then puts back.
      if (old.st_uid != geteuid() || old.st_gid != getegid()) {
        [[maybe_unused]] int ignored = fchown(fd, old.st_uid, old.st_gid);
      }
      if (fchmod(fd, old.st_mode & 07777) != 0) code = DosCodeOfErrno(errno);
    } else if (fchmod(fd, NewFileMode()) != 0) {
      code = DosCodeOfErrno(errno);
    }
  }
  int closed = FlushAndClose(fd);
  if (code == kDosOk) code = closed;
  if (code == kDosOk && rename(temp.c_str(), target.c_str()) != 0) code = DosCodeOfErrno(errno);
  if (code != kDosOk) {
    unlink(temp.c_str());
    return code;
  }
  // The rename itself reaches the disk with the directory.
  int dir = open(DirPart(target).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (dir >= 0) {
    fsync(dir);
    close(dir);
  }
  return kDosOk;
}

}  // namespace pc
