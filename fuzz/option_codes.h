// Any command line into the option reader and the /O codes. OptionValue keeps its rules
// whatever the text, letter, flags, allowed list and default; and a list of codes and values
// given as one /O option sets the record exactly as the same codes applied one by one, in
// order, or ends the run the same way. Shared by the fuzz target and the unit test of a fixed
// set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "../tests/unit/config/config_run.h"
#include "config/config_file.h"
#include "config/option_codes.h"
#include "config/viewer_config.h"
#include "dialogs/message_box.h"
#include "dialogs/prompts.h"
#include "forms/form.h"
#include "platform/headless/headless.h"
#include "platform/platform.h"
#include "runtime/debug_trace.h"
#include "runtime/errors.h"
#include "runtime/options.h"
#include "text/strings.h"

namespace option_codes {

constexpr size_t kTextCapacity = 100;
constexpr size_t kValueCapacity = 80;

using config_test::RunConfig;

struct Call {
  std::string text, allowed, defaultValue;
  char letter = 'o';
  bool upperCase = false, isSwitch = false;
};

inline std::string CheckOptionValue(const Call& call) {
  std::string result;
  bool returned = false, ended = true;
  const headless::RunResult run = RunConfig([&] {
    returned = OptionValue(call.text, call.letter, call.upperCase, call.isSwitch, call.allowed,
                           call.defaultValue, result);
    ended = false;
  });
  const std::string allowed = call.allowed.substr(0, 40);
  if (ended) {
    if (allowed.empty()) return "the run ended with no allowed list to break";
    return run.exitCode == 255 ? "" : "a refused value ended with " + std::to_string(run.exitCode);
  }
  if (result.size() > kValueCapacity) return "a value of " + std::to_string(result.size());
  const std::string text = call.text.substr(0, kTextCapacity);
  const bool found = text.find(std::string("/") + call.letter) != std::string::npos ||
                     text.find("/" + UpperText(std::string(1, call.letter))) != std::string::npos;
  const std::string defaultValue = call.defaultValue.substr(0, kValueCapacity);
  // A missing option with nothing to fall back on gives the default as it is, unchecked.
  if (!found && (defaultValue.empty() || call.isSwitch)) {
    if (result != defaultValue || returned) return "a missing option did not give the default";
    return "";
  }
  if (call.upperCase && UpperText(result) != result) return "a lower-case value: " + result;
  if (!allowed.empty() && !result.empty() &&
      (result.size() != 1 || allowed.find(result[0]) == std::string::npos))
    return "the value " + result + " is not one of " + allowed;
  if (returned != (!result.empty() || call.isSwitch)) {
    return "returned " + std::string(returned ? "true" : "false") + " with the value " + result;
  }
  return "";
}

// The record after the body has run on the defaults, or the exit code that ended it.
struct Outcome {
  int exitCode = 0;
  std::string record;
};

inline Outcome RunOnDefaults(std::function<void()> apply, std::vector<std::string> params) {
  Outcome outcome;
  headless::Options options;
  options.params = std::move(params);
  const headless::RunResult run = RunConfig(
      [&] {
        SetConfigDefaults();
        apply();
        outcome.record.assign(reinterpret_cast<const char*>(ConfigBytes(ViewerConfig)),
                              kViewerConfigSize);
      },
      options);
  outcome.exitCode = run.exitCode;
  if (run.exitCode != 0) outcome.record.clear();
  return outcome;
}

// The codes and values of one /O option, and the command line that gives them.
struct CodeList {
  std::vector<std::pair<std::string, std::string>> codes;  // as looked up: upper case
  std::string commandLine;
};

inline std::string CheckCodeList(const CodeList& list) {
  const Outcome whole = RunOnDefaults([] { ApplyOptionCodes(); }, {list.commandLine});
  const Outcome oneByOne = RunOnDefaults(
      [&] {
        for (const auto& [code, value] : list.codes) {
          if (!code.empty() && !ApplyOptionCode(code, value)) pc::Exit(255);
        }
      },
      {});
  if (whole.exitCode != oneByOne.exitCode) {
    return "the option ended with " + std::to_string(whole.exitCode) + ", its codes with " +
           std::to_string(oneByOne.exitCode);
  }
  for (size_t i = 0; i < whole.record.size(); ++i) {
    if (whole.record[i] != oneByOne.record[i])
      return "the option and its codes one by one differ at byte " + std::to_string(i);
  }
  return "";
}

// Builds the /O option from the input: a byte of flags (bit 0 the quoted form, bits 1 to 3 the
// separator, bit 4 a word before the option), then entries ended by a new line, each a byte that
// picks the code (a code of the table, in capitals or small letters, an unknown one or none)
// and the value. The option is kept within the capacities, so that nothing of it is cut.
inline CodeList BuildCodeList(const uint8_t* data, size_t size) {
  CodeList list;
  const uint8_t flags = size > 0 ? data[0] : 0;
  const bool quoted = (flags & 1) != 0;
  const char separator = ",;|:.=+-"[(flags >> 1) & 7];
  std::string option;
  size_t i = 1;
  while (i < size) {
    const uint8_t pick = data[i++];
    std::string code, typed;
    if (pick % 64 < kOptionCodes) {
      code = OptionCodeTable[pick % 64].code;
      typed = code;
      // Codes are looked up in capitals whatever they were typed in.
      if (pick >= 128) {
        for (char& c : typed) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
      }
    } else if (pick % 64 < kOptionCodes + 3) {
      code = typed = "NOSUCH";
    }
    std::string value;
    for (; i < size && data[i] != '\n'; ++i) {
      const char c = static_cast<char>(data[i]);
      if (c == separator || c == '\0' || (!quoted && c == ' ')) continue;
      value += c;
    }
    ++i;  // the new line
    std::string entry = std::string(1, separator) + typed + separator + value;
    if (option.size() + entry.size() > kValueCapacity) break;
    std::string shown = option + entry;
    if (quoted) {
      std::string escaped;
      for (char c : shown) escaped += c == '"' ? std::string("\"\"") : std::string(1, c);
      shown = "\"" + escaped + "\"";
    }
    const std::string word = (flags & 16) != 0 ? "FILE.TXT " : "";
    if (word.size() + 2 + shown.size() > kTextCapacity) break;
    option += entry;
    list.codes.emplace_back(code, value);
    list.commandLine = word + "/o" + shown;
  }
  return list;
}

// Runs one input: the first half to OptionValue, the second to the /O codes; "" when every
// rule held, else what broke.
inline std::string RunInput(const uint8_t* data, size_t size) {
  if (size < 2) return "";
  // OptionValue: a byte of flags and the letter, then the text, allowed list and default,
  // each ended by a new line, up to a 0 byte.
  Call call;
  call.upperCase = (data[0] & 1) != 0;
  call.isSwitch = (data[0] & 2) != 0;
  call.letter = static_cast<char>(data[1]);
  size_t i = 2;
  std::string* parts[] = {&call.text, &call.allowed, &call.defaultValue};
  int part = 0;
  for (; i < size && data[i] != 0; ++i) {
    if (data[i] == '\n' && part < 2) {
      ++part;
    } else {
      *parts[part] += static_cast<char>(data[i]);
    }
  }
  std::string broken = CheckOptionValue(call);
  if (!broken.empty()) return "OptionValue: " + broken;
  if (i + 1 >= size) return "";
  const CodeList list = BuildCodeList(data + i + 1, size - i - 1);
  broken = CheckCodeList(list);
  return broken.empty() ? "" : broken + " (command line " + list.commandLine + ")";
}

}  // namespace option_codes
