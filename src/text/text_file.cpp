// A text file read line by line through the DOS file services, lines ending in LF or CR LF.
#include "text/text_file.h"

#include "platform/platform.h"

namespace {

constexpr size_t kChunk = 4096;
constexpr size_t kMaxLine = 255;

// Refills the buffer when it is used up; returns the DOS code of the read.
int Fill(TextFile& file) {
  if (file.next < file.buffer.size() || file.atEnd) return pc::kDosOk;
  file.buffer.resize(kChunk);
  file.next = 0;
  size_t got = 0;
  int code = pc::DosRead(file.handle, file.buffer.data(), kChunk, got);
  file.buffer.resize(code == pc::kDosOk ? got : 0);
  if (code == pc::kDosOk && got == 0) file.atEnd = true;
  return code;
}

}  // namespace

int TextOpen(TextFile& file, const std::string& name) {
  file = TextFile{};
  return pc::DosOpen(name, pc::OpenMode::Read, file.handle);
}

bool TextEof(TextFile& file, int& code) {
  code = Fill(file);
  return code == pc::kDosOk && file.next >= file.buffer.size();
}

int TextReadLine(TextFile& file, std::string& line) {
  line.clear();
  int code = pc::kDosOk;
  if (TextEof(file, code)) return pc::kDosReadPastEnd;
  if (code != pc::kDosOk) return code;
  while (true) {
    code = Fill(file);
    if (code != pc::kDosOk) return code;
    if (file.next >= file.buffer.size()) break;  // the last line has no line end
    char c = file.buffer[file.next++];
    if (c == '\n') break;
    if (line.size() < kMaxLine) line.push_back(c);
  }
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return pc::kDosOk;
}

void TextClose(TextFile& file) {
  if (file.handle >= 0) (void)pc::DosClose(file.handle);  // text files are only read
  file = TextFile{};
}
