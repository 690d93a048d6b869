// The configuration record: its layout against KIV.CFG's, its defaults, the colour link and
// the {nnn} translation.
#include "config/viewer_config.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <string>
#include <vector>

#include "config_run.h"
#include "dialogs/prompts.h"

namespace {

using config_test::BoxesShown;
using config_test::RunConfig;
using config_test::RunWithKeys;
using config_test::ScreenText;

struct FieldPlace {
  const char* name;
  size_t offset;
  size_t size;
  size_t expectedOffset;
  size_t expectedSize;
};

#define FIELD(member, off, sz) \
  { #member, offsetof(ViewerConfigRecord, member), sizeof(ViewerConfigRecord::member), off, sz }

TEST(ViewerConfigLayout, EveryFieldLiesWhereKivCfgHasIt) {
  const FieldPlace fields[] = {
      FIELD(PRTR, 0, 2),           FIELD(PRTR_Ask, 2, 1),         FIELD(CVT, 3, 2),
      FIELD(CVT_Ask, 5, 1),        FIELD(COPYTO, 6, 2),           FIELD(COPYT_Ask, 8, 1),
      FIELD(OVERWR, 9, 2),         FIELD(OVERW_Ask, 11, 1),       FIELD(DFSVFL, 12, 51),
      FIELD(DFSVF_Ask, 63, 1),     FIELD(BLTOP, 64, 81),          FIELD(BLMID, 145, 81),
      FIELD(BLEND, 226, 81),       FIELD(Reserved1, 307, 7),      FIELD(Printer, 314, 3 * 166),
      FIELD(LastMainPick, 812, 1), FIELD(MONO, 813, 1),           FIELD(LINES, 814, 1),
      FIELD(USERUL, 815, 1),       FIELD(FINDTX, 816, 21),        FIELD(Ruler, 837, 256),
      FIELD(ITXTFY, 1093, 1),      FIELD(LastColorPick, 1094, 1), FIELD(PESName, 1095, 21),
      FIELD(PESTermi, 1116, 41),   FIELD(EOFMRK, 1157, 21),       FIELD(NoShowPr, 1178, 55),
      FIELD(STOPBT, 1233, 1),      FIELD(BLALL, 1234, 81),        FIELD(TOVFF, 1315, 1),
      FIELD(Reserved2, 1316, 19),  FIELD(Colors, 1335, 84),       FIELD(PRTESC, 1419, 1),
      FIELD(PESSufLn, 1420, 256),  FIELD(Reserved3, 1676, 17),
  };
  size_t end = 0;
  for (const FieldPlace& f : fields) {
    EXPECT_EQ(f.offset, f.expectedOffset) << f.name;
    EXPECT_EQ(f.size, f.expectedSize) << f.name;
    EXPECT_EQ(f.offset, end) << f.name << " does not follow the field before it";
    end = f.offset + f.size;
  }
  EXPECT_EQ(end, 1693u);
  EXPECT_EQ(sizeof(ViewerConfigRecord), 1693u);
}

TEST(ViewerConfigLayout, PrinterSetupsColoursAndPrefixesLieAtTheirOffsets) {
  ViewerConfigRecord r;
  auto at = [&r](const void* p) {
    return static_cast<size_t>(static_cast<const uint8_t*>(p) - ConfigBytes(r));
  };
  const size_t setups[] = {314, 480, 646};
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(at(&r.Printer[k].PR), setups[k]);
    EXPECT_EQ(at(&r.Printer[k].SET), setups[k] + 2);
    EXPECT_EQ(at(&r.Printer[k].IN1), setups[k] + 43);
    EXPECT_EQ(at(&r.Printer[k].IN2), setups[k] + 84);
    EXPECT_EQ(at(&r.Printer[k].END), setups[k] + 125);
  }
  for (int n = 1; n <= 21; ++n) {
    EXPECT_EQ(at(&r.Colors[n - 1]), 1335u + 4 * (n - 1)) << "colour setting " << n;
  }
  EXPECT_EQ(at(&r.Colors[MVRGTX]), 1343u);
  EXPECT_EQ(at(&r.Colors[PMBORD]), 1415u);
  EXPECT_EQ(at(&r.Colors[0].colorFg), 1337u);  // colour pair is bytes 2 and 3
  for (int k = 0; k < 5; ++k) EXPECT_EQ(at(&r.NoShowPr[k]), 1178u + 11 * k);
}

// A record as the load step completes a missing file: defaults, colours from the table,
// Epson FX, bottom lines.
void MakeNewRecord() {
  SetConfigDefaults();
  SyncColorTable();
  SetEpsonDefaults();
  SetBottomLineDefaults();
}

TEST(ViewerConfigDefaults, ANewRecordHoldsEveryDefault) {
  ResetPrompts();
  MakeNewRecord();
  const ViewerConfigRecord& c = ViewerConfig;
  EXPECT_EQ(c.PRTR, "1");
  EXPECT_EQ(c.CVT, "A");
  EXPECT_EQ(c.COPYTO, "P");
  EXPECT_EQ(c.OVERWR, "A");
  EXPECT_EQ(c.DFSVFL, "SAVE.TXT");
  for (uint8_t ask : {c.PRTR_Ask, c.CVT_Ask, c.COPYT_Ask, c.OVERW_Ask, c.DFSVF_Ask}) {
    EXPECT_EQ(ask, 1);
  }
  for (int k = 0; k < 3; ++k) {
    EXPECT_EQ(c.Printer[k].PR, std::string(1, static_cast<char>('1' + k)));
    EXPECT_EQ(c.Printer[k].SET, "");
    EXPECT_EQ(c.Printer[k].IN1, "Align printer to top of page");
    EXPECT_EQ(c.Printer[k].IN2, "and make sure it is online");
    EXPECT_EQ(c.Printer[k].END, "");
  }
  EXPECT_EQ(c.LastMainPick, 1);
  EXPECT_EQ(c.LastColorPick, 0);
  EXPECT_EQ(c.MONO, 0);
  EXPECT_EQ(c.LINES, 0);
  EXPECT_EQ(c.USERUL, 0);
  EXPECT_EQ(c.ITXTFY, 0);
  EXPECT_EQ(c.STOPBT, 0);
  EXPECT_EQ(c.TOVFF, 0);
  EXPECT_EQ(c.FINDTX, "");
  EXPECT_EQ(c.Ruler, DefaultRuler());
  EXPECT_EQ(c.PESName, "Epson FX (Default)");
  EXPECT_EQ(c.PRTESC, 27);
  EXPECT_EQ(c.PESTermi, std::string(1, '\0'));
  EXPECT_EQ(c.PESSufLn[63], 3);
  EXPECT_EQ(c.PESSufLn[66], 0);
  EXPECT_EQ(c.BLMID, BottomLineTemplate());
  EXPECT_EQ(c.EOFMRK, " END OF FILE ");
  for (int k = 0; k < 5; ++k) EXPECT_EQ(c.NoShowPr[k], "");
  for (const auto* reserved : {&c.Reserved1[0], &c.Reserved2[0], &c.Reserved3[0]}) {
    EXPECT_EQ(*reserved, 0);
  }

  // Colour settings 1 to 21 as mono fg, mono bg, colour fg, colour bg.
  const uint8_t colours[21][4] = {
      {0, 7, 12, 1}, {7, 0, 6, 1},   {7, 0, 0, 7},   {0, 7, 14, 4}, {0, 7, 10, 1}, {0, 7, 14, 1},
      {15, 0, 1, 3}, {7, 0, 0, 3},   {15, 0, 14, 3}, {7, 0, 10, 3}, {0, 7, 15, 4}, {15, 7, 14, 4},
      {0, 7, 15, 2}, {15, 7, 1, 2},  {15, 7, 14, 2}, {0, 7, 0, 7},  {0, 7, 15, 1}, {15, 0, 13, 0},
      {0, 7, 0, 0},  {15, 0, 15, 0}, {0, 0, 0, 9}};
  EXPECT_EQ(std::memcmp(ConfigBytes(c) + 1335, colours, sizeof colours), 0);
}

TEST(ViewerConfigDefaults, EpsonFxTableHasItsThirtyExceptions) {
  SetConfigDefaults();
  SetEpsonDefaults();
  std::string two, three, four, zero;
  for (int b = 0; b < 256; ++b) {
    const uint8_t v = ViewerConfig.PESSufLn[b];
    if (v == 2) two += static_cast<char>(b);
    if (v == 3) three += static_cast<char>(b);
    if (v == 4) four += static_cast<char>(b);
    if (v == 0) zero += static_cast<char>(b);
    if (v > 4) {
      ADD_FAILURE() << "entry " << b;
    }
  }
  EXPECT_EQ(two, "!-/3ACIJNQRSUWfjmx");
  EXPECT_EQ(three, "?KLYZ^e~");
  EXPECT_EQ(four, "*");
  EXPECT_EQ(zero, "BDa");
}

TEST(ViewerConfigDefaults, RulerMarksFivesAndNumbersTens) {
  const std::string r = DefaultRuler();
  ASSERT_EQ(r.size(), 255u);
  EXPECT_EQ(r.substr(0, 10),
            "\xF9\xF9\xF9\xF9\xFE\xF9\xF9\xF9\xF9"
            "1");
  EXPECT_EQ(r.substr(14, 6),
            "\xFE\xF9\xF9\xF9\xF9"
            "2");
  EXPECT_EQ(r.substr(88, 2),
            "\xF9"
            "9");
  EXPECT_EQ(r.substr(96, 5),
            "\xF9"
            "100\xF9");                                    // columns 97 to 101
  EXPECT_EQ(r.substr(247, 8), "250\xF9\xF9\xF9\xF9\xFE");  // columns 248 to 255
}

TEST(ViewerConfigDefaults, BottomLinesAreCutFromTheTemplate) {
  const std::string t = BottomLineTemplate();
  ASSERT_EQ(t.size(), 80u);
  EXPECT_EQ(t.substr(0, 27), " \x18\x19 \x1B\x1A  PgUp PgDn  Home End");
  EXPECT_EQ(t.substr(27, 29), std::string(29, ' '));
  EXPECT_EQ(t.substr(56), "Esc = Quit   F10 = Menu ");

  SetConfigDefaults();
  SetBottomLineDefaults();
  const ViewerConfigRecord& c = ViewerConfig;
  EXPECT_EQ(c.BLTOP, "  \x19 \x1B\x1A      " + t.substr(12));
  EXPECT_EQ(c.BLEND, " \x18  \x1B\x1A  PgUp       Home    " + t.substr(27));
  EXPECT_EQ(c.BLALL, " (Entire file displayed)   " + t.substr(27));
  for (const std::string& line : {c.BLTOP.str(), c.BLMID.str(), c.BLEND.str(), c.BLALL.str()}) {
    EXPECT_EQ(line.size(), 80u);
  }
}

// ---- The link between colour settings and the colour table ----

class SyncColorTableTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetPrompts();
    SetConfigDefaults();
  }
};

