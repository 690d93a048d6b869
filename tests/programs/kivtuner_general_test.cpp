// KIVTUNER's general settings screens as whole runs: their layout, and what each field
// stores when the form is accepted with F10.
#include <gtest/gtest.h>

#include "dialogs/prompts.h"
#include "kivtuner_fixture.h"
#include "text/strings.h"

namespace kiv_test {
namespace {

// Drives the start-up, copy and configuration directory forms through whole runs and checks them
// from both sides: what they draw, and which bytes of KIV.CFG they change. Layout tests let the
// script run out with the form open and then read the screen. Storing tests prepare a record, run
// keys through to the save, and compare single fields or the entire file with a record built by
// hand. The last tests follow the directory field, which decides where the file is written and
// whether leaving raises the save question.
constexpr int kMono = 813;
constexpr int kLines = 814;

// A KIV.CFG of the defaults in the current directory with some bytes changed.
std::string Record(std::initializer_list<std::pair<int, std::string>> bytes, uint8_t pick = 1) {
  // pick goes into the byte for the last main menu choice, which a run updates, so an expected
  // record must name the form that was opened last.
  std::string record = LayoutDefaults(pick);
  // Replaces exactly as many bytes as value holds, which keeps later offsets in place. A zero byte
  // has to be passed as std::string(1, '\0'), because the literal "\0" would convert to an empty
  // string and change nothing.
  for (const auto& [offset, value] : bytes) record.replace(offset, value.size(), value);
  return record;
}

// Keys that accept the form, leave the menu and answer the save question with Y.
const char* const kAcceptAndSave = "{F10}{Esc}Y";

// Joins the save-and-read-back step with the colour checks common to the three forms. The
// coordinates of the first field are passed in because each form puts it elsewhere.
class GeneralScreens : public KivtunerTest {
 protected:
  // Starts from record in the current directory, runs keys and returns what was saved there.
  std::string Saved(const std::string& record, const std::string& keys, int rows = 25) {
    WriteFile(work() / "KIV.CFG", record);
    // The values are positional: script, parameters, environment, start mode, rows. The script has
    // to end the program, or RunToEnd reports where it was still waiting.
    auto result = RunToEnd({keys, {}, {}, 3, rows});
    EXPECT_EQ(result.exitCode, 0);
    return WorkCfg();
  }
  // Colours of the parts every settings screen has.
  void ExpectFormColours(int fieldCol, int fieldRow) {
    EXPECT_EQ(headless::FgAt(1, 1), 15) << "title";
    EXPECT_EQ(headless::BgAt(1, 1), 1);
    // Column 80 lies behind the text of the status line, so this shows that the bar is coloured
    // across the full width.
    EXPECT_EQ(headless::FgAt(80, 25), 15) << "status line";
    EXPECT_EQ(headless::BgAt(80, 25), 1);
    EXPECT_EQ(headless::FgAt(fieldCol, fieldRow), 15) << "the current field";
    EXPECT_EQ(headless::BgAt(fieldCol, fieldRow), 1);
  }
};

TEST_F(GeneralScreens, StartUpSettingsLayout) {
  // The underscores are the unused cells of a field, so the picture also fixes the widths: two for
  // the line count and twenty for the find text, matching the twenty characters its place in the
  // record can hold.
  Run({Open(4)});
  EXPECT_EQ(ScreenText(), Expected(R"(
                               Start-Up Settings
┌──────────────────────────────────────────────────────────────────────────────┐
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│               Force Monochrome N   [Y]es, [N]o                               │
│                                                                              │
│                    Force Lines 0_  0 (use default), 25, 43, 50               │
│                                                                              │
│                Top Line Format F   [F]ile, [R]uler                           │
│                                                                              │
│              Initial Find Text ____________________                          │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
│                                                                              │
└──────────────────────────────────────────────────────────────────────────────┘
 ← → = Edit   ↑ ↓ = Change fields    F1 = Explain    Esc = Cancel    F10 = Done
)")) << headless::Dump();
  ExpectFormColours(34, 10);
  // The other fields in theirs, the text lines in light green, the frame in the colours of
  // the question box's text.
  EXPECT_EQ(headless::FgAt(34, 12), 1);
  EXPECT_EQ(headless::BgAt(34, 12), 7);
  EXPECT_EQ(headless::FgAt(17, 10), 10);
  EXPECT_EQ(headless::BgAt(17, 10), 0);
  // 13 is the question box's text in the numbering of the colour settings.
  EXPECT_EQ(headless::FgAt(1, 2), ColorOf(13).fg);
  EXPECT_EQ(headless::BgAt(1, 2), ColorOf(13).bg);
}

TEST_F(GeneralScreens, DefaultCopySettingsLayout) {
  // The ten fields run from top to bottom, and that order is what ToField counts in the storing
  // tests: the ASCII conversion is field 5, the copy-to file field 7 and the existing file action
  // field 9.
  Run({Open(5)});
  EXPECT_EQ(ScreenText(), Expected(R"(
                             Default Copy Settings

    DESTINATION ═══════════════════════════════════════════════════════════

        Copy Destination P   [P]rinter, [F]ile
                    Ask? Y   [Y]es, [N]o

    PRINT SETTINGS ════════════════════════════════════════════════════════

          Printer Number 1   LPT[1] to LPT[9]
                    Ask? Y   [Y]es, [N]o

        ASCII Conversion A   [C]onvert, [A]s-is
                    Ask? Y   [Y]es, [N]o

    FILE SETTINGS ═════════════════════════════════════════════════════════

    Default Copy-To File SAVE.TXT__________________________________________
                    Ask? Y   [Y]es, [N]o

    Existing File Action A   [A]ppend, [O]verwrite
                    Ask? Y   [Y]es, [N]o


 ← → = Edit   ↑ ↓ = Change fields    F1 = Explain    Esc = Cancel    F10 = Done
)")) << headless::Dump();
  ExpectFormColours(26, 5);
  // Takes the foreground at a heading's first letter and the background far to the right, so the
  // rule behind the words is covered too.
  for (int row : {3, 8, 16}) {
    EXPECT_EQ(headless::FgAt(5, row), 13) << "heading " << row;
    EXPECT_EQ(headless::BgAt(75, row), 0);
  }
  EXPECT_EQ(headless::FgAt(26, 18), 1) << "the copy-to file field";
  // Column 75 is the last of the field's fifty cells, 26 to 75, so the field's background must
  // reach past the file name to its end.
  EXPECT_EQ(headless::BgAt(75, 18), 7);
}

TEST_F(GeneralScreens, ConfigurationDirectoryLayout) {
  Run({Open(6)});
  // The field shows the directory the configuration was found in, here the home directory.
  std::string dir = UpperText(DosOf(bin())) + "\\";
  // Has to stop the test and not just record a failure: 50 - dir.size() is unsigned and would wrap
  // to a huge count for a longer path.
  ASSERT_LE(dir.size(), 50u);
  dir += std::string(50 - dir.size(), '_');
  // The scratch directory has a new name in each run, so the picture carries a five-character mark
  // that is swapped for the padded fifty-character field before the comparison.
  std::string expected = Expected(R"(
             Configuration (CFG) File Directory, /N and /F Settings
┌──────────────────────────────────────────────────────────────────────────────┐
│                                                                              │
│                                                                              │
│  Directory for CFG file {DIR}   │
│                                                                              │
│                                                                              │
│  Should KIV terminate                                                        │
│  on a visible /F fail?  N                                                    │
│                                                                              │
│                                                                              │
│       No-show prefix #1 __________                                           │
│                                                                              │
│                      #2 __________                                           │
│                                                                              │
│                      #3 __________                                           │
│                                                                              │
│                      #4 __________                                           │
│                                                                              │
│                      #5 __________                                           │
│                                                                              │
│                                                                              │
│                                                                              │
└──────────────────────────────────────────────────────────────────────────────┘
 ← → = Edit   ↑ ↓ = Change fields    F1 = Explain    Esc = Cancel    F10 = Done
)");
  expected.replace(expected.find("{DIR}"), 5, dir);
  EXPECT_EQ(ScreenText(), expected) << headless::Dump();
  ExpectFormColours(27, 5);
}

TEST_F(GeneralScreens, ForceLinesStoresOnlyTheLineCountsThereAre) {
  // Starts from 25, not from the default 0, so that a stored 0 shows the entry was turned into the
  // default and not merely left alone.
  const std::string from25 = Record({{kLines, "\x19"}});
  struct Case {
    const char* typed;
    // 30 and 999 are numbers without a matching line count and end as 0, as does a field emptied
    // with Alt-D; 43 and 50 are stored as typed.
    int stored;
  } cases[] = {{"30", 0}, {"43", 43}, {"50", 50}, {"999{Wait 300}", 0}, {"{Alt-D}", 0}, {"0", 0}};
  for (const Case& c : cases) {
    const std::string saved = Saved(from25, Open(4) + ToField(2) + c.typed + kAcceptAndSave);
    EXPECT_EQ(static_cast<uint8_t>(saved[kLines]), c.stored) << c.typed;
  }
}

TEST_F(GeneralScreens, FortyThreeLinesShowAtOnce) {
  WriteFile(work() / "KIV.CFG", LayoutDefaults());
  // Ends in the main menu after F10, without leaving the program, because the new line count
  // should be visible before anything is saved.
  auto result = Run({Open(4) + ToField(2) + "43{F10}", {}, {}, 3, 43});
  ASSERT_TRUE(result.scriptUsedUp);
  EXPECT_EQ(headless::Rows(), 43);
  // RowOf gives 0 for a text that is not shown, so this fails for a missing menu as well as for
  // one still placed for 25 rows.
  EXPECT_GT(RowOf("Leave KivTuner"), 25) << "the menu is drawn again in the middle";
  // Two entries mean that the screen mode was set at the start and changed once more, with no
  // further switch when the menu was redrawn.
  EXPECT_EQ(headless::Log(), (std::vector<std::string>{"mode 3", "mode 259"}));
}

// Every record starts with values other than the defaults in the fields under test, so a default
// in the result can only come from the rejected letter. In the third case destination F, printer 5
// and two Ask bytes of 0 become P, 1 and 1 after X, X, 0, X.
TEST_F(GeneralScreens, LettersOutsideAFieldsChoiceStoreItsDefault) {
  // ToField(n) is simply n - 1 Down keys. Used twice in the fourth case, it goes from field 1 to 5
  // and then from 5 to 9.
  struct Case {
    std::string name;
    std::string record;  // the values before
    std::string keys;
    std::string saved;  // the values after
  } cases[] = {
      {"Force Monochrome X is No", Record({{kMono, "\x01"}}), Open(4) + "X", Record({}, 4)},
      {"Top Line Format X is File", Record({{815, "\x01"}}), Open(4) + ToField(3) + "X",
       Record({}, 4)},
      {"Copy Destination X is P, Ask X is Yes, Printer 0 is 1",
       Record({{6, TextBytes("F")},
               {8, std::string(1, '\0')},
               {0, TextBytes("5")},
               {2, std::string(1, '\0')}}),
       Open(5) + "X{Down}X{Down}0{Down}X", Record({}, 5)},
      {"ASCII Conversion X is A, Existing File Action X is A",
       Record({{3, TextBytes("C")}, {9, TextBytes("O")}}),
       Open(5) + ToField(5) + "X" + ToField(5) + "X", Record({}, 5)},
      {"Terminate on a visible /F fail X is No", Record({{1315, "\x01"}}),
       Open(6) + ToField(2) + "X", Record({}, 6)},
  };
  // Compares entire files, so a form that disturbed a neighbouring byte would fail as well.
  for (const Case& c : cases)
    EXPECT_EQ(Saved(c.record, c.keys + kAcceptAndSave), c.saved) << c.name;
}

TEST_F(GeneralScreens, TextsAreStoredAsTheirPicturesTypeThem) {
  // The find text and the copy-to file in capitals; no-show prefixes as typed.
  EXPECT_EQ(TextAt(Saved(LayoutDefaults(), Open(4) + ToField(4) + "find me" + kAcceptAndSave), 816),
            "FIND ME");
  EXPECT_EQ(
      TextAt(Saved(LayoutDefaults(), Open(5) + ToField(7) + "c:\\notes\\a.txt" + kAcceptAndSave),
             12),
      "C:\\NOTES\\A.TXT");
  // Fills the first and the fifth prefix and steps over the three between them, which shows that
  // each field writes to its own place.
  const std::string saved = Saved(
      LayoutDefaults(), Open(6) + ToField(3) + "Rem:{Down}{Down}{Down}{Down};;x" + kAcceptAndSave);
  EXPECT_EQ(TextAt(saved, 1178), "Rem:");
  // Each prefix takes 11 bytes, a length byte and ten characters, so the fifth starts 4 * 11 = 44
  // bytes after the first.
  EXPECT_EQ(TextAt(saved, 1178 + 44), ";;x");
  // An emptied text is stored empty.
  std::string named = LayoutDefaults();
  // Five bytes are the length byte and the four letters of NAME.
  named.replace(816, 5, TextBytes("NAME"));
  EXPECT_EQ(TextAt(Saved(named, Open(4) + ToField(4) + "{Alt-D}" + kAcceptAndSave), 816), "");
}

TEST_F(GeneralScreens, AcceptingWithoutEditsLeavesTheRecordAsItWasRead) {
  // Bytes behind the texts stay, so nothing counts as changed and no question is asked.
  std::string record = LayoutDefaults();
  // One length byte, three letters and 17 fillers make up the full 21 bytes of the find text.
  record.replace(816, 21, TextBytes("ABC") + std::string(17, 'z'));
  // SAVE.TXT ends eight characters after its length byte at 12, so the filler starts at 21. Its 42
  // bytes reach 62, just short of the Ask byte at 63.
  record.replace(12 + 9, 42, std::string(42, 'y'));
  // The first prefix is empty, so all ten of its characters lie behind the text.
  record.replace(1178 + 1, 10, std::string(10, 'q'));
  // There is no Y at the end: if a form had altered a byte and raised the save question, the
  // script would run out there and RunToEnd would fail. The last menu choice, now 6, is written
  // all the same and is the one difference allowed.
  EXPECT_EQ(Saved(record, Open(4) + "{F10}" + Open(5) + "{F10}" + Open(6) + "{F10}{Esc}"), [&] {
    std::string after = record;
    after[812] = 6;
    return after;
  }());
}

TEST_F(GeneralScreens, ANewDirectoryIsNormalisedAndRaisesTheQuestion) {
  // Opens the form a second time to see what was kept: capitals, backslashes, and no separator at
  // the end. The underscores in the expected text prove that nothing follows C:\TOOLS.
  auto result = Run({Open(6) + "c:/tools/{F10}" + Open(6)});
  ASSERT_TRUE(result.scriptUsedUp);
  EXPECT_NE(Row(5).find("Directory for CFG file C:\\TOOLS__"), std::string::npos)
      << headless::Dump();
  // The same entry, but leaving the menu. The script stops at the question, so nothing is written
  // to that directory.
  result = Run({Open(6) + "c:/tools/{F10}{Esc}"});
  ASSERT_TRUE(result.scriptUsedUp);
  EXPECT_TRUE(Shows("DO YOU WANT TO SAVE")) << headless::Dump();

  // An empty field is the current directory when the file is written.
  RunToEnd({Open(6) + "{Alt-D}{F10}{Esc}Y"});
  EXPECT_EQ(WorkCfg(), LayoutDefaults(6));
  EXPECT_FALSE(fs::exists(bin() / "KIV.CFG"));
}

TEST_F(GeneralScreens, AnUntouchedDirectoryIsNoChangeEvenWhenTooLongToShow) {
  // With no KIV.CFG to be found, the directory shown is the program's own, and accepting it
  // unchanged writes the new file there without a question.
  RunToEnd({Open(6) + "{F10}{Esc}"});
  EXPECT_EQ(BinCfg(), LayoutDefaults(6));

  // A directory of more than 50 characters shows cut; accepted as shown, it stays whole and the
  // file goes back where it was found, without a question.
  const fs::path deep = work() / std::string(60, 'd');
  // Sixty characters in the last part alone exceed the field's fifty, however short the path above
  // it is.
  fs::create_directory(deep);
  WriteFile(deep / "KIV.CFG", LayoutDefaults());
  Kiv kiv{Open(6) + "{F10}{Esc}"};
  kiv.dir = deep.string();
  auto result = RunToEnd(kiv);
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(ReadFile(deep / "KIV.CFG"), LayoutDefaults(6));

  // Edited, it is what the field holds.
  fs::create_directory(root() / "other");
  const std::string other = DosOf(root() / "other");
  // Alt-D clears the cut text first, so the field holds nothing but the new path. The run still
  // starts in the deep directory, but this time the directory has changed and the save question
  // needs its Y.
  kiv.script = Open(6) + "{Alt-D}" + other + "{F10}{Esc}Y";
  RunToEnd(kiv);
  EXPECT_EQ(ReadFile(root() / "other" / "KIV.CFG"), LayoutDefaults(6));
}

}  // namespace
}  // namespace kiv_test
