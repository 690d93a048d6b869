// A fixed set of command lines for RADIXER's fuzz target, so its rules hold in every run: the
// edges of both number forms, characters, the options, and blanks.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "../../../fuzz/radixer_args.h"

namespace {

std::string RunInput(const std::vector<std::string>& params) {
  std::string input;
  for (size_t i = 0; i < params.size(); ++i) input += (i ? std::string(1, '\0') : "") + params[i];
  return radixer_args::RunInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

TEST(RadixerArgsFuzz, ChosenCommandLinesKeepTheRules) {
  const std::vector<std::vector<std::string>> cases = {
      {},
      {""},
      {" ", " "},
      {"#2147483647"},
      {"#-2147483648"},
      {"#+0"},
      {"#-0"},
      {"$80000000"},
      {"$00000000000FFFFFFFF"},
      {"#$FFFFFFFF"},
      {"$fedcba98"},
      {"$123456789"},
      {"#"},
      {"$"},
      {"\""},
      {"\" \""},
      {"\"\"\""},
      {"\xFF"},
      {"\n"},  // a value shown as a line end before its result
      {"\x82"},
      {"#", "-", "1", "2"},
      {"#12/p"},
      {"/P", "#1"},
      {"#1", "/?"},
      {"/p"},
      {"$7B/P/P"},
      {std::string(120, '9')},
      {"\"" + std::string(90, 'x')},               // a line longer than the screen is wide
      {"\"" + std::string(70, 'x') + "\"", "/P"},  // wrapped, then the pause
  };
  for (const auto& c : cases) {
    std::string shown;
    for (const std::string& p : c) shown += "[" + p + "]";
    EXPECT_EQ(RunInput(c), "") << shown;
  }
}

// The rules would catch a conversion that does not come back: every decimal of these
// patterns, near the two ends and around the sign, gives a form that gives it again.
TEST(RadixerArgsFuzz, RandomCommandLinesKeepTheRules) {
  std::mt19937 random(255);
  const char* const pieces[] = {"#", "$",  "-", "+",  "0",  "7", "9",          "F",
                                "a", "\"", " ", "/P", "/?", "8", "2147483648", "FFFFFFFF"};
  for (int n = 0; n < 80; ++n) {
    std::vector<std::string> params(1 + random() % 3);
    for (std::string& p : params) {
      for (int i = 0, count = static_cast<int>(random() % 5); i < count; ++i)
        p += pieces[random() % std::size(pieces)];
    }
    std::string shown;
    for (const std::string& p : params) shown += "[" + p + "]";
    EXPECT_EQ(RunInput(params), "") << shown;
  }
}

}  // namespace
