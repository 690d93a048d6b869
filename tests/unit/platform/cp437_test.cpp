// The code page 437 table: every byte shows as one character and comes back from it.
#include "platform/cp437.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

TEST(Cp437, EveryByteButZeroRoundTrips) {
  std::set<std::string> glyphs;
  for (int b = 1; b < 256; ++b) {
    std::string byte(1, static_cast<char>(b));
    std::string utf8 = Cp437ToUtf8(byte);
    EXPECT_EQ(Utf8ToCp437(utf8), byte) << "byte " << b << " shown as " << utf8;
    glyphs.insert(utf8);
  }
  EXPECT_EQ(glyphs.size(), 255u);  // no two bytes look alike
  // 0 is shown as a blank, which reads back as the blank byte.
  EXPECT_EQ(Cp437ToUtf8(std::string(1, '\0')), " ");
}

TEST(Cp437, ControlBytesAndTheUpperHalfShowTheirPcGlyphs) {
  const struct {
    int byte;
    const char* utf8;
  } cases[] = {{1, "☺"},   {2, "☻"},   {7, "•"},   {10, "◙"},  {13, "♪"},      {16, "►"},
               {24, "↑"},  {27, "←"},  {31, "▼"},  {127, "⌂"}, {128, "Ç"},     {155, "¢"},
               {176, "░"}, {179, "│"}, {196, "─"}, {201, "╔"}, {219, "█"},     {224, "α"},
               {225, "ß"}, {249, "∙"}, {250, "·"}, {254, "■"}, {255, "\u00A0"}};
  for (const auto& c : cases)
    EXPECT_EQ(Cp437ToUtf8(std::string(1, static_cast<char>(c.byte))), c.utf8) << c.byte;
}

TEST(Cp437, Utf8WithoutACodePageFormIsDropped) {
  EXPECT_EQ(Utf8ToCp437("a漢b€c"), "abc");
  EXPECT_EQ(Utf8ToCp437("x\xC3y\xFFz"), "xyz");  // broken sequences
  EXPECT_EQ(Utf8ToCp437("\xC1\x81"), "");        // an over-long form of "A"
  EXPECT_EQ(Utf8ToCp437("tab\tend\n"), "tab\tend\n");
  EXPECT_EQ(Utf8ToCp437("β"), "\xE1");  // the Greek letter reads as the German one
}

// An argument keeps every character: one that code page 437 lacks reads "?", whether the
// argument came as UTF-8 or, not being valid UTF-8, as ISO 8859-1.
TEST(Cp437, ArgumentsMarkWhatTheCodePageLacks) {
  const struct {
    const char* arg;
    const char* cp437;
  } cases[] = {
      {"A\u20AC", "A?"},               // the euro sign
      {"\u20AC", "?"},                 // alone: still an argument, not an empty one
      {"a\u6F22b", "a?b"},             // one character of three bytes, one mark
      {"\U0001F600", "?"},             // four bytes
      {"\u00E9t\u00E9", "\x82t\x82"},  // UTF-8 the code page has
      {"\xE9t\xE9", "\x82t\x82"},      // ISO 8859-1, as UTF-8 it is not
      {"\xA9\xE9", "?\x82"},           // ISO 8859-1 the code page lacks
      {"#123", "#123"},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(pc::ArgToCp437(c.arg), c.cp437) << c.arg;
}

}  // namespace
