// Fuzz target: any arguments on RADIXER's command line.
#include <cstdio>
#include <cstdlib>

#include "radixer_args.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string broken = radixer_args::RunInput(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "RADIXER rule broken: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
