// Fuzz target: any KIV.CFG and any command line through the configuration loader.
#include <cstdio>
#include <cstdlib>

#include "config_load.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string broken = config_load::RunInput(data, size);
  if (!broken.empty()) {
    std::fprintf(stderr, "configuration rule broken: %s\n", broken.c_str());
    std::abort();
  }
  return 0;
}
