// The host system calls the DOS file layer makes, each shown first to the file-call hook, and
// the hidden new files being written, which an end signal removes. For src/platform/ only.
#pragma once

#include <dirent.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <string>

namespace pc::host {

// Each behaves as the system call of its name; the hook may make it fail with an errno
// first (a close the hook fails still closes the descriptor).
int Open(const std::string& path, int flags, mode_t mode = 0666);
int Stat(const std::string& path, struct stat& st);
int Lstat(const std::string& path, struct stat& st);
int Fstat(int fd, struct stat& st);
int Access(const std::string& path, int how);
ssize_t Readlink(const std::string& path, char* buffer, size_t size);
ssize_t Read(int fd, void* buffer, size_t count);
ssize_t Write(int fd, const void* buffer, size_t count);
off_t Lseek(int fd, off_t offset, int whence);
int Ftruncate(int fd, off_t length);
int Fsync(int fd);
int FsyncDir(int fd);  // the same call on a directory, under its own name for the hook
int Fchmod(int fd, mode_t mode);
int Fchown(int fd, uid_t owner, gid_t group);
int Flock(int fd, int operation);
int Dup(int fd);
int Close(int fd);
int Mkostemp(char* pattern, int flags);
int Mkdir(const std::string& path, mode_t mode);
int Rename(const std::string& from, const std::string& to);
// Renames only when nothing has the new name (EEXIST otherwise), also where the file system
// cannot do that in one step: there a second name is made and the first removed.
int RenameNoReplace(const std::string& from, const std::string& to);
int Unlink(const std::string& path);
DIR* Opendir(const std::string& path);

// A hidden new file beside the one it is to become is registered while it is written, so
// that an end signal can remove it: a slot number, or -1 when none is free (it then stays
// until the next save in its directory clears it away).
int MarkBeingWritten(const std::string& path);
void UnmarkBeingWritten(int slot);

}  // namespace pc::host
