// Runs form tests as KIVTUNER runs its forms: every subsystem at its start, then the body, on
// the headless back-end; and the probes and fixtures the form tests share.
#pragma once

#include <cstdint>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "../dialogs/dialog_run.h"
#include "forms/form.h"
#include "kivtuner/screens.h"
#include "library/screen_library.h"
#include "platform/platform.h"

namespace form_test {

using frame_test::ScreenText;

struct RunSettings {
  int rows = 25;
  int startMode = 3;
  bool mouse = false;
};

inline headless::RunResult RunForm(std::function<void()> body, const std::string& script,
                                   RunSettings settings = {}) {
  headless::Options options = frame_test::WithScript(script);
  options.rows = settings.rows;
  options.startMode = settings.startMode;
  options.mouse = settings.mouse;
  return dialog_test::RunDialog(
      [body = std::move(body)] {
        // The screen is read back as the form left it: the exit step would clear the rest of
        // the cursor's row.
        pc::OnExit(nullptr);
        ResetForms();
        ResetScreenLibrary();
        body();
      },
      std::move(options));
}

// The engine settings KIVTUNER gives its forms at start-up.
inline void KivtunerSettings() {
  SetFormSettings();
}

// The Start-Up Settings screen of KIVTUNER: seven text lines, the widest 49, four fields.
inline std::string mono, lines, rule, find;
inline void StartUpForm() {
  KivtunerSettings();
  IO_StartForm("Start-Up Settings", 1, false);
  IO_AddText(" Force Monochrome _   [Y]es, [N]o                ");
  IO_AddText("");
  IO_AddText("      Force Lines __  0 (use default), 25, 43, 50");
  IO_AddText("");
  IO_AddText("  Top Line Format _   [F]ile, [R]uler");
  IO_AddText("");
  IO_AddText("Initial Find Text");
  IO_SetFields(4);
  IO_DefineField(-1, -1, 19, 1, mono, 1, '!', "ForceMon");
  IO_DefineField(-1, -1, 19, 3, lines, 2, '9', "ForceLin");
  IO_DefineField(-1, -1, 19, 5, rule, 1, '!', "InitRule");
  IO_DefineField(-1, -1, 19, 7, find, 20, '!', "InitFind");
}
inline void SetStartUpValues(const std::string& m, const std::string& l, const std::string& r,
                             const std::string& f) {
  mono = m;
  lines = l;
  rule = r;
  find = f;
}

// n cells from (col, row) on, going on in the next row past column 80, as the screen holds them.
inline std::string CellsFrom(int col, int row, int n) {
  std::string text;
  for (int i = 0; i < n; ++i) {
    int at = (row - 1) * 80 + (col - 1) + i;
    text += static_cast<char>(headless::CharAt(at % 80 + 1, at / 80 + 1));
  }
  return text;
}

// What the engine looks like at the moment a probe key is pressed in a field.
struct Snapshot {
  int field = 0;
  int cursorIndex = 0;
  int cursorCol = 0;  // 1-based, on the screen
  int cursorRow = 0;
  bool insertMode = false;
  bool halfBlock = false;  // else the underline
  std::string value;
};

inline std::vector<Snapshot>& Snapshots() {
  static std::vector<Snapshot> snaps;
  return snaps;
}

// A help procedure that records the form's state instead of showing help; F1 takes it.
inline void Probe() {
  Snapshot s;
  s.field = Form.CurrentField;
  const InputField& f = Form.fields[s.field - 1];
  s.cursorIndex = f.CursorIndex;
  s.insertMode = Form.InsertMode;
  int col = 0;
  int row = 0;
  pc::GetCursorPos(col, row);
  s.cursorCol = col + 1;
  s.cursorRow = row + 1;
  int start = 0;
  int end = 0;
  pc::GetCursorShape(start, end);
  s.halfBlock = end - start >= 3;
  s.value = *f.Value;
  Snapshots().push_back(s);
}

// Writes a screen library of the given screens (code, title, body lines) as dir/root.MVI and
// .MVT, in the form the library reader takes.
void WriteLibrary(const std::string& hostDir, const std::string& root,
                  const std::vector<std::pair<std::string, std::vector<std::string>>>& screens);

}  // namespace form_test
