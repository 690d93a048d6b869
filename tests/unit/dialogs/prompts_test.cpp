// The colour table, the one-key prompts and confirmations, messages, error boxes, the file
// error check and the fatal message.
#include "dialogs/prompts.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "dialog_run.h"
#include "dialogs/message_box.h"
#include "runtime/errors.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "screen/window_kit.h"

using dialog_test::Cells;
using dialog_test::ColorsAre;
using dialog_test::RunDialog;
using dialog_test::ToneCount;

namespace {

// Keys typed while a chime sounds (and for 125 ms after) are thrown away.
const std::string kAfterChime = "{Wait 400}";
// Lets the beep for a refused key end before the next key is typed.
const std::string kAfterBadKey = "{Wait 300}";

}  // namespace

// An entry holds the monochrome pair first and the colour pair second, and ColorScreen picks
// between them. Entry 1, for example, gives 15 on 4 in colour and 0 on 7 in monochrome.
TEST(ColorOf, GivesTheColourOrMonochromePairOfAnEntry) {
  struct Case {
    int entry;
    bool color;
    int fg, bg;
  } cases[] = {{1, true, 15, 4}, {1, false, 0, 7},  {18, true, 0, 3},  {18, false, 7, 0},
               {24, true, 0, 9}, {24, false, 0, 0}, {32, true, 14, 3}, {32, false, 15, 0}};
  ResetPrompts();
  // ColorScreen is a global that other tests use too, so its value is kept here and put back at
  // the end.
  const bool wasColor = ColorScreen;
  for (const Case& c : cases) {
    ColorScreen = c.color;
    const ColorPair pair = ColorOf(c.entry);
    EXPECT_EQ(pair.fg, c.fg) << "entry " << c.entry << (c.color ? " colour" : " mono");
    EXPECT_EQ(pair.bg, c.bg) << "entry " << c.entry << (c.color ? " colour" : " mono");
  }
  // A changed entry (as KIVTUNER's configuration does) is what the dialogs then use.
  ColorScreen = true;
  // With ColorScreen set, the last two numbers must come back: 3 on 4.
  ColorTableEntry(17) = ColorEntry{1, 2, 3, 4};
  EXPECT_EQ(ColorOf(17).fg, 3);
  EXPECT_EQ(ColorOf(17).bg, 4);
  // Puts the table's own values back, which also keeps the changed entry out of the tests that
  // follow.
  ResetPrompts();
  EXPECT_EQ(ColorOf(17).fg, 1);
  ColorScreen = wasColor;
}

TEST(AreYouSure, ShowsTheQuestionInCapitalsAndThePromptLine) {
  const headless::RunResult result = RunDialog([] {
    ScrFillBackground();
    AreYouSure("Abandon changes?");
  });
  // The screen checks below mean something only if the dialog was still waiting when the keys ran
  // out, so a failure here stops the test.
  ASSERT_TRUE(result.scriptUsedUp);
  // 30 characters wide (the prompt line), five lines: frame at 23 to 58, rows 9 to 17.
  EXPECT_EQ(headless::CharAt(23, 9), 218) << headless::Dump();
  EXPECT_EQ(headless::CharAt(58, 17), 217);
  // The question has 16 characters; 14 blanks pad it to the 30 of the prompt line, the longest
  // line in the box.
  EXPECT_EQ(Cells(11, 26, 55), "ABANDON CHANGES?              ");
  EXPECT_EQ(Cells(12, 26, 55), std::string(30, ' '));
  EXPECT_EQ(Cells(13, 26, 38), "Are you sure?");
  EXPECT_EQ(Cells(15, 26, 55), "Your choice (YN; Enter = N):  ");
  EXPECT_TRUE(ColorsAre(11, 26, 41, 15, 4));
  EXPECT_TRUE(ColorsAre(13, 26, 38, 15, 4));
  EXPECT_TRUE(ColorsAre(15, 26, 55, 14, 4));
  EXPECT_TRUE(ColorsAre(9, 23, 58, 15, 4));
  EXPECT_TRUE(headless::CursorVisible());
  // The prompt line ends in column 55, and the cursor waits for the answer right after it.
  EXPECT_EQ(headless::CursorCol(), 56);
  EXPECT_EQ(headless::CursorRow(), 15);
  EXPECT_EQ(ToneCount("tone 725"), 1);  // the question chime
}

