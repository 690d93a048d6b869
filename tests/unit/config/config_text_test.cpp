// KIV.CFG as text: values in the form --set takes, hex where no value gives the bytes, any
// record back from its text, and the lines the reader refuses.
#include "config/config_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>

#include "../support/config_records.h"
#include "config/option_codes.h"
#include "config/viewer_config.h"

namespace {

using config_test::Bytes;
using config_test::RandomRecord;

int Code(const char* code) {
  return OptionCodeIndex(code);
}

// The offset of a text field's first byte, found through the /O table.
uint8_t* Field(ViewerConfigRecord& record, const char* code) {
  return OptionField(record, Code(code));
}

TEST(ConfigText, AnyRecordComesBackFromItsTextOntoAnyOther) {
  // Damaged length bytes, bytes past the texts' ends and every kind of odd setting are what
  // random bytes are full of; the base it is read onto must not show through anywhere.
  ViewerConfigRecord crafted = NewConfigRecord();
  Field(crafted, "BLTOP")[0] = 200;                    // a length above the capacity
  std::memset(Field(crafted, "FINDTX") + 3, 'z', 10);  // "ABC" then stale letters
  Field(crafted, "FINDTX")[0] = 2;
  crafted.Ruler = "";
  const ViewerConfigRecord records[] = {NewConfigRecord(), ViewerConfigRecord{}, crafted,
                                        RandomRecord(1),   RandomRecord(2),      RandomRecord(3)};
  for (const ViewerConfigRecord& record : records) {
    const std::string text = ConfigToText(record, false);
    for (unsigned base = 10; base < 13; ++base) {
      ViewerConfigRecord read = RandomRecord(base);
      ConfigTextError error;
      ASSERT_TRUE(ConfigFromText(text, read, error)) << error.line << ": " << error.message;
      EXPECT_EQ(Bytes(read), Bytes(record)) << text;
    }
  }
}

TEST(ConfigText, ValuesAreWhatSetTakesAndHexWhereNoneGivesTheBytes) {
  struct Case {
    const char* code;
    void (*change)(ViewerConfigRecord&);
    const char* text;
  } cases[] = {
      {"MONO", [](ViewerConfigRecord& r) { r.MONO = 1; }, "Y"},
      {"MONO", [](ViewerConfigRecord& r) { r.MONO = 7; }, "<07>"},
      {"LINES", [](ViewerConfigRecord& r) { r.LINES = 43; }, "43"},
      {"FINDTX", [](ViewerConfigRecord& r) { r.FINDTX = "TWO WORDS"; }, "TWO WORDS"},
      // An upper-case setting holding a small letter: --set would store a capital.
      {"COPYTO", [](ViewerConfigRecord& r) { r.COPYTO = "f"; }, "<66>"},
      // Text settings take braces as typed; brace texts need "{" as a code.
      {"PRAIN1", [](ViewerConfigRecord& r) { r.Printer[0].IN1 = "a{65}"; }, "a{65}"},
      {"BLTOP", [](ViewerConfigRecord& r) { r.BLTOP = std::string("{\x18", 2) + '\0'; },
       "{123}\xE2\x86\x91{0}"},
      {"PRTESC", [](ViewerConfigRecord& r) { r.PRTESC = 27; }, "\xE2\x86\x90"},
      {"PRTESC", [](ViewerConfigRecord& r) { r.PRTESC = 0; }, "<00>"},
      {"MVRGTX",
       [](ViewerConfigRecord& r) {
         r.Colors[MVRGTX] = {7, 0, 14, 1};
       },
       "YbLk"},
      // A background above 7 has no letter.
      {"PMBORD",
       [](ViewerConfigRecord& r) {
         r.Colors[PMBORD] = {0, 0, 0, 9};
       },
       "<00000009>"},
  };
  for (const Case& c : cases) {
    ViewerConfigRecord record = NewConfigRecord();
    c.change(record);
    EXPECT_EQ(ConfigSettingText(record, Code(c.code)), c.text) << c.code;
  }
}

TEST(ConfigText, ChangedOnlyHoldsTheSettingsThatDifferAndSetsJustThose) {
  ViewerConfigRecord record = NewConfigRecord();
  record.MONO = 1;
  record.FINDTX = "NEEDLE";
  record.LastMainPick = 9;  // not a setting
  const std::string text = ConfigToText(record, true);
  std::string settings;
  for (size_t at = 0; at < text.size();) {
    const size_t end = text.find('\n', at);
    const std::string line = text.substr(at, end - at);
    if (!line.empty() && line[0] != '#') settings += line.substr(0, line.find(' ')) + "\n";
    at = end + 1;
  }
  EXPECT_EQ(settings, "MONO=Y\nFINDTX=NEEDLE\n");

  ViewerConfigRecord other = RandomRecord(5);
  ViewerConfigRecord expected = other;
  expected.MONO = 1;
  expected.FINDTX = "NEEDLE";
  ConfigTextError error;
  ASSERT_TRUE(ConfigFromText(text, other, error)) << error.message;
  EXPECT_EQ(Bytes(other), Bytes(expected));
}

TEST(ConfigText, LinesItCannotReadNameTheirLineAndChangeNothing) {
  struct Case {
    const char* text;
    int line;
    const char* message;
  } cases[] = {
      {"MONO=Y\nLINES 43\n", 2, "a line without \"=\""},
      {"# comment\n\nXYZ=1\n", 3, "KIV: Unrecognized /O code \"XYZ\""},
      {"LINES=4x\n", 1, "KIV:  Invalid value for /O code \"LINES\""},
      {"MVRGTX=Ybk\n", 1, "KIV: /O \"MVRGTX\" specification must be 2 or 4 characters long"},
      {"PRTESC=\n", 1, "KIV: Missing /O code for \"PRTESC\""},
      {"BLTOP=a{x}\n", 1, "\"x\" is not a valid ASCII value"},
      {"FINDTX=\"open\n", 1, "a quoted value without its closing quote"},
      {"FINDTX=two words\n", 1, "text after the value"},
      {"MONO=<0G>\n", 1, "a character that is no hex digit in <...>"},
      {"MONO=<0102>\n", 1, "MONO takes 1 byte in hex"},
      {"PRTR=<3132>\n", 1, "PRTR holds at most 1 character"},
      {"Reserved307=0\n", 1, "Reserved307 takes its bytes in hex, as <0000>"},
      {"PESSufLn[0]=12\n", 1, "PESSufLn[0] takes 32 digits 0 to 9, or 32 bytes in hex"},
      {"LastMainPick=300\n", 1, "LastMainPick takes a number from 0 to 255"},
      {"PRTR.tail=<3132>\n", 1, "PRTR.tail: only 0 bytes lie past the text's end"},
      {"FINDTX=\xE2\x82\xAC\n", 1, "a character that code page 437 lacks"},
      {"FINDTX=\xFF\n", 1, "a byte that is not UTF-8"},
  };
  for (const Case& c : cases) {
    ViewerConfigRecord record = RandomRecord(7);
    const ViewerConfigRecord before = record;
    ConfigTextError error;
    EXPECT_FALSE(ConfigFromText(c.text, record, error)) << c.text;
    EXPECT_EQ(error.line, c.line) << c.text;
    EXPECT_EQ(error.message, c.message) << c.text;
    EXPECT_EQ(Bytes(record), Bytes(before)) << c.text;
  }
}

TEST(ConfigText, TheReaderTakesWhatPeopleWrite) {
  // Names of the rest in any case, blanks around "=", CR LF line ends, comments after values,
  // hex with blanks, and a later line over an earlier one.
  ViewerConfigRecord record = NewConfigRecord();
  ConfigTextError error;
  ASSERT_TRUE(
      ConfigFromText("lastmainpick = 9\r\nMONO=yes  # on\r\nreserved307=<01 02>\r\n"
                     "FINDTX=\"say \"\"hi\"\"\"\nMONO=N\nmvrgtx=YbLk\n",
                     record, error))
      << error.line << ": " << error.message;
  EXPECT_EQ(record.LastMainPick, 9);
  EXPECT_EQ(record.MONO, 0);
  EXPECT_EQ(record.Reserved1[0], 1);
  EXPECT_EQ(record.Reserved1[1], 2);
  EXPECT_EQ(record.FINDTX.str(), "SAY \"HI\"");
  EXPECT_EQ(record.Colors[MVRGTX].colorFg, 14);
}

}  // namespace
