// Runs a dialog or menu test body as a program would: every subsystem at its start first.
#pragma once

#include <functional>
#include <string>
#include <utility>

#include "../support/run_body.h"
#include "../support/screen_cells.h"
#include "dialogs/message_box.h"
#include "dialogs/prompts.h"
#include "menus/menu.h"
#include "runtime/debug_trace.h"
#include "runtime/errors.h"
#include "screen/window_kit.h"

namespace dialog_test {

using frame_test::Cells;

// The exit step clears the rest of the cursor's row when a run ends; the cursor starts on the
// last row, so that the rows a test reads stay as the program left them.
inline headless::RunResult RunDialog(std::function<void()> body, headless::Options options = {}) {
  return frame_test::RunStarted(
      [body = std::move(body)] {
        pc::SetCursorPos(0, WinScreenRows() - 1);
        ResetBoxes();
        ResetPrompts();
        ResetMenus();
        ResetErrors();
        ResetDebugTrace();
        body();
      },
      std::move(options));
}

inline headless::RunResult RunDialog(std::function<void()> body, const std::string& script,
                                     bool mouse = false) {
  return RunDialog(std::move(body), frame_test::WithScript(script, mouse));
}

// True when every cell of the row range holds fg on bg.
inline bool ColorsAre(int row, int from, int to, int fg, int bg) {
  for (int col = from; col <= to; ++col) {
    if (headless::FgAt(col, row) != fg || headless::BgAt(col, row) != bg) return false;
  }
  return true;
}

inline int ToneCount(const std::string& tone) {
  int count = 0;
  for (const std::string& entry : headless::Log()) count += entry == tone ? 1 : 0;
  return count;
}

}  // namespace dialog_test
