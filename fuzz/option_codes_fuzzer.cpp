// Fuzz target: any text through the option reader, and any list of /O codes and values.
#include <cstdio>
#include <cstdlib>

#include "option_codes.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string broken = option_codes::RunInput(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "option rule broken: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
