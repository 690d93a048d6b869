// DOS paths on the host: drive C: is the root, each part found without regard to case, and
// host errors as DOS result codes.
#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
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

// The DOS form of one host name; placeholders tells whether any character needed one.
std::string DosNameOf(const std::string& hostName, bool& placeholders) {
  placeholders = false;
  std::string out;
  out.reserve(hostName.size());
  size_t pos = 0;
  char32_t cp = 0;
  while (pos < hostName.size()) {
    // Printable ASCII is the same byte in code page 437.
    const auto ascii = static_cast<unsigned char>(hostName[pos]);
    if (ascii >= 0x20 && ascii < 0x7F && ascii != '\\') {
      out += static_cast<char>(ascii);
      ++pos;
      continue;
    }
    const bool valid = Utf8Next(hostName, pos, cp);
    const int byte = valid ? Cp437FromCodePoint(cp) : -1;
    // Only a byte that shows as this very character stands for it.
    if (byte < 0 || Cp437CodePoint(static_cast<uint8_t>(byte)) != cp || byte == '\\') {
      out += kPlaceholder;
      placeholders = true;
    } else {
      out += static_cast<char>(byte);
    }
  }
  return out;
}

// One directory's names as read at one time: each host name with its DOS form folded for
// comparing, and whether that form needed placeholders.
struct DirEntry {
  std::string folded;
  std::string host;
  bool placeholders = false;
};

struct DirListing {
  std::string dir;
  dev_t device = 0;
  ino_t inode = 0;
  timespec modified{}, changed{};
  std::vector<DirEntry> entries;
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
  while (dirent* entry = readdir(d)) {
    std::string name = entry->d_name;
    if (name == "." || name == "..") continue;
    DirEntry e;
    e.folded = Fold(DosNameOf(name, e.placeholders));
    e.host = std::move(name);
    listing.entries.push_back(std::move(e));
  }
  closedir(d);
  for (auto it = dirListings.begin(); it != dirListings.end();) {
    it = it->dir == dir ? dirListings.erase(it) : it + 1;
  }
  if (dirListings.size() >= kDirListingsKept) dirListings.erase(dirListings.begin());
  dirListings.push_back(std::move(listing));
  return &dirListings.back();
}

// The host name in dir that a DOS name stands for: the exact name when it exists, else the
// first in byte order of those equal without regard to case, else the one name whose
// placeholders the DOS name matches (two such names are different files, so neither is taken),
// else the name as given. The directory is read only when the exact name is not there; why it
// could not be read, if so, is left in listingErr (else 0).
std::string FindPart(const std::string& dir, const std::string& dosName, int& listingErr) {
  listingErr = 0;
  std::string exact = Cp437ToUtf8(dosName);
  std::string full = (dir == "/" ? "" : dir) + "/" + exact;
  struct stat st;
  if (lstat(full.c_str(), &st) == 0) return exact;
  const DirListing* listing = ListingOf(dir);
  if (listing == nullptr) {
    listingErr = errno;
    return exact;
  }
  const std::string want = Fold(dosName);
  const std::string* best = nullptr;
  const std::string* stoodIn = nullptr;
  int standIns = 0;
  for (const DirEntry& entry : listing->entries) {
    if (entry.folded != want) continue;
    if (!entry.placeholders) {
      if (best == nullptr || entry.host < *best) best = &entry.host;
    } else if (standIns++ == 0) {
      stoodIn = &entry.host;
    }
  }
  if (best != nullptr) return *best;
  return standIns == 1 ? *stoodIn : exact;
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
    parts.push_back(FindPart(JoinHost(parts), part, listingErr));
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
