// The save dialog: asking for the file name, appending the screen as plain text, and the
// notices when the file cannot be made.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "../support/file_faults.h"
#include "../support/refusing_places.h"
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

// A saved screen never leaves a file without the screen in it: on a full disk a new file does
// not appear and an old one keeps exactly what it held.
class SaveScreenOnDisk : public ::testing::Test, protected test_places::RefusingPlaces {
 protected:
  void TearDown() override { RestorePlaces(); }
};

TEST_F(SaveScreenOnDisk, AWriteThatFailsLeavesTheFilesAsTheyWere) {
  ScratchDir dir;
  if (!MountTiny(dir.str())) GTEST_SKIP() << "no file system can be mounted here";
  MakeLibrary(dir.str(), "LIB", kSource);
  // A whole page: what is added needs a page more.
  const std::string oldText = std::string(4095, 'o') + "\n";
  library_test::WriteBytes(dir / "OLD.TXT", oldText);
  {
    std::ofstream filler(dir / "filler", std::ios::binary);
    const std::string block(1024, 'f');
    for (int i = 0; i < 64 && filler; ++i) filler << block << std::flush;
  }
  for (const char* name : {"SCREEN.TXT", "OLD.TXT"}) {
    auto result = ShowAndType(dir, std::string("W") + name + "{Enter}");
    ASSERT_TRUE(result.result.scriptUsedUp) << "the notice waits for a key";
    EXPECT_TRUE(RowHas(10, std::string("Can not write to ") + name)) << headless::Dump();
    EXPECT_TRUE(RowHas(12, "Disk write error (may be full)")) << headless::Dump();
  }
  EXPECT_FALSE(std::filesystem::exists(dir / "SCREEN.TXT"));
  EXPECT_TRUE(ReadBytes(dir / "OLD.TXT") == oldText);
  EXPECT_TRUE(fault_test::HiddenFiles(dir.str()).empty());
}

// Every file call of a save, one after another, for a new file and for one that holds a
// screen already: the save is killed there (SIGKILL; SIGTERM through the end-signal step) or
// the call fails. The file then holds what it held before or the whole new screen, a SIGTERM
// leaves nothing else, and the next save leaves nothing behind.
TEST(SaveScreen, KillMatrix) {
  ScratchDir dir;
  MakeLibrary(dir.str(), "LIB", kSource);
  const auto save = [&] {
    RunInDir(dir.str(), "W{Enter}x", [] {
      OpenLibrary("", "LIB");
      fault_test::Arm();
      ShowScreen("SAVE");
      fault_test::Disarm();
    });
  };
  std::ostringstream matrix;
  for (const bool existing : {false, true}) {
    const std::string old = existing ? kSaved : "";
    const std::string wanted = existing ? kSaved + kSeparator + kSaved : kSaved;
    const auto reset = [&] {
      std::filesystem::remove(dir / "SCREEN.TXT");
      if (existing) library_test::WriteBytes(dir / "SCREEN.TXT", old);
    };
    reset();
    const std::vector<std::string> calls = fault_test::CallsOf(save);
    ASSERT_EQ(ReadBytes(dir / "SCREEN.TXT"), wanted) << "the save as it runs unharmed";
    const char* title = existing ? "saved screen, added to a file" : "saved screen, a new file";
    matrix << title << ": " << calls.size() << " kill points\n";
    for (size_t i = 0; i < calls.size(); ++i) {
      matrix << "  " << i + 1 << " " << calls[i];
      for (const auto action :
           {fault_test::Action::Kill, fault_test::Action::Term, fault_test::Action::Fail}) {
        reset();
        const int status = fault_test::InChild(save, {static_cast<int>(i) + 1, action, EIO});
        if (action != fault_test::Action::Fail) {
          EXPECT_TRUE(WIFSIGNALED(status)) << title << " " << i + 1 << ": " << status;
        }
        const bool there = std::filesystem::exists(dir / "SCREEN.TXT");
        const std::string found = there ? ReadBytes(dir / "SCREEN.TXT") : "";
        const bool isOld = existing ? found == old : !there;
        const bool isNew = found == wanted;
        EXPECT_TRUE(isOld || isNew)
            << title << ": " << fault_test::ActionName(action) << " at " << i + 1 << " ("
            << calls[i] << ") leaves " << (there ? std::to_string(found.size()) : "no") << " bytes";
        const auto hidden = fault_test::HiddenFiles(dir.str());
        if (action != fault_test::Action::Kill) {
          EXPECT_TRUE(hidden.empty()) << title << ": " << fault_test::ActionName(action) << " at "
                                      << i + 1 << " leaves " << hidden[0];
        }
        matrix << "  " << fault_test::ActionName(action) << ": " << (isNew ? "new" : "old")
               << (hidden.empty() ? "" : "+hidden");
        save();  // the next run
        EXPECT_TRUE(fault_test::HiddenFiles(dir.str()).empty())
            << title << ": after " << fault_test::ActionName(action) << " at " << i + 1;
      }
      matrix << "\n";
    }
  }
  std::cout << matrix.str();
}

}  // namespace
