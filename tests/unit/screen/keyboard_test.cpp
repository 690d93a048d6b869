// The key reader: key codes, mouse pseudo-keys against the parked pointer, button repeat,
// the flush and the keys lost after a sound.
#include "screen/keyboard.h"

#include <gtest/gtest.h>

#include <vector>

#include "../support/run_body.h"
#include "platform/platform.h"

namespace {

using frame_test::RunStarted;
using frame_test::WithScript;

// The codes of count calls to KbdReadEvent with the given script.
std::vector<int> ReadEvents(const std::string& script, int count, bool mouse, int threshold = -1) {
  std::vector<int> codes;
  RunStarted(
      [&] {
        if (threshold >= 0) MouseThreshold = threshold;
        for (int i = 0; i < count; ++i) codes.push_back(KbdReadEvent());
      },
      WithScript(script, mouse));
  return codes;
}

TEST(KbdReadEvent, KeyCodes) {
  struct Case {
    std::string script;
    int code;
  } cases[] = {
      {"a", 'a'},
      {"{Enter}", 13},
      {"{Esc}", 27},
      {"{Bksp}", 8},
      {"{Tab}", 9},
      {"{Shift-Tab}", kKeyShiftTab},
      {"{F1}", kKeyF1},
      {"{F10}", kKeyF10},
      {"{Up}", kKeyUp},
      {"{PgDn}", kKeyPgDn},
      {"{Ctrl-End}", kKeyCtrlEnd},
      {"{Alt-X}", kKeyAltX},
      {"{Del}", kKeyDel},
      {"{Key 130,0}", 130},  // a code-page character typed with Alt
      {"{Key 0,3}", 131},    // Ctrl+2 looks like the mouse moving right
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ReadEvents(c.script, 1, false), std::vector<int>{c.code}) << c.script;
  }
}

TEST(KbdReadEvent, ExtendedCodesAbove127AreDropped) {
  // Ctrl+PgUp (132) and Alt+9, Alt+0, Alt+minus, Alt+equals (128 to 131) give nothing.
  EXPECT_EQ(
      ReadEvents("{Key 0,132}{Key 0,128}{Key 0,129}{Key 0,130}{Key 0,131}b{Key 0,127}", 2, false),
      (std::vector<int>{'b', 255}));
}

TEST(KbdGetKey, LeavesTheCodeInLastKey) {
  int got = 0, last = 0;
  RunStarted(
      [&] {
        got = KbdGetKey();
        last = LastKey;
      },
      WithScript("{F3}"));
  EXPECT_EQ(got, kKeyF3);
  EXPECT_EQ(last, kKeyF3);
}

// The pointer is parked at column 39, row 12 (cells from 0) at the start of every call.
TEST(KbdReadEvent, MotionThresholdsAgainstTheParkedPointer) {
  struct Case {
    int col, row, threshold;
    int code;  // 'k' when the move is too small and the waiting key comes out
  } cases[] = {
      {39, 11, 1, kMouseUp},   {39, 10, 1, kMouseUp},    {39, 14, 1, 'k'},
      {39, 15, 1, kMouseDown}, {38, 12, 1, kMouseLeft},  {42, 12, 1, kMouseRight},
      {41, 12, 1, 'k'},        {38, 12, 2, 'k'},         {37, 12, 2, kMouseLeft},
      {42, 12, 2, 'k'},        {43, 12, 2, kMouseRight}, {39, 12, 1, 'k'},
      {20, 11, 1, kMouseUp},  // up and down win over sideways movement
  };
  for (const Case& c : cases) {
    const std::string script =
        "{Mouse " + std::to_string(c.col) + "," + std::to_string(c.row) + "}{Wait 10}k";
    EXPECT_EQ(ReadEvents(script, 1, true, c.threshold), std::vector<int>{c.code})
        << c.col << "," << c.row << " threshold " << c.threshold;
  }
}

TEST(KbdReadEvent, AKeyTypedWhileTheMouseMovesWaitsForTheNextCall) {
  EXPECT_EQ(ReadEvents("{Mouse 39,11}k", 2, true), (std::vector<int>{kMouseUp, 'k'}));
}

