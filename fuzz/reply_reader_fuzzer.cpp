// Fuzz target: any terminal byte stream through the reader of the replies to the screen's
// questions, split at any points. While replies are awaited (until the device attributes come),
// the input it passes on and what it notes must be the same as for the whole stream at once; a
// stream without Esc passes unchanged, and nothing is ever added.
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/input_modes.h"

namespace {

using pc::terminal::ReplyReader;

struct Result {
  std::string input;
  pc::terminal::TerminalModes modes;
  bool awaiting = false;  // at the end: no device attributes came
};

Result Read(std::string_view stream, const std::vector<size_t>& pieces) {
  ReplyReader reader;
  const ReplyReader::Clock::time_point now = ReplyReader::Clock::now();
  reader.Expect(now);
  Result r;
  size_t at = 0;
  for (size_t p = 0; at < stream.size(); ++p) {
    const size_t length = pieces.empty() ? stream.size() : pieces[p % pieces.size()];
    r.input += reader.Take(stream.substr(at, length), now);
    at += length;
  }
  r.awaiting = reader.Awaiting(now);
  r.input += reader.Release();
  r.modes = reader.Modes();
  return r;
}

}  // namespace

// The input: the lengths of the pieces up to a 0 byte, then the stream.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  size_t i = 0;
  std::vector<size_t> pieces;
  while (i < size && data[i] != 0 && pieces.size() < 64) pieces.push_back(data[i++] % 16 + 1);
  if (i < size) ++i;
  const std::string_view stream(reinterpret_cast<const char*>(data + i), size - i);
  const Result whole = Read(stream, {});
  const Result split = Read(stream, pieces.empty() ? std::vector<size_t>{1} : pieces);
  const char* broken = nullptr;
  if (whole.awaiting && split.input != whole.input)
    broken = "the input passed on differs when split";
  if (whole.awaiting && (split.modes.modes != whole.modes.modes ||
                         split.modes.cursorShape != whole.modes.cursorShape))
    broken = "what is noted differs when split";
  if (stream.find('\x1b') == std::string_view::npos && whole.input != stream)
    broken = "bytes without Esc changed";
  if (whole.input.size() > stream.size()) broken = "bytes added";
  if (broken != nullptr) {
    std::fprintf(stderr, "reply reader rule broken: %s\n", broken);
    std::abort();
  }
  return 0;
}
