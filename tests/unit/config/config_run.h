// Runs a configuration test body as KIVTUNER would: every subsystem at its start, then the body.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "../support/run_body.h"
#include "../support/screen_cells.h"
#include "config/config_file.h"
#include "dialogs/message_box.h"
#include "dialogs/prompts.h"
#include "forms/form.h"
#include "runtime/debug_trace.h"
#include "runtime/errors.h"

namespace config_test {

using frame_test::ScreenText;

inline headless::RunResult RunConfig(std::function<void()> body, headless::Options options = {}) {
  ResetBoxes();
  ResetPrompts();
  ResetErrors();
  ResetDebugTrace();
  ResetForms();
  ResetConfig();
  return frame_test::RunStarted(std::move(body), std::move(options));
}

// Runs body with a script of n spacebar presses, enough to close n message boxes. Each comes
// a second after the one before, so that no box throws it away as typed ahead.
inline headless::RunResult RunWithKeys(std::function<void()> body, int keys,
                                       headless::Options options = {}) {
  std::string script;
  for (int i = 0; i < keys; ++i) script += "{Wait 1000} ";
  options.script = headless::Script(script);
  return RunConfig(std::move(body), std::move(options));
}

// How many message boxes body waits on: the fewest spacebar presses that let it finish.
inline int BoxesShown(const std::function<void()>& body, int most = 8) {
  for (int keys = 0; keys <= most; ++keys) {
    if (!RunWithKeys(body, keys).scriptUsedUp) return keys;
  }
  return -1;
}

}  // namespace config_test
