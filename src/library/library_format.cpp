// The screen-library file format: records to and from their bytes, and the line scrambler.
#include "library/library_format.h"

#include <cstring>

// The fields are read one by one because the struct in memory may pad before FirstRecord, while
// the file has no gap: the code fills bytes 0 to 8 and the number starts at 9.
IndexRecord DecodeIndexRecord(const uint8_t* bytes) {
  IndexRecord record;
  std::memcpy(&record.Code, bytes, sizeof record.Code);
  record.FirstRecord = static_cast<int32_t>(
      static_cast<uint32_t>(bytes[9]) | static_cast<uint32_t>(bytes[10]) << 8 |
      static_cast<uint32_t>(bytes[11]) << 16 | static_cast<uint32_t>(bytes[12]) << 24);
  record.LineCount = bytes[13];
  record.BodyWidth = bytes[14];
  record.BlankLines = bytes[15];
  return record;
}

void EncodeIndexRecord(const IndexRecord& record, uint8_t* bytes) {
  std::memcpy(bytes, &record.Code, sizeof record.Code);
  uint32_t first = static_cast<uint32_t>(record.FirstRecord);
  for (int i = 0; i < 4; ++i) bytes[9 + i] = static_cast<uint8_t>(first >> (8 * i));
  bytes[13] = record.LineCount;
  bytes[14] = record.BodyWidth;
  bytes[15] = record.BlankLines;
}

TextRecord DecodeTextRecord(const uint8_t* bytes) {
  TextRecord record;
  std::memcpy(&record, bytes, sizeof record);
  return record;
}

void EncodeTextRecord(const TextRecord& record, uint8_t* bytes) {
  std::memcpy(bytes, &record, sizeof record);
}

// The key depends on the position alone, not on the text, so a second pass restores the bytes. It
// starts 0xA7, 0xDC, 0x4B: the third is (0x35 + 0xDC + 1) % 0xFB = 0x17, mixed with 0x5C.
void ScrambleText(char* bytes, size_t length) {
  unsigned key = kScrambleKey;
  for (size_t i = 0; i < length; ++i) {
    if (key < kScrambleFloor) key = (key + kScrambleLift) % 256;
    bytes[i] = static_cast<char>(static_cast<uint8_t>(bytes[i]) ^ key);
    key = (kScrambleStep + key + i) % kScrambleModulus;
    if (i % 2 == 1) key ^= kScrambleOddMask;
  }
}

// The length stays in clear, so a scrambled record still tells how many characters to unscramble.
void ScrambleText(TextRecord& record) {
  ScrambleText(record.LineText.data, record.LineText.size());
}
