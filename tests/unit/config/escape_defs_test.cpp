// Printer escape-sequence definitions: terminator lists to and from text, the length rows,
// the start character, storing the screen's texts and reading .PRT files.
#include "config/escape_defs.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "../support/file_faults.h"
#include "config/viewer_config.h"
#include "config_run.h"
#include "platform/platform.h"
#include "runtime/startup.h"

namespace {

namespace fs = std::filesystem;
using config_test::BoxesShown;
using config_test::RunWithKeys;
using config_test::ScreenText;

// Takes numbers rather than a literal, since a list can hold byte 0, which would end a C string.
// Values above 127 keep their bit pattern in the cast to char.
std::string Bytes(const std::vector<int>& values) {
  std::string s;
  for (int v : values) s += static_cast<char>(v);
  return s;
}

// The text follows the order of the list without sorting it, so {10, 5, 6, 7, 8, 9} becomes "10
// 5-9". A pair such as 5 6 stays two numbers, and a run ends at 255: 253, 254, 255, 0, 1 gives
// "253-255 0 1".
TEST(TerminatorsText, RunsOfThreeOrMoreBecomeRanges) {
  const struct {
    std::string list;
    std::string text;
  } cases[] = {
      {Bytes({0}), "0"},
      {Bytes({0, 10, 13}), "0 10 13"},
      {Bytes({0, 1, 2, 3, 27}), "0-3 27"},
      {Bytes({5, 6}), "5 6"},
      {Bytes({10, 5, 6, 7, 8, 9}), "10 5-9"},
      {Bytes({253, 254, 255, 0, 1}), "253-255 0 1"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TerminatorsText(c.list), c.text) << c.text;

  // Twenty three-digit values take 79 characters; the field holds 66 and a cut value would
  // read back as another byte, so the text ends with the last value that fits whole.
  std::string many;
  // Steps of 2 keep neighbours apart, so no range shortens the text.
  for (int v = 0; v < 40; v += 2) many += static_cast<char>(100 + v);
  // Sixteen values take 16 * 3 digits plus 15 blanks, 63 characters; a seventeenth would make 67.
  EXPECT_EQ(TerminatorsText(many),
            "100 102 104 106 108 110 112 114 116 118 120 122 124 126 128 130");
  // Here a range comes first: "200-202" takes 7 characters and each of the 15 values after it a
  // blank and three digits.
  many = Bytes({200, 201, 202}) + many.substr(0, 15);  // 7 + 15 * 4 = 67 characters
  EXPECT_EQ(TerminatorsText(many).size(), 63u) << "128 does not fit";
}

// Applies the texts with a valid start character and these terminators and rows.
void ApplyWith(const std::string& terminators, std::vector<std::string> rows = {}) {
  // Sets every text of the shared EscapeDefText, emptying the rows not given, so nothing left by
  // an earlier test reaches the result. A bad terminator brings up a box that waits for a key, so
  // the tests call this inside RunWithKeys or BoxesShown.
  EscapeDefText.name = "Test";
  EscapeDefText.start = "27";
  EscapeDefText.terminators = terminators;
  for (int r = 0; r < 4; ++r)
    EscapeDefText.rows[r] = r < static_cast<int>(rows.size()) ? rows[r] : "";
  ApplyEscapeDefText();
}

// Blanks and commas separate values, and a dash joins two of them. The end given first is stored
// first: "10-5" stores 10, then 5 to 9, without a second 10. A number ends after three digits and
// the rest of it is dropped, so "1234" gives 123. Values above 255 warn and are left out. A text
// that yields no value stores the single byte 0, and letters alone do that without a warning.
TEST(ApplyEscapeDefText, TerminatorsAreReadAsNumbersAndRanges) {
  const struct {
    const char* text;
    std::string list;
    // Boxes the text brings up: one for a value above 255 or for a dash with no value before it.
    int warnings;
  } cases[] = {
      {"0-3 27", Bytes({0, 1, 2, 3, 27}), 0},
      {"10-5", Bytes({10, 5, 6, 7, 8, 9}), 0},
      {"0 , 13", Bytes({0, 13}), 0},
      {"  7   9  ", Bytes({7, 9}), 0},
      {"1 -- 3", Bytes({1, 2, 3}), 0},
      {"5-5", Bytes({5}), 0},
      {"300 5", Bytes({5}), 1},
      {"300-5", Bytes({5}), 1},  // no range starts at a bad value
      {"-5", Bytes({5}), 1},
      {"1234", Bytes({123}), 0},
      {"", Bytes({0}), 0},
      {"abc", Bytes({0}), 0},
      {"999", Bytes({0}), 1},
  };
  for (const auto& c : cases) {
    std::string stored;
    EXPECT_EQ(BoxesShown([&] {
                ApplyWith(c.text);
                stored = ViewerConfig.PESTermi.str();
              }),
              c.warnings)
        << c.text;
    EXPECT_EQ(stored, c.list) << c.text;
  }
}

// The range names 256 values and the first 40 are kept, 0 to 39, so the last byte stored is 39.
TEST(ApplyEscapeDefText, TheListKeepsFortyValues) {
  std::string stored;
  RunWithKeys(
      [&] {
        ApplyWith("0-255");
        stored = ViewerConfig.PESTermi.str();
      },
      0);
  ASSERT_EQ(stored.size(), 40u);
  EXPECT_EQ(static_cast<uint8_t>(stored.back()), 39);
}

TEST(ApplyEscapeDefText, ABadTerminatorIsNamedInTheWarning) {
  // With no keys to close it, the warning is still on the screen when ScreenText reads it;
  // scriptUsedUp tells that a box was waiting.
  auto run = RunWithKeys([] { ApplyWith("300 5"); }, 0);
  ASSERT_TRUE(run.scriptUsedUp);
  const std::string screen = ScreenText();
  EXPECT_NE(screen.find("\"300\" is not an ASCII value"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Can not be used as a terminator"), std::string::npos) << screen;
}

// Each row covers 64 command bytes, so column c of row r, both counted from 0, is byte r * 64 + c:
// the "0" in the second row's third column lands at 64 + 2 = 66. A digit is the length itself. A
// blank, a letter and a column past the row's end all count as 1, as bytes 0, 193 and 255 show.
TEST(ApplyEscapeDefText, RowsGiveTheLengthOfEachCommandByte) {
  // Two blanks, the "2" and 60 more blanks put the closing "0" in column 63, the last one of the
  // row.
  RunWithKeys([] { ApplyWith("0", {"  2" + std::string(60, ' ') + "0", "  0", "", "9x"}); }, 0);
  const uint8_t* t = ViewerConfig.PESSufLn;
  EXPECT_EQ(t[0], 1);
  EXPECT_EQ(t[1], 1);
  EXPECT_EQ(t[2], 2);
  EXPECT_EQ(t[3], 1);
  EXPECT_EQ(t[63], 0) << "the last column of row 1";
  EXPECT_EQ(t[64], 1);
  EXPECT_EQ(t[66], 0) << "row 2, third column";
  EXPECT_EQ(t[192], 9);
  EXPECT_EQ(t[193], 1);
  EXPECT_EQ(t[255], 1);
  EXPECT_EQ(ViewerConfig.PESName, "TEST");
}

// The start is one number from 0 to 255, in decimal or in hex after "$", with leading blanks
// allowed. Anything else, an empty text included, stores 27 and warns once. 0 is a valid start, so
// it can't serve as a sign for a missing one.
TEST(ApplyEscapeDefText, AStartThatIsNoByteFallsBackToEsc) {
  const struct {
    const char* start;
    int stored;
    bool warned;
  } cases[] = {{"64", 64, false}, {" $1B", 27, false}, {"0", 0, false},  {"255", 255, false},
               {"x", 27, true},   {"256", 27, true},   {"-1", 27, true}, {"", 27, true}};
  for (const auto& c : cases) {
    auto body = [&] {
      // A value that no case expects, so a 27 found afterwards was stored by this call.
      ViewerConfig.PRTESC = 99;
      EscapeDefText.start = c.start;
      EscapeDefText.terminators = "0";
      ApplyEscapeDefText();
    };
    EXPECT_EQ(BoxesShown(body), c.warned ? 1 : 0) << c.start;
    EXPECT_EQ(ViewerConfig.PRTESC, c.stored) << c.start;
  }
  // Run again without keys, so that the warning stays on the screen and its words can be checked.
  RunWithKeys(
      [] {
        EscapeDefText.start = "x";
        ApplyEscapeDefText();
      },
      0);
  const std::string screen = ScreenText();
  EXPECT_NE(screen.find("Invalid start sequence character \"x\""), std::string::npos) << screen;
  EXPECT_NE(screen.find("027 (Esc) assumed"), std::string::npos) << screen;
}

// Fill turns the stored record into texts and Apply reads them back into it, so the two must agree
// on every form they use. The name is the exception: Apply stores it in capitals, so it is
// compared with "MY PRINTER" and not with the copy.
TEST(EscapeDefText, FillThenApplyGivesTheDefinitionBack) {
  RunWithKeys(
      [] {
        SetConfigDefaults();
        SetEpsonDefaults();
        ViewerConfig.PESName = "My Printer";
        ViewerConfig.PRTESC = 155;
        ViewerConfig.PESTermi = Bytes({0, 10, 11, 12, 13, 27, 200, 201});
        // Lengths 0 to 9 are the ones a single digit can show, and b % 10 puts each of them in
        // every row.
        for (int b = 0; b < 256; ++b) ViewerConfig.PESSufLn[b] = static_cast<uint8_t>(b % 10);
        const ViewerConfigRecord before = ViewerConfig;

        FillEscapeDefText();
        EXPECT_EQ(EscapeDefText.start, "155");
        EXPECT_EQ(EscapeDefText.terminators, "0 10-13 27 200 201");
        // A length of 1 is written as a blank, the same way Apply reads one, so bytes 1 and 11
        // show as gaps.
        EXPECT_EQ(EscapeDefText.rows[0].substr(0, 12), "0 234567890 ");
        ApplyEscapeDefText();

        EXPECT_EQ(ViewerConfig.PESName, "MY PRINTER");
        EXPECT_EQ(ViewerConfig.PRTESC, before.PRTESC);
        EXPECT_EQ(ViewerConfig.PESTermi, before.PESTermi.str());
        EXPECT_EQ(std::memcmp(ViewerConfig.PESSufLn, before.PESSufLn, 256), 0);
      },
      0);
}

// A home directory holding printer definition files.
class PrinterFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // mkdtemp writes the final name over the six X's, so it needs a string it can change.
    std::string templ = (fs::temp_directory_path() / "prtXXXXXX").string();
    ASSERT_NE(mkdtemp(templ.data()), nullptr);
    dir_ = templ;
  }
  void TearDown() override { fs::remove_all(dir_); }

  void Write(const std::string& name, const std::string& text) {
    // Binary mode keeps CR LF and 0 bytes as given. The temporary stream closes at the end of the
    // statement, so the file is complete before a test loads it.
    std::ofstream(dir_ / name, std::ios::binary) << text;
  }

  // Runs body with the home directory at dir_ and n keys for the boxes.
  headless::RunResult Run(const std::function<void()>& body, int keys) {
    const std::string home = dir_.string();
    return RunWithKeys(
        [&] {
          // The trailing backslash is needed because the file name is joined straight onto
          // HomeDir.
          HomeDir = pc::DosPathOf(home) + "\\";
          body();
        },
        keys);
  }

  fs::path dir_;
};

// A name ending in .PRT, in either case, makes StoreEscapeDefText load that file instead of
// storing the texts on the screen.
TEST_F(PrinterFileTest, TheExampleEpsonFileGivesTheBuiltInTable) {
  fs::copy_file(fs::path(TEST_SOURCE_DIR) / "examples" / "EPSON.PRT", dir_ / "EPSON.PRT");
  uint8_t builtIn[256];
  auto run = Run(
      [&] {
        SetEpsonDefaults();
        std::memcpy(builtIn, ViewerConfig.PESSufLn, 256);
        // Start, terminators and lengths are first set to values the file doesn't hold, so a match
        // afterwards must come from the file. The built-in table has to be copied before this.
        ViewerConfig.PRTESC = 0;
        ViewerConfig.PESTermi = "xyz";
        for (uint8_t& length : ViewerConfig.PESSufLn) length = 5;
        EscapeDefText.name = "epson.prt";
        StoreEscapeDefText();
      },
      1);
  EXPECT_FALSE(run.scriptUsedUp) << "only the loading message waits";
  EXPECT_EQ(ViewerConfig.PESName, "EPSON FX");
  EXPECT_EQ(ViewerConfig.PRTESC, 27);
  EXPECT_EQ(ViewerConfig.PESTermi, std::string(1, '\0'));
  EXPECT_EQ(std::memcmp(ViewerConfig.PESSufLn, builtIn, 256), 0);

  // Without a key the loading message stays up. It shows the name as the file spells it, while the
  // record holds it in capitals.
  Run(
      [] {
        EscapeDefText.name = "EPSON.PRT";
        LoadPrinterDefinition();
      },
      0);
  EXPECT_NE(ScreenText().find("Loading printer definition for Epson FX"), std::string::npos)
      << ScreenText();
}

// Lines starting with ";" are skipped wherever they stand; the others are taken in order as name,
// start, terminators and rows. With its label gone, "R1  2" leaves "  2", which gives byte 2 the
// length 2, and "R30" leaves "0" for byte 128.
TEST_F(PrinterFileTest, CommentsAnywhereAndDosLineEnds) {
  Write("LASER.PRT",
        "; my printer\r\n  Laser 5  \r\n;start\r\n$1B\r\n  0-3 27 \r\n"
        "; rows\r\nR1  2\r\nR2\r\nR30\r\n");
  Run(
      [] {
        EscapeDefText.name = "laser.PRT";
        StoreEscapeDefText();
      },
      1);
  EXPECT_EQ(ViewerConfig.PESName, "LASER 5");
  EXPECT_EQ(ViewerConfig.PRTESC, 27);
  EXPECT_EQ(ViewerConfig.PESTermi, Bytes({0, 1, 2, 3, 27}));
  EXPECT_EQ(ViewerConfig.PESSufLn[2], 2);
  // A row line of no more than two characters keeps them: its "label" counts as lengths.
  EXPECT_EQ(ViewerConfig.PESSufLn[64], 1);
  EXPECT_EQ(ViewerConfig.PESSufLn[65], 2);
  EXPECT_EQ(ViewerConfig.PESSufLn[128], 0) << "the label goes only from longer rows";
}

// Texts the file lacks are applied as empty ones: the start falls back to 27 with a warning, the
// terminators silently to byte 0, and each length to 1.
TEST_F(PrinterFileTest, AShortFileGivesEmptyTexts) {
  Write("SHORT.PRT", "Short\n");
  int boxes = BoxesShown([&] {
    HomeDir = pc::DosPathOf(dir_.string()) + "\\";
    EscapeDefText.name = "SHORT.PRT";
    LoadPrinterDefinition();
  });
  EXPECT_EQ(boxes, 2) << "the loading message and the start-character warning";
  EXPECT_EQ(ViewerConfig.PRTESC, 27);
  EXPECT_EQ(ViewerConfig.PESTermi, std::string(1, '\0'));
  for (int b = 0; b < 256; ++b) EXPECT_EQ(ViewerConfig.PESSufLn[b], 1) << b;
}

// Files nobody meant as printer definitions: whatever they hold, the stored definition keeps
// its limits, every message box is one the user can close, and the file names no bytes
// beyond its capacities.
TEST_F(PrinterFileTest, BrokenFilesGiveADefinitionWithinItsLimits) {
  const std::string nines = std::string(5000, '9');
  std::string noise;
  for (uint32_t x = 12345, i = 0; i < 4000; ++i) {
    // A fixed seed and wrapping 32-bit arithmetic give the same noise in every run, so a failure
    // can be repeated.
    x = x * 1103515245u + 12345u;
    noise += static_cast<char>(x >> 24);
  }
  const char control[] = "\0\0\n\xFF\xFE\x1B\n\0-\x07\n\x01\x02\x03\x04\r\n";
  // The length is passed because the bytes hold zeros; the - 1 leaves out the one that ends the
  // literal.
  const std::string controlBytes(control, sizeof control - 1);
  const struct {
    const char* what;
    std::string bytes;
    int boxes;  // -1: not known ahead, only bounded
    std::string name;
    int start;
    std::string list;
    int length;  // of every command byte; -1: not known ahead
  } cases[] = {
      {"huge lines and numbers",
       std::string(10000, 'x') + "\n" + std::string(30, '9') + "\n" + "99999999999999-1 2\n" +
           "R1" + nines + "\nR2" + nines + "\nR3" + nines + "\nR4" + nines + "\n",
       3, std::string(20, 'X'), 27, Bytes({1, 2}), 9},
      {"control bytes", controlBytes, 3, std::string(2, '\0'), 27, Bytes({0}), 1},
      {"random bytes", noise, -1, "", -1, "", -1},
  };
  for (const auto& c : cases) {
    Write("BROKEN.PRT", c.bytes);
    const auto load = [&] {
      HomeDir = pc::DosPathOf(dir_.string()) + "\\";
      EscapeDefText.name = "BROKEN.PRT";
      StoreEscapeDefText();
    };
    const int boxes = BoxesShown(load, 40);
    if (c.boxes >= 0) {
      EXPECT_EQ(boxes, c.boxes) << c.what;
    } else {
      EXPECT_GE(boxes, 1) << c.what;
    }
    const std::string list = ViewerConfig.PESTermi.str();
    // The list is never empty, since a text without a usable value stores byte 0.
    EXPECT_TRUE(!list.empty() && list.size() <= 40) << c.what;
    EXPECT_LE(ViewerConfig.PESName.size(), 20u) << c.what;
    for (uint8_t length : ViewerConfig.PESSufLn) EXPECT_LE(length, 9) << c.what;
    // Random bytes have no exact result to compare, so only the limits above apply to them.
    if (c.start < 0) continue;
    EXPECT_EQ(ViewerConfig.PESName.str(), c.name) << c.what;
    EXPECT_EQ(ViewerConfig.PRTESC, c.start) << c.what;
    EXPECT_EQ(list, c.list) << c.what;
    for (int b = 0; b < 256; ++b) EXPECT_EQ(ViewerConfig.PESSufLn[b], c.length) << c.what << b;
  }
}

TEST_F(PrinterFileTest, ADirectoryOfThatNameIsReportedAndChangesNothing) {
  fs::create_directory(dir_ / "DIR.PRT");
  // Taken inside load, after the defaults are set, so the comparison shows only what the store
  // itself changed.
  ViewerConfigRecord before;
  const auto load = [&] {
    SetConfigDefaults();
    SetEpsonDefaults();
    before = ViewerConfig;
    EscapeDefText.name = "dir.prt";
    StoreEscapeDefText();
  };
  // Two runs are needed: without a key the message stays on the screen to be read, and with one
  // the box closes and the load can finish before the records are compared.
  Run(load, 0);
  EXPECT_NE(ScreenText().find("Can not open"), std::string::npos) << ScreenText();
  auto run = Run(load, 1);
  EXPECT_FALSE(run.scriptUsedUp);
  EXPECT_EQ(std::memcmp(ConfigBytes(before), ConfigBytes(ViewerConfig), kViewerConfigSize), 0);
}

// A printer definition that is no plain file (a named pipe with a writer that never writes, a
// device of endless bytes) is a file that cannot be opened: reported at once, nothing changed.
TEST_F(PrinterFileTest, APipeOrADeviceOfThatNameIsReportedAndChangesNothing) {
  ASSERT_EQ(mkfifo((dir_ / "PIPE.PRT").c_str(), 0600), 0);
  // Opening for both reading and writing doesn't wait for another process. With this end open, a
  // reader would get past its own open and then wait for bytes that never come.
  const int writer = open((dir_ / "PIPE.PRT").c_str(), O_RDWR);  // holds the pipe open
  fs::create_symlink("/dev/zero", dir_ / "ZERO.PRT");
  for (const char* name : {"pipe.prt", "zero.prt"}) {
    ViewerConfigRecord before;
    const auto load = [&] {
      SetConfigDefaults();
      SetEpsonDefaults();
      before = ViewerConfig;
      EscapeDefText.name = name;
      StoreEscapeDefText();
    };
    // The load is tried under a time limit first. If it waits, the ASSERT leaves the test before
    // the plain runs below, which would hang.
    const bool ended = fault_test::EndsWithin([&] { Run(load, 1); }, 3000);
    ASSERT_TRUE(ended) << name << ": the load waited";
    Run(load, 0);
    EXPECT_NE(ScreenText().find("Can not open"), std::string::npos) << name << ScreenText();
    EXPECT_NE(ScreenText().find("File access denied"), std::string::npos) << name << ScreenText();
    Run(load, 1);
    EXPECT_EQ(std::memcmp(ConfigBytes(before), ConfigBytes(ViewerConfig), kViewerConfigSize), 0)
        << name;
  }
  close(writer);
}

TEST_F(PrinterFileTest, AMissingFileIsReportedAndChangesNothing) {
  ViewerConfigRecord before;
  const auto loadMissing = [&] {
    SetConfigDefaults();
    SetEpsonDefaults();
    before = ViewerConfig;
    EscapeDefText.name = "HP.PRT";
    StoreEscapeDefText();
  };
  auto run = Run(loadMissing, 0);
  ASSERT_TRUE(run.scriptUsedUp);
  // The message names the file by its DOS path, built as the loader builds it from HomeDir and the
  // name.
  const std::string path = pc::DosPathOf(dir_.string()) + "\\HP.PRT";
  const std::string screen = ScreenText();
  EXPECT_NE(screen.find("Can not open " + path), std::string::npos) << screen;
  EXPECT_NE(screen.find("File not found"), std::string::npos) << screen;

  Run(loadMissing, 1);
  EXPECT_EQ(std::memcmp(ConfigBytes(before), ConfigBytes(ViewerConfig), kViewerConfigSize), 0);
}

// An empty name selects the built-in definition and ignores the other texts. The bad start shows
// this: had it been read, its warning would have needed a second key. The built-in name keeps its
// small letters, unlike one that is typed or read from a file.
TEST(StoreEscapeDefText, AnEmptyNameLoadsTheEpsonDefaults) {
  auto run = RunWithKeys(
      [] {
        SetConfigDefaults();
        EscapeDefText.name = "";
        EscapeDefText.start = "x";  // not looked at
        StoreEscapeDefText();
      },
      1);
  EXPECT_FALSE(run.scriptUsedUp) << "one message, no start warning";
  EXPECT_EQ(ViewerConfig.PESName, "Epson FX (Default)");
  EXPECT_EQ(ViewerConfig.PESSufLn[63], 3);

  RunWithKeys(
      [] {
        EscapeDefText.name = "";
        StoreEscapeDefText();
      },
      0);
  EXPECT_NE(ScreenText().find("Loading default Epson FX definition"), std::string::npos);
}

// Without .PRT at its end the name is only a name: it is stored trimmed and in capitals, and start
// and terminators come from the texts.
TEST(StoreEscapeDefText, AnyOtherNameAppliesTheTexts) {
  RunWithKeys(
      [] {
        EscapeDefText.name = "  oki  ";
        EscapeDefText.start = "28";
        EscapeDefText.terminators = "13";
        StoreEscapeDefText();
      },
      0);
  EXPECT_EQ(ViewerConfig.PESName, "OKI");
  EXPECT_EQ(ViewerConfig.PRTESC, 28);
  EXPECT_EQ(ViewerConfig.PESTermi, Bytes({13}));
}

}  // namespace
