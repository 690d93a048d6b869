// RADIXER's own copies of the text operations: the strip modes, including the run-reducing one,
// and upper-casing with the accented letters of code page 437.
#include <gtest/gtest.h>

#include "radixer/radixer_strings.h"

namespace {

TEST(RadixerStrings, StripCharModes) {
  struct Case {
    std::string text;
    char mode;
    std::string want;
  };
  const std::vector<Case> cases = {
      {"..a..b..", 'L', "a..b.."}, {"..a..b..", 'R', "..a..b"},
      {"..a..b..", 'B', "a..b"},   {"..a..b..", 'A', "ab"},
      {"..a..b..", 'M', ".a.b."},  {"..a..b..", 'm', ".a.b."},
      {"a.b", 'M', "a.b"},         {"....", 'M', "."},
      {"....", 'B', ""},           {"", 'M', ""},
      {"..a..", 'X', "..a.."},     {"..a..", 'a', "a"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(radixer::StripChar(c.text, c.mode, '.'), c.want) << c.text << " " << c.mode;
  }
}

TEST(RadixerStrings, StripCharReducesEveryRunToOne) {
  EXPECT_EQ(radixer::StripChar("  12   34 ", 'M', ' '), " 12 34 ");
  EXPECT_EQ(radixer::StripChar("x", 'm', 'x'), "x");
  EXPECT_EQ(radixer::StripChar("  a  ", 'B', ' '), "a");
}

TEST(RadixerStrings, UpperTextKnowsTheAccentedLetters) {
  EXPECT_EQ(radixer::UpperText("az\x87\x84\x82\x91\x94\x81\xA4\xA0{"),
            "AZ\x80\x8E\x90\x92\x99\x9A\xA5\xA0{");
}

}  // namespace