// LastKey gets the answer as a capital, or 27 for Esc and the right button. Enter gives the
// default N, but a left click gives Y, so the click does not follow the default.
TEST(AreYouSure, OnlyYesAnswersTrue) {
  struct Case {
    std::string keys;
    bool mouse;
    bool yes;
    int lastKey;
  } cases[] = {
      {"{Enter}", false, false, 'N'}, {"{Esc}", false, false, 27}, {"n", false, false, 'N'},
      {"y", false, true, 'Y'},        {"Y", false, true, 'Y'},     {"{RClick}", true, false, 27},
      {"{Click}", true, true, 'Y'},
  };
  for (const Case& c : cases) {
    static bool yes = false;
    static int lastKey = 0;
    static int defaultAfter = -1;
    const headless::RunResult result = RunDialog(
        [] {
          yes = AreYouSure("Abandon changes?");
          lastKey = LastKey;
          // The default of N must be gone after the question, or it could become the Enter answer
          // of the next prompt. The static starts at -1, so a 0 can only have been read here.
          defaultAfter = DefaultChoice;
        },
        kAfterChime + c.keys, c.mouse);
    EXPECT_FALSE(result.scriptUsedUp) << c.keys;
    EXPECT_EQ(yes, c.yes) << c.keys;
    EXPECT_EQ(lastKey, c.lastKey) << c.keys;
    EXPECT_EQ(defaultAfter, 0) << c.keys;
  }

  // A key typed before the question is thrown away, not taken as the answer.
  static bool typedAhead = true;
  // The "y" comes before the chime is over and is dropped. Enter after the wait then gives the
  // default N, and the flag, which starts as true, must turn false.
  RunDialog([] { typedAhead = AreYouSure("Abandon changes?"); }, "y" + kAfterChime + "{Enter}");
  EXPECT_FALSE(typedAhead);
}

TEST(PromptChoice, WithoutADefaultEnterGivesTheFirstChoice) {
  // The choices are given in small letters here, but the prompt line shows them as capitals.
  RunDialog([] { AskChoice("Pick one", "Which letter?", "abc"); });
  // 31 characters wide: the text starts in column 25.
  EXPECT_EQ(Cells(15, 25, 55), "Your choice (ABC; Enter = A):  ") << headless::Dump();
  // The question box: frame and first line in entry 26, second line 30, prompt 25.
  EXPECT_EQ(Cells(11, 25, 32), "PICK ONE");
  EXPECT_TRUE(ColorsAre(11, 25, 32, 1, 2));
  // 31 characters and 6 columns of blanks and frame make 37, from column 22 to 58. That leaves 43
  // columns, an odd number: 21 stay free on the left and 22 on the right.
  EXPECT_TRUE(ColorsAre(9, 22, 58, 1, 2));
  EXPECT_TRUE(ColorsAre(13, 25, 37, 14, 2));
  EXPECT_TRUE(ColorsAre(15, 25, 55, 15, 2));

  struct Case {
    std::string keys;
    bool mouse;
    int answer;
  } cases[] = {
      {"{Enter}", false, 'A'}, {"b", false, 'B'}, {"C", false, 'C'}, {"{Click}", true, 'A'}};
  // These scripts start with the answer itself, with no wait in front: AskChoice takes the key at
  // once, unlike AreYouSure, which drops keys typed during its chime.
  for (const Case& c : cases) {
    static int answer = 0;
    static int lastKey = 0;
    RunDialog(
        [] {
          answer = AskChoice("Pick one", "Which letter?", "ABC");
          lastKey = LastKey;
        },
        c.keys, c.mouse);
    EXPECT_EQ(answer, c.answer) << c.keys;
    // LastKey must agree with the returned answer even where Enter or a click stood for the
    // letter.
    EXPECT_EQ(lastKey, c.answer) << c.keys;
  }
}

TEST(PromptChoice, AKeyOutsideTheChoicesBeepsAndIsReadAgain) {
  static int answer = 0;
  // Esc and the right button are no answer where Esc is not a choice.
  RunDialog([] { answer = AskChoice("Pick one", "", "ABC"); },
            "{Esc}" + kAfterBadKey + "x" + kAfterBadKey + "{RClick}{Release}" + kAfterBadKey + "c",
            true);
  EXPECT_EQ(answer, 'C');
  // One beep each for Esc, "x" and the right button; the "c" that answers makes none.
  EXPECT_EQ(ToneCount("tone 1500"), 3);

  // Esc is not shown among the choices, but answers when it is one.
  RunDialog([] { answer = AskChoice("Pick one", "", "AB\x1b"); }, "{Esc}");
  EXPECT_EQ(answer, 27);
  EXPECT_EQ(ToneCount("tone 1500"), 0);
  RunDialog([] { AskChoice("Pick one", "", "AB\x1b"); });
  EXPECT_EQ(Cells(15, 26, 55).substr(0, 30), "Your choice (AB; Enter = A):  ") << headless::Dump();
}

