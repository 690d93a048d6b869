// Fuzz target: any terminal byte stream into the key decoder, split at any points.
#include <cstdio>
#include <cstdlib>

#include "key_stream.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string broken = key_stream::RunStream(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "key decoder rule broken: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
