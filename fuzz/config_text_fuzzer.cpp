// Fuzz target: any bytes as a text of KIV.CFG, read, dumped and read again.
#include <cstdio>
#include <cstdlib>

#include "config_text_roundtrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string broken = config_text_roundtrip::RunText(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "configuration text rule broken: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
