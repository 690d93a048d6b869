// A fixed set of inputs for the fuzz target of the KIV.CFG text reader, so its rules hold in
// every run: texts people write, broken ones, and every byte alone on a value.
#include <gtest/gtest.h>

#include <string>

#include "../../../fuzz/config_text_roundtrip.h"

namespace {

std::string RunText(const std::string& text) {
  return config_text_roundtrip::RunText(reinterpret_cast<const uint8_t*>(text.data()), text.size());
}

TEST(ConfigTextFuzz, ChosenInputsKeepTheRules) {
  const std::string inputs[] = {
      "",
      "MONO=Y\nLINES=43\n",
      "BLTOP=\n",  // an emptied bottom line stays empty: no completion after a text
      "PESName=\"\"\nPESTermi=<>\n",
      "BLTOP.length=200\n",
      "FINDTX=ab\nFINDTX.tail=<7A7A7A>\n",
      "PRTR=<00>\nCOPYTO=<66>\nMONO=<07>\nPMBORD=<FFFFFFFF>\n",
      "BLMID=\"{123}{0}{255}\"\n",
      "MVRGTX=kk\nEOFMCO=kk\n",
      "LINES=\nPRTESC=\"\"\n",
      "X=\n",
      "=1\n",
      "MONO=\"\n",
      "Ruler=<" + std::string(512, '4') + "1>\n",
      std::string("FINDTX=\xC3\n"),
  };
  for (const std::string& input : inputs) EXPECT_EQ(RunText(input), "") << input;
  // Every byte as the value of a text setting and of a text without a code.
  for (int byte = 0; byte < 256; ++byte) {
    const std::string value(1, static_cast<char>(byte));
    EXPECT_EQ(RunText("PRAIN1=" + value + "\nNoShowPr1=" + value + "x\n"), "") << byte;
  }
}

}  // namespace
