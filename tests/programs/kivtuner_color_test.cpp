// KIVTUNER's colour settings as whole runs: the colour menu, the layout of its three screens
// and what their colour codes store.
#include <gtest/gtest.h>

#include "kivtuner_fixture.h"

namespace kiv_test {
namespace {

// Runs the whole program with key scripts and checks two results: the screen left standing when a
// script runs out inside a menu or form, and the KIV.CFG bytes left behind when a script carries
// the run to its end. The layout tests take the first way, comparing every row as text and then,
// for the main view, a few cells by colour. The storing tests take the second, starting from known
// default bytes so that a difference comes from the keys typed. The offsets and setting numbers
// declared first tie a field on the screen to its bytes in the record.
constexpr int kLastColorPick = 1094;

// The offset of colour setting n (1 to 21) and of its colour pair.
constexpr int Setting(int n) {
  // Settings lie back to back, four bytes each: monochrome foreground and background, then colour
  // foreground and background. Setting 3 starts at 1335 + 4 * 2 = 1343; setting 21 starts at 1415
  // and ends at 1418. n counts from 1, so 0 would point in front of the table.
  return 1335 + 4 * (n - 1);
}
constexpr int ColourPair(int n) {
  // Skips the two monochrome bytes. For setting 7 this gives 1359 + 2 = 1361, where the default
  // record holds 1 and 3, the code bc.
  return Setting(n) + 2;
}
// These numbers follow the order of the record, not of the screen: the main view lists settings 3
// to 6 first and then 1 and 2, so its first field is setting 3.
constexpr int kRegularText = 3;  // MVRGTX
constexpr int kFoundText = 4;    // MVFNTX
constexpr int kInfoText = 7;     // PUINFT
constexpr int kMenuBorder = 21;  // PMBORD

// Builds the string one value at a time because the pairs often contain 0, which would end a
// string made from a plain literal.
std::string Bytes(std::initializer_list<int> values) {
  std::string bytes;
  for (int v : values) bytes += static_cast<char>(v);
  return bytes;
}

// Adds a save-and-read-back step to the scratch tree of the base class. Layout tests call Run
// directly, since their scripts stop while a screen is still open; storing tests go through Saved,
// which needs a script that ends the program.
class ColorScreens : public KivtunerTest {
 protected:
  // Runs from a KIV.CFG of the defaults in the current directory; what was saved there.
  std::string Saved(const std::string& keys) {
    // Rewritten on every call, so cases that share one scratch tree don't inherit each other's
    // colours.
    WriteFile(work() / "KIV.CFG", LayoutDefaults());
    // The keys must include the way out of both menus and the answer to the save question; a
    // script that runs out while the program waits fails here.
    auto result = RunToEnd({keys});
    EXPECT_EQ(result.exitCode, 0);
    return WorkCfg();
  }
};

TEST_F(ColorScreens, ColorMenuLayout) {
  // The script ends inside the colour menu, which leaves it on the screen. No KIV.CFG has been
  // written, so the marker stands on the first pick, Help.
  Run({Open(8)});
  EXPECT_EQ(ScreenText(), Expected(R"(
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░┌─────────────────────────────────────┐░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░ │           Color Settings            │░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░ │ Use ↓ ↑ to select, then press Enter │░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░ │                                     │░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░ │   ►   Help                          │░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░ │                                     │░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░ │       Main viewing screen           │░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░ │       Pop-up boxes                  │░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░ │       Pull-down menu                │░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░ │                                     │░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░ │                                     │░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░ │       Quit                          │░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░ │                                     │░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░ └─────────────────────────────────────┘░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░                                      ░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░░
)")) << headless::Dump();
}

TEST_F(ColorScreens, MainViewLayoutShowsTheCodesOfANewConfiguration) {
  // A code is the foreground letter followed by the background letter. Regular text is 0 on 7 in
  // colour and 7 on 0 in monochrome, hence kL and Lk; found text is 14 on 4, hence Yr.
  Run({OpenColor(3)});
  EXPECT_EQ(ScreenText(), Expected(R"(
                          Color Settings -- Main View

                                            COLOR   MONOCHROME
                DESCRIPTION OF FUNCTION     VALUE     VALUE
                ═══════════════════════     ═════     ═════

                           Regular text      kL        Lk

                             Found text      Yr        kL

                      Status line label      Gb        kL

                       Status line data      Yb        kL

                     End of file marker      Rb        kL

                     Beyond end of file      wb        Lk


                To reset all colors to their original settings,
                set Regular Text Color to kk  (black on black),
                exit this program, and restart.


 ← → = Edit   ↑ ↓ = Change fields    F1 = Explain    Esc = Cancel    F10 = Done
)")) << headless::Dump();
  // Regular text kL / Lk, found text Yr / kL; the notes in light red, the heading in light
  // magenta, the current field (the first) in white on blue.
  EXPECT_EQ(Cells(7, 46, 47), "kL");
  // Cells takes the row first and then the columns, while FgAt and BgAt below take the column
  // first.
  EXPECT_EQ(Cells(7, 56, 57), "Lk");
  EXPECT_EQ(Cells(9, 46, 47), "Yr");
  EXPECT_EQ(Cells(9, 56, 57), "kL");
  EXPECT_EQ(headless::FgAt(46, 7), 15);
  EXPECT_EQ(headless::BgAt(46, 7), 1);
  // A field that is not current is blue on light grey, so this pair also shows that the highlight
  // covers one field and not the whole row.
  EXPECT_EQ(headless::FgAt(56, 7), 1);
  EXPECT_EQ(headless::BgAt(56, 7), 7);
  EXPECT_EQ(headless::FgAt(17, 20), 12);
  EXPECT_EQ(headless::FgAt(17, 4), 13);
}

TEST_F(ColorScreens, PopUpBoxesLayout) {
  // The ten rows are settings 7 to 16 in record order. The warning border, for example, is 15 on 7
  // in monochrome and 14 on 4 in colour, shown as WL and Yr.
  Run({OpenColor(4)});
  EXPECT_EQ(ScreenText(), Expected(R"(
                         Color Settings -- Pop-up Boxes
┌──────────────────────────────────────────────────────────────────────────────┐
│                                                                              │
│                                                                              │
│                                            COLOR   MONOCHROME                │
│                DESCRIPTION OF FUNCTION     VALUE     VALUE                   │
│                ═══════════════════════     ═════     ═════                   │
│                                                                              │
│                INFO BOX:          Text      bc        Wk                     │
│                                 Border      kc        Lk                     │
│                              Highlight      Yc        Wk                     │
│                               Lowlight      Gc        Lk                     │
│                                                                              │
│                WARNING BOX:       Text      Wr        kL                     │
│                                 Border      Yr        WL                     │
│                                                                              │
│                QUESTION BOX:      Text      Wg        kL                     │
│                                 Border      bg        WL                     │
│                              Highlight      Yg        WL                     │
│                                  Input      kL        kL                     │
│                                                                              │
│                                                                              │
│                                                                              │
└──────────────────────────────────────────────────────────────────────────────┘
 ← → = Edit   ↑ ↓ = Change fields    F1 = Explain    Esc = Cancel    F10 = Done
)")) << headless::Dump();
}

TEST_F(ColorScreens, PullDownMenuLayout) {
  // The five rows are settings 17 to 21. The border is the odd one: its default colour pair is 0
  // on 9, which has no code, so the form shows Lk.
  Run({OpenColor(5)});
  EXPECT_EQ(ScreenText(), Expected(R"(
                        Color Settings -- Pull-down Menu
┌──────────────────────────────────────────────────────────────────────────────┐
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                               COLOR   MONOCHROME                             │
│   DESCRIPTION OF FUNCTION     VALUE     VALUE                                │
│   ═══════════════════════     ═════     ═════                                │
│                                                                              │
│              Normal topic      Wb        kL                                  │
│                                                                              │
│              First letter      Mk        Wk      Background = Normal topic   │
│                                                                              │
│     Selected topic - main      kk        kL      Foreground = Normal topic   │
│                                                                              │
│     Selected topic - menu      Wk        Wk                                  │
│                                                                              │
│                    Border      Lk        kk      Foreground = Normal topic   │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
└──────────────────────────────────────────────────────────────────────────────┘
 ← → = Edit   ↑ ↓ = Change fields    F1 = Explain    Esc = Cancel    F10 = Done
)")) << headless::Dump();
}

// Types into one field per case, accepts the form and reads back the setting's four bytes.
// Checking both pairs shows that an edit in one column leaves the other alone: WB changes the
// colour pair to 15 on 1 while the monochrome pair stays 15 on 0.
TEST_F(ColorScreens, CodesTypedAreStoredAsThePairsTheyName) {
  // Entries that don't form a code expect the pair the setting had before: x1 leaves regular text
  // at 0 on 7, and a lone R leaves found text at 14 on 4.
  struct Case {
    const char* name;
    std::string keys;  // from the colour menu's first pick
    int setting;
    std::string pairs;  // mono fg, mono bg, colour fg, colour bg after
  } cases[] = {
      // A capital background letter stands for its dark colour.
      {"WB", OpenColor(4) + "WB", kInfoText, Bytes({15, 0, 15, 1})},
      {"monochrome Wk", OpenColor(4) + "{Tab}WL", kInfoText, Bytes({15, 7, 1, 3})},
      // "1" cannot be typed into a code field; "xL" is no code.
      {"x1", OpenColor(3) + "x1{Wait 300}", kRegularText, Bytes({7, 0, 0, 7})},
      {"a single letter", OpenColor(3) + "{Down}R{Del}", kFoundText, Bytes({0, 7, 14, 4})},
      // 0 on 9 has no code: shown as Lk, it is stored as 7 on 0.
      {"PMBORD", OpenColor(5), kMenuBorder, Bytes({0, 0, 7, 0})},
  };
  for (const Case& c : cases) {
    // F10 accepts the form, the two Esc leave the colour menu and the main menu, and Y answers the
    // save question.
    const std::string saved = Saved(c.keys + "{F10}{Esc}{Esc}Y");
    EXPECT_EQ(saved.substr(Setting(c.setting), 4), c.pairs) << c.name;
  }
}

TEST_F(ColorScreens, CancellingStoresNothing) {
  // The first Y belongs to the cancelled form and the last to the save question, so the file is
  // still written and the test can look at what cancelling kept out of it.
  const std::string saved = Saved(OpenColor(4) + "WB{Esc}{Wait 300}Y{Esc}{Esc}Y");
  EXPECT_EQ(saved.substr(Setting(kInfoText), 4), Bytes({15, 0, 1, 3}));
  // The default record holds 0 here. Finding 4 proves that the file was saved after the form was
  // opened, so the unchanged colours above are not just the bytes the test wrote itself.
  EXPECT_EQ(saved[kLastColorPick], 4);
}

// Needs two runs, because the reset takes place when a record with black on black regular text is
// read at a start. The first run saves such a record, the second does nothing but leave.
TEST_F(ColorScreens, BlackOnBlackRegularTextResetsEveryColourAtTheNextStart) {
  // Found text and the info box get colours of their own, then regular text kk.
  const std::string first = Saved(OpenColor(4) + "Wb{F10}" + MoveTo(ColorPicks(), 3) +
                                  "{Enter}kk{Down}Gb{F10}{Esc}{Esc}Y");
  // The first run must store kk as typed, 0 on 0, and keep the other new colours; otherwise the
  // second run would have nothing to reset.
  EXPECT_EQ(first.substr(ColourPair(kRegularText), 2), Bytes({0, 0}));
  EXPECT_EQ(first.substr(ColourPair(kFoundText), 2), Bytes({10, 1}));
  EXPECT_EQ(first.substr(ColourPair(kInfoText), 2), Bytes({15, 1}));
  // Calls RunToEnd and not Saved, which would overwrite the record under test with defaults. Esc
  // alone ends the run, so the reset is written without a save question.
  RunToEnd({"{Esc}"});
  // Both menu positions survive the reset: main pick 8 and colour pick 3 from the first run.
  // Comparing the whole file also covers the settings that were never edited.
  std::string reset = LayoutDefaults(8);
  reset[kLastColorPick] = 3;
  EXPECT_EQ(WorkCfg(), reset);
}

}  // namespace
}  // namespace kiv_test
