// The save dialog: asking for the file name, appending the screen as plain text, and the
// notices when the file cannot be made.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "library/screen_display.h"
#include "library/screen_library.h"
#include "library_fixture.h"

namespace {

using library_test::Cells;
using library_test::MakeLibrary;
using library_test::ReadBytes;
using library_test::RowHas;
using library_test::RunInDir;
using library_test::ScratchDir;

const std::string kSource =
    "@screen SAVE\n"
    "@title Four\n"
    "@color 1\n"
    "yellow ░ line\n"
    "\n"
    "@color 3\n"
    "last\n";
const std::string kSaved = "Four\n----\n\nyellow ░ line\n\nlast\n";
const std::string kSeparator = "\n" + std::string(76, '=') + "\n\n";

struct Saved {
  headless::RunResult result;
  std::string fileName;  // the name the next dialog would offer
};

Saved ShowAndType(const ScratchDir& dir, const std::string& script) {
  Saved saved;
  saved.result = RunInDir(dir.str(), script, [&] {
    OpenLibrary("", "LIB");
    ShowScreen("SAVE");
    saved.fileName = ScreenLibrary.ScreenFileName;
  });
  return saved;
}

TEST(SaveScreen, TheDialogOffersTheCurrentNameInAFieldOf64Columns) {
  ScratchDir dir;
  MakeLibrary(dir.str(), "LIB", kSource);
  Saved saved = ShowAndType(dir, "W");  // the script ends while the dialog waits
  EXPECT_TRUE(saved.result.scriptUsedUp);
  EXPECT_TRUE(RowHas(8, "Save Screen to Text File"));
  EXPECT_TRUE(RowHas(12, "Specify the file you want to save the screen to."));
  EXPECT_EQ(Cells(14, 10, 73), "SCREEN.TXT" + std::string(54, '_'));
  EXPECT_EQ(headless::FgAt(10, 14), 0);
  EXPECT_EQ(headless::BgAt(73, 14), 7);
  EXPECT_TRUE(RowHas(16, "If the file already exists, text will be added to the end."));
  EXPECT_TRUE(RowHas(18, "Press Esc if you want to quit."));
  EXPECT_EQ(headless::FgAt(1, 1), 2);  // the page's green frame
  EXPECT_EQ(headless::CursorCol(), 10);
  EXPECT_EQ(headless::CursorRow(), 14);
  EXPECT_TRUE(headless::CursorVisible());
}

TEST(SaveScreen, SavingTwiceAppendsWithASeparatorAndKeepsTheName) {
  ScratchDir dir;
  MakeLibrary(dir.str(), "LIB", kSource);
  // The first key replaces the offered name; the second save takes the name as offered.
  Saved saved = ShowAndType(dir, "wout.txt{Enter}W{Enter}{Esc}");
  EXPECT_FALSE(saved.result.scriptUsedUp);
  EXPECT_EQ(saved.fileName, "OUT.TXT");
  EXPECT_EQ(ReadBytes(dir / "OUT.TXT"), kSaved + kSeparator + kSaved);
  // After saving, the screen is drawn again.
  EXPECT_TRUE(RowHas(1, "Four"));
}

TEST(SaveScreen, TheDefaultNameIsScreenTxtInTheCurrentDirectory) {
  ScratchDir dir;
  MakeLibrary(dir.str(), "LIB", kSource);
  ShowAndType(dir, "W{Enter}x");
  EXPECT_EQ(ReadBytes(dir / "SCREEN.TXT"), kSaved);
}

TEST(SaveScreen, EscOrAnEmptyNameWritesNothing) {
  ScratchDir dir;
  MakeLibrary(dir.str(), "LIB", kSource);
  struct Case {
    std::string script, nameAfter;
  } cases[] = {
      // Esc cancels: the next dialog offers the name as before.
      {"Wabc{Esc}x", "SCREEN.TXT"},
      {"W{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Del}{Enter}x", ""},
  };
  for (const auto& [script, nameAfter] : cases) {
    Saved saved = ShowAndType(dir, script);
    EXPECT_FALSE(saved.result.scriptUsedUp) << script;
    EXPECT_EQ(saved.fileName, nameAfter) << script;
    EXPECT_TRUE(std::filesystem::is_empty(dir.str()) ||
                !std::filesystem::exists(dir / "SCREEN.TXT"))
        << script;
    EXPECT_FALSE(std::filesystem::exists(dir / "ABC")) << script;
  }
}

TEST(SaveScreen, AFileThatCannotBeMadeGivesTheMakeNotice) {
  ScratchDir dir;
  MakeLibrary(dir.str(), "LIB", kSource);
  Saved saved = ShowAndType(dir, "Wnodir\\x.txt{Enter}");  // the notice waits; script ends
  EXPECT_TRUE(saved.result.scriptUsedUp);
  EXPECT_TRUE(RowHas(10, "Can not make NODIR\\X.TXT")) << headless::Dump();
  EXPECT_TRUE(RowHas(12, "Invalid path or file name")) << headless::Dump();

  saved =
      ShowAndType(dir, "Wnodir\\x.txt{Enter}{Wait 50} x");  // a key after the notice, then leave
  EXPECT_FALSE(saved.result.scriptUsedUp);
  EXPECT_TRUE(RowHas(1, "Four"));
}

}  // namespace
