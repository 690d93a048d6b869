// The symbolic links on the way to a file the programs open or replace, read one by one, so
// that the host's rule for links in shared directories holds whether or not the host keeps it
// itself: in a directory that everyone may write and where only a name's owner may remove it
// (the sticky bit, as on /tmp), a link is followed only when it belongs to the user or to the
// directory's owner. Another user's link there could name any file the user may write.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <deque>
#include <string>
#include <vector>

#include "platform/host_calls.h"
#include "platform/state.h"

namespace pc {

namespace {

constexpr int kMostLinks = 40;  // as many symbolic links as the host follows in one path

bool MayFollow(const std::string& dir, const struct stat& link) {
  if (link.st_uid == geteuid()) return true;
  struct stat st;
  if (host::Stat(dir.empty() ? "/" : dir, st) != 0) return false;
  const bool shared = (st.st_mode & (S_ISVTX | S_IWOTH)) == (S_ISVTX | S_IWOTH);
  return !shared || link.st_uid == st.st_uid;
}

}  // namespace

int FollowLinks(const std::string& hostPath, bool followLast, std::string& resolved) {
  const std::vector<std::string> parts = SplitHost(hostPath);
  std::deque<std::string> rest(parts.begin(), parts.end());
  std::string done;  // "" for the root; never ends in "/"
  if (hostPath.empty() || hostPath[0] != '/') done = RunDir() == "/" ? "" : RunDir();
  int links = 0;
  while (!rest.empty()) {
    const std::string part = rest.front();
    rest.pop_front();
    if (part == ".") continue;
    if (part == "..") {
      done = done.substr(0, done.rfind('/') == std::string::npos ? 0 : done.rfind('/'));
      continue;
    }
    const std::string next = done + "/" + part;
    struct stat st;
    // What is not there (or cannot be asked) is left to the call that uses the path, which
    // then fails with the host's own reason.
    if ((rest.empty() && !followLast) || host::Lstat(next, st) != 0 || !S_ISLNK(st.st_mode)) {
      done = next;
      continue;
    }
    if (++links > kMostLinks) return kDosPathNotFound;
    if (!MayFollow(done, st)) return kDosAccessDenied;
    std::vector<char> buffer(PATH_MAX + 1);
    const ssize_t n = host::Readlink(next, buffer.data(), buffer.size() - 1);
    if (n < 0) return DosCodeOfErrno(errno);
    const std::string target(buffer.data(), static_cast<size_t>(n));
    const std::vector<std::string> more = SplitHost(target);
    rest.insert(rest.begin(), more.begin(), more.end());
    if (!target.empty() && target[0] == '/') done.clear();
  }
  resolved = done.empty() ? "/" : done;
  return kDosOk;
}

int ResolveDosPath(const std::string& dosPath, bool followLast, std::string& resolved) {
  std::string host;
  const int code = HostPath(dosPath, host);
  return code != kDosOk ? code : FollowLinks(host, followLast, resolved);
}

}  // namespace pc
