// The debug trace: entries for abnormal ends in DEBUG.TXT of the home directory, optionally
// shown on the bottom row until a key is pressed.
#include "runtime/debug_trace.h"

#include "platform/cp437.h"
#include "platform/platform.h"
#include "runtime/startup.h"
#include "screen/screen.h"
#include "screen/window_kit.h"
#include "text/strings.h"

namespace {

constexpr char kShade = static_cast<char>(176);
constexpr char kTriangle = static_cast<char>(16);

struct DebugTraceState {
  bool FileOpen = false;
  int Handle = -1;
  bool ShownByDefault = false;  // PEEKMVX: shown unless VXDB is "Y"
};
DebugTraceState Trace;

void Beep(int hz) {
  pc::ToneOn(hz);
  pc::Delay(10);
  pc::ToneOff();
}

// Shows the entry on the last row and waits for a keystroke, so a tester sees it.
void ShowEntry(const std::string& entry, int writeCode) {
  Beep(2500);
  std::string shown(1, kShade);
  if (writeCode != 0) shown += "BUG" + std::string(1, kShade) + NumberText(writeCode) + kShade;
  shown += entry + kTriangle;
  int row = WinScreenRows();
  ScrWriteAt(1, row, 15, 4, shown);
  ScrWriteAt(1, row, 10, 4, ">");
  pc::ReadKey();  // straight from the keyboard: mouse events do not count
  Beep(3000);
  ScrWriteAt(1, row, 15, 4, std::string(1, kShade));
}

}  // namespace

void SetDebugTraceShownByDefault(bool shown) {
  Trace.ShownByDefault = shown;
}

// A file left open by an earlier run was closed by that run's end.
void ResetDebugTrace() {
  Trace = DebugTraceState{};
}

void CloseDebugTrace() {
  // Every entry was flushed to disk as it was written (a failure ends the program there).
  if (Trace.FileOpen) (void)pc::DosClose(Trace.Handle);
  Trace.FileOpen = false;
  Trace.Handle = -1;
}

void DebugTrace(const std::string& tag, const std::string& text) {
  int writeCode = pc::kDosOk;
  if (!Trace.FileOpen) {
    // The home directory is used whole: it names where the program lives. It is often
    // read-only: a trace that cannot be created counts as a failed write, shown on the screen,
    // and the program goes on to its own end.
    writeCode = pc::DosCreate(HomeDir + "DEBUG.TXT", Trace.Handle);
    Trace.FileOpen = writeCode == pc::kDosOk;
  }
  std::string entry = PadText(tag.substr(0, 8), 8, 176) + kShade + text + kShade;
  if (Trace.FileOpen) {
    // The trace is read by people: UTF-8, one entry a line.
    std::string line = Cp437ToUtf8(entry) + "\n";
    writeCode = pc::DosWrite(Trace.Handle, line.data(), line.size());
  }

  bool vxdbYes = pc::GetEnv("VXDB") == "Y";
  bool show = Trace.ShownByDefault ? !vxdbYes : vxdbYes;
  if (show || writeCode != 0) ShowEntry(entry, writeCode);

  if (!Trace.FileOpen) return;
  int code = pc::DosFlush(Trace.Handle);
  if (code != pc::kDosOk) pc::IoFail(code);
}
