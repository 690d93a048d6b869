// KIVTUNER as a whole program on the headless back-end: a scratch tree with the program's
// directory (its help library) and a current directory, runs with key scripts, the KIV.CFG
// bytes that result, and a record built from the layout of KIV.CFG.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "../unit/support/refusing_places.h"
#include "kivtuner/kivtuner.h"
#include "library/library_source.h"
#include "platform/backend.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace kiv_test {

namespace fs = std::filesystem;

inline std::string ReadFile(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void WriteFile(const fs::path& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The names of a directory's entries, one a line in byte order, to show that a run left
// nothing behind.
inline std::string Entries(const fs::path& dir) {
  std::vector<std::string> names;
  for (const auto& entry : fs::directory_iterator(dir)) {
    names.push_back(entry.path().filename().string());
  }
  std::sort(names.begin(), names.end());
  std::string all;
  for (const std::string& name : names) all += name + "\n";
  return all;
}

// The help library compiled from its source, once per test program.
inline const LibraryFiles& HelpLibrary() {
  static const LibraryFiles files = [] {
    LibraryFiles compiled;
    std::vector<SourceProblem> problems;
    const bool ok =
        CompileLibrarySource(ReadFile(TEST_SOURCE_DIR "/help/KIVTUNER.txt"), compiled, problems);
    EXPECT_TRUE(ok) << (problems.empty() ? "" : problems[0].message);
    return compiled;
  }();
  return files;
}

inline void InstallHelpLibrary(const fs::path& dir) {
  const LibraryFiles& files = HelpLibrary();
  WriteFile(dir / "KIVTUNER.MVI", std::string(files.index.begin(), files.index.end()));
  WriteFile(dir / "KIVTUNER.MVT", std::string(files.text.begin(), files.text.end()));
}

// One run: keys in, parameters, environment and the display.
struct Kiv {
  std::string script;
  std::vector<std::string> params = {};
  std::vector<std::pair<std::string, std::string>> env = {};
  int startMode = 3;
  int rows = 25;
  bool terminal = true;
  std::string dir{};  // the current directory; empty: work()
};

// KIVTUNER, except that a run whose script is used up leaves the screen as the program drew
// it while it waited: the exit step would clear the rest of the cursor's row.
inline void RunKeepingScreen() {
  try {
    RunKivtuner();
  } catch (const pc::ProgramEnd& end) {
    if (end.code == -1) pc::OnExit(nullptr);
    throw;
  }
}

// ---- Keys ----

// The main menu's picks in their order on the screen (the others are separator lines).
inline const std::vector<int>& MainPicks() {
  static const std::vector<int> picks = {1, 2, 4, 5, 6, 8, 9, 10, 12, 13, 15};
  return picks;
}
inline const std::vector<int>& ColorPicks() {
  static const std::vector<int> picks = {1, 3, 4, 5, 10};
  return picks;
}

inline std::string MoveTo(const std::vector<int>& picks, int pick) {
  std::string keys = "{Home}";
  for (int p : picks) {
    if (p == pick) return keys;
    keys += "{Down}";
  }
  ADD_FAILURE() << "no pick " << pick;
  return keys;
}

// Keys that choose a pick of the main menu, whichever pick is highlighted.
inline std::string Open(int pick) {
  return MoveTo(MainPicks(), pick) + "{Enter}";
}
inline std::string OpenColor(int pick) {
  return Open(8) + MoveTo(ColorPicks(), pick) + "{Enter}";
}
inline std::string Repeat(const std::string& key, int n) {
  std::string keys;
  for (int i = 0; i < n; ++i) keys += key;
  return keys;
}
// Moves from the first field of a form to field n.
inline std::string ToField(int n) {
  return Repeat("{Down}", n - 1);
}

// ---- The record ----

// KIV.CFG of a new configuration, built byte by byte from the layout of the file, so that a
// fault in the record's definition or its defaults shows as a difference.
inline std::string LayoutDefaults(uint8_t lastMainPick = 1) {
  std::string r(1693, '\0');
  auto text = [&](int offset, const std::string& value) {
    r[offset] = static_cast<char>(value.size());
    r.replace(offset + 1, value.size(), value);
  };
  auto byte = [&](int offset, int value) { r[offset] = static_cast<char>(value); };
  text(0, "1");
  byte(2, 1);
  text(3, "A");
  byte(5, 1);
  text(6, "P");
  byte(8, 1);
  text(9, "A");
  byte(11, 1);
  text(12, "SAVE.TXT");
  byte(63, 1);

  std::string tmpl = std::string(" \x18\x19 \x1b\x1a") + "  PgUp PgDn  Home End" +
                     std::string(29, ' ') + "Esc = Quit   F10 = Menu ";
  EXPECT_EQ(tmpl.size(), 80u);
  std::string top = tmpl, end = tmpl, all = tmpl;
  top.replace(0, 12, std::string("  \x19 \x1b\x1a") + std::string(6, ' '));
  end.replace(0, 27, std::string(" \x18  \x1b\x1a  PgUp") + std::string(7, ' ') + "Home    ");
  all.replace(0, 27, " (Entire file displayed)   ");
  text(64, top);
  text(145, tmpl);
  text(226, end);
  text(1234, all);
  for (int k = 0; k < 3; ++k) {
    const int setup = 314 + 166 * k;
    text(setup, std::string(1, static_cast<char>('1' + k)));
    text(setup + 43, "Align printer to top of page");
    text(setup + 84, "and make sure it is online");
  }
  byte(812, lastMainPick);

  std::string ruler;
  for (int p = 1; p <= 255; ++p) ruler += static_cast<char>(p % 10 == 5 ? 254 : 249);
  for (int p = 10; p <= 250; p += 10) {
    if (p < 100) {
      ruler[p - 1] = static_cast<char>('0' + p / 10);
    } else {
      const std::string digits = std::to_string(p);
      ruler.replace(p - 3, 3, digits);
    }
  }
  text(837, ruler);

  text(1095, "Epson FX (Default)");
  text(1116, std::string(1, '\0'));
  text(1157, " END OF FILE ");
  // mono fg, mono bg, colour fg, colour bg of the 21 colour settings.
  const int colours[21][4] = {
      {0, 7, 12, 1}, {7, 0, 6, 1},   {7, 0, 0, 7},   {0, 7, 14, 4}, {0, 7, 10, 1}, {0, 7, 14, 1},
      {15, 0, 1, 3}, {7, 0, 0, 3},   {15, 0, 14, 3}, {7, 0, 10, 3}, {0, 7, 15, 4}, {15, 7, 14, 4},
      {0, 7, 15, 2}, {15, 7, 1, 2},  {15, 7, 14, 2}, {0, 7, 0, 7},  {0, 7, 15, 1}, {15, 0, 13, 0},
      {0, 7, 0, 0},  {15, 0, 15, 0}, {0, 0, 0, 9}};
  for (int i = 0; i < 21; ++i)
    for (int b = 0; b < 4; ++b) byte(1335 + 4 * i + b, colours[i][b]);
  byte(1419, 27);
  for (int c = 0; c < 256; ++c) byte(1420 + c, 1);
  for (char c : std::string("!-/3ACIJNQRSUWfjmx")) byte(1420 + static_cast<uint8_t>(c), 2);
  for (char c : std::string("?KLYZ^e~")) byte(1420 + static_cast<uint8_t>(c), 3);
  byte(1420 + '*', 4);
  for (char c : std::string("BDa")) byte(1420 + static_cast<uint8_t>(c), 0);
  return r;
}

// A text field of a record: its length byte and characters.
inline std::string TextAt(const std::string& record, int offset) {
  const uint8_t length = static_cast<uint8_t>(record.at(offset));
  return record.substr(offset + 1, length);
}
// The bytes of a text field holding value (its length byte, then its characters).
inline std::string TextBytes(const std::string& value) {
  return static_cast<char>(value.size()) + value;
}

// ---- The scratch tree ----

// bin/ holds the program file and its help library, work/ is the current directory.
class KivtunerTest : public ::testing::Test, protected test_places::RefusingPlaces {
 protected:
  void SetUp() override {
    std::string templ = (fs::temp_directory_path() / "kivXXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    root_ = templ;
    fs::create_directory(bin());
    fs::create_directory(work());
    InstallHelpLibrary(bin());
  }
  void TearDown() override {
    user_.reset();
    RestorePlaces();
    std::error_code ignored;
    fs::remove_all(root_, ignored);
  }

  fs::path bin() const { return root_ / "bin"; }
  fs::path work() const { return root_ / "work"; }
  fs::path root() const { return root_; }
  static std::string DosOf(const fs::path& path) { return pc::DosPathOf(path.string()); }

  headless::RunResult Run(const Kiv& kiv) {
    headless::Options options;
    options.params = kiv.params;
    options.env = kiv.env;
    options.script = headless::Script(kiv.script);
    options.currentDir = kiv.dir.empty() ? work().string() : kiv.dir;
    options.programPath = (bin() / "kivtuner").string();
    options.startMode = kiv.startMode;
    options.rows = kiv.rows;
    options.terminal = kiv.terminal;
    return headless::Run(RunKeepingScreen, options);
  }
  // A run whose script must carry it to its end.
  headless::RunResult RunToEnd(const Kiv& kiv) {
    headless::RunResult result = Run(kiv);
    EXPECT_FALSE(result.scriptUsedUp) << "waited in " << result.waitedIn << "\n"
                                      << headless::Dump();
    return result;
  }

  std::string BinCfg() const { return ReadFile(bin() / "KIV.CFG"); }
  std::string WorkCfg() const { return ReadFile(work() / "KIV.CFG"); }

  // Makes dir refuse new files; false when nothing here can make it. The superuser passes
  // every permission bit, so the rest of the test then runs as an ordinary user.
  bool RefuseNewFiles(const fs::path& dir) {
    test_places::RefusingPlaces::RefuseNewFiles(dir);
    if (!test_places::CanCreateIn(dir)) return true;
    user_.emplace(root_);
    return user_->Active() && !test_places::CanCreateIn(dir);
  }

 private:
  fs::path root_;
  std::optional<test_places::OrdinaryUser> user_;
};

// ---- Reading the screen ----

inline std::string Row(int row) {
  std::string text = headless::RowText(row);
  while (!text.empty() && text.back() == ' ') text.pop_back();
  return text;
}
// The whole screen as its rows without trailing blanks, each ended by "\n".
inline std::string ScreenText() {
  std::string text;
  for (int row = 1; row <= headless::Rows(); ++row) text += Row(row) + "\n";
  return text;
}
inline bool Shows(const std::string& text) {
  return ScreenText().find(text) != std::string::npos;
}
// The row (from 1) that shows text, 0 when none does.
inline int RowOf(const std::string& text) {
  for (int row = 1; row <= headless::Rows(); ++row)
    if (headless::RowText(row).find(text) != std::string::npos) return row;
  return 0;
}
// The column (from 1) where text starts on row, 0 when it is not there. Columns count cells,
// not UTF-8 bytes.
inline int ColumnOf(int row, const std::string& text) {
  const std::string line = headless::RowText(row);
  const size_t at = line.find(text);
  if (at == std::string::npos) return 0;
  int col = 1;
  for (size_t i = 0; i < at; ++i)
    if ((static_cast<uint8_t>(line[i]) & 0xC0) != 0x80) ++col;
  return col;
}
// An expected screen (as ScreenText gives it) written as a raw string that starts on the line
// after its opening.
inline std::string Expected(const char* text) {
  return text[0] == '\n' ? text + 1 : text;
}

// The code page 437 bytes of a row from column from to column to.
inline std::string Cells(int row, int from, int to) {
  std::string text;
  for (int col = from; col <= to; ++col) text += static_cast<char>(headless::CharAt(col, row));
  return text;
}

}  // namespace kiv_test
