// Any bytes as a text of KIV.CFG read onto a record: nothing may crash, a text that cannot be
// read names a line it has and changes nothing, and a record read gives a text that reads back
// to the same bytes onto any other, and a text of its changed settings that sets just those.
// Shared by the fuzz target and the unit test of a fixed set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "config/config_text.h"
#include "config/option_codes.h"
#include "config/viewer_config.h"

namespace config_text_roundtrip {

inline bool SameBytes(const ViewerConfigRecord& a, const ViewerConfigRecord& b) {
  return std::memcmp(ConfigBytes(a), ConfigBytes(b), kViewerConfigSize) == 0;
}

// Returns "" when every rule held, else what broke.
inline std::string RunText(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const ViewerConfigRecord base = NewConfigRecord();
  ViewerConfigRecord read = base;
  ConfigTextError error;
  if (!ConfigFromText(text, read, error)) {
    if (!SameBytes(read, base)) return "a text that failed changed the record";
    size_t lines = 1;
    for (char c : text) lines += c == '\n';
    if (error.line < 1 || static_cast<size_t>(error.line) > lines) {
      return "the error names line " + std::to_string(error.line);
    }
    if (error.message.empty()) return "an error without a message";
    return "";
  }
  ViewerConfigRecord again;
  std::memset(ConfigBytes(again), 0xA5, kViewerConfigSize);
  if (!ConfigFromText(ConfigToText(read, false), again, error)) {
    return "the dump does not read back: line " + std::to_string(error.line) + ": " + error.message;
  }
  if (!SameBytes(again, read)) return "the dump reads back to other bytes";
  ViewerConfigRecord changed = NewConfigRecord();
  if (!ConfigFromText(ConfigToText(read, true), changed, error)) {
    return "the changed settings do not read back: " + error.message;
  }
  for (int i = 0; i < kOptionCodes; ++i) {
    if (ConfigSettingText(changed, i) != ConfigSettingText(read, i)) {
      return std::string("the changed settings give another ") + OptionCodeTable[i].code;
    }
  }
  return "";
}

}  // namespace config_text_roundtrip
