// A fixed set of inputs for the option fuzz target, so its rules hold in every run: option
// texts at the edges of OptionValue, and /O lists of every kind of code, typed in either case,
// quoted, with an unknown code, and with values the codes refuse.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "../../../fuzz/option_codes.h"

namespace {

using option_codes::Call;

TEST(OptionCodesFuzz, OptionValueKeepsItsRulesOnChosenTexts) {
  const std::string longWord(120, 'w');
  const Call cases[] = {
      {"", "", "", 'o', false, false},
      {"", "", "DEF", 'o', false, false},
      {"", "", "DEF", 'o', false, true},
      {"/o", "", "DEF", 'o', false, false},
      {"/o", "", "DEF", 'o', false, true},
      {"/O\"a \"\"b\"\" c\" /X", "", "", 'o', true, false},
      {"/O\"unended", "", "", 'o', false, false},
      {"/Xyes", "YN", "N", 'x', true, false},
      {"/Xmaybe", "YN", "N", 'x', true, false},  // refused: the run ends with 255
      {"/X", "YN", "", 'x', false, true},
      {"", "\xFF", "!", '\xFF', false, true},  // a missing switch's default is not checked
      {"/X " + longWord, "", longWord, 'x', false, false},
      {longWord + " /Xfar", "", "", 'x', false, false},  // beyond the text's capacity
      {"/x/x/X", "", "", 'x', false, false},
      {"/\xE9\x82t", "", "", '\xE9', true, false},
  };
  for (const Call& c : cases) {
    EXPECT_EQ(option_codes::CheckOptionValue(c), "") << c.text << " " << c.letter;
  }
}

// One input to the /O half of the target: flags, then an entry a line.
std::string CodeList(uint8_t flags, const std::vector<std::pair<uint8_t, std::string>>& entries) {
  // OptionValue's half: no flags, the letter o and an empty text.
  std::string input("\x00o\x00", 3);
  input += static_cast<char>(flags);
  for (const auto& [pick, value] : entries) input += static_cast<char>(pick) + value + "\n";
  return option_codes::RunInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

// Places of codes in the table, by kind.
constexpr uint8_t kPrtr = 0, kPrtrAsk = 1, kDfsvfl = 8, kBltop = 10, kPrain1 = 16, kLines = 30,
                  kEofmco = 37, kPrtesc = 58, kUnknown = 60, kNone = 63, kSmall = 128;

TEST(OptionCodesFuzz, AnOptionSetsWhatItsCodesSetOneByOne) {
  const struct {
    uint8_t flags;
    std::vector<std::pair<uint8_t, std::string>> entries;
  } cases[] = {
      {0, {{kPrtr, "lpt2"}, {kPrtrAsk, "yes"}, {kLines, "43"}}},
      {2, {{kSmall + kBltop, "{27}E{16}"}, {kEofmco, "WBKW"}, {kPrtesc, "@"}}},
      {1, {{kPrain1, "two words"}, {kDfsvfl, "\"quoted\""}, {kBltop, ""}}},
      {17, {{kNone, "lost"}, {kLines, "7"}, {kLines, "$2A"}}},
      {4, {{kLines, "256"}}},   // a number the code cannot take ends the run
      {6, {{kEofmco, "WBK"}}},  // so does a colour of three letters
      {8, {{kPrtesc, ""}}},     // and a character code without its character
      {10, {{kUnknown, "1"}}},  // and a code that is not in the table
      {12, {{kPrtr, std::string(90, 'x')}, {kLines, "1"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(CodeList(c.flags, c.entries), "");
}

TEST(OptionCodesFuzz, RandomCodeListsKeepTheRules) {
  std::mt19937 random(59);
  const char* const values[] = {"Y", "n", "43", "0", "{7}", "WB", "WBKW", "x y", "\"", "", "@"};
  for (int n = 0; n < 60; ++n) {
    std::vector<std::pair<uint8_t, std::string>> entries;
    for (int i = 0, count = static_cast<int>(random() % 6); i < count; ++i) {
      entries.emplace_back(static_cast<uint8_t>(random() % 64 + (random() % 4 == 0 ? 128 : 0)),
                           values[random() % std::size(values)]);
    }
    EXPECT_EQ(CodeList(static_cast<uint8_t>(random()), entries), "");
  }
}

}  // namespace
