// KIV.CFG as text and back: every setting under its /O code with its value as --set takes it,
// and the rest of the record (fields without a code, reserved stretches, bytes past each
// text's end) under names of our own, so that any 1693 bytes come back from their text.
#include "config/config_text.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <utility>
#include <vector>

#include "config/number_text.h"
#include "config/option_codes.h"
#include "forms/color_codes.h"
#include "platform/cp437.h"
#include "text/strings.h"

namespace {

// The parts of the record without an /O code, in record order.
enum class PartKind { Byte, Text, Lengths, Reserved };
// A row names one stretch of the record for PartValue, StorePart and ConfigSettingPlaces. The kind
// decides how the bytes are written and what a line may give for them.
struct RecordPart {
  const char* name;
  PartKind kind;
  // For a text this is the place of its length byte, with the characters starting one byte further
  // on, so a text takes size + 1 bytes.
  size_t offset;
  size_t size;  // a text's capacity, else its bytes
  const char* meaning;
};

// The five no-show prefixes lie one behind the other, each with its length byte, so prefix 5
// starts at kNoShowAt + 4 * kNoShowSize.
constexpr size_t kNoShowAt = offsetof(ViewerConfigRecord, NoShowPr);
constexpr size_t kNoShowSize = sizeof(PString<10>);
constexpr size_t kLengthsAt = offsetof(ViewerConfigRecord, PESSufLn);
// The 256 lengths are cut into 8 rows of 32, which keeps a line readable and lets a text change
// one row without giving the others.
constexpr size_t kLengthsPerLine = 32;

// MergeConfig copies just the places that this table and OptionCodeTable name. A field left out of
// both would be missing from the text, and a change to it would be lost when a save merges.
const RecordPart kRecordParts[] = {
    {"Reserved307", PartKind::Reserved, offsetof(ViewerConfigRecord, Reserved1), 7, "kept for KIV"},
    {"LastMainPick", PartKind::Byte, offsetof(ViewerConfigRecord, LastMainPick), 1,
     "main-menu pick KIVTUNER opens on"},
    {"Ruler", PartKind::Text, offsetof(ViewerConfigRecord, Ruler), 255, "ruler"},
    {"LastColorPick", PartKind::Byte, offsetof(ViewerConfigRecord, LastColorPick), 1,
     "colour-menu pick KIVTUNER opens on"},
    {"PESName", PartKind::Text, offsetof(ViewerConfigRecord, PESName), 20,
     "name of the printer escape-sequence definition"},
    {"PESTermi", PartKind::Text, offsetof(ViewerConfigRecord, PESTermi), 40,
     "bytes that end an escape sequence of no fixed length"},
    {"NoShowPr1", PartKind::Text, kNoShowAt + 0 * kNoShowSize, 10, "no-show prefix 1 (/N)"},
    {"NoShowPr2", PartKind::Text, kNoShowAt + 1 * kNoShowSize, 10, "no-show prefix 2"},
    {"NoShowPr3", PartKind::Text, kNoShowAt + 2 * kNoShowSize, 10, "no-show prefix 3"},
    {"NoShowPr4", PartKind::Text, kNoShowAt + 3 * kNoShowSize, 10, "no-show prefix 4"},
    {"NoShowPr5", PartKind::Text, kNoShowAt + 4 * kNoShowSize, 10, "no-show prefix 5"},
    {"Reserved1316", PartKind::Reserved, offsetof(ViewerConfigRecord, Reserved2), 19,
     "kept for KIV"},
    {"PESSufLn[0]", PartKind::Lengths, kLengthsAt + 0, kLengthsPerLine,
     "escape-sequence length after command bytes 0 to 31 (0: up to a PESTermi byte)"},
    {"PESSufLn[32]", PartKind::Lengths, kLengthsAt + 32, kLengthsPerLine, "32 to 63"},
    {"PESSufLn[64]", PartKind::Lengths, kLengthsAt + 64, kLengthsPerLine, "64 to 95"},
    {"PESSufLn[96]", PartKind::Lengths, kLengthsAt + 96, kLengthsPerLine, "96 to 127"},
    {"PESSufLn[128]", PartKind::Lengths, kLengthsAt + 128, kLengthsPerLine, "128 to 159"},
    {"PESSufLn[160]", PartKind::Lengths, kLengthsAt + 160, kLengthsPerLine, "160 to 191"},
    {"PESSufLn[192]", PartKind::Lengths, kLengthsAt + 192, kLengthsPerLine, "192 to 223"},
    {"PESSufLn[224]", PartKind::Lengths, kLengthsAt + 224, kLengthsPerLine, "224 to 255"},
    {"Reserved1676", PartKind::Reserved, offsetof(ViewerConfigRecord, Reserved3), 17,
     "kept for KIV"},
};

// Every text of the record, with or without an /O code: where the bytes past its end lie.
struct TextPlace {
  std::string name;
  // Where the length byte lies, as in RecordPart; the capacity below does not count that byte.
  size_t offset;
  size_t capacity;
};

// These kinds are stored as a length byte followed by characters, so the length byte decides how
// much of the field counts.
bool IsTextKind(OptionKind kind) {
  return kind == OptionKind::UpperText || kind == OptionKind::Text || kind == OptionKind::BraceText;
}

size_t SettingOffset(int index) {
  return OptionCodeTable[index].offset;
}

// The list is built on the first call and kept, so the reference handed out stays valid. It joins
// the texts of both tables, which lets .tail and .length work for a text with or without an /O
// code.
const std::vector<TextPlace>& TextPlaces() {
  static const std::vector<TextPlace> places = [] {
    std::vector<TextPlace> list;
    for (int i = 0; i < kOptionCodes; ++i) {
      const OptionCode& entry = OptionCodeTable[i];
      if (!IsTextKind(entry.kind)) continue;
      list.push_back({entry.code, SettingOffset(i), static_cast<size_t>(entry.maxLength)});
    }
    for (const RecordPart& part : kRecordParts) {
      if (part.kind == PartKind::Text) list.push_back({part.name, part.offset, part.size});
    }
    // In record order, as the record is read.
    for (size_t i = 1; i < list.size(); ++i) {
      // An insertion sort by offset, enough for so short a list: offsets 300, 100, 200 become 100,
      // 300, 200 and then 100, 200, 300.
      for (size_t j = i; j > 0 && list[j - 1].offset > list[j].offset; --j) {
        std::swap(list[j - 1], list[j]);
      }
    }
    return list;
  }();
  return places;
}

// ---- Writing ----

size_t VisibleLength(const uint8_t* field, size_t capacity) {
  // A damaged record may hold a length above the capacity. Cutting it here keeps every reader
  // inside the field: 25 in a text of 20 counts as 20.
  return field[0] > capacity ? capacity : field[0];
}

std::string Visible(const uint8_t* field, size_t capacity) {
  return std::string(reinterpret_cast<const char*>(field + 1), VisibleLength(field, capacity));
}

// Bytes 27 and 0 give "<1B00>". With a count of 0 the result is "<>", which ReadToken takes as hex
// without bytes, so an empty text survives too.
std::string Hex(const uint8_t* bytes, size_t count) {
  static const char digits[] = "0123456789ABCDEF";
  std::string out = "<";
  for (size_t i = 0; i < count; ++i) {
    out += digits[bytes[i] >> 4];
    out += digits[bytes[i] & 15];
  }
  return out + ">";
}

// A value of code page 437 bytes (none of them 0, which shows as a blank) as a word of the
// text, or quoted where a word would not read back the same.
std::string WordOrQuoted(const std::string& value) {
  // ReadToken ends a word at a blank and takes a leading quote, "<" or "#" as the start of
  // something else. Further inside a word those three are harmless, so A#B stays unquoted.
  const bool word = !value.empty() && value.find(' ') == std::string::npos && value[0] != '"' &&
                    value[0] != '<' && value[0] != '#';
  if (word) return Cp437ToUtf8(value);
  // A quote inside is doubled, which ReadToken undoes: a"b is written as "a""b".
  std::string quoted = "\"";
  for (char c : value) {
    quoted += c;
    if (c == '"') quoted += '"';
  }
  return Cp437ToUtf8(quoted + "\"");
}

// Every character for itself but "{", and byte 0, which no text can show.
std::string BraceCoded(const std::string& text) {
  // "{" is byte 123 and would open a group, so it becomes "{123}"; byte 0 becomes "{0}". A "}" on
  // its own stays as it is.
  std::string out;
  for (char c : text) {
    if (c == '{' || c == '\0') {
      out += "{" + std::to_string(static_cast<uint8_t>(c)) + "}";
    } else {
      out += c;
    }
  }
  return out;
}

// Texts are compared by their visible characters alone. Two records that differ just past a text's
// end, or in how far a length byte exceeds the capacity, count as the same here; the .tail and
// .length lines carry that difference.
bool SameSetting(const ViewerConfigRecord& a, const ViewerConfigRecord& b, int index) {
  const size_t offset = SettingOffset(index);
  const uint8_t* fa = ConfigBytes(a) + offset;
  const uint8_t* fb = ConfigBytes(b) + offset;
  const OptionCode& entry = OptionCodeTable[index];
  if (IsTextKind(entry.kind)) {
    const auto capacity = static_cast<size_t>(entry.maxLength);
    return Visible(fa, capacity) == Visible(fb, capacity);
  }
  return std::memcmp(fa, fb, OptionFieldSize(index)) == 0;
}

// The value (code page 437) that --set stores as these bytes; false when there is none.
bool SetValue(const ViewerConfigRecord& record, int index, std::string& value) {
  const OptionCode& entry = OptionCodeTable[index];
  const uint8_t* field = ConfigBytes(record) + SettingOffset(index);
  const auto capacity = static_cast<size_t>(entry.maxLength);
  switch (entry.kind) {
    case OptionKind::YesNo:
      // A byte such as 2 is neither Y nor N. Returning false makes the callers fall back on
      // ExactSetting, which keeps the byte.
      if (*field > 1) return false;
      value = *field != 0 ? "Y" : "N";
      break;
    case OptionKind::UpperText:
    case OptionKind::Text:
      value = Visible(field, capacity);
      // Byte 0 has no character of its own in the text, so such a value goes out in hex. A
      // BraceText has no need of this, since BraceCoded writes the byte as a group.
      if (value.find('\0') != std::string::npos) return false;
      break;
    case OptionKind::BraceText:
      value = BraceCoded(Visible(field, capacity));
      break;
    case OptionKind::Number:
      value = std::to_string(*field);
      break;
    case OptionKind::Color: {
      const auto& setting = *reinterpret_cast<const ColorSetting*>(field);
      // The two codes stand in the order the heading of the text promises, colour screens first
      // and monochrome second.
      value = ColorCodeOf(setting.colorFg, setting.colorBg) +
              ColorCodeOf(setting.monoFg, setting.monoBg);
      break;
    }
    case OptionKind::Character:
      if (*field == 0) return false;
      value = std::string(1, static_cast<char>(*field));
      break;
  }
  // The rule itself decides: the value must give back exactly these bytes.
  ViewerConfigRecord again = record;
  // The value is stored into a copy and compared with the original. One that the store rejects, or
  // changes on its way in, makes this false, and the setting is then written in hex instead of
  // coming back altered.
  const OptionStore stored = StoreOptionValue(again, index, value);
  return stored.error.empty() && stored.badGroups.empty() && SameSetting(again, record, index);
}

// The bytes a setting's hex form gives: a text's characters, else the whole field.
std::string ExactSetting(const ViewerConfigRecord& record, int index) {
  const OptionCode& entry = OptionCodeTable[index];
  const uint8_t* field = ConfigBytes(record) + SettingOffset(index);
  if (IsTextKind(entry.kind)) {
    // The length byte is left out, because StoreTextField gets the characters and their count when
    // the line is read back.
    return Hex(field + 1, VisibleLength(field, static_cast<size_t>(entry.maxLength)));
  }
  return Hex(field, OptionFieldSize(index));
}

size_t CodePoints(const std::string& utf8) {
  size_t n = 0;
  // Bytes of the form 10xxxxxx continue a character and are not counted, so a letter of two UTF-8
  // bytes takes one column. Counting bytes would push the comments out of line.
  for (char c : utf8) n += (static_cast<uint8_t>(c) & 0xC0) != 0x80;
  return n;
}

// NAME=VALUE, with the comment in a column of its own where the value leaves room.
void AddLine(std::string& out, const std::string& nameAndValue, const std::string& meaning) {
  constexpr size_t kCommentColumn = 24;
  out += nameAndValue;
  if (!meaning.empty()) {
    const size_t used = CodePoints(nameAndValue);
    // A text of 10 characters gets 14 blanks and one of 22 gets 2, both putting the comment at
    // column 24. Anything longer still gets 2 blanks, as ReadToken needs a blank between a word
    // and its comment.
    out += std::string(used + 2 <= kCommentColumn ? kCommentColumn - used : 2, ' ');
    out += "# " + meaning;
  }
  out += "\n";
}

std::string PartValue(const ViewerConfigRecord& record, const RecordPart& part) {
  const uint8_t* bytes = ConfigBytes(record) + part.offset;
  switch (part.kind) {
    case PartKind::Byte:
      return std::to_string(*bytes);
    case PartKind::Text: {
      const std::string text = Visible(bytes, part.size);
      if (text.find('\0') != std::string::npos) {
        // WordOrQuoted must not be given byte 0, which would come back as a blank.
        return Hex(bytes + 1, VisibleLength(bytes, part.size));
      }
      return WordOrQuoted(text);
    }
    case PartKind::Lengths: {
      std::string digits;
      for (size_t i = 0; i < part.size; ++i) {
        // One length above 9 has no single digit, so the whole row changes to hex. StorePart tells
        // the two forms apart by the token's hex flag.
        if (bytes[i] > 9) return Hex(bytes, part.size);
        digits += static_cast<char>('0' + bytes[i]);
      }
      return digits;
    }
    case PartKind::Reserved:
      break;
  }
  return Hex(bytes, part.size);
}

// ---- Reading ----

// A value as the line gives it: a text (code page 437) or bytes written in hex.
struct LineValue {
  // The flag keeps <41> apart from the word 41: hex gives the bytes to store as they are, while a
  // word goes through the rules of the setting.
  bool hex = false;
  std::string bytes;
};

// Returns false so that a caller can fail in one statement. The line number is added by
// ConfigFromText, the one place that knows it.
bool Fail(ConfigTextError& error, const std::string& message) {
  error.message = message;
  return false;
}

// A line of UTF-8 as code page 437; false on a character the code page lacks.
bool LineToCp437(std::string_view line, std::string& out, ConfigTextError& error) {
  size_t pos = 0;
  while (pos < line.size()) {
    char32_t cp = 0;
    // The whole line is converted before it is split, its comment included, so a character outside
    // the code page fails the line even behind a "#".
    if (!pc::Utf8Next(line, pos, cp)) return Fail(error, "a byte that is not UTF-8");
    const int byte = pc::Cp437FromCodePoint(cp);
    if (byte < 0) return Fail(error, "a character that code page 437 lacks");
    out += static_cast<char>(byte);
  }
  return true;
}

// Lower case is taken as well, although Hex writes capitals; -1 marks any other character.
int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

// The value after "=": a word, a quoted text or <hex>, then nothing but blanks and a comment.
bool ReadToken(const std::string& text, size_t pos, LineValue& token, ConfigTextError& error) {
  while (pos < text.size() && text[pos] == ' ') ++pos;
  if (pos < text.size() && text[pos] == '"') {
    bool closed = false;
    for (++pos; pos < text.size(); ++pos) {
      if (text[pos] != '"') {
        // Blanks, "#" and "<" have no special meaning between quotes and are taken as they come.
        token.bytes += text[pos];
      } else if (pos + 1 < text.size() && text[pos + 1] == '"') {
        // Two quotes in a row stand for one, and the second is skipped here so that it is not
        // taken for the closing one.
        token.bytes += '"';
        ++pos;
      } else {
        closed = true;
        ++pos;
        break;
      }
    }
    if (!closed) return Fail(error, "a quoted value without its closing quote");
  } else if (pos < text.size() && text[pos] == '<') {
    token.hex = true;
    const size_t end = text.find('>', pos);
    if (end == std::string::npos) return Fail(error, "bytes in hex without their closing \">\"");
    std::string digits;
    for (size_t i = pos + 1; i < end; ++i) {
      // Blanks may group the digits: <1B 00> reads the same as <1B00>.
      if (text[i] == ' ') continue;
      if (HexDigit(text[i]) < 0) return Fail(error, "a character that is no hex digit in <...>");
      digits += text[i];
    }
    if (digits.size() % 2 != 0) return Fail(error, "an odd number of hex digits in <...>");
    for (size_t i = 0; i < digits.size(); i += 2) {
      // Two digits make a byte, the high one first: "1B" is 1 * 16 + 11 = 27.
      token.bytes += static_cast<char>(HexDigit(digits[i]) * 16 + HexDigit(digits[i + 1]));
    }
    pos = end + 1;
  } else if (pos < text.size() && text[pos] != '#') {
    // The word runs to the next blank or the line's end, so a "#" inside it belongs to the value.
    // With nothing after the "=" this branch is not reached and the token stays empty, which is no
    // error here.
    const size_t end = std::min(text.find(' ', pos), text.size());
    token.bytes = text.substr(pos, end - pos);
    pos = end;
  }
  while (pos < text.size() && text[pos] == ' ') ++pos;
  // A value with a blank needs quotes: NAME=A B fails here, while NAME=A #B reads as A with a
  // comment.
  if (pos < text.size() && text[pos] != '#') return Fail(error, "text after the value");
  return true;
}

bool SameName(const std::string& a, const std::string& b) {
  return UpperTextAZ(a) == UpperTextAZ(b);
}

// Takes <41> or 65 for the same byte. The messages leave out the name, which the callers put in
// front, and the byte is left alone on failure.
bool ReadByte(const LineValue& token, uint8_t& byte, ConfigTextError& error) {
  int64_t number = 0;
  if (token.hex) {
    if (token.bytes.size() != 1) return Fail(error, "takes one byte");
    byte = static_cast<uint8_t>(token.bytes[0]);
    return true;
  }
  // The range is checked on the wide number before the cast; without that, 256 would be stored as
  // 0.
  if (!ReadNumberText(token.bytes, number) || number < 0 || number > 255) {
    return Fail(error, "takes a number from 0 to 255");
  }
  byte = static_cast<uint8_t>(number);
  return true;
}

// Hex is put into the field as given, past the rules for the setting's values, so that
// ConfigToText can bring back bytes no valid value describes. A word or quoted text must pass
// StoreOptionValue.
bool StoreSetting(ViewerConfigRecord& record, int index, const LineValue& token,
                  ConfigTextError& error) {
  const OptionCode& entry = OptionCodeTable[index];
  uint8_t* field = OptionField(record, index);
  if (token.hex) {
    const std::string& bytes = token.bytes;
    if (IsTextKind(entry.kind)) {
      const auto capacity = static_cast<size_t>(entry.maxLength);
      if (bytes.size() > capacity) {
        return Fail(error, std::string(entry.code) + " holds at most " + std::to_string(capacity) +
                               (capacity == 1 ? " character" : " characters"));
      }
      StoreTextField(field, capacity, bytes);
    } else {
      const size_t size = OptionFieldSize(index);
      // A field that is no text has no length of its own, so too few bytes are refused as well as
      // too many.
      if (bytes.size() != size) {
        return Fail(error, std::string(entry.code) + " takes " + std::to_string(size) +
                               (size == 1 ? " byte" : " bytes") + " in hex");
      }
      std::memcpy(field, bytes.data(), size);
    }
    return true;
  }
  const OptionStore stored = StoreOptionValue(record, index, token.bytes, true);
  if (!stored.error.empty()) return Fail(error, stored.error);
  if (!stored.badGroups.empty()) {
    // The first bad group is enough to find the place in the line, so the others are not reported.
    return Fail(error, "\"" + stored.badGroups[0] + "\" is not a valid ASCII value");
  }
  return true;
}

bool StorePart(ViewerConfigRecord& record, const RecordPart& part, const LineValue& token,
               ConfigTextError& error) {
  uint8_t* bytes = ConfigBytes(record) + part.offset;
  const std::string name = part.name;
  switch (part.kind) {
    case PartKind::Byte:
      if (!ReadByte(token, *bytes, error)) return Fail(error, name + " " + error.message);
      return true;
    case PartKind::Text:
      if (token.bytes.size() > part.size) {
        return Fail(error, name + " holds at most " + std::to_string(part.size) + " characters");
      }
      // Words, quoted texts and hex all arrive as plain bytes, so the hex flag makes no difference
      // here.
      StoreTextField(bytes, part.size, token.bytes);
      return true;
    case PartKind::Lengths:
      // The same count fits both forms: 32 digits are 32 characters, and hex of 64 digits has
      // already become 32 bytes.
      if (token.bytes.size() != part.size) {
        return Fail(error, name + " takes 32 digits 0 to 9, or 32 bytes in hex");
      }
      for (size_t i = 0; i < part.size; ++i) {
        const char c = token.bytes[i];
        if (!token.hex && (c < '0' || c > '9')) {
          return Fail(error, name + " takes 32 digits 0 to 9, or 32 bytes in hex");
        }
        // The digit 5 and the hex byte 05 both store 5. An error further along leaves the row half
        // written, which does no harm because ConfigFromText works on a copy.
        bytes[i] = token.hex ? static_cast<uint8_t>(c) : static_cast<uint8_t>(c - '0');
      }
      return true;
    case PartKind::Reserved:
      if (!token.hex) return Fail(error, name + " takes its bytes in hex, as <0000>");
      if (token.bytes.size() > part.size) {
        return Fail(error, name + " has " + std::to_string(part.size) + " bytes");
      }
      // Fewer bytes than the stretch holds are filled up with zeros: <01> for 7 bytes stores 01
      // and six zeros.
      std::memset(bytes, 0, part.size);
      std::memcpy(bytes, token.bytes.data(), token.bytes.size());
      return true;
  }
  return true;
}

// NAME.tail (the bytes past the text's end) or NAME.length (a length byte above the capacity).
bool StoreTextRest(ViewerConfigRecord& record, const TextPlace& place, const std::string& what,
                   const LineValue& token, ConfigTextError& error) {
  uint8_t* field = ConfigBytes(record) + place.offset;
  if (SameName(what, "length")) {
    // Just the length byte changes and the characters stay. A value within the capacity is
    // accepted too and then moves the text's end.
    if (!ReadByte(token, field[0], error))
      return Fail(error, place.name + ".length " + error.message);
    return true;
  }
  // The end is taken from the record as the lines before have left it. A .tail must therefore
  // follow the text's own line, or it would be measured against the old text.
  const size_t used = VisibleLength(field, place.capacity);
  if (!token.hex) return Fail(error, place.name + ".tail takes its bytes in hex, as <0000>");
  // With a capacity of 10 and a text of 4 characters, at most 6 bytes fit.
  if (token.bytes.size() > place.capacity - used) {
    return Fail(error, place.name + ".tail: only " + std::to_string(place.capacity - used) +
                           " bytes lie past the text's end");
  }
  // ConfigToText leaves out the zeros at the end of a tail, so the bytes not given must become 0
  // and not keep what the record held.
  std::memset(field + 1 + used, 0, place.capacity - used);
  std::memcpy(field + 1 + used, token.bytes.data(), token.bytes.size());
  return true;
}

bool ReadLine(const std::string& line, ViewerConfigRecord& record, ConfigTextError& error) {
  size_t start = line.find_first_not_of(' ');
  if (start == std::string::npos || line[start] == '#') return true;
  // The first "=" splits the line, so a value may hold more of them.
  const size_t equals = line.find('=', start);
  if (equals == std::string::npos) return Fail(error, "a line without \"=\"");
  std::string name = line.substr(start, equals - start);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  LineValue token;
  // The value is read before the name is looked up, so on a line where both are wrong the value's
  // fault is the one reported.
  if (!ReadToken(line, equals + 1, token, error)) return false;

  // The /O codes are tried first, then the names of the record's parts, then the dotted names; the
  // first match decides.
  const int index = OptionCodeIndex(UpperText(name));
  if (index >= 0) return StoreSetting(record, index, token, error);
  for (const RecordPart& part : kRecordParts) {
    if (SameName(name, part.name)) return StorePart(record, part, token, error);
  }
  // The last dot splits off the suffix, whatever the name before it contains.
  const size_t dot = name.rfind('.');
  if (dot != std::string::npos) {
    const std::string what = name.substr(dot + 1);
    for (const TextPlace& place : TextPlaces()) {
      if (SameName(name.substr(0, dot), place.name) &&
          (SameName(what, "tail") || SameName(what, "length"))) {
        return StoreTextRest(record, place, what, token, error);
      }
    }
  }
  return Fail(error, "KIV: Unrecognized /O code \"" + name + "\"");
}

}  // namespace

