// DOS file handles over host files: open, create, append, read, write, seek, close, delete,
// rename and the directory search, each with its DOS result code.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>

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

int NewHandle(int fd, OpenMode mode) {
  for (size_t i = 0; i < Platform.files.size(); ++i) {
    if (Platform.files[i].fd < 0) {
      Platform.files[i] = {fd, mode};
      return static_cast<int>(i);
    }
  }
  Platform.files.push_back({fd, mode});
  return static_cast<int>(Platform.files.size() - 1);
}

// Opens a host file; a directory cannot be opened as a file. The open itself never waits: a
// named pipe with no program at its other end would hold the program there for good (one
// opened for writing answers "access denied" instead); reads and writes wait as usual.
int OpenHost(const std::string& dosPath, int flags, OpenMode mode, int& handle) {
  handle = -1;
  std::string host;
  int code = HostPath(dosPath, host);
  if (code != kDosOk) return code;
  if ((flags & O_CREAT) != 0) ForgetDirListings();
  int fd = open(host.c_str(), flags | O_CLOEXEC | O_NONBLOCK, 0666);
  if (fd < 0) return LastDosCode();
  struct stat st;
  if (fstat(fd, &st) == 0 && S_ISDIR(st.st_mode)) {
    close(fd);
    return kDosAccessDenied;
  }
  const int status = fcntl(fd, F_GETFL);
  if (status == -1 || fcntl(fd, F_SETFL, status & ~O_NONBLOCK) == -1) {
    code = LastDosCode();
    close(fd);
    return code;
  }
  handle = NewHandle(fd, mode);
  return kDosOk;
}

}  // namespace

void CloseAllFiles() {
  for (OpenFile& file : Platform.files)
    if (file.fd >= 0) close(file.fd);
  Platform.files.clear();
}

int DosOpen(const std::string& path, OpenMode mode, int& handle) {
  int flags = mode == OpenMode::Read ? O_RDONLY : mode == OpenMode::Write ? O_WRONLY : O_RDWR;
  return OpenHost(path, flags, mode, handle);
}

int DosCreate(const std::string& path, int& handle) {
  return OpenHost(path, O_RDWR | O_CREAT | O_TRUNC, OpenMode::ReadWrite, handle);
}

int DosAppend(const std::string& path, int& handle) {
  int code = OpenHost(path, O_WRONLY, OpenMode::Write, handle);
  if (code != kDosOk) return code;
  if (lseek(Platform.files[handle].fd, 0, SEEK_END) < 0) {
    code = LastDosCode();
    DosClose(handle);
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
    ssize_t n = read(file->fd, out + got, count - got);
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
    ssize_t n = write(file->fd, in + done, count - done);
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
  return lseek(file->fd, static_cast<off_t>(position), SEEK_SET) < 0 ? LastDosCode() : kDosOk;
}

int DosFileSize(int handle, uint32_t& size) {
  size = 0;
  OpenFile* file = FileOf(handle);
  if (file == nullptr) return kDosBadHandle;
  struct stat st;
  if (fstat(file->fd, &st) != 0) return LastDosCode();
  size =
      st.st_size > static_cast<off_t>(UINT32_MAX) ? UINT32_MAX : static_cast<uint32_t>(st.st_size);
  return kDosOk;
}

int DosFlush(int handle) {
  OpenFile* file = FileOf(handle);
  if (file == nullptr) return kDosBadHandle;
  // Devices and pipes have nothing to put on a disk.
  if (fsync(file->fd) != 0 && errno != EINVAL && errno != EROFS) return LastDosCode();
  return kDosOk;
}

int DosClose(int handle) {
  OpenFile* file = FileOf(handle);
  if (file == nullptr) return kDosBadHandle;
  int fd = file->fd;
  file->fd = -1;
  // The handle is free whatever close says; a failed close is a lost write.
  return close(fd) != 0 && errno != EINTR ? LastDosCode() : kDosOk;
}

int DosDelete(const std::string& path) {
  std::string host;
  int code = HostPath(path, host);
  if (code != kDosOk) return code;
  ForgetDirListings();
  return unlink(host.c_str()) != 0 ? LastDosCode() : kDosOk;
}

int DosRename(const std::string& from, const std::string& to) {
  std::string hostFrom, hostTo;
  int code = HostPath(from, hostFrom);
  if (code == kDosOk) code = HostPath(to, hostTo);
  if (code != kDosOk) return code;
  ForgetDirListings();
  return rename(hostFrom.c_str(), hostTo.c_str()) != 0 ? LastDosCode() : kDosOk;
}

int DosFindFirst(const std::string& path) {
  std::string host;
  int code = HostPath(path, host);
  if (code != kDosOk) return code;
  struct stat st;
  return lstat(host.c_str(), &st) != 0 ? LastDosCode() : kDosOk;
}

}  // namespace pc
