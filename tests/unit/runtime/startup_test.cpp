// Start-up: colour or monochrome, the home directory, the help request and the exit step.
#include "runtime/startup.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "../support/run_body.h"
#include "platform/platform.h"
#include "screen/screen.h"
#include "screen/window_kit.h"

namespace {

using frame_test::RunStarted;

// The home directory a program started from hostPath finds.
std::string HomeDirFor(const std::string& hostPath,
                       std::vector<std::pair<std::string, std::string>> env = {}) {
  headless::Options options;
  options.programPath = hostPath;
  options.env = std::move(env);
  // An empty HomeDir is a valid answer here, so the starting value has to be something else.
  std::string home = "unset";
  // The start-up step has already run when the body is called, so the body only copies what it
  // found.
  RunStarted([&] { home = HomeDir; }, options);
  return home;
}

// The host path becomes a DOS path on drive C, in capitals and with a closing backslash, so a file
// name can be added directly. A program in the root gives just C:\.
TEST(StartUp, HomeDirIsTheProgramsDirectoryInUpperCase) {
  EXPECT_EQ(HomeDirFor("/usr/local/bin/kivtuner"), "C:\\USR\\LOCAL\\BIN\\");
  EXPECT_EQ(HomeDirFor("/kivtuner"), "C:\\");
  // The whole directory, however long: cutting the path first would name another directory.
  const std::string deep = "/opt/a-rather-long-directory-name/and-another-one/bin";
  EXPECT_EQ(HomeDirFor(deep + "/radixer"),
            "C:\\OPT\\A-RATHER-LONG-DIRECTORY-NAME\\AND-ANOTHER-ONE\\BIN\\");
  // A program name shorter than "X.EXE" still gives its own directory.
  EXPECT_EQ(HomeDirFor("/opt/kiv/bin/kv"), "C:\\OPT\\KIV\\BIN\\");
}

// The variable's name is matched without regard to case and its value does not matter, as long as
// there is one: set but empty counts as not set.
TEST(StartUp, NullDirMakesHomeDirEmpty) {
  EXPECT_EQ(HomeDirFor("/usr/bin/kivtuner", {{"NullDir", "1"}}), "");
  EXPECT_EQ(HomeDirFor("/usr/bin/kivtuner", {{"NULLDIR", "yes"}}), "");
  EXPECT_EQ(HomeDirFor("/usr/bin/kivtuner", {{"NullDir", ""}}), "C:\\USR\\BIN\\");
}

// The monochrome map keeps 0, turns 1 to 13 into 7, and 14 and 15 into 15. The colour map changes
// nothing.
TEST(StartUp, ColourMapsForMonochromeAndColourModes) {
  struct Case {
    int mode;
    bool color;
    // The index is the colour asked for and the value is the colour used.
    std::array<uint8_t, 16> map;
  } cases[] = {
      {7, false, {0, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 15, 15}},
      {7 + 256, false, {0, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 15, 15}},
      {3, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      {3 + 256, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
      // The black-and-white modes count as monochrome, also with the 8x8 font.
      {0, false, {0, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 15, 15}},
      {2, false, {0, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 15, 15}},
      {2 + 256, false, {0, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 7, 15, 15}},
      {1, true, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15}},
  };
  for (const Case& c : cases) {
    headless::Options options;
    options.startMode = c.mode;
    options.rows = c.mode > 255 ? 43 : 25;
    // The wrong answer to begin with, so the check also fails if the body never copies
    // ColorScreen.
    bool color = !c.color;
    std::array<uint8_t, 16> map{};
    int startMode = -1;
    RunStarted(
        [&] {
          color = ColorScreen;
          map = ColorMap;
          startMode = Frame.StartMode;
        },
        options);
    EXPECT_EQ(color, c.color) << c.mode;
    EXPECT_EQ(map, c.map) << c.mode;
    // StartMode keeps the added 256, although the choice of map does not depend on it.
    EXPECT_EQ(startMode, c.mode);
  }
}

TEST(StartUp, SwitchingColourFormsLater) {
  std::array<uint8_t, 16> mono{}, colour{};
  bool monoScreen = true, colourScreen = false;
  RunStarted([&] {
    SetMonoColors();
    // The map and the flag are copied between the two calls because the second call overwrites
    // both.
    mono = ColorMap;
    monoScreen = ColorScreen;
    SetColorColors();
    colour = ColorMap;
    colourScreen = ColorScreen;
  });
  EXPECT_EQ(mono[12], 7);
  EXPECT_EQ(mono[14], 15);
  EXPECT_FALSE(monoScreen);
  EXPECT_EQ(colour[12], 12);
  EXPECT_TRUE(colourScreen);
}

// The run has started up once before the body. A second start-up that did its work again would put
// its own values in place of the directory and the 3 set here.
TEST(StartUp, ASecondCallDoesNothing) {
  std::string home;
  RunStarted([&] {
    HomeDir = "D:\\ELSEWHERE\\";
    RowOffset = 3;
    StartUp();
    home = HomeDir + std::to_string(RowOffset);
  });
  EXPECT_EQ(home, "D:\\ELSEWHERE\\3");
}

// Only the first parameter counts, so an empty one followed by ? is no request. It must be "help",
// ? alone or after a slash, backslash or hyphen, or a beginning of one of these: HEL and / are
// accepted, HELPME and /H are not.
TEST(IsHelpRequest, EverySpellingAndItsBeginnings) {
  struct Case {
    std::vector<std::string> params;
    bool help;
  } cases[] = {
      {{"?"}, true},    {{"/?"}, true},   {{"\\?"}, true},     {{"-?"}, true},
      {{"help"}, true}, {{"HELP"}, true}, {{"HeLp"}, true},    {{"/"}, true},
      {{"-"}, true},    {{"\\"}, true},   {{"H"}, true},       {{"HEL"}, true},
      {{"/H"}, false},  {{"-h"}, false},  {{"HELPME"}, false}, {{"ELP"}, false},
      {{"X"}, false},   {{}, false},      {{"", "?"}, false},  {{"KIV", "/?"}, false},
  };
  for (const Case& c : cases) {
    headless::Options options;
    options.params = c.params;
    bool help = !c.help;
    RunStarted([&] { help = IsHelpRequest(); }, options);
    EXPECT_EQ(help, c.help) << (c.params.empty() ? "(none)" : c.params[0]);
  }
}

// The body either returns or leaves through pc::Exit, and both ways must put the screen back
// alike.
TEST(ExitStep, CursorOnAndTheStartAttributeBackAtEveryEnd) {
  struct Case {
    bool viaExit;
  } cases[] = {{false}, {true}};
  for (const Case& c : cases) {
    uint8_t startAttr = 0;
    const headless::RunResult result = RunStarted([&] {
      // Taken before the body upsets the cursor, the row and the attribute.
      startAttr = Frame.StartAttr;
      ScrCursorOn(false);
      ScrWriteAt(1, 10, 15, 4, std::string(80, 'x'));
      // These positions count from 0, so the cursor stands at column 40 of row 10. The x in column
      // 39 therefore stays, and clearing begins at column 40.
      pc::SetCursorPos(39, 9);
      pc::ConSetAttr(0x4E);
      if (c.viaExit) pc::Exit(255);
    });
    EXPECT_EQ(result.exitCode, c.viaExit ? 255 : 0);
    EXPECT_TRUE(headless::CursorVisible());
    EXPECT_EQ(pc::ConAttr(), startAttr);
    // The rest of the cursor's line is cleared in the start attribute.
    EXPECT_EQ(headless::CharAt(39, 10), 'x');
    EXPECT_EQ(headless::CharAt(40, 10), ' ');
    EXPECT_EQ(headless::AttrAt(80, 10), startAttr);
  }
}

}  // namespace
