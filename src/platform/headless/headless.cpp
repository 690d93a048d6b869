// The headless back-end: a key script on a virtual clock, the screen kept for reading back.
#include "platform/headless/headless.h"

#include <algorithm>
#include <cstdio>

#include "platform/cp437.h"
#include "platform/platform.h"

namespace headless {

namespace {

// How long a program may go on asking for input after the script has ended before the run
// is ended for it: a key test polled this often, or the mouse read this often with nothing
// it could take.
constexpr int kIdleKeyPolls = 1000;
constexpr int kIdleMouseReads = 2000;
// A program that tests for keys without reading the mouse still gets the keys behind a
// mouse step after this many tests.
constexpr int kUnreadMousePolls = 200;
// A program that reads only the mouse while the next step lies ahead moves the clock by one
// poll after this many reads (a program that also tests for keys moves it there already).
constexpr int kMouseWaitReads = 100;
constexpr uint32_t kPollMs = 5;

struct HeadlessState {
  Options options;
  size_t next = 0;  // the script step the program has not yet taken
  uint32_t clock = 0;
  int buttons = 0, mouseX = 320, mouseY = 100;
  bool tapDown = false;  // a tap's press, down until the program reads the mouse once
  bool clickKnown = false;
  int clickCol = 0, clickRow = 0;
  int idleKeyPolls = 0, unreadMousePolls = 0;
  size_t stuckAt = 0;  // the step the mouse reads below were made at
  int stuckMouseReads = 0;
  uint32_t mouseWaitClock = 0;  // the time the mouse reads below were made at
  int mouseWaitReads = 0;
  std::vector<std::string> log;
  RunResult result;
};
HeadlessState State;

bool ScriptEnded() {
  return State.next >= State.options.script.size();
}

const ScriptStep& Head() {
  return State.options.script[State.next];
}

bool IsMouseStep(const ScriptStep& step) {
  return step.kind != ScriptStep::Key;
}

void ClampMouse() {
  State.mouseX = std::clamp(State.mouseX, 0, 639);
  State.mouseY = std::clamp(State.mouseY, 0, pc::ScreenRows() * 8 - 1);
}

void ApplyMouseStep(const ScriptStep& step) {
  if (step.kind == ScriptStep::MouseMove) {
    State.mouseX = step.x * 8;
    State.mouseY = step.y * 8;
    ClampMouse();
  } else if (step.kind == ScriptStep::MouseTap) {
    State.tapDown = true;
    State.clickKnown = true;
    State.clickCol = step.x;
    State.clickRow = step.y;
  } else {
    State.buttons = step.buttons;
    if (step.buttons & 1) State.clickKnown = false;
  }
  ++State.next;
  State.unreadMousePolls = 0;
}

[[noreturn]] void UsedUp(const char* where) {
  State.result.scriptUsedUp = true;
  State.result.waitedIn = where;
  throw pc::ProgramEnd{-1};
}

// A blocking read: the next key, the clock moved on to its time; mouse steps before it
// happen on the way.
uint16_t TakeKey(const char* where) {
  while (true) {
    if (ScriptEnded()) UsedUp(where);
    const ScriptStep& step = Head();
    State.clock = std::max(State.clock, step.at);
    if (!IsMouseStep(step)) {
      ++State.next;
      return step.key;
    }
    ApplyMouseStep(step);
  }
}

class HeadlessBackend : public pc::Backend {
 public:
  int StartMode() override { return State.options.startMode; }
  int RowsForMode(int mode) override {
    if (!(mode & 256)) return 25;
    return State.options.rows >= 50 ? 50 : State.options.rows >= 43 ? 43 : 25;
  }
  void Present() override {}
  void ModeChanged(int mode) override { State.log.push_back("mode " + std::to_string(mode)); }

  bool KeyWaiting() override {
    while (!ScriptEnded()) {
      const ScriptStep& step = Head();
      if (step.at > State.clock) {
        State.clock = std::min(State.clock + kPollMs, step.at);
        return false;
      }
      if (!IsMouseStep(step)) return true;
      // A mouse step waits for the program to read the mouse, so that the keys behind it
      // come after it; without a mouse, or when the program never looks, it passes.
      if (!State.options.mouse || ++State.unreadMousePolls > kUnreadMousePolls) {
        ApplyMouseStep(step);
        continue;
      }
      State.clock += kPollMs;
      return false;
    }
    if (++State.idleKeyPolls > kIdleKeyPolls) UsedUp("KeyWaiting");
    State.clock += kPollMs;
    return false;
  }

  uint16_t ReadKey() override { return TakeKey("ReadKey"); }

  bool MousePresent() override { return State.options.mouse; }