// Gives the value without quotes, whereas ConfigToText quotes it where needed. A text with blanks
// returned from here is therefore not ready to stand behind a "=".
std::string ConfigSettingText(const ViewerConfigRecord& record, int index) {
  std::string value;
  if (SetValue(record, index, value)) return Cp437ToUtf8(value);
  return ExactSetting(record, index);
}

std::string ConfigToText(const ViewerConfigRecord& record, bool changedOnly) {
  std::string out;
  if (changedOnly) {
    out += "# The settings of a KIV.CFG that differ from a new one's: kivtuner --load FILE\n";
    out += "# sets just these and keeps the rest.\n";
  } else {
    out += "# KIV.CFG as text: kivtuner --load FILE writes it back. A line sets one setting or\n";
    out += "# one stretch of the record; one left out keeps its value.\n";
  }
  out += "# A line is NAME=VALUE: a word, a \"quoted text\" (\"\" for one \"), or bytes in hex,\n";
  out += "# <1B00>. Colours: letters kbgcrmwLDBGCRMYW for colour screens, then monochrome.\n";
  out += "\n# The settings, by their /O codes, with values as kivtuner --set takes them:\n";
  // A record with the defaults of a new configuration, against which changedOnly decides what to
  // leave out.
  const ViewerConfigRecord fresh = NewConfigRecord();
  for (int i = 0; i < kOptionCodes; ++i) {
    if (changedOnly && SameSetting(record, fresh, i)) continue;
    std::string value;
    const std::string token =
        SetValue(record, i, value) ? WordOrQuoted(value) : ExactSetting(record, i);
    AddLine(out, std::string(OptionCodeTable[i].code) + "=" + token, OptionCodeTable[i].meaning);
  }
  // The short form ends with the settings; the other parts and the bytes past the texts' ends go
  // into the full text alone.
  if (changedOnly) return out;

  out += "\n# The rest of the record, under names of our own:\n";
  for (const RecordPart& part : kRecordParts) {
    AddLine(out, std::string(part.name) + "=" + PartValue(record, part), part.meaning);
  }
  // These lines are gathered apart, so that their heading appears just when there is something to
  // put under it.
  std::string rests;
  for (const TextPlace& place : TextPlaces()) {
    const uint8_t* field = ConfigBytes(record) + place.offset;
    // Such a text fills its whole capacity, so used equals end below and it gets no .tail line
    // besides this one.
    if (field[0] > place.capacity) {
      AddLine(rests, place.name + ".length=" + std::to_string(field[0]), "");
    }
    size_t used = VisibleLength(field, place.capacity);
    // field[end] is the last character's byte, since field[0] is the length. With capacity 10, 4
    // characters used, 41 42 behind them and zeros after that, end drops from 10 to 6 and the line
    // says .tail=<4142>.
    size_t end = place.capacity;
    while (end > used && field[end] == 0) --end;
    if (end > used) AddLine(rests, place.name + ".tail=" + Hex(field + 1 + used, end - used), "");
  }
  if (!rests.empty()) {
    out += "\n# Past the texts' ends (a text's own line clears them, so these come after):\n";
    out += rests;
  }
  return out;
}

