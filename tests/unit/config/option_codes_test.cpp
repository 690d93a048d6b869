// The /O option codes: parsing the list, every value kind, each code reaching its own field,
// the fatal messages and the listing of valid codes.
#include "config/option_codes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "config/viewer_config.h"
#include "config_run.h"

namespace {

using config_test::RunConfig;
using config_test::ScreenText;

void MakeNewRecord() {
  SetConfigDefaults();
  SyncColorTable();
  SetEpsonDefaults();
  SetBottomLineDefaults();
}

// Runs ApplyOptionCodes on a new record with these command-line parameters.
headless::RunResult RunOptions(const std::vector<std::string>& params,
                               const std::function<void()>& before = {}) {
  headless::Options options;
  options.params = params;
  return RunConfig(
      [&] {
        MakeNewRecord();
        if (before) before();
        ApplyOptionCodes();
      },
      options);
}

struct OptionCase {
  std::vector<std::string> params;
  std::function<bool(const ViewerConfigRecord&)> holds;
  const char* what;
};

TEST(ApplyOptionCodes, SetsEachKindOfValue) {
  const ColorSetting regular = kDefaultColors[MVRGTX];
  const OptionCase cases[] = {
      {{"/O;LINES;43;MONO;yes"}, [](auto& c) { return c.LINES == 43 && c.MONO == 1; }, "both"},
      {{"/O;MONO;"}, [](auto& c) { return c.MONO == 0; }, "empty yes/no is no"},
      {{"/O;MONO;true;STOPBT;n"}, [](auto& c) { return c.MONO == 1 && c.STOPBT == 0; }, "T"},
      {{"/O;COPYTOX;F"}, [](auto& c) { return c.COPYTO == "F"; }, "code cut to 6"},
      {{"/o;copyto;file"}, [](auto& c) { return c.COPYTO == "F"; }, "upper text 1"},
      {{"/O;DFSVFL;out.txt"}, [](auto& c) { return c.DFSVFL == "OUT.TXT"; }, "upper text"},
      {{"/O;FINDTX;abcdefghijklmnopqrstuvwxyz"},
       [](auto& c) { return c.FINDTX == "ABCDEFGHIJKLMNOPQRST"; },
       "cut to 20"},
      {{"/O;PRAIN1;Hello"}, [](auto& c) { return c.Printer[0].IN1 == "Hello"; }, "as typed"},
      {{"/O\";PRBIN2;Hello", "world\""},
       [](auto& c) { return c.Printer[1].IN2 == "Hello world"; },
       "quoted value"},
      {{"/O;PRB;;PRCSET;{27}E"},
       [](auto& c) {
         return c.Printer[1].PR == "" && c.Printer[2].SET ==
                                             "\x1B"
                                             "E";
       },
       "empty printer number, brace text"},
      {{"/O,EOFMRK,{16}END{17}"},
       [](auto& c) {
         return c.EOFMRK ==
                "\x10"
                "END\x11";
       },
       ","},
      {{"/O;BLTOP;"}, [](auto& c) { return c.BLTOP == ""; }, "empty brace text"},
      {{"/O;MVRGTX;kk"},
       [=](auto& c) {
         const ColorSetting& s = c.Colors[MVRGTX];
         return s.colorFg == 0 && s.colorBg == 0 && s.monoFg == regular.monoFg &&
                s.monoBg == regular.monoBg;
       },
       "two letters set the colour pair only"},
      {{"/O;MVRGTX;YbLk"},
       [](auto& c) {
         const ColorSetting& s = c.Colors[MVRGTX];
         return s.colorFg == 14 && s.colorBg == 1 && s.monoFg == 7 && s.monoBg == 0;
       },
       "four letters"},
      {{"/O;PMBORD;x1"},
       [](auto& c) { return c.Colors[PMBORD].colorFg == 0 && c.Colors[PMBORD].colorBg == 9; },
       "no colour letters leave the pair"},
      {{"/O;PRTESC;@"}, [](auto& c) { return c.PRTESC == 64; }, "character"},
      {{"/O;LINES;$32"}, [](auto& c) { return c.LINES == 50; }, "hex number"},
      {{"/O;LINES;25;LINES;"}, [](auto& c) { return c.LINES == 25; }, "empty number leaves"},
      {{"/O;LINES;25;LINES;50"}, [](auto& c) { return c.LINES == 50; }, "later wins"},
      {{"/O;MONO;Y;"}, [](auto& c) { return c.MONO == 1; }, "trailing separator"},
      {{"/Cx.cfg", "/O;USERUL;Y", "/N"}, [](auto& c) { return c.USERUL == 1; }, "among others"},
  };
  for (const OptionCase& c : cases) {
    auto run = RunOptions(c.params);
    EXPECT_EQ(run.exitCode, 0) << c.what;
    EXPECT_TRUE(c.holds(ViewerConfig)) << c.what;
  }
}

TEST(ApplyOptionCodes, EmptyCodesAndNoOptionChangeNothing) {
  for (const std::vector<std::string>& params :
       {std::vector<std::string>{"/O;;Y"}, {}, {"/O"}, {"/O;"}, {"/Cx"}}) {
    RunOptions(params);
    ViewerConfigRecord after = ViewerConfig;
    RunOptions({});
    EXPECT_EQ(std::memcmp(ConfigBytes(after), ConfigBytes(ViewerConfig), kViewerConfigSize), 0)
        << (params.empty() ? "" : params[0]);
  }
}

// Where each code's setting lies in the record: [offset, offset + size).
struct CodePlace {
  const char* code;
  size_t offset;
  size_t size;
};

TEST(ApplyOptionCodes, EveryCodeSetsItsOwnFieldAndNothingElse) {
  std::vector<CodePlace> places = {
      {"PRTR", 0, 2},      {"PRTR?", 2, 1},     {"CVT", 3, 2},       {"CVT?", 5, 1},
      {"COPYTO", 6, 2},    {"COPYT?", 8, 1},    {"OVERWR", 9, 2},    {"OVERW?", 11, 1},
      {"DFSVFL", 12, 51},  {"DFSVF?", 63, 1},   {"BLTOP", 64, 81},   {"BLMID", 145, 81},
      {"BLEND", 226, 81},  {"BLALL", 1234, 81}, {"MONO", 813, 1},    {"LINES", 814, 1},
      {"USERUL", 815, 1},  {"FINDTX", 816, 21}, {"ITXTFY", 1093, 1}, {"EOFMRK", 1157, 21},
      {"STOPBT", 1233, 1}, {"TOVFF", 1315, 1},  {"PRTESC", 1419, 1},
  };
  const char* setupCodes[] = {"", "SET", "IN1", "IN2", "END"};
  const size_t setupOffsets[] = {0, 2, 43, 84, 125};
  std::vector<std::string> names;  // the setup codes the table points into
  names.reserve(15);
  for (int k = 0; k < 3; ++k) {
    for (int f = 0; f < 5; ++f) {
      names.push_back(std::string("PR") + static_cast<char>('A' + k) + setupCodes[f]);
      places.push_back({names.back().c_str(), 314 + 166 * static_cast<size_t>(k) + setupOffsets[f],
                        f == 0 ? 2u : 41u});
    }
  }
  const char* colors[] = {"EOFMCO", "EOFBCO", "MVRGTX", "MVFNTX", "MVSTLL", "MVSTLD", "PUINFT",
                          "PUINFB", "PUINFH", "PUINFL", "PUWRNT", "PUWRNB", "PUQUET", "PUQUEB",
                          "PUQUEH", "PUQUEI", "PMNRMT", "PMLTR1", "PMMAIN", "PMMENU", "PMBORD"};
  for (int n = 0; n < 21; ++n) places.push_back({colors[n], 1335 + 4 * static_cast<size_t>(n), 4});
  ASSERT_EQ(places.size(), 59u);

  for (const CodePlace& p : places) {
    auto run = RunConfig([&] {
      ResetViewerConfig();
      ViewerConfigRecord before = ViewerConfig;
      // On an all-zero record this value changes a field of every kind.
      ASSERT_TRUE(ApplyOptionCode(p.code, std::string(p.code) == "LINES" ? "43" : "Yg"));
      const uint8_t* a = ConfigBytes(before);
      const uint8_t* b = ConfigBytes(ViewerConfig);
      bool changed = false;
      for (size_t i = 0; i < kViewerConfigSize; ++i) {
        if (a[i] == b[i]) continue;
        const bool inside = i >= p.offset && i < p.offset + p.size;
        EXPECT_TRUE(inside) << p.code << " changed byte " << i;
        changed = changed || inside;
      }
      EXPECT_TRUE(changed) << p.code;
    });
    EXPECT_EQ(run.exitCode, 0) << p.code;
  }
}

TEST(ApplyOptionCodes, TheTableListsTheCodesInOrder) {
  std::string all;
  for (const OptionCode& entry : OptionCodeTable) all += std::string(entry.code) + " ";
  EXPECT_EQ(all,
            "PRTR PRTR? CVT CVT? COPYTO COPYT? OVERWR OVERW? DFSVFL DFSVF? BLTOP BLMID BLEND "
            "BLALL PRA PRASET PRAIN1 PRAIN2 PRAEND PRB PRBSET PRBIN1 PRBIN2 PRBEND PRC PRCSET "
            "PRCIN1 PRCIN2 PRCEND MONO LINES USERUL FINDTX ITXTFY EOFMRK STOPBT TOVFF EOFMCO "
            "EOFBCO MVRGTX MVFNTX MVSTLL MVSTLD PUINFT PUINFB PUINFH PUINFL PUWRNT PUWRNB PUQUET "
            "PUQUEB PUQUEH PUQUEI PMNRMT PMLTR1 PMMAIN PMMENU PMBORD PRTESC ");
}

TEST(ApplyOptionCodes, ABraceErrorWarnsAndGoesOn) {
  headless::Options options;
  options.params = {"/O;EOFMRK;{x}{33};MONO;Y"};
  options.script = headless::Script("{Wait 1000} ");
  auto run = RunConfig(
      [] {
        MakeNewRecord();
        ApplyOptionCodes();
      },
      options);
  EXPECT_FALSE(run.scriptUsedUp);
  EXPECT_EQ(ViewerConfig.EOFMRK, "{x}!");
  EXPECT_EQ(ViewerConfig.MONO, 1);
}

struct FatalCase {
  const char* option;
  std::vector<std::string> lines;
};

TEST(ApplyOptionCodes, ValuesACodeCannotTakeEndTheProgram) {
  const FatalCase cases[] = {
      {"/O;lines;4x", {" KIV:  Invalid value for /O code \"LINES\" "}},
      {"/O;LINES;256", {" KIV:  Invalid value for /O code \"LINES\" "}},
      {"/O;LINES;-1", {" KIV:  Invalid value for /O code \"LINES\" "}},
      {"/O;MVRGTX;Yb1",
       {" KIV: /O \"MVRGTX\" specification must be 2 or 4 characters long ",
        "2 characters specifies color set only, 4 character specifies color/mono sets "}},
      {"/O;PUINFT;", {" KIV: /O \"PUINFT\" specification must be 2 or 4 characters long "}},
      {"/O;PRTESC;", {" KIV: Missing /O code for \"PRTESC\" "}},
  };
  for (const FatalCase& c : cases) {
    auto run = RunOptions({c.option});
    EXPECT_EQ(run.exitCode, 255) << c.option;
    const std::string screen = ScreenText();
    for (const std::string& line : c.lines) {
      EXPECT_NE(screen.find(line), std::string::npos) << c.option << "\n" << screen;
    }
  }
}

TEST(ApplyOptionCodes, AWrongCodeListsTheValidOnes) {
  auto run = RunOptions({"/O;MONO;Y;xyz;1"});
  EXPECT_EQ(run.exitCode, 255);
  EXPECT_EQ(ViewerConfig.MONO, 1) << "codes before the wrong one are applied";

  const std::string band = "KIV: Unrecognized /O code \"XYZ\"";
  const int bandStart = (80 - static_cast<int>(band.size())) / 2 + 1;
  EXPECT_EQ(headless::RowText(1), std::string(bandStart - 1, ' ') + band +
                                      std::string(80 - bandStart + 1 - band.size(), ' '));
  for (int col : {1, bandStart, 80}) {
    EXPECT_EQ(headless::FgAt(col, 1), 14) << col;
    EXPECT_EQ(headless::BgAt(col, 1), 4) << col;
  }
  EXPECT_EQ(headless::RowText(3).substr(0, 19), "Valid /O codes are:");
  EXPECT_EQ(headless::FgAt(1, 3), 10);

  std::vector<std::string> rows;
  for (int row = 5; row <= 10; ++row) rows.push_back(headless::RowText(row));
  EXPECT_EQ(rows[0].substr(0, 77),
            "PRTR   PRTR?  CVT    CVT?   COPYTO COPYT? OVERWR OVERW? DFSVFL DFSVF? BLTOP  ");
  EXPECT_EQ(rows[5].substr(0, 28), "PMMAIN PMMENU PMBORD PRTESC ");
  EXPECT_EQ(rows[5].substr(28), std::string(52, ' '));
  // Colours cycle 7, 10, 11, 12, 13, 14 from wherever the cycle stood.
  const int cycle[] = {7, 10, 11, 12, 13, 14};
  int first = 0;
  while (cycle[first] != headless::FgAt(1, 5)) ++first;
  for (int k = 0; k < 11; ++k) EXPECT_EQ(headless::FgAt(1 + 7 * k, 5), cycle[(first + k) % 6]);
  EXPECT_EQ(headless::FgAt(1, 6), cycle[(first + 11) % 6]);

  const std::string tail = "For an explanation of these codes, see the file KIV.DOC.";
  EXPECT_EQ(headless::RowText(12).substr((80 - tail.size()) / 2, tail.size()), tail);
  EXPECT_EQ(headless::BgAt(1, 12), 4);
  EXPECT_EQ(headless::FgAt(80, 12), 14);
}

}  // namespace
