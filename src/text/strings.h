// Small operations on code page 437 texts, paths and memory blocks, and the fixed-size text
// field that records embed.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <type_traits>

// Character arguments are codes 0 to 255 (a char literal or a number both do).

// Exactly width characters: text left-aligned, cut when longer, filled on the right.
std::string PadText(const std::string& text, int width, int fill);
// Exactly width characters with text in the middle; an odd leftover puts the extra fill on the
// right; a longer text is cut about equally at both ends.
std::string CenterText(const std::string& text, int width, int fill);
// a to z and the seven accented small letters of code page 437 to their capitals.
std::string UpperText(const std::string& text);
// PEEKMVX's upper-casing: only a to z.
std::string UpperTextAZ(const std::string& text);
// Removes ch: mode 'L' the run at the start, 'R' at the end, 'B' both, 'A' everywhere; the
// mode letter in either case; any other mode leaves the text as it is.
std::string StripChar(const std::string& text, char mode, int ch);
// Decimal, "-" in front when negative, no blanks.
std::string NumberText(int32_t value);
// Fixed point with that many decimals, without leading blanks.
std::string RealText(double value, int decimals);
// count copies of ch; 0 gives "".
std::string RepeatChar(int count, int ch);
// ch added at the end; a text already holding 255 characters comes back unchanged.
std::string AppendChar(const std::string& text, int ch);
// The text cut to capacity characters, as a string field of that capacity holds it.
std::string CutText(const std::string& text, size_t capacity);
// Positions from to to, both included, counted from 1; from <= 0 counts as 1, to beyond the
// end as the end; "" when to < from.
std::string SubText(const std::string& text, int from, int to);
// The command-line parameters from number first on, up to the first missing one, joined with
// one blank; at most 132 characters.
std::string JoinParams(int first);
// Drive and directory part of a path, ending in "\" (or ":") when there is one.
std::string DirOf(const std::string& path);
// Name and extension of a path.
std::string NameOf(const std::string& path);
// Blanks removed, upper case, "/" to "\", and the trailing "\" added or removed as asked.
// An empty (or all-blank) directory stays empty.
std::string NormalizeDir(const std::string& dir, bool trailingBackslash);
// True when the first count bytes of the two blocks are equal; count 0 gives true.
bool BytesEqual(const void* a, const void* b, uint16_t count);

// A text field of a record: a length byte, then N character bytes of which the first "length"
// count, exactly as it lies in the record's file. Assigning a longer text cuts it to N.
template <size_t N>
struct PString {
  static_assert(N >= 1 && N <= 255, "a field holds 1 to 255 characters");

  uint8_t len = 0;
  char data[N] = {};

  PString() = default;
  PString(const std::string& s) { Assign(s); }        // NOLINT: fields take texts implicitly
  PString(const char* s) { Assign(std::string(s)); }  // NOLINT

  PString& operator=(const std::string& s) {
    Assign(s);
    return *this;
  }
  PString& operator=(const char* s) {
    Assign(std::string(s));
    return *this;
  }

  static constexpr size_t capacity() { return N; }
  // A length byte above N (a damaged file) counts as N.
  size_t size() const { return len > N ? N : len; }
  bool empty() const { return size() == 0; }
  std::string str() const { return std::string(data, size()); }
  operator std::string() const { return str(); }  // NOLINT

  // Unused bytes behind the text are zeroed, so equal texts are equal byte for byte.
  void Assign(const std::string& s) {
    size_t n = s.size() > N ? N : s.size();
    std::memset(data, 0, N);
    std::memcpy(data, s.data(), n);
    len = static_cast<uint8_t>(n);
  }

  friend bool operator==(const PString& a, const std::string& b) { return a.str() == b; }
  friend bool operator==(const PString& a, const char* b) { return a.str() == b; }
};

static_assert(sizeof(PString<8>) == 9);
static_assert(sizeof(PString<255>) == 256);
static_assert(std::is_trivially_copyable_v<PString<40>>);
static_assert(std::is_standard_layout_v<PString<40>>);
static_assert(alignof(PString<40>) == 1);
