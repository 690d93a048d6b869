// Whole runs of KIVTUNER for the tests of its settings screens: a scratch directory that is
// the run's current and program directory, the help library beside the program, KIV.CFG
// written before and read after a run, and the screen as it stood when the script ran out.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "../unit/library/library_fixture.h"
#include "config/viewer_config.h"
#include "kivtuner/kivtuner.h"
#include "platform/backend.h"
#include "platform/headless/headless.h"

namespace kivscreens_test {

using library_test::ReadBytes;
using library_test::ScratchDir;
using library_test::WriteBytes;

// The main-menu picks of the screens under test.
constexpr int kRulerPick = 9;
constexpr int kBottomLinePick = 10;
constexpr int kPrinterSetupsPick = 12;
constexpr int kEscapeFilterPick = 13;

// A help library for when the build has not compiled KIVTUNER's own: the screens the tests
// reach by name.
inline const char* kFallbackHelp =
    "@screen KIVTUNER\n@title KivTuner help\nHow to use KivTuner\n"
    "@screen ASCII\n@title ASCII chart\nThe 256 characters\n";

// Puts the help library and the printer definition file beside the program in dir.
inline void InstallProgramFiles(const ScratchDir& dir) {
  namespace fs = std::filesystem;
  const fs::path built = std::string(TEST_BINARY_DIR) + "/bin/KIVTUNER";
  if (fs::exists(built.string() + ".MVI") && fs::exists(built.string() + ".MVT")) {
    for (const char* ext : {".MVI", ".MVT"})
      fs::copy_file(built.string() + ext, dir / (std::string("KIVTUNER") + ext),
                    fs::copy_options::overwrite_existing);
  } else {
    library_test::MakeLibrary(dir.str(), "KIVTUNER", kFallbackHelp);
  }
  fs::copy_file(std::string(TEST_SOURCE_DIR) + "/examples/EPSON.PRT", dir / "EPSON.PRT",
                fs::copy_options::overwrite_existing);
}

// The screen as it stood when the script ran out, before the end of the program tidied it.
struct KeptScreen {
  std::vector<std::string> rows;  // UTF-8, 80 columns each; rows[0] is row 1
  std::vector<uint8_t> chars;     // code page 437, row by row
  std::vector<uint8_t> attrs;
  int cursorCol = 0;
  int cursorRow = 0;

