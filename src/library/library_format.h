// The screen-library file format shared by the reader and the library compiler: index and
// text records byte for byte, and the line scrambler with its constants.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

#include "text/strings.h"

// Index file (.MVI): 16-byte records, one a screen, no header.
constexpr size_t kIndexRecordSize = 16;
// Text file (.MVT): 78-byte records, the title of a screen first, then its body lines.
constexpr size_t kTextRecordSize = 78;
constexpr int kScreenCodeMax = 8;
constexpr int kLineTextMax = 76;
constexpr int kLineColorMax = 10;

struct IndexRecord {
  PString<kScreenCodeMax> Code;  // upper case
  int32_t FirstRecord = 0;       // the screen's first text record, counting from 0
  uint8_t LineCount = 0;         // text records of the screen, the title included
  uint8_t BodyWidth = 0;         // columns of the longest body line, 0 to 76
  uint8_t BlankLines = 0;        // empty body lines among the records
};

struct TextRecord {
  uint8_t LineColor = 0;  // 0 to 10; unused in the title
  PString<kLineTextMax> LineText;
};
static_assert(sizeof(TextRecord) == kTextRecordSize);

// Records from and to their bytes in the files (FirstRecord little-endian).
IndexRecord DecodeIndexRecord(const uint8_t* bytes);
void EncodeIndexRecord(const IndexRecord& record, uint8_t* bytes);
TextRecord DecodeTextRecord(const uint8_t* bytes);
void EncodeTextRecord(const TextRecord& record, uint8_t* bytes);

// The scrambler's constants. They are part of the format: changing one makes every library
// written before unreadable.
constexpr uint8_t kScrambleKey = 0xA7;      // key for the first byte of every line
constexpr uint8_t kScrambleStep = 0x35;     // added to the key after each byte
constexpr uint8_t kScrambleFloor = 0x21;    // a key below it is lifted first
constexpr uint8_t kScrambleLift = 0x6B;     // what lifts a low key
constexpr uint8_t kScrambleModulus = 0xFB;  // the key stays below it
constexpr uint8_t kScrambleOddMask = 0x5C;  // mixed into the key after odd positions

// Scrambles or unscrambles (the same operation) length bytes of a line's text, starting
// afresh with every line.
void ScrambleText(char* bytes, size_t length);
// The stored characters of a record's text, scrambled in place (filler bytes untouched).
void ScrambleText(TextRecord& record);
