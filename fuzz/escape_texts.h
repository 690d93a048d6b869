// Random texts into the escape-sequence definition and the {nnn} translation: nothing may
// crash, the stored definition must stay within its limits, and showing it and storing it
// again must give it back. Shared by the fuzz target and the unit test of a fixed set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string>

#include "../tests/unit/support/run_body.h"
#include "config/config_file.h"
#include "config/escape_defs.h"
#include "config/viewer_config.h"
#include "dialogs/message_box.h"
#include "dialogs/prompts.h"
#include "forms/form.h"
#include "platform/headless/headless.h"
#include "runtime/errors.h"

namespace escape_texts {

struct World {
  std::string texts[7];  // name, start, terminators, rows 1 to 4
  std::string broken;
  std::string brace;
};
inline World& TheWorld() {
  static World world;
  return world;
}

inline std::string Check() {
  const ViewerConfigRecord& c = ViewerConfig;
  const std::string termi = c.PESTermi.str();
  if (termi.empty() || termi.size() > 40)
    return "terminator list of " + std::to_string(termi.size());
  for (uint8_t length : c.PESSufLn) {
    if (length > 9) return "length " + std::to_string(length);
  }
  const std::string name = c.PESName.str();
  if (!name.empty() && name.front() == ' ') return "untrimmed name";
  if (name != UpperText(name)) return "name not upper case";
  return "";
}

inline void Program() {
  ResetBoxes();
  ResetPrompts();
  ResetErrors();
  ResetForms();
  ResetConfig();
  frame_test::StartLikeAProgram();
  World& w = TheWorld();
  EscapeDefText.name = w.texts[0].substr(0, kEscapeNameLength);
  EscapeDefText.start = w.texts[1].substr(0, kEscapeStartLength);
  EscapeDefText.terminators = w.texts[2].substr(0, kEscapeListLength);
  for (int r = 0; r < 4; ++r) EscapeDefText.rows[r] = w.texts[3 + r].substr(0, kEscapeRowLength);
  ApplyEscapeDefText();
  w.broken = Check();
  if (!w.broken.empty()) return;

  const ViewerConfigRecord first = ViewerConfig;
  FillEscapeDefText();
  ApplyEscapeDefText();
  const std::string before = first.PESTermi.str(), after = ViewerConfig.PESTermi.str();
  if (ViewerConfig.PRTESC != first.PRTESC) w.broken = "start character changed";
  if (std::memcmp(ViewerConfig.PESSufLn, first.PESSufLn, 256) != 0) w.broken = "lengths changed";
  // A list too long for the field comes back shortened, never changed.
  if (after.empty() || before.compare(0, after.size(), after) != 0)
    w.broken = "terminators changed";

  const std::string brace = TranslateBraceCodes(w.texts[0]);
  if (brace.size() > w.texts[0].size()) w.broken = "translation grew the text";
}

// Runs one input; returns "" when every rule held, else what broke.
inline std::string RunInput(const uint8_t* data, size_t size) {
  World& w = TheWorld();
  w = World();
  int part = 0;
  for (size_t i = 0; i < size && i < 600; ++i) {
    if (data[i] == '\n' && part < 6) {
      ++part;
    } else {
      w.texts[part] += static_cast<char>(data[i]);
    }
  }
  headless::Options options;
  // Keys a second apart close the warnings one by one.
  for (uint32_t k = 1; k <= 300; ++k) {
    headless::ScriptStep step;
    step.key = ' ';
    step.at = k * 1000;
    options.script.push_back(step);
  }
  headless::Run(Program, options);
  return w.broken;
}

}  // namespace escape_texts
