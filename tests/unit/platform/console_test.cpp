// The console: text at the cursor wrapping and scrolling in video memory, and line mode on
// standard output with colours only on a terminal.
#include <gtest/gtest.h>

#include <string>

#include "platform/headless/headless.h"
#include "platform/platform.h"

namespace {

void WrapAndScroll() {
  pc::SetCursorPos(0, 0);
  pc::ConWrite("top");
  pc::SetCursorPos(75, 24);
  pc::ConSetAttr(0x1F);
  pc::ConWrite("0123456789");
}

TEST(PlatformConsole, TextWrapsAtColumn80AndScrollsAtTheLastRow) {
  headless::Run(WrapAndScroll, {});
  EXPECT_EQ(headless::RowText(1).substr(0, 3), "   ");  // "top" scrolled away
  EXPECT_EQ(headless::RowText(24).substr(75), "01234");
  EXPECT_EQ(headless::RowText(25).substr(0, 6), "56789 ");
  EXPECT_EQ(headless::AttrAt(80, 25), 0x1F);  // the new row is blank in the console colours
  EXPECT_EQ(headless::CursorCol(), 6);
  EXPECT_EQ(headless::CursorRow(), 25);
}

void ClearInColours() {
  pc::ConWrite("abc");
  pc::SetCursorPos(1, 0);
  pc::ConSetAttr(0x4E);
  pc::ConClearEol();
  pc::SetCursorPos(10, 10);
  pc::ConLineEnd();
  pc::ConWrite("x\by");
}

TEST(PlatformConsole, ClearEolAndControlCharacters) {
  headless::Run(ClearInColours, {});
  EXPECT_EQ(headless::RowText(1).substr(0, 3), "a  ");
  EXPECT_EQ(headless::AttrAt(1, 1), 7);
  EXPECT_EQ(headless::AttrAt(2, 1), 0x4E);
  EXPECT_EQ(headless::AttrAt(80, 1), 0x4E);
  EXPECT_EQ(headless::RowText(12).substr(0, 2), "y ");
}

// A result line as the number converter writes it: coloured value, plain " = ", coloured
// result, then the start colours back with the line cleared, as the exit step does.
void ColouredLine() {
  pc::SetLineMode(true);
  pc::ConSetAttr(10);
  pc::ConWrite("#123");
  pc::ConSetAttr(7);
  pc::ConWrite(" = ");
  pc::ConSetAttr(10);
  pc::ConWrite("$7B");
  pc::ConLineEnd();
  pc::ConClearScreen();
  pc::ConWrite("\xFA");
  pc::ConSetAttr(pc::StartAttribute());
  pc::ConClearEol();
}

TEST(PlatformLineMode, APipeGetsNoEscapeSequences) {
  auto result = headless::Run(ColouredLine, {});
  EXPECT_EQ(result.lineOutput, "#123 = $7B\n·");
  EXPECT_EQ(result.finalText, "");
  EXPECT_EQ(headless::RowText(1), std::string(80, ' '));  // nothing went to video memory
}

TEST(PlatformLineMode, ATerminalGetsSgrColours) {
  headless::Options options;
  options.lineTerminal = true;
  auto result = headless::Run(ColouredLine, options);
  EXPECT_EQ(result.lineOutput,
            "\x1b[0;92;40m#123\x1b[0m = \x1b[0;92;40m$7B\x1b[0m\n"
            "\x1b[0;92;40m\x1b[H\x1b[2J·\x1b[0m\x1b[K");
}

TEST(PlatformLineMode, NoColorKeepsATerminalAsPlainAsAPipe) {
  headless::Options options;
  options.lineTerminal = true;
  options.env = {{"NO_COLOR", "1"}};
  auto result = headless::Run(ColouredLine, options);
  EXPECT_EQ(result.lineOutput, "#123 = $7B\n·");
}

void EightyColumns() {
  pc::SetLineMode(true);
  pc::ConWrite(std::string(80, 'x'));
  int col = 0, row = 0;
  pc::GetCursorPos(col, row);
  if (col == 0) pc::ConWrite("y");  // the line wrapped like on the screen
  pc::SetCursorPos(4, row);
  pc::ConWrite("z");
}

TEST(PlatformLineMode, TheCursorColumnIsKeptOnTheLine) {
  auto result = headless::Run(EightyColumns, {});
  EXPECT_EQ(result.lineOutput, std::string(80, 'x') + "\ny   z");
}

void WaitTwice() {
  pc::SetLineMode(true);
  pc::LineWaitKey();
  pc::ConWrite("after");
  pc::LineWaitKey();
}

TEST(PlatformLineMode, KeyWaitReturnsAtOnceWithoutATerminal) {
  auto result = headless::Run(WaitTwice, {});
  EXPECT_FALSE(result.scriptUsedUp);
  EXPECT_EQ(result.lineOutput, "after");
}

TEST(PlatformLineMode, KeyWaitOnATerminalTakesAKey) {
  headless::Options options;
  options.lineTerminal = true;
  options.script = headless::Script("{Wait 1} ");  // pressed once the wait has begun
  auto result = headless::Run(WaitTwice, options);
  EXPECT_TRUE(result.scriptUsedUp);  // one key for two waits
  EXPECT_EQ(result.waitedIn, "LineWaitKey");
  EXPECT_EQ(result.lineOutput, "after");
}

// The first wait begins at 100 ms, the second as soon as the first has its key.
void WaitTwiceLater() {
  pc::SetLineMode(true);
  pc::Delay(100);
  pc::LineWaitKey();
  pc::ConWrite("after");
  pc::LineWaitKey();
  pc::ConWrite(" end");
}

// Keys typed before a wait begins do not end it, even at the very moment it begins; only a key
// pressed later does, and the keys typed along with it do not end the next wait.
TEST(PlatformLineMode, KeyWaitOnATerminalDropsKeysTypedBeforeIt) {
  const struct {
    const char* script;
    const char* output;
    bool usedUp;
  } cases[] = {
      {"x", "", true},
      {"x{Wait 100}y", "", true},
      {"{Mouse 3,3}x{Wait 101} ", "after", true},
      {"{Wait 150}ab", "after", true},
      {"x{Wait 150}a{Wait 10}b", "after end", false},
  };
  for (const auto& c : cases) {
    headless::Options options;
    options.lineTerminal = true;
    options.script = headless::Script(c.script);
    const headless::RunResult result = headless::Run(WaitTwiceLater, options);
    EXPECT_EQ(result.lineOutput, c.output) << c.script;
    EXPECT_EQ(result.scriptUsedUp, c.usedUp) << c.script;
    if (c.usedUp) {
      EXPECT_EQ(result.waitedIn, "LineWaitKey") << c.script;
    }
  }
}

bool wroteAfterFailure = false;
int exitStepRuns = 0;

void WriteInExitStep() {
  ++exitStepRuns;
  pc::ConWrite("exit step");
}

void WriteLines() {
  pc::SetLineMode(true);
  pc::OnExit(WriteInExitStep);
  pc::ConWrite("lost\r\n");
  wroteAfterFailure = true;
}

void WriteOnlyInTheExitStep() {
  pc::SetLineMode(true);
  pc::OnExit(WriteInExitStep);
}

// Standard output that refuses a write (a full disk, a closed descriptor) ends the program at
// that write with the DOS code, reported on standard error; the exit step still runs, and a
// write refused there fails the run as well.
TEST(PlatformLineMode, ARefusedWriteEndsTheRunWithItsCode) {
  const struct {
    void (*program)();
    int failure;
  } cases[] = {{WriteLines, 101}, {WriteLines, 6}, {WriteOnlyInTheExitStep, 101}};
  for (const auto& c : cases) {
    wroteAfterFailure = false;
    exitStepRuns = 0;
    headless::Options options;
    options.lineOutFailure = c.failure;
    const headless::RunResult result = headless::Run(c.program, options);
    EXPECT_EQ(result.exitCode, c.failure);
    EXPECT_EQ(result.errorOutput, "Runtime error " + std::to_string(c.failure) + ".\n");
    EXPECT_EQ(result.lineOutput, "");
    EXPECT_FALSE(wroteAfterFailure);
    EXPECT_EQ(exitStepRuns, 1);
  }
  // Written in full, the same run ends as it would.
  EXPECT_EQ(headless::Run(WriteLines, {}).exitCode, 0);
  EXPECT_TRUE(wroteAfterFailure);
}

void FailOnIo() {
  pc::OnExit(WriteInExitStep);
  pc::ConWrite("partial");
  pc::IoFail(101);
}

TEST(PlatformEnd, AnUnhandledIoErrorReportsItsNumberAndEndsWithIt) {
  exitStepRuns = 0;
  auto result = headless::Run(FailOnIo, {});
  EXPECT_EQ(result.exitCode, 101);
  EXPECT_EQ(result.finalText, "partial\nRuntime error 101.\nexit step\n");
  EXPECT_EQ(exitStepRuns, 1);
}

}  // namespace
