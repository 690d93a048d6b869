// Fuzz target: any bytes as the source of a screen library, compiled, dumped and compiled again.
#include <cstdio>
#include <cstdlib>

#include "library_roundtrip.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string broken = library_roundtrip::RunSource(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "library source rule broken: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
