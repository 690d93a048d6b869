// KIVTUNER's main flow as whole runs: the help block, the need for a terminal, leaving the
// menu and the question whether to save, the remembered pick, and the missing help library.
#include <gtest/gtest.h>

#include "kivtuner_fixture.h"

namespace kiv_test {
namespace {

// Keys that change the initial find text on the Start-Up Settings screen and accept it.
std::string ChangeFindText(const std::string& text) {
  return Open(4) + ToField(4) + text + "{F10}";
}

constexpr int kFindText = 816;
constexpr int kLastMainPick = 812;
constexpr int kLastColorPick = 1094;

TEST_F(KivtunerTest, TheMainMenu) {
  Run({""});
  EXPECT_EQ(ScreenText(), Expected(R"(
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░┌───────────────────────────────────────────────────────┐░░░░░░░░░░░
░░░░░░░░░░░ │            Copyright (c) Morvane Software             │░░░░░░░░░░░
░░░░░░░░░░░ │          Use ↓ ↑ to select, then press Enter          │░░░░░░░░░░░
░░░░░░░░░░░ │                                                       │░░░░░░░░░░░
░░░░░░░░░░░ │   ►INFO ∙∙∙∙∙∙∙ Help                                  │░░░░░░░░░░░
░░░░░░░░░░░ │    INFO ∙∙∙∙∙∙∙ Product Customization                 │░░░░░░░░░░░
░░░░░░░░░░░ │                                                       │░░░░░░░░░░░
░░░░░░░░░░░ │    GENERAL ∙∙∙∙ Start-Up Settings                     │░░░░░░░░░░░
░░░░░░░░░░░ │    GENERAL ∙∙∙∙ Default Copy Settings                 │░░░░░░░░░░░
░░░░░░░░░░░ │    GENERAL ∙∙∙∙ CFG Directory, /N and /F settings     │░░░░░░░░░░░
░░░░░░░░░░░ │                                                       │░░░░░░░░░░░
░░░░░░░░░░░ │    SCREEN ∙∙∙∙∙ Colors                                │░░░░░░░░░░░
░░░░░░░░░░░ │    SCREEN ∙∙∙∙∙ Ruler and Textify Filter              │░░░░░░░░░░░
░░░░░░░░░░░ │    SCREEN ∙∙∙∙∙ Bottom Line and EOF Setup             │░░░░░░░░░░░
░░░░░░░░░░░ │                                                       │░░░░░░░░░░░
░░░░░░░░░░░ │    PRINTER ∙∙∙∙ Setups for Specific LPTs              │░░░░░░░░░░░
░░░░░░░░░░░ │    PRINTER ∙∙∙∙ Escape Sequences Filter               │░░░░░░░░░░░
░░░░░░░░░░░ │                                                       │░░░░░░░░░░░
░░░░░░░░░░░ │    QUIT ∙∙∙∙∙∙∙ Leave KivTuner                        │░░░░░░░░░░░
░░░░░░░░░░░ │                                                       │░░░░░░░░░░░
░░░░░░░░░░░ └───────────────────────────────────────────────────────┘░░░░░░░░░░░
░░░░░░░░░░░                                                        ░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
)")) << headless::Dump();
  // The first pick is highlighted when the configuration is new.
  const int help = RowOf("Help");
  const int custom = RowOf("Product Customization");
  EXPECT_NE(headless::AttrAt(20, help), headless::AttrAt(20, custom));
}

TEST_F(KivtunerTest, HelpBlockEndsWith255WithoutTouchingTheConfiguration) {
  for (const char* request : {"/?", "help", "-?", "?"}) {
    // The help block needs no terminal: it is printed when the program ends.
    auto result = RunToEnd({"", {request, "/O;XYZ;1"}, {}, 3, 25, false});
    EXPECT_EQ(result.exitCode, 255) << request;
    EXPECT_EQ(result.errorOutput, "");
    EXPECT_EQ(result.finalText,
              "                   KIVTUNER -- Copyright (c) Morvane Software\n"
              "\n\n"
              "Version:     3.22B\n"
              "\n"
              "Purpose:     Configure the KIV file viewer/printer (KIV.EXE)\n"
              "\n"
              "Returns:     0 = normal; 255 = error, or this help screen\n")
        << request;
  }
  // The band fills its row in white on blue; labels are yellow, each value has its colour.
  for (int col : {1, 20, 80}) {
    EXPECT_EQ(headless::FgAt(col, 1), 15);
    EXPECT_EQ(headless::BgAt(col, 1), 1);
  }
  struct Colour {
    int row, labelFg, valueFg;
  } colours[] = {{4, 14, 5}, {6, 14, 11}, {8, 14, 10}};
  for (const Colour& c : colours) {
    EXPECT_EQ(headless::FgAt(1, c.row), c.labelFg) << c.row;
    EXPECT_EQ(headless::FgAt(14, c.row), c.valueFg) << c.row;
    EXPECT_EQ(headless::BgAt(14, c.row), 0) << c.row;
  }
  EXPECT_FALSE(fs::exists(bin() / "KIV.CFG"));
  EXPECT_FALSE(fs::exists(work() / "KIV.CFG"));

  // On a monochrome screen every colour is light grey or bright white.
  RunToEnd({"", {"/?"}, {}, 7});
  EXPECT_EQ(headless::FgAt(1, 4), 15);
  EXPECT_EQ(headless::FgAt(14, 4), 7);
  EXPECT_EQ(headless::BgAt(20, 1), 0);
}

TEST_F(KivtunerTest, WithoutATerminalItSaysSoOnStandardErrorAndEndsWith255) {
  auto result = RunToEnd({"{Esc}", {}, {}, 3, 25, false});
  EXPECT_EQ(result.exitCode, 255);
  ASSERT_FALSE(result.errorOutput.empty());
  EXPECT_EQ(result.errorOutput.find('\n'), result.errorOutput.size() - 1) << "one line";
  EXPECT_NE(result.errorOutput.find("terminal"), std::string::npos) << result.errorOutput;
  EXPECT_EQ(result.finalText, "");
  EXPECT_FALSE(fs::exists(bin() / "KIV.CFG"));
  EXPECT_FALSE(fs::exists(work() / "KIV.CFG"));
}

TEST_F(KivtunerTest, LeavingAtOnceWritesTheDefaultsWithoutAQuestion) {
  // A question would wait for a key the script does not have.
  auto result = RunToEnd({"{Esc}"});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(result.finalText, "") << "the start mode is set again, which clears the screen";
  EXPECT_EQ(BinCfg(), LayoutDefaults()) << "created in the home directory";
  EXPECT_FALSE(fs::exists(work() / "KIV.CFG"));

  // The next run loads it from there and writes it back there.
  std::string record = LayoutDefaults();
  record.replace(kFindText, 7, TextBytes("LOADED"));
  WriteFile(bin() / "KIV.CFG", record);
  RunToEnd({"{F10}"});
  EXPECT_EQ(BinCfg(), record);
  EXPECT_FALSE(fs::exists(work() / "KIV.CFG"));
}

TEST_F(KivtunerTest, WithNullDirTheFilesAreInTheCurrentDirectory) {
  InstallHelpLibrary(work());
  fs::remove(bin() / "KIVTUNER.MVI");
  fs::remove(bin() / "KIVTUNER.MVT");
  RunToEnd({"{Esc}", {}, {{"NullDir", "1"}}});
  EXPECT_EQ(WorkCfg(), LayoutDefaults());
  EXPECT_FALSE(fs::exists(bin() / "KIV.CFG"));
}

TEST_F(KivtunerTest, TheSaveQuestionDecidesWhatIsWritten) {
  const std::string question = "DO YOU WANT TO SAVE THIS CONFIGURATION?";
  // Asked on leaving after a change, by Esc, F10 or the Leave pick alike.
  for (const char* leave : {"{Esc}", "{F10}", "{End}{Enter}"}) {
    auto result = Run({ChangeFindText("ABC") + leave});
    ASSERT_TRUE(result.scriptUsedUp) << leave;
    EXPECT_TRUE(Shows(question)) << leave << "\n" << headless::Dump();
    EXPECT_TRUE(Shows("Press Y for Yes or N for No"));
    EXPECT_FALSE(fs::exists(bin() / "KIV.CFG")) << "nothing written before the answer";
  }

  std::string changed = LayoutDefaults(4);
  changed.replace(kFindText, 4, TextBytes("ABC"));
  struct Case {
    const char* answer;
    std::string saved;
  } cases[] = {
      {"Y", changed},
      {"y", changed},
      {"{Enter}", changed},
      // N drops the change but keeps the remembered pick.
      {"N", LayoutDefaults(4)},
      // Esc opens the menu again on "Leave KivTuner"; Enter there asks once more.
      {"{Esc}{Enter}Y", changed},
      {"{Esc}{Enter}N", LayoutDefaults(4)},
  };
  for (const Case& c : cases) {
    fs::remove(bin() / "KIV.CFG");
    auto result = RunToEnd({ChangeFindText("ABC") + "{Esc}" + c.answer});
    EXPECT_EQ(result.exitCode, 0) << c.answer;
    EXPECT_EQ(BinCfg(), c.saved) << c.answer;
  }
}

TEST_F(KivtunerTest, EscToTheQuestionShowsTheMenuOnLeaveKivTuner) {
  auto result = Run({ChangeFindText("ABC") + "{Esc}{Esc}"});
  ASSERT_TRUE(result.scriptUsedUp);
  EXPECT_FALSE(Shows("DO YOU WANT TO SAVE"));
  const int leave = RowOf("Leave KivTuner");
  const int help = RowOf("INFO " + std::string("∙∙∙∙∙∙∙") + " Help");
  ASSERT_GT(leave, 0) << headless::Dump();
  const int col = ColumnOf(leave, "Leave");
  EXPECT_NE(headless::AttrAt(col, leave), headless::AttrAt(col, help)) << "highlighted";
  EXPECT_EQ(headless::CharAt(col - 14, leave), 16) << "the pick marker";
  EXPECT_FALSE(fs::exists(bin() / "KIV.CFG"));
}

TEST_F(KivtunerTest, TheQuestionComesWithAChangedDirectoryEvenWithoutOtherChanges) {
  fs::create_directory(root() / "other");
  const std::string other = DosOf(root() / "other");
  ASSERT_LE(other.size(), 50u);
  // The directory is typed over the one shown; N keeps the new directory.
  auto result = Run({Open(6) + other + "{F10}{Esc}"});
  ASSERT_TRUE(result.scriptUsedUp);
  EXPECT_TRUE(Shows("DO YOU WANT TO SAVE")) << headless::Dump();
  RunToEnd({Open(6) + other + "{F10}{Esc}N"});
  EXPECT_EQ(ReadFile(root() / "other" / "KIV.CFG"), LayoutDefaults(6));
  EXPECT_FALSE(fs::exists(bin() / "KIV.CFG"));
}

TEST_F(KivtunerTest, TheRememberedPickAloneRaisesNoQuestion) {
  struct Case {
    int pick;
    std::string keys;  // what opens and closes the pick's screen
  } cases[] = {
      {1, Open(1) + " "},
      {2, Open(2) + " "},
      {9, Open(9) + "{Esc}"},
  };
  for (const Case& c : cases) {
    fs::remove(bin() / "KIV.CFG");
    RunToEnd({c.keys + "{Esc}"});
    const std::string saved = BinCfg();
    ASSERT_EQ(saved.size(), 1693u) << c.pick;
    EXPECT_EQ(saved, LayoutDefaults(static_cast<uint8_t>(c.pick))) << c.pick;

    // The next run opens the menu on that pick: Enter there opens it again.
    auto result = Run({"{Enter}"});
    ASSERT_TRUE(result.scriptUsedUp);
    const char* shown = c.pick == 1   ? "Using KivTuner"
                        : c.pick == 2 ? "What KivTuner Can Customize"
                                      : "Ruler and Textify Filter";
    EXPECT_NE(Row(1).find(shown), std::string::npos) << c.pick << "\n" << headless::Dump();
  }
}

TEST_F(KivtunerTest, AMissingHelpLibraryEndsWith0AfterItsNoticeAndWritesNothing) {
  fs::remove(bin() / "KIVTUNER.MVT");
  auto result = Run({""});
  ASSERT_TRUE(result.scriptUsedUp) << "the notice waits for a key";
  EXPECT_TRUE(Shows("Can not open")) << headless::Dump();
  EXPECT_TRUE(Shows("KIVTUNER.MVT"));

  result = RunToEnd({"{Wait 1000} "});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_FALSE(fs::exists(bin() / "KIV.CFG"));
  EXPECT_FALSE(fs::exists(work() / "KIV.CFG"));
}

TEST_F(KivtunerTest, MovingInTheColourMenuCountsAsAChange) {
  const std::string keys = OpenColor(4) + "{Esc}{Esc}{Esc}";
  auto result = Run({keys});
  ASSERT_TRUE(result.scriptUsedUp);
  EXPECT_TRUE(Shows("DO YOU WANT TO SAVE")) << headless::Dump();
  RunToEnd({keys + "Y"});
  EXPECT_EQ(BinCfg()[kLastColorPick], 4);
  EXPECT_EQ(BinCfg()[kLastMainPick], 8);

  // The colour menu opens on the pick remembered there.
  result = Run({Open(8) + "{Enter}"});
  ASSERT_TRUE(result.scriptUsedUp);
  EXPECT_NE(Row(1).find("Color Settings -- Pop-up Boxes"), std::string::npos) << headless::Dump();
}

}  // namespace
}  // namespace kiv_test
