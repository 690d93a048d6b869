// KIV.CFG as text and back: every setting under its /O code with its value as --set takes it,
// and the rest of the record (fields without a code, reserved stretches, bytes past each
// text's end) under names of our own, so that any 1693 bytes come back from their text.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "config/viewer_config.h"

// A setting's value as --set CODE=VALUE takes it back, in UTF-8: the value that the /O rule of
// the code at index (in OptionCodeTable) turns into the bytes the record holds. Where no value
// does (a flag byte other than 0 and 1, a small letter in an upper-case text, byte 0 in a
// text, a colour without letters), the bytes in hex between "<" and ">", which only --load
// reads.
std::string ConfigSettingText(const ViewerConfigRecord& record, int index);

// The record as text, UTF-8 lines ended by "\n": a setting a line in the order of the /O
// codes, each with a comment on its meaning, then the rest of the record. With changedOnly,
// only the settings whose value differs from a new record's (NewConfigRecord).
std::string ConfigToText(const ViewerConfigRecord& record, bool changedOnly);

// Where a text could not be read: its line (from 1) and what is wrong there.
struct ConfigTextError {
  int line = 0;
  std::string message;
};
// Reads a text of ConfigToText's form (any subset of its lines, in any order) onto record: a
// line sets its setting as --set does, or its stretch of the record exactly; a setting without
// a line keeps its value. False at the first line it cannot read, with record unchanged.
bool ConfigFromText(const std::string& text, ViewerConfigRecord& record, ConfigTextError& error);

// A setting the text names, as the stretch of the record it decides: an /O code's field (a
// text with its length byte and the bytes past its end), or a part of the rest of the record.
struct ConfigSettingPlace {
  std::string name;
  size_t offset;
  size_t size;
};
// Every setting the text names, each stretch of the record in exactly one.
const std::vector<ConfigSettingPlace>& ConfigSettingPlaces();