TEST_F(SyncColorTableTest, NewRecordTakesTheTableAndTheMainViewDefaults) {
  ColorTableEntry(30) = {1, 2, 3, 4};  // question box highlight, setting 15
  SyncColorTable();
  const ColorSetting& s = ViewerConfig.Colors[PUQUEH];
  EXPECT_EQ(s.monoFg, 1);
  EXPECT_EQ(s.monoBg, 2);
  EXPECT_EQ(s.colorFg, 3);
  EXPECT_EQ(s.colorBg, 4);
  EXPECT_EQ(ViewerConfig.Colors[MVRGTX].colorBg, 7);
  EXPECT_EQ(ViewerConfig.Colors[MVSTLD].colorFg, 14);
}

TEST_F(SyncColorTableTest, ConfiguredColoursDriveTheTable) {
  for (int n = 0; n < kColorSettings; ++n) {
    ViewerConfig.Colors[n] = {static_cast<uint8_t>(n), 1, static_cast<uint8_t>(n), 2};
  }
  SyncColorTable();
  for (int n = PUINFT; n < kColorSettings; ++n) {
    const ColorEntry& e = ColorTableEntry(kLinkedColorEntries[n - PUINFT]);
    EXPECT_EQ(e.monoFg, n);
    EXPECT_EQ(e.colorBg, 2);
  }
  EXPECT_EQ(ColorTableEntry(32).colorFg, PUINFH);
  EXPECT_EQ(ColorTableEntry(6).colorFg, PUQUEI);
  EXPECT_EQ(ColorTableEntry(3).colorFg, 15) << "an entry no setting drives stays";
  EXPECT_EQ(ViewerConfig.Colors[MVFNTX].colorFg, MVFNTX) << "the record keeps its colours";
}

