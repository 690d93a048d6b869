// Fuzz target: random escape-sequence definition texts and {nnn} groups.
#include <cstdio>
#include <cstdlib>

#include "escape_texts.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string broken = escape_texts::RunInput(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "escape definition rule broken: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
