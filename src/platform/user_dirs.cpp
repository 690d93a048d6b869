// The user's own places: the directory a program's settings are kept in, made on demand, and
// whether a directory takes new files.
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/host_calls.h"
#include "platform/state.h"

namespace pc {

namespace {

// Environment names on the host are exact: HOME is not Home.
std::string HostEnv(const std::string& name) {
  for (const auto& [key, value] : Platform.env)
    if (key == name) return value;
  return "";
}

// The host path of the user's settings directory for folder; "" when there is none.
std::string HostUserConfigDir(const std::string& folder) {
  std::string base = HostEnv("XDG_CONFIG_HOME");
  if (base.empty() || base[0] != '/') {
    const std::string home = HostEnv("HOME");
    if (home.empty() || home[0] != '/') return "";
    base = home + "/.config";
  }
  while (base.size() > 1 && base.back() == '/') base.pop_back();
  return (base == "/" ? "" : base) + "/" + folder;
}

}  // namespace

std::string UserConfigDir(const std::string& folder) {
  const std::string host = HostUserConfigDir(folder);
  return host.empty() ? "" : DosPathOf(host);
}

int MakeUserConfigDir(const std::string& folder) {
  const std::string host = HostUserConfigDir(folder);
  if (host.empty()) return kDosPathNotFound;
  // Each missing part in turn, private to the user as settings directories are.
  for (size_t end = host.find('/', 1);; end = host.find('/', end + 1)) {
    const std::string part = host.substr(0, end);
    if (host::Mkdir(part, 0700) != 0 && errno != EEXIST) return DosCodeOfErrno(errno);
    if (end == std::string::npos) break;
  }
  struct stat st;
  if (stat(host.c_str(), &st) != 0) return DosCodeOfErrno(errno);
  return S_ISDIR(st.st_mode) ? kDosOk : kDosPathNotFound;
}

bool DosDirWritable(const std::string& dosDir) {
  std::string host;
  if (HostPath(dosDir, host) != kDosOk) return false;
  return faccessat(AT_FDCWD, host.c_str(), W_OK | X_OK, AT_EACCESS) == 0;
}

}  // namespace pc