TEST_F(SyncColorTableTest, OnlyTheColourPairOfRegularTextAsksForAReset) {
  for (int n = 0; n < kColorSettings; ++n) ViewerConfig.Colors[n] = {5, 5, 5, 5};
  ViewerConfig.Colors[MVRGTX] = {0, 0, 9, 1};
  SyncColorTable();
  EXPECT_EQ(ViewerConfig.Colors[MVFNTX].colorFg, 5);
  EXPECT_EQ(ColorTableEntry(17).colorFg, 5);

  ViewerConfig.Colors[MVRGTX] = {9, 1, 0, 0};
  SyncColorTable();
  EXPECT_EQ(ViewerConfig.Colors[MVFNTX].colorFg, 14);
  EXPECT_EQ(ViewerConfig.Colors[PUINFT].colorFg, 5) << "the table now holds the 5s";
}

TEST_F(SyncColorTableTest, EmptyEndOfFileMarkerColoursGetTheirDefaults) {
  for (int n = 0; n < kColorSettings; ++n) ViewerConfig.Colors[n] = {5, 5, 5, 5};
  ViewerConfig.Colors[EOFMCO] = {3, 3, 0, 0};
  SyncColorTable();
  EXPECT_EQ(ViewerConfig.Colors[EOFMCO].colorFg, 12);
  EXPECT_EQ(ViewerConfig.Colors[EOFMCO].monoBg, 7);
  EXPECT_EQ(ViewerConfig.Colors[EOFBCO].colorFg, 6);
  EXPECT_EQ(ViewerConfig.Colors[MVRGTX].colorFg, 5);
}

