// Fuzz target: arbitrary index and text files opened as a screen library, each screen of the
// index looked up and shown on the headless back-end.
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../tests/unit/support/run_body.h"
#include "library/library_format.h"
#include "library/screen_library.h"
#include "platform/headless/headless.h"
#include "runtime/debug_trace.h"
#include "runtime/errors.h"

namespace {

std::string Dir() {
  static const std::string dir = [] {
    auto path = std::filesystem::temp_directory_path() / ("mvx-fuzz-" + std::to_string(getpid()));
    std::filesystem::create_directories(path);
    return path.string();
  }();
  return dir;
}

void Write(const std::string& name, const uint8_t* data, size_t size) {
  std::ofstream(Dir() + "/" + name, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

bool textReleased = true;
const uint8_t* indexBytes = nullptr;
size_t indexSize = 0;

void ShowEveryScreen() {
  frame_test::StartLikeAProgram();
  ResetErrors();
  ResetDebugTrace();
  ResetScreenLibrary();
  if (!OpenLibrary("", "FUZZ")) return;
  // The codes as stored, including ones no lookup can match.
  std::vector<std::string> codes;
  for (size_t i = 0; i < std::min<size_t>(indexSize, 4 * kIndexRecordSize) / kIndexRecordSize;
       ++i) {
    codes.push_back(DecodeIndexRecord(indexBytes + i * kIndexRecordSize).Code.str());
  }
  for (const std::string& code : codes) {
    ShowScreen(code);
    textReleased = textReleased && ScreenLibrary.Text.empty();
  }
  CloseLibrary();
}

}  // namespace

// The first two bytes give the length of the index file; the rest is the text file.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size < 2) return 0;
  indexSize = std::min<size_t>(data[0] | data[1] << 8, size - 2);
  indexBytes = data + 2;
  Write("FUZZ.MVI", data + 2, indexSize);
  Write("FUZZ.MVT", data + 2 + indexSize, size - 2 - indexSize);

  std::string script;
  for (int i = 0; i < 12; ++i) script += "{Wait 50}x";
  headless::Options options;
  options.currentDir = Dir();
  options.env = {{"VXDB", "Y"}};
  options.script = headless::Script(script);
  textReleased = true;
  headless::Run(ShowEveryScreen, options);
  if (!textReleased) {
    std::fprintf(stderr, "a screen's text was not released after it was shown\n");
    std::abort();
  }
  return 0;
}
