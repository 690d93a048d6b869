// Configuration records for tests: a record's bytes as a string, and records of random bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <string>

#include "config/viewer_config.h"

namespace config_test {

inline std::string Bytes(const ViewerConfigRecord& record) {
  return std::string(reinterpret_cast<const char*>(ConfigBytes(record)), kViewerConfigSize);
}

// The same seed gives the same record.
inline ViewerConfigRecord RandomRecord(unsigned seed) {
  std::mt19937 random(seed);
  ViewerConfigRecord record;
  for (size_t i = 0; i < kViewerConfigSize; ++i) {
    ConfigBytes(record)[i] = static_cast<uint8_t>(random());
  }
  return record;
}

}  // namespace config_test