bool ConfigFromText(const std::string& text, ViewerConfigRecord& record, ConfigTextError& error) {
  // The lines go into a copy, so that an error in any of them leaves the caller's record
  // untouched. What no line names keeps its value, and of two lines for one setting the later
  // wins.
  ViewerConfigRecord result = record;
  error = ConfigTextError{};
  // Some editors begin a UTF-8 file with a byte order mark; it is no part of the first line.
  const std::string_view kByteOrderMark = "\xEF\xBB\xBF";
  size_t start = std::string_view(text).substr(0, 3) == kByteOrderMark ? 3 : 0;
  int number = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    // The last line may lack its line end.
    if (end == std::string::npos) end = text.size();
    std::string_view raw(text.data() + start, end - start);
    // Takes lines ended by CR LF as well; a CR left on would become part of the line's last value.
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    // Blank lines and comments count too, so the number reported is the one an editor shows,
    // starting at 1.
    ++number;
    std::string line;
    if (!LineToCp437(raw, line, error) || !ReadLine(line, result, error)) {
      error.line = number;
      return false;
    }
    start = end + 1;
  }
  record = result;
  return true;
}

// The stretches MergeConfig compares and copies byte by byte, with the names it reports as
// conflicts. Each row of 32 escape-sequence lengths is a place of its own, so two runs that change
// different rows do not collide.
const std::vector<ConfigSettingPlace>& ConfigSettingPlaces() {
  static const std::vector<ConfigSettingPlace> places = [] {
    std::vector<ConfigSettingPlace> list;
    for (int i = 0; i < kOptionCodes; ++i) {
      list.push_back({OptionCodeTable[i].code, SettingOffset(i), OptionFieldSize(i)});
    }
    for (const RecordPart& part : kRecordParts) {
      // The length byte has to travel with its characters: Ruler, with a capacity of 255, takes
      // 256 bytes. Without the extra byte a merge would lose the last character.
      const size_t size = part.kind == PartKind::Text ? part.size + 1 : part.size;
      list.push_back({part.name, part.offset, size});
    }
    return list;
  }();
  return places;
}