  std::string Row(int row) const { return rows.at(row - 1); }
  uint8_t CharAt(int col, int row) const { return chars.at((row - 1) * 80 + col - 1); }
  int FgAt(int col, int row) const { return attrs.at((row - 1) * 80 + col - 1) & 15; }
  int BgAt(int col, int row) const { return attrs.at((row - 1) * 80 + col - 1) >> 4; }
  // Code page 437 bytes from column from to column to of a row.
  std::string Cells(int row, int from, int to) const {
    std::string text;
    for (int col = from; col <= to; ++col) text += static_cast<char>(CharAt(col, row));
    return text;
  }
  std::string Text() const {
    std::string text;
    for (size_t i = 0; i < rows.size(); ++i)
      text += (i < 9 ? " " : "") + std::to_string(i + 1) + "|" + rows[i] + "|\n";
    return text;
  }
};

inline KeptScreen& Kept() {
  static KeptScreen screen;
  return screen;
}

inline void KeepScreen() {
  KeptScreen& s = Kept();
  s = KeptScreen{};
  for (int row = 1; row <= headless::Rows(); ++row) {
    s.rows.push_back(headless::RowText(row));
    for (int col = 1; col <= 80; ++col) {
      s.chars.push_back(headless::CharAt(col, row));
      s.attrs.push_back(headless::AttrAt(col, row));
    }
  }
  s.cursorCol = headless::CursorCol();
  s.cursorRow = headless::CursorRow();
}

// A scratch directory that is also the program's directory, with its files beside it.
class ProgramDir : public ScratchDir {
 public:
  ProgramDir() { InstallProgramFiles(*this); }
};

// KIVTUNER, keeping the screen when the run ends before the program does (the end of the
// script); the end itself goes on as it would.
inline void RunKivtunerKeepingTheScreen() {
  try {
    RunKivtuner();
  } catch (const pc::ProgramEnd&) {
    KeepScreen();
    throw;
  }
}

// One run in dir with the key script; the kept screen is cleared first.
inline headless::RunResult RunKiv(const ScratchDir& dir, const std::string& script) {
  Kept() = KeptScreen{};
  headless::Options options;
  options.script = headless::Script(script);
  options.currentDir = dir.str();
  options.programPath = dir / "kivtuner";
  return headless::Run(RunKivtunerKeepingTheScreen, options);
}

inline ViewerConfigRecord ReadConfig(const ScratchDir& dir) {
  const std::string bytes = ReadBytes(dir / "KIV.CFG");
  ViewerConfigRecord record;
  EXPECT_EQ(bytes.size(), kViewerConfigSize);
  std::memcpy(ConfigBytes(record), bytes.data(), std::min(bytes.size(), kViewerConfigSize));
  return record;
}

inline void WriteConfig(const ScratchDir& dir, const ViewerConfigRecord& record) {
  WriteBytes(dir / "KIV.CFG",
             std::string(reinterpret_cast<const char*>(ConfigBytes(record)), kViewerConfigSize));
}

// The configuration a first run writes: the defaults, completed as loading completes them.
inline ViewerConfigRecord NewConfig(const ScratchDir& dir) {
  std::filesystem::remove(dir / "KIV.CFG");
  headless::RunResult result = RunKiv(dir, "{Esc}");
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_FALSE(result.scriptUsedUp);
  return ReadConfig(dir);
}

// Writes record with the main menu set to open on pick, so that Enter opens that screen.
inline void StartOn(const ScratchDir& dir, ViewerConfigRecord record, int pick) {
  record.LastMainPick = static_cast<uint8_t>(pick);
  WriteConfig(dir, record);
}

// The offsets where two records differ, for failure messages.
inline std::string Differences(const ViewerConfigRecord& a, const ViewerConfigRecord& b) {
  std::string text;
  for (size_t i = 0; i < kViewerConfigSize; ++i) {
    if (ConfigBytes(a)[i] != ConfigBytes(b)[i]) {
      text += " " + std::to_string(i) + ":" + std::to_string(ConfigBytes(a)[i]) + "/" +
              std::to_string(ConfigBytes(b)[i]);
    }
  }
  return text.empty() ? "none" : text;
}

inline bool SameBytes(const ViewerConfigRecord& a, const ViewerConfigRecord& b) {
  return std::memcmp(ConfigBytes(a), ConfigBytes(b), kViewerConfigSize) == 0;
}

// KIV.CFG in dir holds expected byte for byte; else the offsets where it differs.
inline ::testing::AssertionResult SavedAs(const ScratchDir& dir,
                                          const ViewerConfigRecord& expected) {
  const ViewerConfigRecord saved = ReadConfig(dir);
  if (SameBytes(saved, expected)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << Differences(saved, expected);
}

// F1 in each field of the screen of pick shows a help screen of the library in place of the
// form: the field's help code names a screen there.
inline void ExpectHelpOnEveryField(const ScratchDir& dir, int pick, int fields,
                                   const std::string& title) {
  ViewerConfigRecord record = ReadConfig(dir);
  for (int field = 1; field <= fields; ++field) {
    StartOn(dir, record, pick);
    std::string script = "{Enter}";
    for (int i = 1; i < field; ++i) script += "{Tab}";
    RunKiv(dir, script);
    EXPECT_NE(Kept().Row(1).find(title), std::string::npos) << field << Kept().Text();
    RunKiv(dir, script + "{F1}");
    EXPECT_EQ(Kept().Row(1).find(title), std::string::npos) << field << Kept().Text();
  }
}

// In the screen that Enter opens from the main menu, Alt-A in the second field shows the ASCII
// chart in place of the form (titled title); a key brings the form back with the field at col,
// row current again.
inline void ExpectAsciiChartAndBack(const ScratchDir& dir, const std::string& title, int col,
                                    int row) {
  RunKiv(dir, "{Enter}{Tab}{Alt-A}");
  EXPECT_EQ(Kept().Row(1).find(title), std::string::npos) << Kept().Text();
  EXPECT_NE(Kept().Text().find("ASCII"), std::string::npos) << Kept().Text();
  RunKiv(dir, "{Enter}{Tab}{Alt-A} ");
  EXPECT_NE(Kept().Row(1).find(title), std::string::npos) << Kept().Text();
  EXPECT_EQ(Kept().BgAt(col, row), 1) << "the same field is current again";
}

// A text of n copies of ch.
inline std::string Copies(int n, char ch) {
  return std::string(static_cast<size_t>(n), ch);
}

// n copies of a UTF-8 piece, for rows of box lines.
inline std::string Line(int n, const char* piece) {
  std::string line;
  for (int i = 0; i < n; ++i) line += piece;
  return line;
}

// A row without its trailing blanks.
inline std::string Trimmed(std::string row) {
  while (!row.empty() && row.back() == ' ') row.pop_back();
  return row;
}

}  // namespace kivscreens_test
