// Any command line into RADIXER: nothing may crash or wait, the run ends with 0 after a
// conversion and 255 otherwise, the output is an empty line and then the result, an error
// line or the help block, and a number's two forms convert into each other: the result of a
// conversion, given back to RADIXER, gives a result that converts to it again. Shared by the
// fuzz target and the unit test of a fixed set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "platform/headless/headless.h"
#include "radixer/radixer.h"

namespace radixer_args {

struct Run {
  int exitCode = 0;
  std::string line;  // what follows the empty line, as one line
  std::string broken;
};

// One run of the program on these arguments, its exit code and its result line.
inline Run RunWith(const std::vector<std::string>& params) {
  headless::Options options;
  options.params = params;
  // A /P pause gets its key, so that a run never ends for want of input.
  options.script = headless::Script(" ");
  const headless::RunResult result = headless::Run(RunRadixer, options);
  Run run;
  run.exitCode = result.exitCode;
  const std::string& out = result.lineOutput;
  if (result.scriptUsedUp) {
    run.broken = "the run waited for a key no pause asked for";
  } else if (result.exitCode != 0 && result.exitCode != 255) {
    run.broken = "exit code " + std::to_string(result.exitCode);
  } else if (out.empty() || out[0] != '\n') {
    run.broken = "the output does not start with an empty line";
  } else {
    // The pause's prompt after the line, if asked for, and the line ends: those the line has
    // where the console wraps it at column 80, and any the value itself holds.
    std::string text = out.substr(1);
    const std::string prompt = "Press spacebar to continue ... ";
    const size_t pause = text.rfind(prompt);
    if (pause != std::string::npos &&
        text.find_first_not_of('\n', pause + prompt.size()) == std::string::npos)
      text.erase(pause);
    for (char c : text) {
      if (c != '\n') run.line += c;
    }
  }
  return run;
}

// The result behind the last " = " of a conversion's line (the value shown before it may hold
// any character): "$HEX", "#DECIMAL" or, for a character, "#DECIMAL $HEX".
inline std::string ResultOf(const std::string& line) {
  const size_t at = line.rfind(" = ");
  if (at == std::string::npos) return "";
  std::string result = line.substr(at + 3);
  while (!result.empty() && result.back() == ' ') result.pop_back();
  return result;
}

inline bool AllOf(const std::string& text, const char* digits) {
  return !text.empty() && text.find_first_not_of(digits) == std::string::npos;
}

// A number result converts to its other form, and that form back to it.
inline std::string CheckNumber(const std::string& result) {
  const Run second = RunWith({result});
  if (!second.broken.empty()) return second.broken + " (converting " + result + ")";
  if (second.exitCode != 0) return "the result " + result + " does not convert";
  const std::string other = ResultOf(second.line);
  const Run third = RunWith({other});
  if (!third.broken.empty()) return third.broken + " (converting " + other + ")";
  if (third.exitCode != 0 || ResultOf(third.line) != result) {
    return result + " converts to " + other + ", which converts to " + ResultOf(third.line);
  }
  return "";
}

inline std::string CheckLine(const Run& run) {
  if (run.exitCode == 255) {
    // The help block starts with the program's name and version; an invalid value has a line
    // of its own.
    if (run.line.rfind("Invalid value to convert:  <", 0) == 0 ||
        run.line.rfind("Program ", 0) == 0)
      return "";
    return "exit code 255 with the output " + run.line;
  }
  const std::string result = ResultOf(run.line);
  if (result.size() > 1 && result[0] == '$' && AllOf(result.substr(1), "0123456789ABCDEF"))
    return CheckNumber(result);
  if (result.size() > 1 && result[0] == '#' && result.find(' ') == std::string::npos &&
      AllOf(result.substr(result[1] == '-' ? 2 : 1), "0123456789"))
    return CheckNumber(result);
  // A character: its code in decimal and in hexadecimal, the same code below 256.
  const size_t blank = result.find(" $");
  if (result.size() > 1 && result[0] == '#' && blank != std::string::npos) {
    const std::string decimal = result.substr(1, blank - 1), hex = result.substr(blank + 2);
    if (AllOf(decimal, "0123456789") && AllOf(hex, "0123456789ABCDEF") && decimal.size() <= 3 &&
        hex.size() <= 2 && std::strtol(decimal.c_str(), nullptr, 10) < 256 &&
        std::strtol(decimal.c_str(), nullptr, 10) == std::strtol(hex.c_str(), nullptr, 16))
      return "";
  }
  return "exit code 0 with the output " + run.line;
}

// Runs one input: the arguments, each ended by a 0 byte (at most 8 of them). Returns "" when
// every rule held, else what broke.
inline std::string RunInput(const uint8_t* data, size_t size) {
  std::vector<std::string> params(1);
  for (size_t i = 0; i < size && i < 400; ++i) {
    if (data[i] != 0) {
      params.back() += static_cast<char>(data[i]);
    } else if (params.size() < 8) {
      params.emplace_back();
    }
  }
  if (params.size() == 1 && params[0].empty()) params.clear();
  const Run run = RunWith(params);
  if (!run.broken.empty()) return run.broken;
  return CheckLine(run);
}

}  // namespace radixer_args
