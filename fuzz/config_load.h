// Any bytes as KIV.CFG and any command line (/O codes, /C name) through LoadConfig, as
// KIVTUNER starts: nothing may crash, loading leaves the file as it was, and the record it
// completes saves as a whole record and loads back the same. A wrong /O code or value ends the
// run through the program's end, which is allowed. Shared by the fuzz target and the unit
// test of a fixed set.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "../tests/unit/support/run_body.h"
#include "config/config_file.h"
#include "config/viewer_config.h"
#include "dialogs/message_box.h"
#include "dialogs/prompts.h"
#include "forms/form.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "runtime/debug_trace.h"
#include "runtime/errors.h"

namespace config_load {

namespace fs = std::filesystem;

// In capitals, as DOS names it: a name found as it is needs no search of a large /tmp.
inline fs::path Scratch() {
  static const fs::path dir = fs::temp_directory_path() / ("KIVCFG" + std::to_string(getpid()));
  return dir;
}

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

struct World {
  std::string file;  // KIV.CFG as written before the run
  std::string broken;
};
inline World& TheWorld() {
  static World world;
  return world;
}

inline void Program() {
  ResetBoxes();
  ResetPrompts();
  ResetErrors();
  ResetDebugTrace();
  ResetForms();
  ResetConfig();
  frame_test::StartLikeAProgram();
  World& w = TheWorld();
  LoadConfig(true);
  if (ReadFile(Scratch() / "CWD" / "KIV.CFG") != w.file) {
    w.broken = "loading changed KIV.CFG";
    return;
  }
  const ViewerConfigRecord loaded = ViewerConfig;
  SaveConfig();
  if (PendingExitCode != 0) return;  // the /C name may be a directory, or "." itself
  // The save goes where the load looked, which may be the home directory.
  int handle = -1;
  uint32_t saved = 0;
  if (pc::DosOpen(ConfigPath(), pc::OpenMode::Read, handle) == pc::kDosOk) {
    // A size that cannot be read stays 0, which the check below reports.
    (void)pc::DosFileSize(handle, saved);
    (void)pc::DosClose(handle);
  }
  if (saved != kViewerConfigSize) {
    w.broken = "the saved record is " + std::to_string(saved) + " bytes";
    return;
  }
  ResetConfig();
  LoadConfig(false);
  for (size_t i = 0; i < kViewerConfigSize; ++i) {
    if (ConfigBytes(ViewerConfig)[i] != ConfigBytes(loaded)[i]) {
      w.broken = "the saved record loads back different at byte " + std::to_string(i);
      return;
    }
  }
}

// The command line is kept inside the scratch directory: no path separator, drive or quote
// reaches a /C name, so a name is one file there (a device elsewhere would wait for ever). A
// "/" starts an option only at the start or after a blank.
inline std::string Confined(std::string line) {
  for (size_t i = 0; i < line.size(); ++i) {
    char& c = line[i];
    if (c == '\\' || c == ':' || c == '"' || c == '\0') c = '_';
    if (c == '/' && i > 0 && line[i - 1] != ' ') c = '_';
  }
  return line;
}

// Runs one input: a byte with the length of the command line, the command line, then the
// bytes of KIV.CFG. Returns "" when every rule held, else what broke.
inline std::string RunInput(const uint8_t* data, size_t size) {
  World& w = TheWorld();
  w = World();
  if (size == 0) return "";
  const size_t lineSize = std::min<size_t>(data[0], size - 1);
  const std::string line = Confined(std::string(reinterpret_cast<const char*>(data + 1), lineSize));
  w.file.assign(reinterpret_cast<const char*>(data + 1 + lineSize), size - 1 - lineSize);

  std::error_code ignored;
  fs::remove_all(Scratch(), ignored);
  fs::create_directories(Scratch() / "CWD");
  fs::create_directories(Scratch() / "HOME");
  std::ofstream(Scratch() / "CWD" / "KIV.CFG", std::ios::binary) << w.file;

  headless::Options options;
  options.currentDir = (Scratch() / "CWD").string();
  options.programPath = (Scratch() / "HOME" / "KIVTUNER").string();
  if (!line.empty()) options.params = {line};
  // Keys a second apart close the warnings one by one.
  for (uint32_t k = 1; k <= 20; ++k) {
    headless::ScriptStep step;
    step.key = ' ';
    step.at = k * 1000;
    options.script.push_back(step);
  }
  headless::Run(Program, options);
  return w.broken;
}

}  // namespace config_load
