// Error texts, "Can not" messages, error notices, fatal and program errors, and the checked
// file steps.
#include "runtime/errors.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "../support/run_body.h"
#include "../support/screen_cells.h"
#include "platform/platform.h"
#include "runtime/debug_trace.h"

namespace {

using frame_test::RowHas;
using frame_test::RunStarted;

// A scratch directory for one test, removed afterwards.
struct Scratch {
  std::filesystem::path path;
  Scratch() {
    std::random_device random;
    path = std::filesystem::temp_directory_path() / ("errors-test-" + std::to_string(random()));
    std::filesystem::create_directories(path);
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  // Binary mode stores \r\n and \n just as the test gives them, and the stream closes with the
  // statement, so the file is complete before a run reads it.
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream(path / name, std::ios::binary) << bytes;
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(path / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

// The program and the current directory share one place here, so a test finds DEBUG.TXT directly
// in its scratch directory. The script holds the keys, and an empty one means that the body must
// end without asking for any.
headless::RunResult RunIn(const Scratch& dir, const std::string& script,
                          std::function<void()> body) {
  headless::Options options = frame_test::WithScript(script);
  options.currentDir = dir.path.string();
  options.programPath = (dir.path / "prog").string();
  return RunStarted(
      [body = std::move(body)] {
        // The error and trace states are reset inside the run, before the body, so that nothing
        // left by an earlier run in this process reaches it.
        ResetErrors();
        ResetDebugTrace();
        body();
      },
      options);
}

// Codes 102, 103 and 105 share one text and are told apart by the number added to it. A code
// without a text of its own, including 0 and a negative one, is given as a plain return code.
TEST(ErrorText, TextsForDosAndIoCodes) {
  struct Case {
    int code;
    std::string text;
  } cases[] = {
      {2, "File not found"},
      {3, "Invalid path or file name"},
      {4, "Too many open files (try increasing FILES= in CONFIG.SYS)"},
      {5, "File access denied"},
      {6, "Invalid file handle"},
      {8, "Insufficient memory"},
      {100, "Attempt to read past end of file"},
      {101, "Disk write error (may be full)"},
      {102, "File not prepared for operation (RC=102)"},
      {103, "File not prepared for operation (RC=103)"},
      {105, "File not prepared for operation (RC=105)"},
      {150, "Disk is write-protected"},
      {152, "Drive not ready"},
      {156, "Disk seek error"},
      {158, "Sector not found"},
      {159, "Out of paper"},
      {160, "Device not ready"},
      {161, "Device read fault"},
      {162, "Hardware failure"},
      {216, "General protection fault"},
      {17, "Return code = 17"},
      {0, "Return code = 0"},
      {-7, "Return code = -7"},
      {106, "Return code = 106"},
  };
  LastError = 3;
  for (const Case& c : cases) EXPECT_EQ(ErrorText(c.code), c.text);
  EXPECT_EQ(LastError, 3) << "reading a code's text is no file step and keeps the last result";
  LastError = 5;
  EXPECT_EQ(LastErrorText(), "File access denied");
  // This test works outside a run, so it clears the 5 it left in LastError itself.
  ResetErrors();
}

// One small letter picks a verb and an empty verb means access. An unknown letter gives an empty
// word, hence the two spaces in "Can not  X", while a longer verb is used as it is.
TEST(CanNotText, VerbLettersAndLongNames) {
  // 3 + 63 + 9 = 75 characters. With the 13 of "Can not open " in front the message would have 88,
  // too long for a row, so only the file name is kept. A name without a directory cannot be
  // shortened that way: 13 + 68 = 81 loses its last character.
  const std::string path75 = "C:\\" + std::string(63, 'D') + "\\FILE.TXT";
  ASSERT_EQ(path75.size(), 75u);
  struct Case {
    std::string verb, name, message;
  } cases[] = {
      {"o", "KIV.CFG", "Can not open KIV.CFG"},
      {"w", "KIV.CFG", "Can not write to KIV.CFG"},
      {"a", "X", "Can not access X"},
      {"b", "X", "Can not build X"},
      {"c", "X", "Can not close X"},
      {"i", "X", "Can not init X"},
      {"m", "X", "Can not make X"},
      {"r", "X", "Can not read X"},
      {"s", "X", "Can not seek X"},
      {"u", "X", "Can not use X"},
      {"", "X", "Can not access X"},
      {"x", "X", "Can not  X"},             // a letter that begins no word
      {"O", "X", "Can not  X"},             // the letters are small
      {"delete", "X", "Can not delete X"},  // a whole word stays
      {"o", path75, "Can not open FILE.TXT"},
      // The name of a deep host path lies past column 80; the short form still names it.
      {"o", "C:\\" + std::string(90, 'D') + "\\HP.PRT", "Can not open HP.PRT"},
      {"o", std::string(68, 'N'), "Can not open " + std::string(67, 'N')},  // cut to 80
  };
  for (const Case& c : cases) EXPECT_EQ(CanNotText(c.verb, c.name), c.message) << c.verb;
  // 76 characters is short enough to keep the whole path.
  std::string path63 = "C:\\" + std::string(51, 'D') + "\\FILE.TXT";
  // The path has 3 + 51 + 9 = 63 characters, which makes 76 with the words in front.
  EXPECT_EQ(CanNotText("o", path63), "Can not open " + path63);
}

TEST(ErrorNotice, MessageAndDetailOnACentredPage) {
  Scratch dir;
  auto result =
      RunIn(dir, "{Wait 50} ", [] { ErrorNotice("Can not open KIV.CFG", "File not found"); });
  EXPECT_FALSE(result.scriptUsedUp) << "one key ends the notice";
  EXPECT_TRUE(RowHas(10, " Can not open KIV.CFG ")) << headless::Dump();
  int col = static_cast<int>(headless::RowText(10).find("Can not")) + 1;
  EXPECT_EQ(headless::FgAt(col, 10), 14);
  EXPECT_EQ(headless::BgAt(col, 10), 4);
  EXPECT_TRUE(RowHas(12, "File not found"));
  int detail = static_cast<int>(headless::RowText(12).find("File")) + 1;
  EXPECT_EQ(headless::FgAt(detail, 12), 15);
  EXPECT_TRUE(RowHas(16, "Press spacebar to continue"));
  EXPECT_EQ(headless::FgAt(1, 1), 4) << "the page is framed in red";
  // 0xDA is the upper left corner of a single-line frame in code page 437.
  EXPECT_EQ(headless::CharAt(1, 1), 0xDA);

  RunIn(dir, "{Wait 50} ", [] { ErrorNotice("Only a message", ""); });
  // Row 12 may hold only blanks and the frame's side lines. The three bytes in the set are the
  // UTF-8 form of that line, so finding nothing else shows that an empty detail writes no text.
  EXPECT_EQ(headless::RowText(12).find_first_not_of(" \xE2\x94\x82"), std::string::npos);
}

// ProgramError puts "Program error: " before the name it is given, supplies the exit code 255
// itself, and goes on below whatever the page already shows.
TEST(ProgramError, WritesOnTheCurrentPageWaitsAndEndsWith255) {
  Scratch dir;
  // The script is empty on purpose: the message stays for a time and needs no key to end it.
  headless::RunResult result = RunIn(dir, "", [] {
    NewPage(0, 25);
    WriteColoredLine(7, "before");
    ProgramError("FMVX-SNO", "MVx not open");
  });
  EXPECT_EQ(result.exitCode, 255);
  EXPECT_FALSE(result.scriptUsedUp) << "without VXDB the trace entry is not shown";
  // No new page: "before" on row 1, an empty line, then the message on row 3.
  EXPECT_TRUE(RowHas(1, "before"));
  EXPECT_TRUE(RowHas(3, " Program error: FMVX-SNO ")) << headless::Dump();
  int col = static_cast<int>(headless::RowText(3).find("Program")) + 1;
  EXPECT_EQ(headless::FgAt(col, 3), 14);
  EXPECT_EQ(headless::BgAt(col, 3), 4);
  EXPECT_TRUE(RowHas(5, "MVx not open "));
  int detail = static_cast<int>(headless::RowText(5).find("MVx")) + 1;
  EXPECT_EQ(headless::FgAt(detail, 5), 12);
  // The headless clock has moved on by at least three seconds, the time the message is left on the
  // screen.
  EXPECT_GE(headless::Now(), 3000u);
  // The trace text is the exit code, the message and the detail, joined by slashes.
  EXPECT_EQ(dir.Read("DEBUG.TXT"), "CRASH░░░░255/Program error: FMVX-SNO/MVx not open░\n");
}

TEST(FatalError, NewPageStartsAtTheTopAndTheExitCodeIsPassed) {
  Scratch dir;
  // The last argument asks for a new page, which is why the message stands on row 1, and row 3 is
  // where a detail would have come.
  auto result = RunIn(dir, "", [] { FatalError(7, "Gone", "", true); });
  EXPECT_EQ(result.exitCode, 7);
  EXPECT_TRUE(RowHas(1, " Gone "));
  EXPECT_EQ(headless::RowText(3).find_first_not_of(' '), std::string::npos)
      << "an empty detail writes no line";
  // The slash before the detail is written even when the detail is empty.
  EXPECT_EQ(dir.Read("DEBUG.TXT"), "CRASH░░░░7/Gone/░\n");
}

// Names are matched without regard to case and a directory counts as existing. A missing name
// leaves code 2 in LastError, and success leaves 0.
TEST(FileSteps, FileExistsAndOpenTextForReadKeepTheirResult) {
  Scratch dir;
  dir.Write("THERE.TXT", "x");
  std::filesystem::create_directories(dir.path / "SUBDIR");
  struct Case {
    std::string name;
    bool exists;
    int code;
  } cases[] = {{"THERE.TXT", true, 0},
               {"there.txt", true, 0},
               {"SUBDIR", true, 0},
               {"MISSING.TXT", false, 2}};
  for (const Case& c : cases) {
    // Both variables start with values that no case expects, so a body that never ran would fail
    // the checks.
    bool exists = !c.exists;
    int code = -1;
    RunIn(dir, "", [&] {
      exists = FileExists(c.name);
      // LastError is copied right after the call, before a later file step or the next run's reset
      // can change it.
      code = LastError;
    });
    EXPECT_EQ(exists, c.exists) << c.name;
    EXPECT_EQ(code, c.code) << c.name;
  }

  bool opened = true;
  int code = 0;
  RunIn(dir, "", [&] {
    TextFile file;
    opened = OpenTextForRead(file, "MISSING.TXT", true);
    code = LastError;
  });
  EXPECT_FALSE(opened);
  EXPECT_EQ(code, 2);
}

TEST(FileSteps, ReadDataLineSkipsCommentsButNotEmptyLines) {
  Scratch dir;
  // Five lines go in and three come out: the two that begin with a semicolon are dropped and the
  // empty one stays. The data mixes \n with \r\n and ends without a line end, and none of this may
  // show in the lines read.
  dir.Write("DATA.PRT", "; comment\n\n;another\r\ndata line\r\nlast without end");
  std::vector<std::string> lines;
  bool finalResult = true;
  std::string finalLine = "unset";
  RunIn(dir, "", [&] {
    TextFile file;
    // A failed ASSERT leaves only this lambda, not the test. The starting values of finalResult
    // and finalLine then make the checks after the run fail as well.
    ASSERT_TRUE(OpenTextForRead(file, "DATA.PRT", true));
    std::string line;
    while (ReadDataLine(file, line)) lines.push_back(line);
    // The loop has already met the end of the file. One more read must fail again and leave the
    // line empty, not holding the last data line.
    finalResult = ReadDataLine(file, line);
    finalLine = line;
    TextClose(file);
  });
  EXPECT_EQ(lines, (std::vector<std::string>{"", "data line", "last without end"}));
  EXPECT_FALSE(finalResult);
  EXPECT_EQ(finalLine, "");
}

TEST(FileSteps, LongLinesAreCutTo255Characters) {
  Scratch dir;
  // The 45 characters past the 255th are thrown away and do not come back as a line of their own,
  // so "next" is the second line read.
  dir.Write("LONG.TXT", std::string(300, 'a') + "\nnext\n");
  std::vector<std::string> lines;
  RunIn(dir, "", [&] {
    TextFile file;
    OpenTextForRead(file, "LONG.TXT", true);
    std::string line;
    while (ReadDataLine(file, line)) lines.push_back(line);
    TextClose(file);
  });
  EXPECT_EQ(lines, (std::vector<std::string>{std::string(255, 'a'), "next"}));
}

}  // namespace