// ---- Bytes nobody owns ----

// Every byte of the record that none of the named fields covers for the operation stays as
// it was: the reserved stretches and the bytes behind each text's length.
TEST(ViewerConfigBytes, CompletionStepsTouchOnlyTheirOwnFields) {
  ResetPrompts();
  ViewerConfigRecord before;
  uint8_t* b = ConfigBytes(before);
  for (size_t i = 0; i < kViewerConfigSize; ++i) b[i] = static_cast<uint8_t>(i * 7 + 3);
  before.Colors[MVRGTX] = {7, 0, 0, 7};
  before.Colors[EOFMCO] = {0, 7, 12, 1};
  ViewerConfig = before;
  SyncColorTable();
  EXPECT_EQ(std::memcmp(ConfigBytes(ViewerConfig), b, kViewerConfigSize), 0)
      << "a configured record goes through the colour link unchanged";

  SetEpsonDefaults();
  SetBottomLineDefaults();
  ViewerConfigRecord after = ViewerConfig;
  // Put back what the two operations own; nothing else may differ.
  after.PESName = before.PESName;
  after.PRTESC = before.PRTESC;
  after.PESTermi = before.PESTermi;
  std::memcpy(after.PESSufLn, before.PESSufLn, 256);
  after.BLTOP = before.BLTOP;
  after.BLMID = before.BLMID;
  after.BLEND = before.BLEND;
  after.BLALL = before.BLALL;
  after.EOFMRK = before.EOFMRK;
  const uint8_t* a = ConfigBytes(after);
  for (size_t i = 0; i < kViewerConfigSize; ++i) {
    const bool owned = (i >= 64 && i < 307) || (i >= 1095 && i < 1178) || (i >= 1234 && i < 1315) ||
                       (i >= 1419 && i < 1676);
    if (!owned) {
      EXPECT_EQ(a[i], b[i]) << "byte " << i;
    }
  }
}

// ---- {nnn} translation ----

struct BraceCase {
  const char* in;
  std::string out;
  int warnings;
};

TEST(TranslateBraceCodes, GroupsBecomeCharactersAndBadOnesStay) {
  const BraceCase cases[] = {
      {"A{65}B{x}C{}D{1234}E", "AAB{x}C{}D{1234}E", 1},
      {"{256}", "{256}", 1},
      {"{27}", "\x1B", 0},
      {"{$1B}", "\x1B", 0},
      {"{ 7}", "\x07", 0},
      {"x{+9}", "x\x09", 0},
      {"{-1}", "{-1}", 1},
      {"{0}", std::string(1, '\0'), 0},
      {"END{12", "END\x0C", 0},  // an unclosed final group counts as closed
      {"{12}{3}", "\x0C\x03", 0},
      {"{{65}", "{A", 1},  // "{65" is not a number; the next brace starts a group
      {"{$}{+}", "{$}{+}", 2},
      {"plain", "plain", 0},
  };
  for (const BraceCase& c : cases) {
    std::string result;
    EXPECT_EQ(BoxesShown([&] { result = TranslateBraceCodes(c.in); }), c.warnings) << c.in;
    EXPECT_EQ(result, c.out) << c.in;
  }
}

TEST(TranslateBraceCodes, WarningQuotesTheGroup) {
  auto run = RunWithKeys([] { TranslateBraceCodes("{256}"); }, 0);
  ASSERT_TRUE(run.scriptUsedUp);
  const std::string screen = ScreenText();
  EXPECT_NE(screen.find("\"256\" is not a valid ASCII value"), std::string::npos) << screen;
  EXPECT_NE(screen.find("String left unchanged"), std::string::npos) << screen;
}

}  // namespace