TEST(KbdReadEvent, HeldButtonRepeatsEvery150Milliseconds) {
  std::vector<uint32_t> times;
  std::vector<int> codes;
  RunStarted(
      [&] {
        for (int i = 0; i < 3; ++i) {
          codes.push_back(KbdReadEvent());
          times.push_back(headless::Now());
        }
      },
      WithScript("{Click}", true));
  EXPECT_EQ(codes, (std::vector<int>{kMouseLeftButton, kMouseLeftButton, kMouseLeftButton}));
  EXPECT_GE(times[1] - times[0], 150u);
  EXPECT_GE(times[2] - times[1], 150u);
}

TEST(KbdReadEvent, ButtonsBothAndWithMovement) {
  EXPECT_EQ(ReadEvents("{RClick}", 1, true), std::vector<int>{kMouseRightButton});
  // Both buttons at once give no code; the key comes out instead.
  EXPECT_EQ(ReadEvents("{Both}{Wait 20}k", 1, true), std::vector<int>{'k'});
  // Moving while a button is down gives the motion code.
  EXPECT_EQ(ReadEvents("{Click}{Wait 100}{Mouse 39,16}", 2, true),
            (std::vector<int>{kMouseLeftButton, kMouseDown}));
}

TEST(KbdReadEvent, WithoutAMouseDriverOnlyKeysCount) {
  bool present = true;
  int threshold = -1;
  std::vector<int> codes;
  RunStarted(
      [&] {
        present = MousePresent;
        threshold = MouseThreshold;
        codes.push_back(KbdReadEvent());
      },
      WithScript("{Click}{Mouse 39,2}x", false));
  EXPECT_FALSE(present);
  EXPECT_EQ(threshold, 0);
  EXPECT_EQ(codes, std::vector<int>{'x'});
}

TEST(MouseInit, ADriverSetsTheThresholdTo1) {
  bool present = false;
  int threshold = 0;
  RunStarted(
      [&] {
        present = MousePresent;
        threshold = MouseThreshold;
      },
      WithScript("", true));
  EXPECT_TRUE(present);
  EXPECT_EQ(threshold, 1);
}

TEST(MouseMoveTo, ParksInDriverUnitsAndReadsBackOneCellLess) {
  int button = -1, col = 0, row = 0, x = 0, y = 0, b = 0;
  RunStarted(
      [&] {
        MouseMoveTo(40, 13);
        pc::MouseGetState(b, x, y);
        MouseRead(button, col, row);
      },
      WithScript("", true));
  EXPECT_EQ(x, 319);
  EXPECT_EQ(y, 103);
  EXPECT_EQ(button, 0);
  EXPECT_EQ(col, 39);
  EXPECT_EQ(row, 12);
}

TEST(Sounds, KeysTypedDuringAndRightAfterASignalAreLost) {
  struct Case {
    void (*signal)();
    std::vector<std::string> tones;
  } cases[] = {
      {SoundBadKey, {"tone 1500", "tone 500", "tone off"}},
      {SoundErrorChime, {"tone 1430", "tone 725", "tone 1000", "tone off"}},
      {SoundQuestionChime, {"tone 725", "tone 1000", "tone off", "tone 1430", "tone off"}},
  };
  for (const Case& c : cases) {
    int key = 0;
    // a comes while the signal sounds, b in the pause after it, c within the quiet time
    // after b was thrown away; d comes once the flush is over.
    RunStarted(
        [&] {
          c.signal();
          key = KbdGetKey();
        },
        WithScript("{Wait 2}a{Wait 100}b{Wait 100}c{Wait 600}d"));
    EXPECT_EQ(key, 'd');
    std::vector<std::string> tones;
    for (const std::string& entry : headless::Log()) {
      if (entry.rfind("tone", 0) == 0) tones.push_back(entry);
    }
    EXPECT_EQ(tones, c.tones);
  }
}

TEST(KbdFlush, WithoutPauseKeepsKeysTypedLater) {
  int key = 0;
  RunStarted(
      [&] {
        KbdFlush(false);
        key = KbdGetKey();
      },
      WithScript("{Wait 50}z"));
  EXPECT_EQ(key, 'z');
}

}  // namespace
