// Scratch directories and screen libraries made from source text, for the library's tests.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "../support/run_body.h"
#include "library/library_source.h"
#include "library/screen_library.h"
#include "platform/platform.h"
#include "runtime/debug_trace.h"
#include "runtime/errors.h"

namespace library_test {

// A directory of its own for one test, removed afterwards.
class ScratchDir {
 public:
  ScratchDir() {
    std::random_device random;
    path_ = std::filesystem::temp_directory_path() /
            ("mvx-test-" + std::to_string(random()) + "-" + std::to_string(random()));
    std::filesystem::create_directories(path_);
  }
  ~ScratchDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
  }
  ScratchDir(const ScratchDir&) = delete;
  ScratchDir& operator=(const ScratchDir&) = delete;

  std::string str() const { return path_.string(); }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  std::filesystem::path path_;
};

inline void WriteBytes(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

inline std::string ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline std::string Bytes(const std::vector<uint8_t>& bytes) {
  return {bytes.begin(), bytes.end()};
}

// Compiles source and writes root.MVI and root.MVT into dir; the source must compile.
inline LibraryFiles MakeLibrary(const std::string& dir, const std::string& root,
                                const std::string& source) {
  LibraryFiles files;
  std::vector<SourceProblem> problems;
  bool ok = CompileLibrarySource(source, files, problems);
  EXPECT_TRUE(ok) << (problems.empty() ? "" : problems[0].message);
  WriteBytes(dir + "/" + root + ".MVI", Bytes(files.index));
  WriteBytes(dir + "/" + root + ".MVT", Bytes(files.text));
  return files;
}

// A screen whose body lines are "Line 1" ... "Line n".
inline std::string NumberedScreen(const std::string& code, int lines) {
  std::string source = "@screen " + code + "\n@title Title of " + code + "\n";
  for (int i = 1; i <= lines; ++i) source += "Line " + std::to_string(i) + "\n";
  return source;
}

// Runs body as a program in dir (its current directory) with the key script, every subsystem
// the library uses in its start state first.
inline headless::RunResult RunInDir(const std::string& dir, const std::string& script,
                                    std::function<void()> body, int startMode = 3, int rows = 25) {
  headless::Options options = frame_test::WithScript(script);
  options.currentDir = dir;
  options.startMode = startMode;
  options.rows = rows;
  return frame_test::RunStarted(
      [body = std::move(body)] {
        ResetErrors();
        ResetDebugTrace();
        ResetScreenLibrary();
        // The screen is read back as the body left it: the exit step would clear the rest of
        // the cursor's row.
        pc::OnExit(nullptr);
        body();
      },
      options);
}

// The characters of a row from column from to column to, as code page 437 bytes.
inline std::string Cells(int row, int from, int to) {
  std::string text;
  for (int col = from; col <= to; ++col) text += static_cast<char>(headless::CharAt(col, row));
  return text;
}

// The row as text without its trailing blanks (UTF-8).
inline std::string Row(int row) {
  std::string text = headless::RowText(row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}

// True when the row shows text somewhere.
inline bool RowHas(int row, const std::string& text) {
  return headless::RowText(row).find(text) != std::string::npos;
}

}  // namespace library_test
