// DOS file handles over host files: open, create, append, read, write, seek, close, delete,
// rename and the directory search, each with its DOS result code.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <string>
#include <utility>

#include "platform/host_calls.h"
#include "platform/state.h"

namespace pc {

namespace {

int LastDosCode() {
  return DosCodeOfErrno(errno);
}

OpenFile* FileOf(int handle) {
  if (handle < 0 || handle >= static_cast<int>(Platform.files.size())) return nullptr;
  OpenFile& file = Platform.files[handle];
  return file.fd < 0 ? nullptr : &file;
}

// Only a plain file holds bytes that end: a named pipe or a socket waits on another program,
// a device may wait or never end. Writing alone to a character device (the null device) waits
// on nobody.
bool FileKindTaken(const struct stat& st, bool devicesToo) {
  return S_ISREG(st.st_mode) || (devicesToo && S_ISCHR(st.st_mode));
}

// Opens a host file that is a plain file (see FileKindTaken). The kind is asked before the
// open, which for a device can act on it, and again of what was opened. The open itself never
// waits, for a file that turned into a named pipe in between.
int OpenHost(const std::string& dosPath, int flags, OpenMode mode, int& handle,
             bool devicesToo = false) {
  handle = -1;
  std::string target;
  int code = ResolveDosPath(dosPath, true, target);
  if (code != kDosOk) return code;
  struct stat st;
  if (host::Stat(target, st) == 0 && !FileKindTaken(st, devicesToo)) return kDosAccessDenied;
  // The links on the way are read: one that appears in the last part now is not followed.
  int fd = host::Open(target, flags | O_CLOEXEC | O_NONBLOCK | O_NOFOLLOW, 0666);
  if (fd < 0) return LastDosCode();
  code = host::Fstat(fd, st) != 0         ? LastDosCode()
         : !FileKindTaken(st, devicesToo) ? kDosAccessDenied
                                          : kDosOk;
  if (code != kDosOk) {
    close(fd);
    return code;
  }
  const int status = fcntl(fd, F_GETFL);
  if (status == -1 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == -1) {
    code = LastDosCode();
    close(fd);
    return code;
  }
  OpenFile file;
  file.fd = fd;
  file.mode = mode;
  handle = NewHandle(std::move(file));
  return kDosOk;
}

}  // namespace

int NewHandle(OpenFile file) {
  for (size_t i = 0; i < Platform.files.size(); ++i) {
    if (Platform.files[i].fd < 0) {
      Platform.files[i] = std::move(file);
      return static_cast<int>(i);
    }
  }
  Platform.files.push_back(std::move(file));
  return static_cast<int>(Platform.files.size() - 1);
}

void CloseAllFiles() {
  for (OpenFile& file : Platform.files) {
    if (file.fd < 0) continue;
    // A new file the run never finished does not appear.
    if (!file.hidden.empty()) {
      FinishHidden(file, false);
    } else {
      close(file.fd);
    }
  }
  Platform.files.clear();
}

int DosOpen(const std::string& path, OpenMode mode, int& handle) {
  int flags = mode == OpenMode::Read ? O_RDONLY : mode == OpenMode::Write ? O_WRONLY : O_RDWR;
  return OpenHost(path, flags, mode, handle, mode == OpenMode::Write);
}

int DosCreate(const std::string& path, int& handle) {
  return OpenHost(path, O_RDWR | O_CREAT | O_TRUNC, OpenMode::ReadWrite, handle);
}

int DosAppend(const std::string& path, int& handle) {
  int code = OpenHost(path, O_WRONLY, OpenMode::Write, handle);
  if (code != kDosOk) return code;
  if (host::Lseek(Platform.files[handle].fd, 0, SEEK_END) < 0) {
    code = LastDosCode();
    (void)DosClose(handle);  // the seek's failure is the result
    handle = -1;
  }
  return code;
}

int DosRead(int handle, void* buffer, size_t count, size_t& got) {
  got = 0;
  OpenFile* file = FileOf(handle);
  if (file == nullptr) return kDosBadHandle;
  if (file->mode == OpenMode::Write) return kDosNotOpenInput;
  auto* out = static_cast<uint8_t*>(buffer);
  while (got < count) {
    ssize_t n = host::Read(file->fd, out + got, count - got);
    if (n < 0) {
      if (errno == EINTR) continue;
      return LastDosCode();
    }
    if (n == 0) break;
    got += static_cast<size_t>(n);
  }
  return kDosOk;
}

int DosReadExact(int handle, void* buffer, size_t count) {
  size_t got = 0;
  int code = DosRead(handle, buffer, count, got);
  if (code != kDosOk) return code;
  return got < count ? kDosReadPastEnd : kDosOk;
}

int DosWrite(int handle, const void* buffer, size_t count) {
  OpenFile* file = FileOf(handle);
  if (file == nullptr) return kDosBadHandle;
  if (file->mode == OpenMode::Read) return kDosNotOpenOutput;
  const auto* in = static_cast<const uint8_t*>(buffer);
  size_t done = 0;
  while (done < count) {
    ssize_t n = host::Write(file->fd, in + done, count - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return LastDosCode();
    }
    if (n == 0) return kDosDiskFull;
    done += static_cast<size_t>(n);
  }
  return kDosOk;
}

int DosSeek(int handle, uint32_t position) {
  OpenFile* file = FileOf(handle);
  if (file == nullptr) return kDosBadHandle;
  return host::Lseek(file->fd, static_cast<off_t>(position), SEEK_SET) < 0 ? LastDosCode() : kDosOk;
}

int DosTruncate(int handle, uint32_t size) {
  OpenFile* file = FileOf(handle);
  if (file == nullptr) return kDosBadHandle;
  if (file->mode == OpenMode::Read) return kDosNotOpenOutput;
  return host::Ftruncate(file->fd, static_cast<off_t>(size)) != 0 ? LastDosCode() : kDosOk;
}

int DosFileSize(int handle, uint32_t& size) {
  size = 0;
  OpenFile* file = FileOf(handle);
  if (file == nullptr) return kDosBadHandle;
  struct stat st;
  if (host::Fstat(file->fd, st) != 0) return LastDosCode();
  size =
      st.st_size > static_cast<off_t>(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(st.st_size);
  return kDosOk;
}

int DosFlush(int handle) {
  OpenFile* file = FileOf(handle);
  if (file == nullptr) return kDosBadHandle;
  // Devices and pipes have nothing to put on a disk.
  if (host::Fsync(file->fd) != 0 && errno != EINVAL && errno != EROFS) return LastDosCode();
  return kDosOk;
}

int DosClose(int handle) {
  OpenFile* file = FileOf(handle);
  if (file == nullptr) return kDosBadHandle;
  if (!file->hidden.empty()) return FinishHidden(*file, true);
  int fd = file->fd;
  file->fd = -1;
  // The handle is free whatever close says; a failed close is a lost write.
  return host::Close(fd) != 0 && errno != EINTR ? LastDosCode() : kDosOk;
}

int DosDiscard(int handle) {
  OpenFile* file = FileOf(handle);
  if (file == nullptr) return kDosBadHandle;
  if (!file->hidden.empty()) return FinishHidden(*file, false);
  return DosClose(handle);
}

int DosDelete(const std::string& path) {
  std::string host;
  int code = HostPath(path, host);
  if (code != kDosOk) return code;
  return host::Unlink(host) != 0 ? LastDosCode() : kDosOk;
}

int DosRename(const std::string& from, const std::string& to) {
  std::string hostFrom, hostTo;
  int code = HostPath(from, hostFrom);
  if (code == kDosOk) code = HostPath(to, hostTo);
  if (code != kDosOk) return code;
  return host::Rename(hostFrom, hostTo) != 0 ? LastDosCode() : kDosOk;
}

int DosFindFirst(const std::string& path) {
  std::string host;
  int code = HostPath(path, host);
  if (code != kDosOk) return code;
  struct stat st;
  return host::Lstat(host, st) != 0 ? LastDosCode() : kDosOk;
}

}  // namespace pc