TEST(PromptChoice, EchoesTheAnswerForHalfASecondExceptEsc) {
  struct Case {
    std::string keys;
    bool echoed;
  } cases[] = {{"a", true}, {"{Enter}", true}, {"{Esc}", false}};
  for (const Case& c : cases) {
    static uint32_t elapsed = 0;
    RunDialog(
        [] {
          // The time is taken inside the dialog, right around the call, so starting and ending the
          // run do not count.
          const uint32_t start = pc::Ticks();
          AskChoice("Pick one", "", "AB\x1b");
          elapsed = pc::Ticks() - start;
        },
        c.keys);
    if (c.echoed) {
      // The lower bound proves the pause. The upper one leaves room for the rest of the call but
      // would catch a second pause.
      EXPECT_GE(elapsed, 510u) << c.keys;
      EXPECT_LT(elapsed, 600u) << c.keys;
    } else {
      EXPECT_LT(elapsed, 510u) << c.keys;
    }
  }
}

TEST(PromptChoice, PutsTheCursorBackAsItWas) {
  // Both states are tried, since the prompt shows the cursor while it waits: a prompt that just
  // left it on would pass with true and fail with false.
  for (bool visible : {false, true}) {
    static bool wasVisible = false;
    static bool visibleAfter = false;
    static int col = 0;
    static int row = 0;
    wasVisible = visible;
    RunDialog(
        [] {
          ScrCursorOn(wasVisible);
          pc::SetCursorPos(6, 21);
          AskChoice("Pick one", "", "AB");
          visibleAfter = Screen.CursorVisible;
          pc::GetCursorPos(col, row);
        },
        "b");
    EXPECT_EQ(visibleAfter, visible);
    EXPECT_EQ(col, 6);
    EXPECT_EQ(row, 21);
  }
}

TEST(PromptChoice, ALineTooLongForABoxGivesTheStrip) {
  // 75 characters are one more than a box can hold. The notice fills columns 1 to 16, so the
  // question starts in column 17, in capitals as in a box.
  RunDialog([] { AskChoice(std::string(75, 'q'), "", "AB"); });
  EXPECT_EQ(Cells(1, 1, 16), "Can't fit msg:  ") << headless::Dump();
  EXPECT_EQ(Cells(1, 17, 20), "QQQQ");
}

TEST(ShowMessage, ShowsTheTextAndWaitsForOneKey) {
  // The first run has no keys and stops at the wait, which leaves the message on the screen; the
  // second one answers with a key to see that the box is closed.
  const headless::RunResult waiting = RunDialog([] { ShowMessage("Saved."); });
  ASSERT_TRUE(waiting.scriptUsedUp);
  EXPECT_EQ(headless::CharAt(23, 10), 218) << headless::Dump();
  // Message, blank line and wait line make three lines, hence a frame on rows 10 to 16. The 30
  // characters of the wait line set the width, as "Saved." is shorter.
  EXPECT_EQ(headless::CharAt(58, 16), 217);
  EXPECT_EQ(Cells(12, 26, 31), "Saved.");
  EXPECT_TRUE(ColorsAre(12, 26, 31, 1, 3));
  EXPECT_EQ(Cells(14, 26, 55), "Press spacebar to continue ...");
  EXPECT_TRUE(ColorsAre(14, 26, 55, 10, 3));
  EXPECT_TRUE(ColorsAre(10, 23, 58, 0, 3));

  static int boxes = -1;
  const headless::RunResult done = RunDialog(
      [] {
        ShowMessage("Saved.");
        boxes = BoxCount;
      },
      "q");
  EXPECT_FALSE(done.scriptUsedUp);
  EXPECT_EQ(boxes, 0);
}

TEST(ShowError, ChimesAndShowsBothLines) {
  RunDialog([] { ShowError("Can not open KIV.CFG", "File not found"); });
  const std::vector<std::string> chime = {"tone 1430", "tone 725", "tone 1000", "tone off"};
  std::vector<std::string> tones;
  for (const std::string& entry : headless::Log()) {
    // rfind with position 0 can match only at the very start, so this keeps the log entries that
    // begin with "tone".
    if (entry.rfind("tone", 0) == 0) tones.push_back(entry);
  }
  EXPECT_EQ(tones, chime);
  EXPECT_EQ(Cells(11, 26, 45), "Can not open KIV.CFG") << headless::Dump();
  EXPECT_EQ(Cells(13, 26, 39), "File not found");
  EXPECT_EQ(Cells(15, 26, 55), "Press spacebar to continue ...");
  EXPECT_TRUE(ColorsAre(11, 26, 45, 15, 4));
  EXPECT_TRUE(ColorsAre(13, 26, 39, 15, 4));
  EXPECT_TRUE(ColorsAre(15, 26, 55, 14, 4));
  EXPECT_TRUE(ColorsAre(9, 23, 58, 14, 4));
}

