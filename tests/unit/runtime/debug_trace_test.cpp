// The debug trace: DEBUG.TXT in the home directory, its entry lines, and when an entry is
// shown on the bottom row.
#include "runtime/debug_trace.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "../support/run_body.h"

namespace {

// Each test gets its own home and work directories under a random name in the system's temp
// directory, and the destructor removes them. Keeping the two apart lets a test see whether
// DEBUG.TXT went to the program's directory or to the current one.
struct Scratch {
  std::filesystem::path path;
  Scratch() {
    std::random_device random;
    path = std::filesystem::temp_directory_path() / ("trace-test-" + std::to_string(random()));
    std::filesystem::create_directories(path / "home");
    std::filesystem::create_directories(path / "work");
  }
  ~Scratch() {
    // With an error code to fill, a failed removal is not thrown out of the destructor, which
    // would end the whole test process.
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string Read(const std::string& name) const {
    // Binary mode keeps the line ends as stored, so the comparisons are exact. A file that is not
    // there reads as an empty string.
    std::ifstream in(path / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

struct TraceRun {
  bool shownByDefault = false;
  std::vector<std::pair<std::string, std::string>> env;
  std::string script;
};

// The program lives in home/, runs in work/.
headless::RunResult RunTrace(const Scratch& dir, const TraceRun& run, std::function<void()> body) {
  headless::Options options = frame_test::WithScript(run.script);
  options.currentDir = (dir.path / "work").string();
  options.programPath = (dir.path / "home" / "prog").string();
  options.env = run.env;
  return frame_test::RunStarted(
      [&run, body = std::move(body)] {
        // The reset comes before the body, so that a second run in the same test process begins as
        // a newly started program, with its first entry still to come.
        ResetDebugTrace();
        SetDebugTraceShownByDefault(run.shownByDefault);
        body();
      },
      options);
}

// A tag is filled up or cut to eight characters, then come one shade, the text and a closing
// shade. CRASH therefore has 3 + 1 shades after it, LONGERTAG loses its G, and an empty text
// leaves two shades together.
TEST(DebugTrace, EntriesAreLinesOfTagTextAndShades) {
  Scratch dir;
  RunTrace(dir, {}, [] {
    DebugTrace("CRASH", "255/Gone/");
    DebugTrace("DISPLAYX", "a/b");
    DebugTrace("LONGERTAG", "");
  });
  EXPECT_EQ(dir.Read("home/DEBUG.TXT"),
            "CRASH░░░░255/Gone/░\n"
            "DISPLAYX░a/b░\n"
            "LONGERTA░░\n");
}

TEST(DebugTrace, TheFirstEntryOfARunReplacesTheFileAndARunWithoutEntriesLeavesIt) {
  Scratch dir;
  // The unnamed stream is closed at the end of this statement, so the old contents are on disk
  // before the run starts.
  std::ofstream(dir.path / "home" / "DEBUG.TXT") << "old contents\n";
  RunTrace(dir, {}, [] {});
  EXPECT_EQ(dir.Read("home/DEBUG.TXT"), "old contents\n");
  RunTrace(dir, {}, [] { DebugTrace("T", "new"); });
  EXPECT_EQ(dir.Read("home/DEBUG.TXT"), "T░░░░░░░░new░\n");
}

TEST(DebugTrace, WithNullDirTheFileIsInTheCurrentDirectory) {
  Scratch dir;
  RunTrace(dir, {false, {{"NullDir", "1"}}, ""}, [] { DebugTrace("T", "x"); });
  EXPECT_EQ(dir.Read("work/DEBUG.TXT"), "T░░░░░░░░x░\n");
  // Both places are checked, since a copy in the home directory as well would pass the line above.
  EXPECT_FALSE(std::filesystem::exists(dir.path / "home" / "DEBUG.TXT"));
}

// The program's directory is often read-only: the entry is shown as a failed write, with the
// code of the failed create, and the program goes on.
TEST(DebugTrace, AFileThatCannotBeCreatedIsShownAsAFailedWriteAndTheProgramGoesOn) {
  Scratch dir;
  // One key for each of the two entries. The test starts the program itself because RunTrace names
  // a home directory that exists.
  headless::Options options = frame_test::WithScript("xy");
  options.currentDir = (dir.path / "work").string();
  options.programPath = (dir.path / "gone" / "prog").string();  // no such directory
  bool wentOn = false;
  auto result = frame_test::RunStarted(
      [&] {
        ResetDebugTrace();
        DebugTrace("T", "x");
        DebugTrace("U", "y");  // tried again, and shown again
        wentOn = true;
      },
      options);
  EXPECT_TRUE(wentOn);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_FALSE(result.scriptUsedUp);  // a key for each entry, and no wait without one
  // A shown entry sounds 2500 once, so two tones mean that the second failure was shown too and
  // not passed over.
  EXPECT_EQ(std::count(headless::Log().begin(), headless::Log().end(), "tone 2500"), 2);
  // The row holds the second entry, U, behind the failed create's code 3. Position 0 means that
  // the row begins with this text.
  EXPECT_EQ(headless::RowText(25).find("░BUG░3░U░░░░░░░░y░►"), 0u) << headless::RowText(25);
  EXPECT_FALSE(std::filesystem::exists(dir.path / "gone"));
}

// Only a capital Y counts, and it turns the default round: hidden becomes shown, shown becomes
// hidden. Values such as y and YES leave the default as it is.
TEST(DebugTrace, VxdbDecidesWhetherTheEntryIsShown) {
  struct Case {
    bool shownByDefault;  // PEEKMVX
    const char* vxdb;     // nullptr: not set
    bool shown;
  } cases[] = {
      {false, nullptr, false}, {false, "Y", true}, {false, "y", false}, {false, "YES", false},
      {true, nullptr, true},   {true, "y", true},  {true, "Y", false},
  };
  for (const Case& c : cases) {
    Scratch dir;
    TraceRun run{c.shownByDefault, {}, ""};
    if (c.vxdb) run.env = {{"VXDB", c.vxdb}};
    auto result = RunTrace(dir, run, [] { DebugTrace("CRASH", "1/m/d"); });
    // A shown entry waits for a key, which this script does not have.
    EXPECT_EQ(result.scriptUsedUp, c.shown) << c.shownByDefault << " " << (c.vxdb ? c.vxdb : "-");
  }
}

TEST(DebugTrace, AShownEntryStandsOnTheLastRowUntilAKeyIsPressed) {
  Scratch dir;
  TraceRun run{false, {{"VXDB", "Y"}}, ""};
  // With no key in the script the run stops inside the wait, so the checks below see the row as it
  // looks while the entry is waiting.
  auto waiting = RunTrace(dir, run, [] { DebugTrace("CRASH", "1/m/d"); });
  EXPECT_TRUE(waiting.scriptUsedUp);
  EXPECT_EQ(waiting.waitedIn, "ReadKey");
  EXPECT_EQ(headless::RowText(25).find(">CRASH░░░░1/m/d░►"), 0u) << headless::RowText(25);
  EXPECT_EQ(headless::FgAt(1, 25), 10);
  EXPECT_EQ(headless::BgAt(1, 25), 4);
  EXPECT_EQ(headless::FgAt(2, 25), 15);
  EXPECT_EQ(headless::BgAt(2, 25), 4);

  // The same entry with one key to read: the mark in column 1 changes from > to a shade and its
  // colour from 10 to 15.
  run.script = "x";
  auto done = RunTrace(dir, run, [] { DebugTrace("CRASH", "1/m/d"); });
  EXPECT_FALSE(done.scriptUsedUp);
  EXPECT_EQ(headless::RowText(25).find("░CRASH░░░░1/m/d░►"), 0u) << headless::RowText(25);
  EXPECT_EQ(headless::FgAt(1, 25), 15);
  const auto& log = headless::Log();
  auto first = std::find(log.begin(), log.end(), "tone 2500");
  auto second = std::find(log.begin(), log.end(), "tone 3000");
  // Both tones must be in the log before their order means anything, as a missing one is found at
  // the end of the log.
  EXPECT_TRUE(first != log.end() && second != log.end() && first < second);
}

}  // namespace
