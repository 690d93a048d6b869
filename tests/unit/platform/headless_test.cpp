// The headless back-end: key scripts with mouse steps and times, the virtual clock, the end
// of a run when the script is used up, modes, tones and reading the screen back.
#include "platform/headless/headless.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>

#include "platform/platform.h"

namespace {

// What the echo program saw, with the virtual time of each event.
std::string Events;
// Set only by the exit step. RunEcho sets it back to false before a run, so a true value belongs
// to the run just made.
bool ExitStepRan = false;

void MarkExit() {
  ExitStepRan = true;
}

// Types each key at the next cell of row 1 and marks each new left-button press with "*" at
// the pointer; Esc ends with exit code 3.
void EchoProgram() {
  // Registered before the loop, so the step is in place whether the run ends by Esc or because the
  // script is used up.
  pc::OnExit(MarkExit);
  pc::MouseReset();
  int col = 0, held = 0;
  while (true) {
    int buttons = 0, x = 0, y = 0;
    pc::MouseGetState(buttons, x, y);
    // Only the change from up to down counts. A button held over many rounds of the loop is one
    // click, since held keeps the state of the round before.
    if ((buttons & 1) && !(held & 1)) {
      // The mouse reports pixels, 8 to a cell, and a cell takes two bytes of video memory. A click
      // at cell 10,5 reads as x 80, y 40 and pokes offset (5 * 80 + 10) * 2 = 820.
      pc::VideoPoke((y / 8 * 80 + x / 8) * 2, '*');
      Events += "click " + std::to_string(x / 8) + "," + std::to_string(y / 8) + " ";
      int clickCol = 0, clickRow = 0;
      // Adds the "at" part only when the press has a place of its own, as a tap does; a plain
      // click leaves it out.
      if (pc::MouseLastClick(clickCol, clickRow))
        Events += "at " + std::to_string(clickCol) + "," + std::to_string(clickRow) + " ";
    }
    held = buttons;
    if (!pc::KeyWaiting()) continue;
    uint16_t key = pc::ReadKey();
    if ((key & 0xFF) == 27) pc::Exit(3);
    Events +=
        std::string(1, static_cast<char>(key & 0xFF)) + "@" + std::to_string(pc::Ticks()) + " ";
    // Writes the even byte of the cell, the character; the attribute byte after it stays as it
    // was.
    pc::VideoPoke(col++ * 2, static_cast<uint8_t>(key & 0xFF));
  }
}

// Events and ExitStepRan are shared by the tests here, so both are cleared before the run;
// otherwise what an earlier test saw would be compared too.
headless::RunResult RunEcho(const std::string& script, bool mouse = true) {
  Events.clear();
  ExitStepRan = false;
  headless::Options options;
  options.mouse = mouse;
  options.script = headless::Script(script);
  return headless::Run(EchoProgram, options);
}

TEST(HeadlessRun, KeysClickAndTimedKeyReachTheProgramInOrder) {
  auto result = RunEcho("ab{Mouse 10,5}{Click}{Release}{Wait 500}c{Esc}");
  EXPECT_FALSE(result.scriptUsedUp);
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_TRUE(ExitStepRan);
  EXPECT_EQ(headless::RowText(1).substr(0, 3), "abc");
  // Script positions count cells from 0 and CharAt counts from 1, so the click at 10,5 left its
  // mark at 11,6.
  EXPECT_EQ(headless::CharAt(11, 6), '*');
  // The click comes after "b" and before "c"; "c" only once the clock reached 500 ms.
  ASSERT_EQ(Events.substr(0, 16), "a@0 b@0 click 10") << Events;
  // The ASSERT before this guarantees at least 16 characters; on a shorter string substr(16) would
  // throw.
  EXPECT_EQ(Events.substr(16), ",5 c@500 ") << Events;
}

// Waits add up along the script: the second tap and "c" are due at 10, the click at 20, the
// release and "d" at 30.
TEST(HeadlessRun, ATapIsOnePressWhereItIsTappedAndLeavesThePointer) {
  RunEcho("a{Tap 12,7}b{Wait 10}{Tap 3,4}c{Wait 10}{Click}{Wait 10}{Release}d{Esc}");
  // The pointer stays where it was (40,12); a PC mouse's press tells no place.
  EXPECT_EQ(Events, "a@0 click 40,12 at 12,7 b@0 click 40,12 at 3,4 c@10 click 40,12 d@30 ");
}

TEST(HeadlessRun, MouseStepsPassWithoutAMouse) {
  auto result = RunEcho("a{Mouse 10,5}{Click}{Release}b{Esc}", false);
  EXPECT_EQ(result.exitCode, 3);
  EXPECT_EQ(Events, "a@0 b@0 ");
}

TEST(HeadlessRun, UsedUpScriptEndsAPollingProgramAndRunsTheExitStep) {
  auto result = RunEcho("ab");
  EXPECT_TRUE(result.scriptUsedUp);
  EXPECT_EQ(result.waitedIn, "KeyWaiting");
  EXPECT_TRUE(ExitStepRan);
  EXPECT_EQ(headless::RowText(1).substr(0, 2), "ab");
}

// Has no way out of its own, so the run can end only if the back-end stops it inside
// MouseGetState.
void ReadMouseForever() {
  int buttons = 0, x = 0, y = 0;
  while (true) pc::MouseGetState(buttons, x, y);
}

TEST(HeadlessRun, UsedUpScriptEndsAProgramThatOnlyReadsTheMouse) {
  headless::Options options;
  options.mouse = true;
  options.script = headless::Script("{Click}");
  auto result = headless::Run(ReadMouseForever, options);
  EXPECT_TRUE(result.scriptUsedUp);
  EXPECT_EQ(result.waitedIn, "MouseGetState");
}

// Reads like the key reader: a held button wins over a waiting key and repeats.
void ButtonBeforeKey() {
  // The last pixel of cell 39,12 (39 * 8 + 7 and 12 * 8 + 7). A position rounded to whole cells
  // would come back as 312,96 and end the run with code 9.
  pc::MouseSetPos(319, 103);
  while (true) {
    int buttons = 0, x = 0, y = 0;
    pc::MouseGetState(buttons, x, y);
    if (x != 319 || y != 103) pc::Exit(9);  // the pointer stays where it was put
    if (buttons != 0) {
      pc::Delay(150);
      continue;
    }
    if (pc::KeyWaiting()) pc::Exit(pc::ReadKey() & 0xFF);
  }
}

// In the first script the button is never released, so "x" is never read, and the run must still
// end.
TEST(HeadlessRun, AButtonHeldToTheEndOfTheScriptEndsTheRun) {
  headless::Options options;
  options.mouse = true;
  options.script = headless::Script("{Click}x");
  auto result = headless::Run(ButtonBeforeKey, options);
  EXPECT_TRUE(result.scriptUsedUp);
  EXPECT_EQ(result.waitedIn, "MouseGetState");

  // Two delays of 150 bring the clock to 300, where the release falls due; only then is "x" read,
  // and its character becomes the exit code.
  options.script = headless::Script("{Click}{Wait 300}{Release}x");
  result = headless::Run(ButtonBeforeKey, options);
  EXPECT_FALSE(result.scriptUsedUp);
  EXPECT_EQ(result.exitCode, 'x');
  EXPECT_EQ(headless::Now(), 300u);
}

// Waits for the button to go down and up again, reading nothing but the mouse.
void HoldAndLetGo() {
  // Neither loop calls Delay or asks for a key, so the clock must move on through the mouse reads
  // alone for the release to arrive.
  int buttons = 0, x = 0, y = 0;
  do pc::MouseGetState(buttons, x, y);
  while (!(buttons & 1));
  do pc::MouseGetState(buttons, x, y);
  while (buttons & 1);
  pc::Exit(7);
}

TEST(HeadlessRun, TimePassesForAProgramThatReadsOnlyTheMouse) {
  headless::Options options;
  options.mouse = true;
  options.script = headless::Script("{Click}{Wait 300}{Release}");
  auto result = headless::Run(HoldAndLetGo, options);
  EXPECT_FALSE(result.scriptUsedUp);
  EXPECT_EQ(result.exitCode, 7);
  EXPECT_EQ(headless::Now(), 300u);
}

void ReadForever() {
  while (true) pc::ReadKey();
}

TEST(HeadlessRun, UsedUpScriptEndsABlockingRead) {
  headless::Options options;
  options.script = headless::Script("xyz");
  auto result = headless::Run(ReadForever, options);
  EXPECT_TRUE(result.scriptUsedUp);
  EXPECT_EQ(result.waitedIn, "ReadKey");
}

uint32_t TicksSeen[3];

void ClockProgram() {
  TicksSeen[0] = pc::Ticks();
  pc::Delay(3000);
  TicksSeen[1] = pc::Ticks();
  pc::ReadKey();
  TicksSeen[2] = pc::Ticks();
}

TEST(HeadlessRun, DelaysTakeNoTimeAndAReadWaitsForTheKeysTime) {
  headless::Options options;
  headless::ScriptStep late;
  late.key = headless::KeyCode("Enter");
  // A step's time counts from the start of the run, not from the step before: after the delay of
  // 3000 the read waits 2000 more and ends at 5000, not 8000.
  late.at = 5000;
  options.script = {late};
  auto result = headless::Run(ClockProgram, options);
  EXPECT_FALSE(result.scriptUsedUp);
  EXPECT_EQ(TicksSeen[0], 0u);
  EXPECT_EQ(TicksSeen[1], 3000u);
  EXPECT_EQ(TicksSeen[2], 5000u);
}

void ModeProgram() {
  pc::ToneOn(1430);
  pc::ToneOff();
  pc::SetVideoMode(3 + 256);
}

TEST(HeadlessRun, EightByEightFontGivesTheRowsTheDisplayHolds) {
  // The result is the largest of 25, 43 and 50 rows that fits the display: 49 falls back to 43,
  // and 60 stops at 50.
  const struct {
    int displayRows, expected;
  } cases[] = {{25, 25}, {43, 43}, {49, 43}, {50, 50}, {60, 50}};
  for (const auto& c : cases) {
    headless::Options options;
    options.rows = c.displayRows;
    headless::Run(ModeProgram, options);
    EXPECT_EQ(headless::Rows(), c.expected) << c.displayRows;
    EXPECT_EQ(headless::Log(), (std::vector<std::string>{"tone 1430", "tone off", "mode 259"}));
  }
}

void EdgeWrites() {
  // Eight writes straddle the end of the segment: the first four land, the last four must vanish.
  for (long at = pc::kVideoBytes - 4; at < pc::kVideoBytes + 4; ++at) pc::VideoPoke(at, 'x');
  pc::VideoPoke(-1, 'x');
  pc::VideoPoke(-100000, 'x');
  // Each failed check has its own exit code; a plain return gives the 0 the test expects.
  if (pc::VideoPeek(pc::kVideoBytes) != 0 || pc::VideoPeek(-1) != 0) pc::Exit(1);
  if (pc::Video()[pc::kVideoBytes - 1] != 'x') pc::Exit(2);
}

TEST(HeadlessRun, VideoWritesOutsideTheSegmentAreDropped) {
  EXPECT_EQ(headless::Run(EdgeWrites, {}).exitCode, 0);
}

void DrawAndLeave() {
  pc::SetCursorPos(2, 4);
  pc::ConSetAttr(0x1E);
  pc::ConWrite("Hello \x01 ");
  pc::SetCursorPos(0, 6);
  pc::ConWrite("world");
}

TEST(HeadlessRun, FinalTextIsTheScreenWithoutEmptyEdgesOrTrailingBlanks) {
  auto result = headless::Run(DrawAndLeave, {});
  // The four empty rows above and the blank after the smiley are gone, while the indent and the
  // empty row between the texts stay.
  EXPECT_EQ(result.finalText, "  Hello ☺\n\nworld\n");
  EXPECT_EQ(headless::FgAt(3, 5), 14);
  EXPECT_EQ(headless::BgAt(3, 5), 1);
  // Writing "world" from column 0 leaves the cursor at column 5 counted from 0, which is 6 here.
  EXPECT_EQ(headless::CursorCol(), 6);
  EXPECT_EQ(headless::CursorRow(), 7);
  EXPECT_NE(headless::Dump().find(" 5|  Hello ☺"), std::string::npos) << headless::Dump();
}

void LeaveLineModeOn() {
  pc::SetLineMode(true);
  int handle = -1;
  (void)pc::DosOpen("C:\\dev\\null", pc::OpenMode::Read, handle);
  pc::ConWrite("line");
}

// What a run set up for its process is gone once it ends, so the next test, or a subsystem
// called outside a run, finds the same platform whichever test ran before; the screen stays.
TEST(HeadlessRun, NothingOfAProcessOutlivesItsRun) {
  headless::Options options;
  options.params = {"x"};
  options.env = {{"VXDB", "1"}};
  options.currentDir = "/";
  // In line mode the program's ConWrite meets this failure, and the run ends with 101 as its exit
  // code.
  options.lineOutFailure = 101;
  auto result = headless::Run(LeaveLineModeOn, options);
  EXPECT_EQ(result.exitCode, 101);
  EXPECT_FALSE(pc::LineMode());
  EXPECT_EQ(pc::ParamCount(), 0);
  EXPECT_EQ(pc::GetEnv("VXDB"), "");
  EXPECT_EQ(pc::HostCurrentDir(), std::filesystem::current_path().string());
  pc::ConWrite("on screen");
  EXPECT_EQ(headless::RowText(1).substr(0, 9), "on screen");
  char byte = 0;
  size_t got = 0;
  EXPECT_EQ(pc::DosRead(0, &byte, 1, got), pc::kDosBadHandle);
}

TEST(HeadlessScript, ItemsGiveTheirSteps) {
  using S = headless::ScriptStep;
  auto steps = headless::Script(
      "a {F10}{Alt-X}{Ctrl-C}{{}{Key 0,132}{Wait 150}{Mouse 10,5}{RClick}{Both}{Release}é");
  // {Wait 150} makes no step of its own; it moves the time of the steps after it, hence 12 steps.
  ASSERT_EQ(steps.size(), 12u);
  // The high byte is the scan code, the low byte the character: 0x1E and 0x61 for "a". Keys
  // without a character, such as F10, have 0 in the low byte.
  EXPECT_EQ(steps[0].key, 0x1E61);
  EXPECT_EQ(steps[1].key, 0x3920);
  EXPECT_EQ(steps[2].key, 0x4400);
  EXPECT_EQ(steps[3].key, 0x2D00);
  EXPECT_EQ(steps[4].key, 0x2E03);
  EXPECT_EQ(steps[5].key & 0xFF, '{');
  EXPECT_EQ(steps[6].key, 132 << 8);
  EXPECT_EQ(steps[6].at, 0u);
  EXPECT_EQ(steps[7].kind, S::MouseMove);
  EXPECT_EQ(steps[7].x, 10);
  EXPECT_EQ(steps[7].y, 5);
  EXPECT_EQ(steps[7].at, 150u);
  // Bit 0 is the left button and bit 1 the right, so {Both} gives 3 and {Release} 0.
  EXPECT_EQ(steps[8].buttons, 2);
  EXPECT_EQ(steps[9].buttons, 3);
  EXPECT_EQ(steps[10].buttons, 0);
  EXPECT_EQ(steps[11].key & 0xFF, 0x82);  // é in code page 437
  steps = headless::Script("{Tap 20,5}");
  ASSERT_EQ(steps.size(), 1u);
  EXPECT_EQ(steps[0].kind, S::MouseTap);
  EXPECT_EQ(steps[0].x, 20);
  EXPECT_EQ(steps[0].y, 5);
}

TEST(HeadlessScript, UnknownOrBrokenItemsThrow) {
  for (const char* bad :
       {"{Nope}", "{F1", "{Mouse 1}", "{Wait x}", "{Key 300,1}", "漢", "{Tap 3}", "{Tap -1,2}"})
    EXPECT_THROW(headless::Script(bad), std::invalid_argument) << bad;
  EXPECT_THROW(headless::KeyCode("Alt-"), std::invalid_argument);
}

}  // namespace
