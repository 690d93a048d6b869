// The library file format: records byte for byte and the line scrambler.
#include "library/library_format.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

std::string Scrambled(std::string text) {
  ScrambleText(text.data(), text.size());
  return text;
}

TEST(ScrambleText, ScramblingTwiceGivesBackEveryByte) {
  std::string all;
  for (int i = 0; i < 76; ++i) all.push_back(static_cast<char>(i * 7 + 3));
  for (const std::string& text : {std::string("A"), std::string("Hello, world"), all,
                                  std::string(76, '\0'), std::string(76, '\xFF')}) {
    std::string once = Scrambled(text);
    EXPECT_NE(once, text);
    EXPECT_EQ(Scrambled(once), text);
  }
}

TEST(ScrambleText, EachLineStartsAfreshWithTheSameKey) {
  // The same text scrambles the same way in every record, whatever came before it.
  EXPECT_EQ(Scrambled("abc"), Scrambled("abcdef").substr(0, 3));
}

TEST(ScrambleText, PinnedBytesOfTheFormat) {
  // Libraries written before must stay readable: these bytes may never change.
  std::string text = "MORVANE screens 0123";
  std::string got = Scrambled(text);
  std::string hex;
  for (unsigned char c : got) {
    char buf[3];
    snprintf(buf, sizeof buf, "%02X", c);
    hex += buf;
  }
  EXPECT_EQ(hex, "EA9319D4A76A2888CB9616C6DA1E9D16165ADF0A");
}

TEST(ScrambleText, RecordScramblesOnlyItsTextAndLeavesFillerAlone) {
  TextRecord record;
  record.LineText = "abc";
  record.LineText.data[10] = 'Z';  // filler behind the length
  ScrambleText(record);
  EXPECT_EQ(record.LineText.data[10], 'Z');
  EXPECT_EQ(record.LineText.str(), Scrambled("abc"));

  TextRecord empty;
  ScrambleText(empty);
  EXPECT_EQ(empty.LineText.str(), "");
}

TEST(LibraryRecords, IndexRecordBytesAreTheFileLayout) {
  IndexRecord entry;
  entry.Code = "HELP";
  entry.FirstRecord = 0x01020304;
  entry.LineCount = 7;
  entry.BodyWidth = 76;
  entry.BlankLines = 2;
  uint8_t bytes[kIndexRecordSize];
  EncodeIndexRecord(entry, bytes);
  const uint8_t expected[kIndexRecordSize] = {4, 'H', 'E', 'L', 'P', 0, 0,  0,
                                              0, 4,   3,   2,   1,   7, 76, 2};
  EXPECT_EQ(std::string(bytes, bytes + 16), std::string(expected, expected + 16));

  IndexRecord back = DecodeIndexRecord(bytes);
  EXPECT_EQ(back.Code.str(), "HELP");
  EXPECT_EQ(back.FirstRecord, 0x01020304);
  EXPECT_EQ(back.LineCount, 7);
  EXPECT_EQ(back.BodyWidth, 76);
  EXPECT_EQ(back.BlankLines, 2);

  bytes[12] = 0xFF;  // FirstRecord is signed
  EXPECT_LT(DecodeIndexRecord(bytes).FirstRecord, 0);
}

TEST(LibraryRecords, OverlongLengthsAreNotReadBeyondTheStoredCharacters) {
  uint8_t bytes[kTextRecordSize] = {};
  bytes[0] = 3;
  bytes[1] = 200;  // a length beyond the 76 stored characters
  TextRecord record = DecodeTextRecord(bytes);
  EXPECT_EQ(record.LineColor, 3);
  EXPECT_EQ(record.LineText.size(), 76u);
  ScrambleText(record);  // must stay inside the record

  uint8_t index[kIndexRecordSize] = {};
  index[0] = 40;  // a code length beyond 8
  EXPECT_EQ(DecodeIndexRecord(index).Code.size(), 8u);
}

}  // namespace
