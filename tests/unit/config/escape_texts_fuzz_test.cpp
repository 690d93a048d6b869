// A fixed set of inputs for the escape-definition fuzz target, so its rules hold in every run.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "../../../fuzz/escape_texts.h"

namespace {

std::string RunInput(const std::string& input) {
  return escape_texts::RunInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

TEST(EscapeTextsFuzz, ChosenInputsKeepTheRules) {
  const std::string inputs[] = {
      "Epson\n27\n0\n  2\n\n\n0",
      "{27}{x}{\n$1B\n9-0 19-10 29-20 39-30 49-40 59-50 69-60 79-70 89-80 99-90\n",
      "\n-\n- - -- 5-\n9999999999\n\n\n",
      " a \n 256\n255-0\n" + std::string(70, '7') + "\n" + std::string(70, ' '),
      "x\n+0\n100 102 104 106 108 110 112 114 116 118 120 122 124 126 128 130 132\n",
  };
  for (const std::string& input : inputs) EXPECT_EQ(RunInput(input), "") << input;
}

TEST(EscapeTextsFuzz, RandomInputsKeepTheRules) {
  std::mt19937 random(1693);
  const std::string alphabet = "0123456789 -$+{}\nabc,\x01\xFF";
  for (int n = 0; n < 150; ++n) {
    std::string input;
    const int length = static_cast<int>(random() % 160);
    for (int i = 0; i < length; ++i) input += alphabet[random() % alphabet.size()];
    EXPECT_EQ(RunInput(input), "") << input;
  }
}

}  // namespace
