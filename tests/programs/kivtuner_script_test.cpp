// KIVTUNER from scripts as whole runs without a terminal: --set against the full-screen /O
// run, --get, the dump-and-load round trip, /C, errors that leave KIV.CFG alone and a save
// that fails.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <sstream>

#include "kivtuner_fixture.h"
#include "platform/cp437.h"

namespace kiv_test {
namespace {

constexpr int kFindText = 816;

std::string RandomBytes(unsigned seed) {
  std::mt19937 random(seed);
  std::string bytes(1693, '\0');
  for (char& c : bytes) c = static_cast<char>(random());
  return bytes;
}

// Where two records differ ("" when they do not), so that a failure names the byte.
std::string Difference(const std::string& got, const std::string& expected) {
  if (got.size() != expected.size()) return "size " + std::to_string(got.size());
  for (size_t i = 0; i < got.size(); ++i) {
    if (got[i] != expected[i]) {
      return "byte " + std::to_string(i) + ": " + std::to_string(uint8_t(got[i])) + " for " +
             std::to_string(uint8_t(expected[i]));
    }
  }
  return "";
}

}  // namespace

class KivtunerScript : public KivtunerTest {
 protected:
  // A run from a script: no terminal, no keys.
  headless::RunResult Script(std::vector<std::string> params) {
    Kiv kiv;
    kiv.params = std::move(params);
    kiv.terminal = false;
    return RunToEnd(kiv);
  }
  // Sets KIV.CFG in the current directory, runs the script and expects it to end with 0.
  headless::RunResult ScriptOn(const std::string& record, std::vector<std::string> params) {
    WriteFile(work() / "KIV.CFG", record);
    headless::RunResult result = Script(std::move(params));
    EXPECT_EQ(result.exitCode, 0) << result.errorOutput;
    return result;
  }
};

TEST_F(KivtunerScript, SetStoresWhatTheFullScreenOptionRunStores) {
  struct Case {
    std::vector<std::string> option;  // the full-screen run's parameters
    std::vector<std::string> set;     // the same codes as --set pairs
  } cases[] = {
      {{"/O;LINES;43;MONO;yes"}, {"LINES=43", "MONO=yes"}},
      {{"/O;MONO;Y;MONO;"}, {"MONO=Y", "MONO="}},
      {{"/O;LINES;"}, {"LINES="}},
      {{"/O;COPYTOX;F"}, {"COPYTOX=F"}},
      {{"/O;mvrgtx;YbLk;MVSTLD;Gr"}, {"mvrgtx=YbLk", "MVSTLD=Gr"}},
      {{"/O;PRTESC;@"}, {"PRTESC=@"}},
      {{"/O;PRAIN1;Hello{65}"}, {"PRAIN1=Hello{65}"}},
      {{"/O,EOFMRK,{16}END{17}"}, {"EOFMRK={16}END{17}"}},
      {{"/O;DFSVFL;c:\\out.txt;PRB;;CVT?;n"}, {"DFSVFL=c:\\out.txt", "PRB=", "CVT?=n"}},
      // An emptied bottom line brings back all of them, after every code.
      {{"/O;BLMID;x;BLTOP;"}, {"BLMID=x", "BLTOP="}},
      {{"/O\";FINDTX;two", "words\""}, {"FINDTX=two words"}},
  };
  // From a record of the defaults, and from one that holds bytes past its texts' ends.
  std::string stale = LayoutDefaults();
  stale.replace(kFindText, 21, TextBytes("OLD") + std::string(17, 'z'));
  for (const std::string& start : {LayoutDefaults(), stale}) {
    for (const Case& c : cases) {
      WriteFile(work() / "KIV.CFG", start);
      ASSERT_EQ(RunToEnd({"{Esc}", c.option}).exitCode, 0);
      const std::string fullScreen = WorkCfg();
      std::vector<std::string> params = {"--set"};
      params.insert(params.end(), c.set.begin(), c.set.end());
      ScriptOn(start, params);
      EXPECT_EQ(Difference(WorkCfg(), fullScreen), "") << c.option[0];
    }
  }
}

TEST_F(KivtunerScript, SetMakesANewFileWhereTheFullScreenRunDoes) {
  // No KIV.CFG: beside the program; with /C: the file named there.
  ASSERT_EQ(RunToEnd({"{Esc}", {"/O;MONO;Y"}}).exitCode, 0);
  const std::string fullScreen = BinCfg();
  fs::remove(bin() / "KIV.CFG");
  EXPECT_EQ(Script({"--set", "MONO=Y"}).exitCode, 0);
  EXPECT_EQ(Difference(BinCfg(), fullScreen), "");
  EXPECT_FALSE(fs::exists(work() / "KIV.CFG"));

  fs::create_directory(work() / "conf");
  ASSERT_EQ(RunToEnd({"{Esc}", {"/Cconf\\kivset", "/O;LINES;50"}}).exitCode, 0);
  const std::string named = ReadFile(work() / "conf" / "KIVSET.CFG");
  fs::remove(work() / "conf" / "KIVSET.CFG");
  EXPECT_EQ(Script({"/Cconf\\kivset", "--set", "LINES=50"}).exitCode, 0);
  EXPECT_EQ(ReadFile(work() / "conf" / "KIVSET.CFG"), named);
}

TEST_F(KivtunerScript, GetPrintsWhatSetStoredInTheFormSetTakesBack) {
  ScriptOn(LayoutDefaults(), {"--set", "MONO=yes", "LINES=$2B", "FINDTX=two words",
                              "BLTOP={24}{123}x", "MVRGTX=YbLk", "PRAIN1= padded "});
  const std::string stored = WorkCfg();
  auto result = ScriptOn(stored, {"--get", "MONO", "lines", "FINDTX", "BLTOP", "MVRGTX", "PRAIN1",
                                  "PRTESC", "PMBORD"});
  EXPECT_EQ(result.lineOutput, "Y\n43\nTWO WORDS\n↑{123}x\nYbLk\n padded \n←\n<00000009>\n");
  // Each value but the one in hex, set again, changes nothing.
  std::vector<std::string> again = {"--set"};
  const char* codes[] = {"MONO", "LINES", "FINDTX", "BLTOP", "MVRGTX", "PRAIN1", "PRTESC"};
  size_t at = 0;
  for (const char* code : codes) {
    const size_t end = result.lineOutput.find('\n', at);
    again.push_back(std::string(code) + "=" +
                    pc::ArgToCp437(result.lineOutput.substr(at, end - at)));
    at = end + 1;
  }
  ScriptOn(stored, again);
  EXPECT_EQ(Difference(WorkCfg(), stored), "");
}

TEST_F(KivtunerScript, DumpAndLoadGiveBackTheSameBytes) {
  // A record written through the settings screens: start-up, copy, no-show prefix, colour.
  RunToEnd({Open(4) + ToField(4) + "find me{F10}" + Open(5) + "X{Down}X{F10}" + Open(6) +
            ToField(3) + "Rem:{F10}{Esc}Y"});
  const std::string screens = BinCfg();
  ASSERT_NE(screens, LayoutDefaults(6));
  fs::remove(bin() / "KIV.CFG");

  const std::string records[] = {LayoutDefaults(), screens, RandomBytes(1), RandomBytes(2)};
  for (const std::string& record : records) {
    WriteFile(work() / "KIV.CFG", record);
    const auto dumped = Script({"--dump"});
    ASSERT_EQ(dumped.exitCode, 0);
    ASSERT_EQ(Script({"--dump", "sub.txt"}).exitCode, 0);
    EXPECT_EQ(ReadFile(work() / "sub.txt"), dumped.lineOutput);
    // Loaded onto another KIV.CFG, every byte comes back.
    ScriptOn(RandomBytes(3), {"--load", "sub.txt"});
    EXPECT_EQ(Difference(WorkCfg(), record), "") << dumped.lineOutput;
  }
  // Without a KIV.CFG the dump shows the record a new one gets.
  fs::remove(work() / "KIV.CFG");
  ASSERT_EQ(Script({"--dump", "new.txt"}).exitCode, 0);
  EXPECT_FALSE(fs::exists(bin() / "KIV.CFG"));
  ScriptOn(RandomBytes(4), {"--load", "new.txt"});
  EXPECT_EQ(Difference(WorkCfg(), LayoutDefaults()), "");
}

TEST_F(KivtunerScript, ChangedOnlyCarriesTheChangedSettingsToAnotherFile) {
  ScriptOn(LayoutDefaults(), {"--set", "MONO=Y", "FINDTX=needle"});
  ASSERT_EQ(Script({"--dump", "--changed", "mine.txt"}).exitCode, 0);
  std::string other = RandomBytes(5);
  ScriptOn(other, {"--load", "mine.txt"});
  other[813] = 1;
  other.replace(kFindText, 21, TextBytes("NEEDLE") + std::string(14, '\0'));
  EXPECT_EQ(Difference(WorkCfg(), other), "");
}

// Some editors begin a UTF-8 file with a byte order mark.
TEST_F(KivtunerScript, LoadReadsAFileThatBeginsWithAByteOrderMark) {
  WriteFile(work() / "marked.txt", "\xEF\xBB\xBFMONO=Y\nFINDTX=needle\n");
  std::string record = LayoutDefaults();
  ScriptOn(record, {"--load", "marked.txt"});
  record[813] = 1;
  record.replace(kFindText, 21, TextBytes("NEEDLE") + std::string(14, '\0'));
  EXPECT_EQ(Difference(WorkCfg(), record), "");
}

TEST_F(KivtunerScript, ErrorsLeaveKivCfgByteForByte) {
  WriteFile(work() / "bad.txt", "# mine\nMONO=Y\nLINES 43\n");
  WriteFile(work() / "colour.txt", "MONO=Y\nPUINFB=WbLz\n");
  struct Case {
    std::vector<std::string> params;
    std::string message;
  } cases[] = {
      {{"--set", "MONO=Y", "XYZ=1"}, "KIV: Unrecognized /O code \"XYZ\"\nValid /O codes are:\n"},
      {{"--set", "MONO=Y", "LINES=4x"}, "KIV:  Invalid value for /O code \"LINES\"\n"},
      {{"--set", "MVRGTX=Ybk"},
       "KIV: /O \"MVRGTX\" specification must be 2 or 4 characters long\n2 characters"},
      {{"--set", "EOFMCO=xx"},
       "KIV: /O code \"EOFMCO\" takes the colour letters kbgcrmwLDBGCRMYW, not \"xx\"\n"},
      {{"--set", "MONO=Y", "PMBORD=Wb k"}, "KIV: /O code \"PMBORD\" takes the colour letters"},
      {{"--load", "colour.txt"}, "colour.txt:2: KIV: /O code \"PUINFB\" takes the colour letters"},
      {{"--set", "PRTESC="}, "KIV: Missing /O code for \"PRTESC\"\n"},
      {{"--set", "BLTOP=a{x}"}, "\"x\" is not a valid ASCII value\n"},
      {{"--set", "MONO"}, "kivtuner: --set takes CODE=VALUE, not \"MONO\"\n"},
      {{"--get", "MONO", "NOPE"}, "KIV: Unrecognized /O code \"NOPE\"\n"},
      {{"--load", "bad.txt"}, "bad.txt:3: a line without \"=\"\n"},
      {{"--load", "none.txt"}, "Can not open none.txt\n"},
      {{"--load"}, "kivtuner: --load takes one file\n"},
      {{"/O;MONO;Y", "--set", "LINES=25"}, "kivtuner: \"/O;MONO;Y\" before the script option"},
      {{"--codes", "MONO"}, "kivtuner: --codes takes no words, not \"MONO\"\n"},
  };
  const std::string record = RandomBytes(6);
  for (const Case& c : cases) {
    WriteFile(work() / "KIV.CFG", record);
    const std::string before = Entries(work());
    const auto result = Script(c.params);
    EXPECT_EQ(result.exitCode, 255) << c.params[1];
    EXPECT_EQ(result.errorOutput.substr(0, c.message.size()), c.message) << result.errorOutput;
    EXPECT_EQ(result.lineOutput, "") << c.params[1];
    EXPECT_EQ(Difference(WorkCfg(), record), "") << c.params[1];
    EXPECT_EQ(Entries(work()), before) << c.params[1];
  }
}

// The list the shell's completion offers: every code of the wrong code's listing, in its order,
// and every value offered for a code is one --set takes and --get shows back as typed.
TEST_F(KivtunerScript, CodesNameEveryCodeWithTheValuesSetTakes) {
  const auto codes = Script({"--codes"});
  ASSERT_EQ(codes.exitCode, 0) << codes.errorOutput;
  const std::string listing = Script({"--set", "XYZ=1"}).errorOutput;
  std::istringstream listed(listing.substr(listing.find("are:\n") + 5));
  std::vector<std::string> listedCodes{std::istream_iterator<std::string>(listed), {}};
  std::istringstream lines(codes.lineOutput);
  std::vector<std::string> namedCodes;
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    std::string code;
    words >> code;
    namedCodes.push_back(code);
    for (std::string value; words >> value;) {
      ScriptOn(LayoutDefaults(), {"--set", code + "=" + value});
      EXPECT_EQ(Script({"--get", code}).lineOutput, value + "\n") << code;
    }
  }
  EXPECT_EQ(namedCodes, listedCodes);
  for (const char* line : {"\nMONO Y N\n", "\nLINES 0 25 43 50\n", "\nFINDTX\n"}) {
    EXPECT_NE(codes.lineOutput.find(line), std::string::npos) << line << codes.lineOutput;
  }
}

