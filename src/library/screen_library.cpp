// The screen library reader: opening a library, loading its index, finding a screen by its
// code and loading that screen's text.
#include "library/screen_library.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

#include "library/screen_display.h"
#include "platform/platform.h"
#include "runtime/errors.h"

ScreenLibraryState ScreenLibrary;

namespace {

// Index records are searched in blocks, so that a large index costs few reads and a buffer
// of one block (256 KiB).
constexpr size_t kIndexBlockRecords = 16384;

uint64_t Load64(const uint8_t* bytes) {
  uint64_t word;
  std::memcpy(&word, bytes, sizeof word);
  return word;
}

void OpenNotice(const std::string& name) {
  ErrorNotice(CanNotText("o", name), LastErrorText());
}

std::string UpperCode(const std::string& text) {
  return ScreenLibrary.CodeUpperAZOnly ? UpperTextAZ(text) : UpperText(text);
}

// How many index entries the memory budget holds, each checked against the reserve as it
// would be added: the k-th (from 0) fits while k nodes leave room for one more.
size_t EntriesThatFit() {
  const auto& lib = ScreenLibrary;
  const size_t used = lib.Text.size() * kTextNodeBytes;
  const size_t need = kIndexNodeBytes + kMemoryReserveBytes;
  if (lib.MemoryPool <= used || lib.MemoryPool - used < need) return 0;
  return (lib.MemoryPool - used - need) / kIndexNodeBytes + 1;
}

// Decides the index list from the index file's size, as loading it record by record would:
// the memory notice when the budget ends before the file does; otherwise a partial record at
// the end stops the program, since the index cannot be trusted past it.
void LoadIndex() {
  auto& lib = ScreenLibrary;
  uint32_t size = 0;
  const int code = pc::DosFileSize(lib.IndexHandle, size);
  if (code != pc::kDosOk) pc::IoFail(code);
  const size_t whole = size / kIndexRecordSize;
  const size_t records = whole + (size % kIndexRecordSize != 0 ? 1 : 0);
  const size_t fit = EntriesThatFit();
  if (fit < records) {
    lib.IndexCount = fit;
    ErrorNotice("Not enough memory to load all text screen indices",
                "Some screens will NOT be displayable");
    return;
  }
  if (whole < records) pc::IoFail(pc::kDosReadPastEnd);
  lib.IndexCount = whole;
}

}  // namespace

// Files left open by an earlier run were closed by that run's end.
void ResetScreenLibrary() {
  ScreenLibrary = ScreenLibraryState{};
}

bool MemoryReserve(size_t nodeBytes) {
  const auto& lib = ScreenLibrary;
  size_t used = lib.IndexCount * kIndexNodeBytes + lib.Text.size() * kTextNodeBytes;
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
  lib.IndexCount = 0;
  lib.Current = -1;
  LoadIndex();
  lib.ScanHandle = lib.IndexHandle;
  lib.IndexHandle = -1;
  lib.IndexFileOpen = false;
  return true;
}

void CloseLibrary() {
  auto& lib = ScreenLibrary;
  // The library is opened for reading only: a failed close loses nothing.
  if (lib.IndexFileOpen && lib.IndexHandle >= 0) (void)pc::DosClose(lib.IndexHandle);
  if (lib.TextFileOpen && lib.TextHandle >= 0) (void)pc::DosClose(lib.TextHandle);
  if (lib.ScanHandle >= 0) (void)pc::DosClose(lib.ScanHandle);
  lib.IndexHandle = lib.TextHandle = lib.ScanHandle = -1;
  lib.IndexFileOpen = lib.TextFileOpen = false;
  lib.IndexCount = 0;
  lib.Text.clear();
  lib.Current = -1;
}

bool FindScreen(const std::string& code) {
  auto& lib = ScreenLibrary;
  std::string wanted = UpperCode(code.substr(0, kScreenCodeMax));
  lib.Current = -1;
  if (lib.IndexCount == 0 || lib.ScanHandle < 0) return false;
  // A stored code equals the wanted one when its length and the characters behind its length
  // byte do; the filler after them does not count, and a length above 8 counts as 8.
  const size_t size = wanted.size();
  // Each record is filtered with one load of eight bytes: for a code of 8 characters its
  // characters (the length byte, 8 or above, is checked on a match), for a shorter one its
  // length byte and characters together, the bytes behind them masked off.
  uint8_t pattern[9] = {};
  pattern[0] = static_cast<uint8_t>(size);
  std::memcpy(pattern + 1, wanted.data(), size);
  uint8_t maskBytes[8] = {};
  std::memset(maskBytes, 0xFF, std::min<size_t>(size + 1, sizeof maskBytes));
  const bool full = size == static_cast<size_t>(kScreenCodeMax);
  const size_t from = full ? 1 : 0;
  const uint64_t wantWord = Load64(pattern + from);
  const uint64_t mask = full ? ~uint64_t{0} : Load64(maskBytes);
  auto differs = [&](const uint8_t* record) { return (Load64(record + from) & mask) ^ wantWord; };
  auto same = [&](const uint8_t* record) {
    return differs(record) == 0 && (!full || record[0] >= kScreenCodeMax);
  };

  int result = pc::DosSeek(lib.ScanHandle, 0);
  if (result != pc::kDosOk) pc::IoFail(result);
  static std::vector<uint8_t> block(kIndexBlockRecords * kIndexRecordSize);
  size_t entry = 0;
  while (entry < lib.IndexCount) {
    const size_t want = std::min(kIndexBlockRecords, lib.IndexCount - entry);
    size_t got = 0;
    result = pc::DosRead(lib.ScanHandle, block.data(), want * kIndexRecordSize, got);
    if (result != pc::kDosOk) pc::IoFail(result);
    const size_t records = got / kIndexRecordSize;
    for (size_t i = 0; i < records; i += 4) {
      const uint8_t* group = block.data() + i * kIndexRecordSize;
      // Four records at a time, one branch for the four but at the end of the index.
      if (i + 4 <= records && differs(group) != 0 && differs(group + 16) != 0 &&
          differs(group + 32) != 0 && differs(group + 48) != 0) {
        continue;
      }
      for (size_t k = i; k < i + 4 && k < records; ++k) {
        const uint8_t* record = block.data() + k * kIndexRecordSize;
        if (!same(record)) continue;
        lib.Current = static_cast<int>(entry + k);
        lib.Entry = DecodeIndexRecord(record);
        return true;
      }
    }
    // A file cut short since it was opened ends the list where it ends.
    if (records < want) return false;
    entry += records;
  }
  return false;
}

bool LoadScreenText() {
  auto& lib = ScreenLibrary;
  lib.Text.clear();
  if (lib.Current < 0) return false;
  const IndexRecord& entry = lib.Entry;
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
  if (!lib.TextFileOpen || lib.IndexCount == 0) ProgramError("FMVX-SNO", "MVx not open");
  bool shown = FindScreen(code.substr(0, kScreenCodeMax)) && LoadScreenText();
  if (shown) DisplayScreen();
  lib.Text.clear();
  return shown;
}
