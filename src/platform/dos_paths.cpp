// DOS paths on the host: drive C: is the root, each part found without regard to case, and
// host errors as DOS result codes.
#include <dirent.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <vector>

#include "platform/cp437.h"
#include "platform/state.h"

namespace pc {

namespace {

// Upper case for comparing names: ASCII letters and the accented letters that code page 437
// has in both cases.
uint8_t FoldByte(uint8_t c) {
  if (c >= 'a' && c <= 'z') return c - 'a' + 'A';
  switch (c) {
    case 0x87:
      return 0x80;  // ç
    case 0x81:
      return 0x9A;  // ü
    case 0x82:
      return 0x90;  // é
    case 0x84:
      return 0x8E;  // ä
    case 0x86:
      return 0x8F;  // å
    case 0x91:
      return 0x92;  // æ
    case 0x94:
      return 0x99;  // ö
    case 0xA4:
      return 0xA5;  // ñ
    default:
      return c;
  }
}

std::string Fold(const std::string& cp437) {
  std::string out = cp437;
  for (char& c : out) c = static_cast<char>(FoldByte(static_cast<uint8_t>(c)));
  return out;
}

std::string JoinHost(const std::vector<std::string>& parts) {
  if (parts.empty()) return "/";
  std::string out;
  for (const auto& part : parts) out += "/" + part;
  return out;
}

// What stands in a DOS name for a character of a host name that the name cannot show: a
// character code page 437 lacks, a control character, a backslash (a separator in DOS form) or
// a byte that is not UTF-8. "?" is no character of a DOS file name, so a placeholder never
// names another file; dropping the character instead would (a directory named in Cyrillic
// would become its parent).
constexpr char kPlaceholder = '?';

// The DOS byte of the host name's character at pos, moving pos past it; placeholder is set
// when the character needed one.
uint8_t DosByteAt(std::string_view hostName, size_t& pos, bool& placeholder) {
  // Printable ASCII is the same byte in code page 437.
  const auto ascii = static_cast<unsigned char>(hostName[pos]);
  if (ascii >= 0x20 && ascii < 0x7F && ascii != '\\') {
    ++pos;
    return ascii;
  }
  char32_t cp = 0;
  const bool valid = Utf8Next(hostName, pos, cp);
  const int byte = valid ? Cp437FromCodePoint(cp) : -1;
  // Only a byte that shows as this very character stands for it.
  if (byte < 0 || Cp437CodePoint(static_cast<uint8_t>(byte)) != cp || byte == '\\') {
    placeholder = true;
    return kPlaceholder;
  }
  return static_cast<uint8_t>(byte);
}

// The DOS form of one host name; placeholders tells whether any character needed one.
std::string DosNameOf(const std::string& hostName, bool& placeholders) {
  placeholders = false;
  std::string out;
  out.reserve(hostName.size());
  size_t pos = 0;
  while (pos < hostName.size()) out += static_cast<char>(DosByteAt(hostName, pos, placeholders));
  return out;
}

// How a host name compares with a folded DOS name: folded in step, so that most names of a
// directory are left at their first byte.
enum class NameMatch { None, Same, SameWithPlaceholders };

NameMatch MatchFolded(std::string_view hostName, std::string_view folded) {
  bool placeholders = false;
  size_t pos = 0, at = 0;
  while (pos < hostName.size()) {
    if (at == folded.size()) return NameMatch::None;
    const uint8_t byte = FoldByte(DosByteAt(hostName, pos, placeholders));
    if (byte != static_cast<uint8_t>(folded[at++])) return NameMatch::None;
  }
  if (at != folded.size()) return NameMatch::None;
  return placeholders ? NameMatch::SameWithPlaceholders : NameMatch::Same;
}

// One directory's names as read at one time, each ended by a NUL in one buffer: a directory
// of thousands of entries costs two growing blocks, not a string for each.
struct DirListing {
  std::string dir;
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{}, changed{};
  std::string names;
};

// The directories read during the run, so that a path's parts found again (the program's
// directory for every file beside it) cost no second reading. A listing is used only while the
// directory's identity and times are those it was read at, and every change the program makes
// to a directory drops them all (ForgetDirListings), so a file the program made is never
// hidden even where the times are too coarse to show it.
constexpr size_t kDirListingsKept = 32;
std::vector<DirListing> dirListings;

bool SameTime(const timespec& a, const timespec& b) {
  return a.tv_sec == b.tv_sec && a.tv_nsec == b.tv_nsec;
}

// The listing of dir, read now or kept from before; null when it cannot be read.
const DirListing* ListingOf(const std::string& dir) {
  struct stat st;
  if (stat(dir.c_str(), &st) != 0) return nullptr;
  for (const DirListing& listing : dirListings) {
    if (listing.dir == dir && listing.device == st.st_dev && listing.inode == st.st_ino &&
        SameTime(listing.modified, st.st_mtim) && SameTime(listing.changed, st.st_ctim))
      return &listing;
  }
  DIR* d = opendir(dir.c_str());
  if (d == nullptr) return nullptr;
  DirListing listing;
  listing.dir = dir;
  listing.device = st.st_dev;
  listing.inode = st.st_ino;
  listing.modified = st.st_mtim;
  listing.changed = st.st_ctim;
  while (const dirent* entry = readdir(d)) {
    const char* name = entry->d_name;
    if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'))) continue;
    listing.names.append(name, std::strlen(name) + 1);
  }
  closedir(d);
  for (auto it = dirListings.begin(); it != dirListings.end();) {
    it = it->dir == dir ? dirListings.erase(it) : it + 1;
  }
  if (dirListings.size() >= kDirListingsKept) dirListings.erase(dirListings.begin());
  dirListings.push_back(std::move(listing));
  return &dirListings.back();
}

bool Exists(const std::string& dir, const std::string& name) {
  const std::string full = (dir == "/" ? "" : dir) + "/" + name;
  struct stat st;
  return lstat(full.c_str(), &st) == 0;
}

// The directories whose host spelling the run knows already: its current directory, the
// program's own, the home directory and the base of the settings directories. A DOS path the
// program builds from them (often in upper case) names them: it is walked by their own names
// rather than by reading each directory above to find a name in another case, and a sibling
// that differs from one of them only in case is not taken for it.
class KnownDirs {
 public:
  KnownDirs() {
    Add(RunDir());
    const std::string_view program = Platform.programPath;
    Add(program.substr(0, program.rfind('/')));
    std::string_view home, config;
    VisitEnv([&](std::string_view name, std::string_view value) {
      if (name == "HOME" && home.empty()) home = value;
      if (name == "XDG_CONFIG_HOME" && config.empty()) config = value;
      return false;
    });
    while (home.size() > 1 && home.back() == '/') home.remove_suffix(1);
    Add(home);
    // The settings base is $XDG_CONFIG_HOME, or .config in the home directory without it.
    if (config.empty() || config[0] != '/') {
      if (!home.empty()) configBase_ = std::string(home) + "/.config";
      config = configBase_;
    }
    Add(config);
  }
  KnownDirs(const KnownDirs&) = delete;
  KnownDirs& operator=(const KnownDirs&) = delete;