// A result of 0 returns false and sets the code to 0 whatever IoFailCode holds. With any other
// result in the table the error is shown, the code becomes IoFailCode, and the return value is
// true.
TEST(CheckIoError, ReportsAFailedStepAndHandsBackIoFailCode) {
  struct Case {
    int result;
    int failCode;
    bool failed;
    int code;
  } cases[] = {{0, 255, false, 0}, {2, 255, true, 255}, {101, 60, true, 60}};
  for (const Case& c : cases) {
    static Case current;
    static bool failed = false;
    // Starts at -1, so the 0 expected in the first case must have been written by CheckIoError and
    // not merely left alone.
    static int code = -1;
    static int lastError = -1;
    current = c;
    const headless::RunResult result = RunDialog(
        [] {
          IoFailCode = static_cast<uint8_t>(current.failCode);
          failed = CheckIoError(current.result, "w", "C:\\KIV\\KIV.CFG", code);
          lastError = LastError;
        },
        kAfterChime + " ");
    // For a result of 0 no box opens and the scripted keys stay unread; in the other cases the
    // blank after the wait closes the error box.
    EXPECT_FALSE(result.scriptUsedUp) << c.result;
    EXPECT_EQ(failed, c.failed) << c.result;
    EXPECT_EQ(code, c.code) << c.result;
    // LastError takes the result itself, also when it is 0, and not the code handed back.
    EXPECT_EQ(lastError, c.result);
  }

  RunDialog([] {
    int code = 0;
    CheckIoError(2, "o", "C:\\KIV\\KIV.CFG", code);
  });
  EXPECT_NE(headless::RowText(11).find("Can not open C:\\KIV\\KIV.CFG"), std::string::npos)
      << headless::Dump();
  EXPECT_NE(headless::RowText(13).find("File not found"), std::string::npos);
}

TEST(FatalMessage, ShowsThePageWritesTheTraceAndEnds) {
  namespace fs = std::filesystem;
  // A scratch directory of its own, removed at the end: the trace is written there.
  std::string templ = (fs::temp_directory_path() / "fatalXXXXXX").string();
  // mkdtemp writes the finished name over the six X's, so it needs the string's own writable
  // buffer. Without a directory the test must stop here.
  ASSERT_NE(mkdtemp(templ.data()), nullptr);
  const fs::path dir = templ;
  // The destructor removes the directory on each way out of the test, a failed ASSERT included.
  // The error_code form of remove_all reports a file error without throwing, as a destructor must
  // not throw.
  struct Removed {
    fs::path dir;
    ~Removed() {
      std::error_code ignored;
      fs::remove_all(dir, ignored);
    }
  } removed{dir};
  headless::Options options;
  options.env = {{"NullDir", "1"}};
  // DEBUG.TXT is looked for in this directory below, so the run has to start there.
  options.currentDir = dir.string();
  static uint32_t started = 0;
  const headless::RunResult result = RunDialog(
      [] {
        started = pc::Ticks();
        FatalMessage(7, "Bad value", "the detail");
      },
      options);
  // The first argument of FatalMessage becomes the exit code of the program.
  EXPECT_EQ(result.exitCode, 7);
  EXPECT_GE(headless::Now() - started, 1000u);
  // Centred lines from the top of a fresh page: message on row 1, detail on row 3.
  EXPECT_EQ(Cells(1, 35, 45), " Bad value ") << headless::Dump();
  EXPECT_TRUE(ColorsAre(1, 35, 45, 14, 4));
  EXPECT_EQ(Cells(3, 35, 45), "the detail ");
  EXPECT_TRUE(ColorsAre(3, 35, 45, 15, 0));

  std::ifstream trace(dir / "DEBUG.TXT");
  std::stringstream text;
  text << trace.rdbuf();
  // Each entry ends with the shade character, and the line break comes only after the last. The
  // second entry joins code, message and detail with slashes. If the file is absent, the text
  // stays empty and the check fails.
  EXPECT_EQ(text.str(),
            "DISPLAYX\u2591"
            "7/Bad value/the detail\u2591\n");
}
