// Fixed random key streams into a form with every picture class, checked by the fuzz target's
// rules: no value grows past its field and the cursor stays inside the current field.
#include "../../../fuzz/form_keys.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

namespace {

TEST(FormKeys, RandomStreamsKeepTheRules) {
  std::mt19937 random(7);
  for (int run = 0; run < 150; ++run) {
    std::vector<uint8_t> stream(1 + random() % 120);
    for (uint8_t& b : stream) b = static_cast<uint8_t>(random());
    std::string broken = form_keys::RunStream(stream.data(), stream.size());
    ASSERT_EQ(broken, "") << "stream " << run << "\n" << headless::Dump();
  }
}

}  // namespace