  int Count() const { return count_; }
  std::string_view operator[](int i) const { return dirs_[i]; }

 private:
  void Add(std::string_view dir) {
    if (!dir.empty() && dir[0] == '/') dirs_[count_++] = dir;
  }
  std::string configBase_;
  std::string_view dirs_[4];
  int count_ = 0;
};

// The name of the known directories' part right below dir that a folded DOS name stands for,
// the first in byte order when several do; empty when none does.
std::string_view KnownPart(const KnownDirs& known, const std::string& dir,
                           std::string_view folded) {
  const size_t from = dir == "/" ? 1 : dir.size() + 1;
  std::string_view best;
  for (int i = 0; i < known.Count(); ++i) {
    const std::string_view path = known[i];
    if (path.size() <= from || path.compare(0, dir.size(), dir) != 0 || path[from - 1] != '/')
      continue;
    const size_t end = std::min(path.find('/', from), path.size());
    const std::string_view part = path.substr(from, end - from);
    if (part.empty() || part == "." || part == "..") continue;
    if (MatchFolded(part, folded) != NameMatch::Same) continue;
    if (best.empty() || part < best) best = part;
  }
  return best;
}

// The host name in dir that a DOS name stands for: the exact name when it exists, else the
// name of a known directory it stands for, else the first in byte order of those equal without
// regard to case, else the one name whose placeholders the DOS name matches (two such names
// are different files, so neither is taken), else the name as given. The directory is read
// only when neither the exact name nor a known directory's is there; why it could not be read,
// if so, is left in listingErr (else 0).
std::string FindPart(const KnownDirs& known, const std::string& dir, const std::string& dosName,
                     int& listingErr) {
  listingErr = 0;
  std::string exact = Cp437ToUtf8(dosName);
  if (Exists(dir, exact)) return exact;
  const std::string want = Fold(dosName);
  if (const std::string_view part = KnownPart(known, dir, want); !part.empty()) {
    std::string name(part);
    if (Exists(dir, name)) return name;
  }
  const DirListing* listing = ListingOf(dir);
  if (listing == nullptr) {
    listingErr = errno;
    return exact;
  }
  std::string_view best, stoodIn;
  int standIns = 0;
  const std::string_view names = listing->names;
  for (size_t at = 0; at < names.size();) {
    const size_t end = names.find('\0', at);
    const std::string_view name = names.substr(at, end - at);
    at = end + 1;
    switch (MatchFolded(name, want)) {
      case NameMatch::None:
        break;
      case NameMatch::Same:
        if (best.empty() || name < best) best = name;
        break;
      case NameMatch::SameWithPlaceholders:
        if (standIns++ == 0) stoodIn = name;
        break;
    }
  }
  if (!best.empty()) return std::string(best);
  return standIns == 1 ? std::string(stoodIn) : exact;
}

// 0 when path is a directory, else the DOS code that says why not: where it is missing and its
// parent could not be read for the name in another case, that reason (too many open files,
// access denied) is the one.
int DirectoryCode(const std::string& path, int listingErr) {
  struct stat st;
  if (stat(path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? kDosOk : kDosPathNotFound;
  int err = errno;
  if (err == ENOENT && listingErr != 0 && listingErr != ENOENT && listingErr != ENOTDIR) {
    err = listingErr;
  }
  return err == ENOENT ? kDosPathNotFound : DosCodeOfErrno(err);
}

}  // namespace

std::vector<std::string> SplitHost(const std::string& path) {
  std::vector<std::string> parts;
  size_t start = 0;
  while (start <= path.size()) {
    size_t end = path.find('/', start);
    if (end == std::string::npos) end = path.size();
    if (end > start) parts.push_back(path.substr(start, end - start));
    start = end + 1;
  }
  return parts;
}

void ForgetDirListings() {
  dirListings.clear();
}

int HostPath(const std::string& dosPath, std::string& hostPath) {
  hostPath.clear();
  // The host cuts a name at a NUL byte and would open another file than the one named.
  if (dosPath.find('\0') != std::string::npos) return kDosPathNotFound;
  std::string rest = dosPath;
  if (rest.size() >= 2 && rest[1] == ':') {
    if (FoldByte(static_cast<uint8_t>(rest[0])) != 'C') return kDosPathNotFound;
    rest.erase(0, 2);
  } else if (rest.empty()) {
    return kDosPathNotFound;
  }
  bool absolute = !rest.empty() && (rest[0] == '\\' || rest[0] == '/');
  std::vector<std::string> parts;
  if (!absolute) parts = SplitHost(RunDir());

  const KnownDirs known;
  std::vector<std::string> dosParts;
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = rest.find_first_of("\\/", start);
    if (end == std::string::npos) end = rest.size();
    if (end > start) dosParts.push_back(rest.substr(start, end - start));
    start = end + 1;
  }
  for (size_t i = 0; i < dosParts.size(); ++i) {
    const std::string& part = dosParts[i];
    if (part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    int listingErr = 0;
    parts.push_back(FindPart(known, JoinHost(parts), part, listingErr));
    if (i + 1 < dosParts.size()) {
      const int code = DirectoryCode(JoinHost(parts), listingErr);
      if (code != kDosOk) return code;
    }
  }
  hostPath = JoinHost(parts);
  return kDosOk;
}

std::string DosPathOf(const std::string& hostPath) {
  std::string path = hostPath;
  if (path.empty() || path[0] != '/') path = RunDir() + "/" + path;
  std::vector<std::string> parts;
  for (const auto& part : SplitHost(path)) {
    if (part == ".") continue;
    if (part == "..") {
      if (!parts.empty()) parts.pop_back();
      continue;
    }
    parts.push_back(part);
  }
  std::string out = "C:";
  if (parts.empty()) return out + "\\";
  bool placeholders = false;
  for (const auto& part : parts) out += "\\" + DosNameOf(part, placeholders);
  return out;
}

int DosCodeOfErrno(int err) {
  switch (err) {
    case 0:
      return kDosOk;
    case ENOENT:
      return kDosFileNotFound;
    case ENOTDIR:
    case ENAMETOOLONG:
    case ELOOP:
      return kDosPathNotFound;
    case EMFILE:
    case ENFILE:
      return kDosTooManyFiles;
    case EACCES:
    case EPERM:
    case EISDIR:
    case EEXIST:
    case ENOTEMPTY:
    case EBUSY:
    case ETXTBSY:
    case EXDEV:
      return kDosAccessDenied;
    case EBADF:
      return kDosBadHandle;
    case ENOMEM:
      return 8;  // insufficient memory
    case ENOSPC:
    case EDQUOT:
    case EFBIG:
      return kDosDiskFull;
    case EROFS:
      return kDosWriteProtected;
    case ESPIPE:
      return 156;  // seek error
    case ENOMEDIUM:
      return 152;  // drive not ready
    case ENXIO:
    case ENODEV:
      return 160;  // device not ready
    case EIO:
      return 162;  // hardware failure
    default:
      return kDosAccessDenied;
  }
}

}  // namespace pc