TEST_F(KivtunerScript, OnlyCWordsAreOptionsAndFileNamesStayNames) {
  // "/c" and "/o" inside a file name or a value are not the options; /C before the script
  // option names the file of every action.
  fs::create_directories(work() / "a" / "cfg" / "out");
  fs::create_directory(work() / "conf");
  WriteFile(work() / "conf" / "KIVSET.CFG", LayoutDefaults());
  EXPECT_EQ(Script({"/Cconf\\kivset", "--set", "DFSVFL=/cx/ofile"}).exitCode, 0);
  EXPECT_EQ(Script({"/Cconf\\kivset", "--dump", "a/cfg/out/kiv.txt"}).exitCode, 0);
  const auto got = Script({"/Cconf\\kivset", "--get", "DFSVFL"});
  EXPECT_EQ(got.lineOutput, "/CX/OFILE\n");
  WriteFile(work() / "conf" / "KIVSET.CFG", RandomBytes(7));
  EXPECT_EQ(Script({"/Cconf\\kivset", "--load", "a/cfg/out/kiv.txt"}).exitCode, 0);
  EXPECT_EQ(TextAt(ReadFile(work() / "conf" / "KIVSET.CFG"), 12), "/CX/OFILE");
  EXPECT_FALSE(fs::exists(work() / "KIV.CFG"));
  EXPECT_FALSE(fs::exists(bin() / "KIV.CFG"));
}

TEST_F(KivtunerScript, AFullDiskKeepsTheOldFileAndEndsWith60) {
  if (!MountTiny(work())) GTEST_SKIP() << "no file system can be mounted here";
  std::string old = LayoutDefaults();
  old.replace(kFindText, 4, TextBytes("OLD"));
  WriteFile(work() / "KIV.CFG", old);
  WriteFile(work() / "text.txt", "FINDTX=new\n");
  {
    std::ofstream filler(work() / "filler", std::ios::binary);
    const std::string block(1024, 'f');
    for (int i = 0; i < 64 && filler; ++i) filler << block << std::flush;
  }
  const std::string before = Entries(work());
  for (const auto& params : {std::vector<std::string>{"--set", "FINDTX=new"},
                             std::vector<std::string>{"--load", "text.txt"}}) {
    const auto result = Script(params);
    EXPECT_EQ(result.exitCode, 60);
    EXPECT_NE(result.errorOutput.find("Can not write to"), std::string::npos) << result.errorOutput;
    EXPECT_EQ(Difference(WorkCfg(), old), "");
    EXPECT_EQ(Entries(work()), before);
  }
  EXPECT_EQ(Script({"--dump", "dump.txt"}).exitCode, 60);
}

}  // namespace kiv_test