  void MouseState(int& buttons, int& x, int& y) override {
    if (!ScriptEnded() && Head().at > State.clock) {
      // The next step lies ahead: a program that only reads the mouse (a button held until
      // it is let go) must see time pass as well, or it would wait for that step for good.
      if (State.clock != State.mouseWaitClock) {
        State.mouseWaitClock = State.clock;
        State.mouseWaitReads = 0;
      }
      if (++State.mouseWaitReads > kMouseWaitReads) {
        State.clock = std::min(State.clock + kPollMs, Head().at);
        State.mouseWaitClock = State.clock;
        State.mouseWaitReads = 0;
      }
    } else if (!ScriptEnded() && IsMouseStep(Head())) {
      ApplyMouseStep(Head());
    } else {
      // Nothing the mouse can take: the script is over, or a key waits that the program
      // does not read (a button held down keeps giving the button).
      if (State.next != State.stuckAt) {
        State.stuckAt = State.next;
        State.stuckMouseReads = 0;
      }
      if (++State.stuckMouseReads > kIdleMouseReads) UsedUp("MouseGetState");
    }
    buttons = State.buttons | (State.tapDown ? 1 : 0);
    State.tapDown = false;
    x = State.mouseX;
    y = State.mouseY;
  }

  bool MouseLastClick(int& col, int& row) override {
    col = State.clickCol;
    row = State.clickRow;
    return State.clickKnown;
  }

  void SetMouse(int x, int y) override {
    State.mouseX = x;
    State.mouseY = y;
    ClampMouse();
  }

  void Tone(int hz) override {
    State.log.push_back(hz > 0 ? "tone " + std::to_string(hz) : "tone off");
  }
  void Bell() override { State.log.push_back("bell"); }
  void Delay(int ms) override { State.clock += static_cast<uint32_t>(ms); }
  uint32_t Ticks() override { return State.clock; }

  pc::DateTime Now() override {
    // A fixed day, so that what a run writes with the time in it can be compared.
    uint32_t s = State.clock / 1000;
    return {2000,
            1,
            1,
            static_cast<int>(12 + s / 3600 % 12),
            static_cast<int>(s / 60 % 60),
            static_cast<int>(s % 60)};
  }

  int LineOut(const std::string& utf8) override {
    if (State.options.lineOutFailure != pc::kDosOk) return State.options.lineOutFailure;
    State.result.lineOutput += utf8;
    return pc::kDosOk;
  }
  bool HasTerminal() override { return State.options.terminal; }
  void ErrorOut(const std::string& utf8) override { State.result.errorOutput += utf8; }
  bool LineIsTerminal() override { return State.options.lineTerminal; }
  void LineWaitKey() override {
    if (!State.options.lineTerminal) return;
    // What was typed before the wait began is dropped, as the terminal drops unread input.
    while (!ScriptEnded() && Head().at <= State.clock) {
      if (IsMouseStep(Head())) {
        ApplyMouseStep(Head());
      } else {
        ++State.next;
      }
    }
    TakeKey("LineWaitKey");
  }

  void Finish(int) override {
    State.result.finalText = pc::LineMode() ? "" : pc::ScreenText(false);
  }
};

HeadlessBackend Backend;

long CellOffset(int col, int row) {
  return (static_cast<long>(row - 1) * 80 + (col - 1)) * 2;
}

}  // namespace

RunResult Run(void (*program)(), const Options& options) {
  State = HeadlessState{};
  State.options = options;
  State.mouseY = Backend.RowsForMode(options.startMode) * 4;
  pc::RunSetup setup;
  setup.params = options.params;
  setup.env = options.env;
  setup.programPath = options.programPath;
  setup.currentDir = options.currentDir;
  State.result.exitCode = pc::RunProgram(Backend, setup, program);
  return State.result;
}

uint8_t CharAt(int col, int row) {
  return pc::VideoPeek(CellOffset(col, row));
}
uint8_t AttrAt(int col, int row) {
  return pc::VideoPeek(CellOffset(col, row) + 1);
}
int FgAt(int col, int row) {
  return AttrAt(col, row) & 15;
}
int BgAt(int col, int row) {
  return AttrAt(col, row) >> 4;
}

std::string RowText(int row) {
  std::string text;
  for (int col = 1; col <= 80; ++col) text += pc::Cp437Glyph(CharAt(col, row));
  return text;
}

std::string Dump() {
  std::string out;
  char number[16];
  for (int row = 1; row <= pc::ScreenRows(); ++row) {
    std::snprintf(number, sizeof number, "%2d|", row);
    out += number + RowText(row) + "|\n";
  }
  return out;
}

int Rows() {
  return pc::ScreenRows();
}

int CursorCol() {
  int col = 0, row = 0;
  pc::GetCursorPos(col, row);
  return col + 1;
}

int CursorRow() {
  int col = 0, row = 0;
  pc::GetCursorPos(col, row);
  return row + 1;
}

bool CursorVisible() {
  int start = 0, end = 0;
  pc::GetCursorShape(start, end);
  return start <= end && start < 32;
}

uint32_t Now() {
  return State.clock;
}

const std::vector<std::string>& Log() {
  return State.log;
}

}  // namespace headless
