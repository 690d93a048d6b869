// The screen library reader: opening a library, loading its index, finding a screen by its
// code and loading that screen's text.
#include "library/screen_library.h"

#include <cstddef>
#include <cstdint>

#include "runtime/errors.h"
#include "library/screen_display.h"
#include "platform/platform.h"

ScreenLibraryState ScreenLibrary;

namespace {

// Index records are read in blocks, so that a large index costs few reads.
constexpr size_t kIndexBlockRecords = 4096;

void OpenNotice(const std::string& name) {
  ErrorNotice(CanNotText("o", name), LastErrorText());
}

std::string UpperCode(const std::string& text) {
  return ScreenLibrary.CodeUpperAZOnly ? UpperTextAZ(text) : UpperText(text);
}

// Reads the whole index file into the index list. A read error, or a partial record at the
// end, stops the program: the index cannot be trusted past it.
void LoadIndex() {
  auto& lib = ScreenLibrary;
  std::vector<uint8_t> buffer;
  size_t next = 0;
  bool atEnd = false;
  while (true) {
    if (buffer.size() - next < kIndexRecordSize && !atEnd) {
      buffer.erase(buffer.begin(), buffer.begin() + static_cast<std::ptrdiff_t>(next));
      next = 0;
      size_t had = buffer.size();
      buffer.resize(had + kIndexBlockRecords * kIndexRecordSize);
      size_t got = 0;
      int code = pc::DosRead(lib.IndexHandle, buffer.data() + had, buffer.size() - had, got);
      if (code != pc::kDosOk) pc::IoFail(code);
      buffer.resize(had + got);
      atEnd = got == 0;
      continue;
    }
    if (next == buffer.size()) return;
    if (!MemoryReserve(kIndexNodeBytes)) {
      ErrorNotice("Not enough memory to load all text screen indices",
                  "Some screens will NOT be displayable");
      return;
    }
    if (buffer.size() - next < kIndexRecordSize) pc::IoFail(pc::kDosReadPastEnd);
    lib.Index.push_back(DecodeIndexRecord(buffer.data() + next));
    next += kIndexRecordSize;
  }
}

}  // namespace

// Files left open by an earlier run were closed by that run's end.
void ResetScreenLibrary() {
  ScreenLibrary = ScreenLibraryState{};
}

bool MemoryReserve(size_t nodeBytes) {
  const auto& lib = ScreenLibrary;
  size_t used = lib.Index.size() * kIndexNodeBytes + lib.Text.size() * kTextNodeBytes;
  size_t largestFree = lib.MemoryPool > used ? lib.MemoryPool - used : 0;
  return largestFree >= nodeBytes + kMemoryReserveBytes;
}

bool OpenLibrary(const std::string& dir, const std::string& root) {
  auto& lib = ScreenLibrary;
  // Names are used whole: cutting them to DOS lengths would open another file.
  std::string name = UpperCode(root);
  std::string folder = NormalizeDir(dir, true);
  lib.IndexName = folder + name + ".MVI";
  lib.TextName = folder + name + ".MVT";

  if (!IoOk(pc::DosOpen(lib.IndexName, pc::OpenMode::Read, lib.IndexHandle))) {
    lib.IndexHandle = -1;
    OpenNotice(lib.IndexName);
    return false;
  }
  lib.IndexFileOpen = true;
  if (!IoOk(pc::DosOpen(lib.TextName, pc::OpenMode::Read, lib.TextHandle))) {
    int16_t code = LastError;
    lib.TextHandle = -1;
    CloseLibrary();
    LastError = code;
    OpenNotice(lib.TextName);
    return false;
  }
  lib.TextFileOpen = true;
  lib.Index.clear();
  lib.Current = -1;
  LoadIndex();
  pc::DosClose(lib.IndexHandle);
  lib.IndexHandle = -1;
  lib.IndexFileOpen = false;
  return true;
}

void CloseLibrary() {
  auto& lib = ScreenLibrary;
  if (lib.IndexFileOpen && lib.IndexHandle >= 0) pc::DosClose(lib.IndexHandle);
  if (lib.TextFileOpen && lib.TextHandle >= 0) pc::DosClose(lib.TextHandle);
  lib.IndexHandle = lib.TextHandle = -1;
  lib.IndexFileOpen = lib.TextFileOpen = false;
  lib.Index.clear();
  lib.Index.shrink_to_fit();
  lib.Text.clear();
  lib.Current = -1;
}

bool FindScreen(const std::string& code) {
  auto& lib = ScreenLibrary;
  std::string wanted = UpperCode(code.substr(0, kScreenCodeMax));
  lib.Current = -1;
  for (size_t i = 0; i < lib.Index.size(); ++i) {
    if (lib.Index[i].Code == wanted) {
      lib.Current = static_cast<int>(i);
      return true;
    }
  }
  return false;
}

bool LoadScreenText() {
  auto& lib = ScreenLibrary;
  lib.Text.clear();
  if (lib.Current < 0) return false;
  const IndexRecord& entry = lib.Index[lib.Current];
  // A record number outside what a file can hold cannot be positioned to.
  int64_t offset = static_cast<int64_t>(entry.FirstRecord) * static_cast<int64_t>(kTextRecordSize);
  int code = offset < 0 || offset > INT64_C(0xFFFFFFFF)
                 ? pc::kDosReadPastEnd
                 : pc::DosSeek(lib.TextHandle, static_cast<uint32_t>(offset));
  if (!IoOk(code)) {
    ErrorNotice(CanNotText("s", lib.TextName), LastErrorText());
    return false;
  }
  for (int i = 0; i < entry.LineCount; ++i) {
    if (!MemoryReserve(kTextNodeBytes)) {
      ErrorNotice("Not enough memory to load all text", "Some text will be missing");
      break;
    }
    uint8_t bytes[kTextRecordSize];
    size_t got = 0;
    code = pc::DosRead(lib.TextHandle, bytes, sizeof bytes, got);
    if (code == pc::kDosOk && got < sizeof bytes) code = pc::kDosReadPastEnd;
    if (!IoOk(code)) {
      ErrorNotice(CanNotText("r", lib.TextName), LastErrorText());
      break;
    }
    TextRecord record = DecodeTextRecord(bytes);
    ScrambleText(record);
    lib.Text.push_back(record);
  }
  return lib.Text.size() >= 2;
}

bool ShowScreen(const std::string& code) {
  auto& lib = ScreenLibrary;
  if (!lib.TextFileOpen || lib.Index.empty()) ProgramError("FMVX-SNO", "MVx not open");
  bool shown = FindScreen(code.substr(0, kScreenCodeMax)) && LoadScreenText();
  if (shown) DisplayScreen();
  lib.Text.clear();
  return shown;
}
