// Fuzz target: random key streams into a form with every picture class.
#include <cstdio>
#include <cstdlib>

#include "form_keys.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string broken = form_keys::RunStream(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "form rule broken: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
