// PEEKMVX as a whole program on the headless back-end: its help block, showing and saving a
// screen, and how each failure ends it.
#include "peekmvx/peekmvx.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "../unit/library/library_fixture.h"
#include "platform/headless/headless.h"

namespace {

using library_test::ReadBytes;
using library_test::ScratchDir;

// A run of PEEKMVX in dir/work, the program file in dir/bin.
struct Peek {
  // The library root comes first and the screen code second. A third parameter changes nothing, as
  // the run with "ignored" shows.
  std::vector<std::string> params;
  std::string script;
  std::vector<std::pair<std::string, std::string>> env;
  int startMode = 3;
};

// The run leaves its screen in the headless back-end, where Row, RowText, FgAt and Dump read it
// afterwards. Check one run before starting the next in the same test.
headless::RunResult RunPeek(const ScratchDir& dir, const Peek& peek) {
  // A test may have filled work already: create_directories accepts a directory that exists and
  // leaves its files alone.
  std::filesystem::create_directories(dir / "work");
  std::filesystem::create_directories(dir / "bin");
  headless::Options options;
  options.params = peek.params;
  options.script = headless::Script(peek.script);
  options.env = peek.env;
  options.currentDir = dir / "work";
  options.programPath = dir / "bin/peekmvx";
  options.startMode = peek.startMode;
  return headless::Run(RunPeekmvx, options);
}

// Call this before RunPeek, so that the library is in the current directory when the program looks
// for DEMO.
void MakeDemo(const ScratchDir& dir) {
  std::filesystem::create_directories(dir / "work");
  library_test::MakeLibrary(dir / "work", "DEMO", ReadBytes(TEST_SOURCE_DIR "/examples/DEMO.txt"));
}

std::string Screen() {
  return headless::Dump();
}

TEST(Peekmvx, HelpBlockForTooFewParametersOrAHelpRequest) {
  ScratchDir dir;
  // The first two calls have too few parameters. The other three have two, so only the help
  // request in first place can bring up the block.
  const std::vector<std::vector<std::string>> calls = {
      {}, {"DEMO"}, {"/?", "MAIN"}, {"help", "MAIN"}, {"-", "x"}};
  for (const auto& params : calls) {
    auto result = RunPeek(dir, {params, "", {}});
    EXPECT_EQ(result.exitCode, 255);
    // scriptUsedUp is true when a run stops to wait for a key that its script lacks. With an empty
    // script, false therefore means that the block asked for no key.
    EXPECT_FALSE(result.scriptUsedUp);
    EXPECT_EQ(library_test::Row(1), "Program:   PEEKMVX") << Screen();
    EXPECT_EQ(library_test::Row(2), "Purpose:   Displays Morvane (MVI/MVT) files");
    // Only the label is compared: "Author:" and four blanks make 11 characters, so the values
    // start in column 12, where most colours below are probed.
    EXPECT_EQ(library_test::Row(3).substr(0, 11), "Author:    ");
    EXPECT_EQ(library_test::Row(4), "");
    EXPECT_EQ(library_test::Row(5), "Format:    PEEKMVX mvx-root code");
    EXPECT_EQ(library_test::Row(6), "Parms:     code is the screen code");
    EXPECT_EQ(library_test::Row(7), "");
    EXPECT_EQ(library_test::Row(8), "Returns:   255 on error (or this screen), 0 otherwise");
  }
  struct Colour {
    int col, row, fg;
  } colours[] = {{1, 1, 15},  {12, 1, 15}, {12, 2, 10}, {12, 3, 12},
                 {12, 5, 10}, {12, 6, 3},  {1, 8, 15},  {12, 8, 12}};
  // This comes after the loop, so it sees the screen of the last call, "-" with "x".
  for (const Colour& c : colours) EXPECT_EQ(headless::FgAt(c.col, c.row), c.fg) << c.row;
}

TEST(Peekmvx, ShowsTheScreenAndEndsWith0) {
  ScratchDir dir;
  MakeDemo(dir);
  // The code in small letters finds the screen stored in capitals; W saves it first.
  auto result = RunPeek(dir, {{"demo", "main", "ignored"}, "W{Enter}{Esc}", {}});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_FALSE(result.scriptUsedUp);
  // The keys type no file name, yet the screen lands in SCREEN.TXT in the current directory.
  std::string saved = ReadBytes(dir / "work/SCREEN.TXT");
  // The title has 20 characters and so has its underline; with their two line ends and the empty
  // line that makes 43.
  EXPECT_EQ(saved.substr(0, 43), "Morvane Demo Library\n--------------------\n\n");
  EXPECT_NE(saved.find("Welcome to the Morvane demo library\n"), std::string::npos);
  // The screen is cleared in the start-up colours.
  EXPECT_EQ(headless::RowText(1).find_first_not_of(' '), std::string::npos);
  EXPECT_EQ(headless::FgAt(1, 1), 7);
  EXPECT_EQ(headless::BgAt(1, 1), 0);
}

TEST(Peekmvx, AMissingCodeIsReportedAsTypedAndEndsWith255) {
  ScratchDir dir;
  MakeDemo(dir);
  // PEEKMVX shows its trace entries unless VXDB is "Y": one key acknowledges it.
  auto result = RunPeek(dir, {{"DEMO", "nope"}, "x", {}});
  EXPECT_EQ(result.exitCode, 255);
  EXPECT_FALSE(result.scriptUsedUp);
  EXPECT_NE(headless::RowText(1).find(" nope not found "), std::string::npos) << Screen();
  // find counts from 0 and the screen columns from 1, hence the 1 added.
  int col = static_cast<int>(headless::RowText(1).find("nope")) + 1;
  EXPECT_EQ(headless::FgAt(col, 1), 14);
  EXPECT_EQ(headless::BgAt(col, 1), 4);
  // The script has no {Wait}, so the delay does not come from there.
  EXPECT_GE(headless::Now(), 3000u);
  // The trace goes beside the program, not into the current directory. It is read before the
  // second run, which uses the same directories.
  EXPECT_EQ(ReadBytes(dir / "bin/DEBUG.TXT"), "CRASH░░░░255/nope not found/░\n");

  result = RunPeek(dir, {{"DEMO", "nope"}, "", {{"VXDB", "Y"}}});
  EXPECT_EQ(result.exitCode, 255);
  EXPECT_FALSE(result.scriptUsedUp) << "with VXDB=Y the entry is not shown";
}

TEST(Peekmvx, AScreenOfATitleAloneCountsAsNotFound) {
  ScratchDir dir;
  std::filesystem::create_directories(dir / "work");
  library_test::MakeLibrary(dir / "work", "LIB", "@screen ONE\n@title Title\nline\n");
  // Patch the entry to a title alone.
  std::string index = ReadBytes(dir / "work/LIB.MVI");
  // Only the index changes, and its length stays the same; the text file still holds the line.
  index[13] = 1;
  library_test::WriteBytes(dir / "work/LIB.MVI", index);
  auto result = RunPeek(dir, {{"LIB", "ONE"}, "x", {{"VXDB", "Y"}}});
  EXPECT_EQ(result.exitCode, 255);
  EXPECT_NE(headless::RowText(1).find("ONE not found"), std::string::npos) << Screen();
}

TEST(Peekmvx, MissingOrDamagedLibraries) {
  ScratchDir dir;
  std::filesystem::create_directories(dir / "work");
  // Both files exist but hold nothing, which must give another message than the missing NOLIB.
  library_test::WriteBytes(dir / "work/EMPTY.MVI", "");
  library_test::WriteBytes(dir / "work/EMPTY.MVT", "");
  library_test::MakeLibrary(dir / "work", "PART", "@screen A\n@title\nline\n");
  // Three stray bytes after what MakeLibrary wrote make the run end with 100 instead of 255.
  library_test::WriteBytes(dir / "work/PART.MVI", ReadBytes(dir / "work/PART.MVI") + "xyz");
  struct Case {
    std::string root;
    int exitCode;
    std::string shown;
  } cases[] = {
      {"NOLIB", 255, "Can not open NOLIB.MVI"},
      {"EMPTY", 255, "Program error: FMVX-SNO"},
      {"PART", 100, "Runtime error 100"},
  };
  for (const Case& c : cases) {
    auto result = RunPeek(dir, {{c.root, "A"}, "{Wait 50}x", {{"VXDB", "Y"}}});
    EXPECT_EQ(result.exitCode, c.exitCode) << c.root;
    EXPECT_FALSE(result.scriptUsedUp) << c.root;
    // The message may be on the screen or in the text left at the end, so both are searched as
    // one.
    EXPECT_NE((Screen() + result.finalText).find(c.shown), std::string::npos)
        << c.root << "\n"
        << Screen() << result.finalText;
  }
}

TEST(Peekmvx, LongRootNamesAreUsedWhole) {
  ScratchDir dir;
  std::filesystem::create_directories(dir / "work");
  // The root has 20 characters. Cut to eight it would be "MORVANE-", which names no library here,
  // and the run could not end with 0.
  library_test::MakeLibrary(dir / "work", "MORVANE-HELP-SCREENS", "@screen A\n@title\nline\n");
  auto result = RunPeek(dir, {{"morvane-help-screens", "a"}, "x", {}});
  EXPECT_EQ(result.exitCode, 0);
}

}  // namespace
