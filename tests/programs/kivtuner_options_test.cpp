// KIVTUNER's command line and configuration file as whole runs: /O codes, /C, files of the
// wrong size, saves that fail, and the screen settings applied at the start.
#include <gtest/gtest.h>

#include "kivtuner_fixture.h"
#include "text/strings.h"

namespace kiv_test {
namespace {

constexpr int kFindText = 816;
constexpr int kMono = 813;
constexpr int kLines = 814;
constexpr int kRegularText = 1343;  // the colour setting MVRGTX
constexpr int kInfoText = 1359;     // the colour setting PUINFT

}  // namespace

class KivtunerOptions : public KivtunerTest {
 protected:
  // Leaves at once from a KIV.CFG of the defaults: the /O changes are saved without a
  // question. (A new record would have its escape definition and bottom lines completed after
  // the /O codes.)
  std::string SavedWith(std::vector<std::string> params) {
    WriteFile(work() / "KIV.CFG", LayoutDefaults());
    auto result = RunToEnd({"{Esc}", std::move(params)});
    EXPECT_EQ(result.exitCode, 0);
    return WorkCfg();
  }
};

TEST_F(KivtunerOptions, OCodesAreSavedAsTheyWereApplied) {
  const std::string defaults = LayoutDefaults();
  auto with = [&](std::initializer_list<std::pair<int, std::string>> bytes) {
    std::string record = defaults;
    for (const auto& [offset, value] : bytes) record.replace(offset, value.size(), value);
    return record;
  };
  struct Case {
    std::vector<std::string> params;
    std::string saved;
  } cases[] = {
      {{"/O;LINES;43;MONO;yes"}, with({{kLines, "\x2b"}, {kMono, "\x01"}})},
      {{"/O;LINES;25;MONO;"}, with({{kLines, "\x19"}})},
      // The code is cut to six characters before it is looked up.
      {{"/O;COPYTOX;F"}, with({{6, TextBytes("F")}})},
      {{"/O;MVRGTX;YbLk"}, with({{kRegularText, std::string("\x07\x00\x0e\x01", 4)}})},
      {{"/O;PRTESC;@"}, with({{1419, "@"}})},
      {{"/O;PRAIN1;Hello"}, with({{314 + 43, TextBytes("Hello") + std::string(23, '\0')}})},
      {{"/O,EOFMRK,{16}END{17}"},
       with({{1157, TextBytes("\x10"
                              "END\x11") +
                        std::string(9, '\0')}})},
      // An empty code does nothing; an emptied bottom line brings back all the defaults.
      {{"/O;;Y"}, defaults},
      {{"/O;BLTOP;"}, defaults},
      {{"/O;BLMID;x;BLTOP;"}, defaults},
      // A quoted value keeps its blanks.
      {{"/O\";FINDTX;two", "words\""}, with({{kFindText, TextBytes("TWO WORDS")}})},
  };
  for (const Case& c : cases) EXPECT_EQ(SavedWith(c.params), c.saved) << c.params[0];
}

TEST_F(KivtunerOptions, BlackOnBlackRegularTextResetsTheColoursAtTheNextStart) {
  const std::string first = SavedWith({"/O;PUINFT;Wb;MVRGTX;kk"});
  EXPECT_EQ(first.substr(kRegularText + 2, 2), std::string(2, '\0'));
  EXPECT_EQ(first.substr(kInfoText + 2, 2), "\x0f\x01");
  RunToEnd({"{Esc}"});
  EXPECT_EQ(WorkCfg(), LayoutDefaults());
}

TEST_F(KivtunerOptions, AWrongValueEndsWith255BeforeTheMenu) {
  auto result = RunToEnd({"{Esc}", {"/O;lines;4x"}});
  EXPECT_EQ(result.exitCode, 255);
  EXPECT_NE(result.finalText.find("KIV:  Invalid value for /O code \"LINES\""), std::string::npos)
      << result.finalText;
  EXPECT_EQ(result.finalText.find("Leave KivTuner"), std::string::npos);
  EXPECT_FALSE(fs::exists(bin() / "KIV.CFG"));

  result = RunToEnd({"", {"/O;MVSTLD;Y"}});
  EXPECT_EQ(result.exitCode, 255);
  EXPECT_NE(result.finalText.find("specification must be 2 or 4 characters long"),
            std::string::npos)
      << result.finalText;
}

TEST_F(KivtunerOptions, AnUnknownCodeListsTheValidOnes) {
  auto result = RunToEnd({"{Esc}", {"/O;XYZ;1"}});
  EXPECT_EQ(result.exitCode, 255);
  EXPECT_FALSE(fs::exists(bin() / "KIV.CFG"));
  const int band = RowOf("KIV: Unrecognized /O code \"XYZ\"");
  ASSERT_GT(band, 0) << headless::Dump();
  EXPECT_EQ(headless::FgAt(1, band), 14);
  EXPECT_EQ(headless::BgAt(1, band), 4);
  EXPECT_EQ(Row(band + 2), "Valid /O codes are:");
  EXPECT_EQ(headless::FgAt(1, band + 2), 10);
  const int first = band + 4;
  EXPECT_EQ(Row(first),
            "PRTR   PRTR?  CVT    CVT?   COPYTO COPYT? OVERWR OVERW? DFSVFL DFSVF? BLTOP");
  EXPECT_EQ(Row(first + 5), "PMMAIN PMMENU PMBORD PRTESC");
  // Eleven codes a line, each in the colour after the one before in 7, 10, 11, 12, 13, 14.
  const std::vector<int> cycle = {7, 10, 11, 12, 13, 14};
  const auto start = std::find(cycle.begin(), cycle.end(), headless::FgAt(1, first));
  ASSERT_NE(start, cycle.end());
  for (int i = 0; i < 59; ++i)
    EXPECT_EQ(headless::FgAt(1 + 7 * (i % 11), first + i / 11),
              cycle[(start - cycle.begin() + i) % 6])
        << i;
  const int last = RowOf("For an explanation of these codes, see the file KIV.DOC.");
  EXPECT_EQ(last, first + 7);
  EXPECT_EQ(headless::BgAt(1, last), 4);
}

TEST_F(KivtunerOptions, TheCOptionNamesTheFileAndItIsSavedWhereItWasFound) {
  // Another drive cannot be reached: the defaults are used and saving it fails.
  auto result = Run({"{Esc}", {"/Cd:\\conf\\x"}});
  ASSERT_TRUE(result.scriptUsedUp);
  EXPECT_TRUE(Shows("Can not write to D:\\CONF\\X.CFG")) << headless::Dump();
  result = RunToEnd({"{Esc}{Wait 1000} ", {"/Cd:\\conf\\x"}});
  EXPECT_EQ(result.exitCode, 60);

  // Blanks are removed from a quoted value; ".CFG" is added to a name without a dot.
  fs::create_directory(work() / "mydir");
  RunToEnd({"{Esc}", {"/C\"my", "dir\\a.b\""}});
  EXPECT_EQ(ReadFile(work() / "mydir" / "A.B"), LayoutDefaults());

  fs::create_directory(work() / "conf");
  std::string record = LayoutDefaults();
  record.replace(kFindText, 6, TextBytes("FOUND"));
  WriteFile(work() / "conf" / "KIVSET.CFG", record);
  RunToEnd({"{Esc}", {"/cconf/kivset"}});
  EXPECT_EQ(ReadFile(work() / "conf" / "KIVSET.CFG"), record);
  EXPECT_FALSE(fs::exists(work() / "KIV.CFG"));
  EXPECT_FALSE(fs::exists(bin() / "KIV.CFG"));
}

TEST_F(KivtunerOptions, AFileOfTheWrongSize) {
  // Too short: the defaults, written back where the file was found; the start warns once,
  // naming the file, its size and where its bytes will be kept, and the leave keeps them there.
  WriteFile(work() / "KIV.CFG", std::string(1000, 'x'));
  WriteFile(work() / "KIV.BAK", "an older backup");
  auto result = Run({""});
  ASSERT_TRUE(result.scriptUsedUp);
  const std::string cfg = UpperText(DosOf(work())) + "\\KIV.CFG";
  EXPECT_TRUE(Shows(cfg + " has 1000 bytes, not 1693: defaults used")) << headless::Dump();
  EXPECT_TRUE(Shows("Saving keeps its bytes as " + UpperText(DosOf(work())) + "\\KIV.BAK"))
      << headless::Dump();
  EXPECT_EQ(ReadFile(work() / "KIV.CFG"), std::string(1000, 'x')) << "nothing saved yet";
  RunToEnd({"{Wait 1000} {Esc}"});
  EXPECT_EQ(WorkCfg(), LayoutDefaults());
  EXPECT_EQ(ReadFile(work() / "KIV.BAK"), std::string(1000, 'x'));
  // Once kept, the file is whole: the next start says nothing and keeps nothing.
  result = Run({""});
  EXPECT_TRUE(Shows("Leave KivTuner")) << headless::Dump();
  EXPECT_FALSE(Shows("defaults used"));

  // Too long: its first 1693 bytes, with whatever lies behind each text and in the reserved
  // stretches, come back as they were.
  std::string record = LayoutDefaults();
  record.replace(kFindText, 21, TextBytes("LONG") + std::string(16, 'Z'));
  record.replace(307, 7, std::string(7, '\xAB'));
  record.replace(1316, 19, std::string(19, '\xCD'));
  record.replace(1676, 17, std::string(17, '\xEF'));
  WriteFile(work() / "KIV.CFG", record + std::string(307, 'x'));
  RunToEnd({"{Esc}"});
  EXPECT_EQ(WorkCfg(), record);
}

TEST_F(KivtunerOptions, AFailedSaveShowsTheWarningEndsWith60AndKeepsTheOldFile) {
  if (!RefuseNewFiles(bin())) GTEST_SKIP() << "no directory here refuses new files";
  auto result = Run({"{Esc}"});
  ASSERT_TRUE(result.scriptUsedUp) << "the warning waits for a key";
  EXPECT_TRUE(Shows("Can not write to " + UpperText(DosOf(bin())) + "\\KIV.CFG"))
      << headless::Dump();
  result = RunToEnd({"{Esc}{Wait 1000} "});
  EXPECT_EQ(result.exitCode, 60);
  EXPECT_FALSE(fs::exists(bin() / "KIV.CFG"));
}

TEST_F(KivtunerOptions, AFullDiskLeavesTheOldFileAsItWas) {
  if (!MountTiny(work())) GTEST_SKIP() << "no file system can be mounted here";
  std::string old = LayoutDefaults();
  old.replace(kFindText, 4, TextBytes("OLD"));
  WriteFile(work() / "KIV.CFG", old);
  {
    std::ofstream filler(work() / "filler", std::ios::binary);
    const std::string block(1024, 'f');
    for (int i = 0; i < 64 && filler; ++i) filler << block << std::flush;
  }
  auto result = Run({"{Esc}", {"/O;FINDTX;new"}});
  ASSERT_TRUE(result.scriptUsedUp);
  EXPECT_TRUE(Shows("Can not write to")) << headless::Dump();
  result = RunToEnd({"{Esc}{Wait 1000} ", {"/O;FINDTX;new"}});
  EXPECT_EQ(result.exitCode, 60);
  EXPECT_EQ(WorkCfg(), old);
}

TEST_F(KivtunerOptions, AWritableFileInADirectoryThatTakesNoNewOneIsSavedInPlace) {
  WriteFile(bin() / "KIV.CFG", LayoutDefaults());
  if (!RefuseNewFiles(bin())) GTEST_SKIP() << "no directory here refuses new files";
  auto result = RunToEnd({"{Esc}", {"/O;FINDTX;in place"}});
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_EQ(TextAt(BinCfg(), kFindText), "IN");
}

TEST_F(KivtunerOptions, ASymbolicLinkStaysOne) {
  fs::create_directory(root() / "real");
  WriteFile(root() / "real" / "kiv.real", LayoutDefaults());
  fs::create_symlink("../real/kiv.real", work() / "KIV.CFG");
  RunToEnd({"{Esc}", {"/O;FINDTX;linked"}});
  EXPECT_TRUE(fs::is_symlink(work() / "KIV.CFG"));
  EXPECT_EQ(TextAt(ReadFile(root() / "real" / "kiv.real"), kFindText), "LINKED");
}

TEST_F(KivtunerOptions, MonoAndLinesApplyAtTheStart) {
  // 43 lines on a display that holds them; the start mode comes back at the end.
  auto result = Run({"", {"/O;LINES;43"}, {}, 3, 43});
  ASSERT_TRUE(result.scriptUsedUp);
  EXPECT_EQ(headless::Rows(), 43);
  EXPECT_GT(RowOf("Leave KivTuner"), 25) << "the menu stands in the middle of 43 rows";
  RunToEnd({"{Esc}", {"/O;LINES;43"}, {}, 3, 43});
  EXPECT_EQ(headless::Log(), (std::vector<std::string>{"mode 259", "mode 3"}));

  // A number of lines that no mode has leaves the mode alone.
  RunToEnd({"{Esc}", {"/O;LINES;30"}, {}, 3, 43});
  EXPECT_EQ(headless::Log(), (std::vector<std::string>{"mode 3"})) << "only the restore";

  // Monochrome stays for the run, even when it is switched off again.
  result = Run({Open(4) + "N{F10}", {"/O;MONO;Y"}});
  ASSERT_TRUE(result.scriptUsedUp);
  const int row = RowOf("Leave KivTuner");
  const int col = ColumnOf(row, "Leave");
  EXPECT_EQ(headless::BgAt(col, row), 7) << "the menu in its monochrome colours";
  EXPECT_EQ(headless::BgAt(1, 24), 0) << "and the background";
}

}  // namespace kiv_test
