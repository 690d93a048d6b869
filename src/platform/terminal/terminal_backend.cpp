// The terminal back-end: when to draw, how input is read and decoded, the emulated mouse
// driver, the clock, line mode, and the end of a run.
#include "platform/terminal/terminal_backend.h"

#include <poll.h>
#include <termios.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>

#include "platform/platform.h"
#include "platform/terminal/glyphs.h"
#include "platform/terminal/terminal.h"
#include "platform/terminal/tty.h"

namespace pc {

namespace {
uint16_t lastKeystroke = 0;
uint32_t keystrokes = 0;
void (*textHook)(char32_t) = nullptr;
}  // namespace

void SetTerminalTextHook(void (*hook)(char32_t)) {
  textHook = hook;
}

uint16_t TerminalLastKeystroke() {
  return lastKeystroke;
}
uint32_t TerminalKeystrokes() {
  return keystrokes;
}

}  // namespace pc

namespace pc::terminal {

namespace {

// How long a key test sleeps on input when no key waits: a few milliseconds, longer while
// the tests keep finding nothing, and once they have found nothing for kKeyTestLongestMs
// (a reader waiting for its next event, not a drain of typed-ahead keys) until input comes,
// so an idle program does not wake at all. Input, a key read, a delay, a tone or a look at the
// clock starts the short tests again; what is timed (a held button's repeat, a tone, the echo
// of a prompt) runs in delays.
constexpr int kKeyTestMs = 10;
constexpr int kKeyTestLongestMs = 40;
// Quiet time that ends the draining of input at the end of a run.
constexpr int kDrainQuietMs = 15;
constexpr int kDrainMaxMs = 200;
// Tone bursts closer than this give one bell.
constexpr int kBellGapMs = 100;

}  // namespace

TerminalBackend::TerminalBackend() : decoder_(true), start_(Clock::now()) {
  escapeDelayMs_ = EscapeDelayMs(std::getenv("ESCDELAY"));
  info_ = ProbeTerminal();
  decoder_ = KeyDecoder(info_.utf8, info_.keys);
}

int TerminalBackend::MsUntil(Clock::time_point t) {
  // Rounded up, so a wait never ends a fraction of a millisecond early and spins.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(t - Clock::now()).count();
  return left < 0 ? 0 : static_cast<int>(left);
}

int TerminalBackend::MsSince(Clock::time_point t) const {
  return static_cast<int>(
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - t).count());
}

int TerminalBackend::StartMode() {
  const int mode = info_.palette == Palette::Mono && info_.known ? 7 : 3;
  return info_.rows >= 43 ? mode + 256 : mode;
}

int TerminalBackend::RowsForMode(int mode) {
  if ((mode & 256) == 0) return 25;
  int rows = info_.rows, cols = info_.cols;
  TtySize(rows, cols);
  return rows >= 50 ? 50 : rows >= 43 ? 43 : 25;
}

void TerminalBackend::Present() {
  if (LineMode()) return;
  if (!screenTried_) {
    screenTried_ = true;
    if (ScreenOpen(info_)) inputRaw_ = true;
  }
  if (!ScreenIsOpen()) {
    PrintPlainScreen();
    return;
  }
  TakeRedraws();
  ScreenFrame frame;
  frame.video = Video().data();
  frame.rows = ScreenRows();
  GetCursorPos(frame.cursorCol, frame.cursorRow);
  GetCursorShape(frame.shapeStart, frame.shapeEnd);
  mouse_.rows = frame.rows;
  ScreenPaint(frame);
}

void TerminalBackend::PrintPlainScreen() {
  // A terminal that cannot show the full screen (its type unknown, or without cursor
  // addressing) still shows what a key is asked for: the screen as plain text, whenever it
  // changed, before the program waits.
  if (!info_.present || TtyFd() < 0) return;
  const std::string text = ScreenText(false);
  if (text == printed_) return;
  printed_ = text;
  if (!text.empty()) WriteAll(TtyFd(), "\n" + (info_.utf8 ? text : Utf8ToAscii(text)));
}

void TerminalBackend::ModeChanged(int) {
  mouse_.rows = ScreenRows();
  ScreenInvalidate();
}

void TerminalBackend::TakeRedraws() {
  if (TtyTakeResize()) ScreenResized();
  if (TtyTakeContinue()) ScreenContinued();
}

bool TerminalBackend::OpenInput() {
  if (inputLost_) return false;
  if (inputRaw_) return true;
  if (!TtyOpen()) return false;
  TtyEnterRaw();
  inputRaw_ = true;
  return true;
}

void TerminalBackend::NoTerminal() {
  if (!LineMode()) {
    shownWhenStopped_ = FinalScreenText();
    stoppedForInput_ = true;
  }
  WriteAll(2, "No terminal to read keys from.\n");
  Exit(255);
}

bool TerminalBackend::Take(std::vector<TermInput>& inputs) {
  bool changed = false;
  for (const TermInput& in : inputs) {
    if (mouse_.Notice(in)) changed = true;
    if (in.pasted && !takePasted_) {
      // Pasted where no field takes it: dropped, and a bell says so.
      if (MsSince(lastBell_) >= kBellGapMs) {
        Bell();
        lastBell_ = Clock::now();
      }
    } else if (in.kind == TermInput::Key) {
      keys_.push_back(in.key);
      changed = true;
    } else if (in.kind == TermInput::Text) {
      // Received and not passed on: a bell says so, as for a key a form refuses.
      if (textHook != nullptr) textHook(in.text);
      if (MsSince(lastBell_) >= kBellGapMs) {
        Bell();
        lastBell_ = Clock::now();
      }
    } else if (in.kind == TermInput::Mouse) {
      // The pointer is on the screen's rows: a window one row short leaves one out of view.
      MouseReport report = in.mouse;
      report.row = ScreenRowOfTerminalRow(report.row);
      if (mouse_.Apply(report)) changed = true;
    }
    // The window losing the focus ended a held button above; a reply answers no key test.
  }
  inputs.clear();
  return changed;
}

void TerminalBackend::Pump(int waitMs) {
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(waitMs < 0 ? 0 : waitMs);
  std::vector<TermInput> inputs;
  for (;;) {
    int timeout = waitMs < 0 ? -1 : MsUntil(until);
    if (decoder_.Pending()) {
      const int rest = MsUntil(escapeDeadline_);
      timeout = timeout < 0 ? rest : std::min(timeout, rest);
    }
    pollfd fds[2] = {{TtyFd(), POLLIN, 0}, {TtyWakeFd(), POLLIN, 0}};
    const int ready = poll(fds, TtyWakeFd() >= 0 ? 2 : 1, timeout);
    if (ready < 0 && errno != EINTR) {
      inputLost_ = true;
      return;
    }
    if (ready > 0 && (fds[1].revents & POLLIN)) {  // a resize or a continuation
      TtyClearWake();
      Present();
    }
    bool changed = false;
    if (ready > 0 && (fds[0].revents & (POLLIN | POLLHUP | POLLERR))) {
      char buffer[4096];
      const ssize_t got = read(TtyFd(), buffer, sizeof buffer);
      if (got > 0) {
        ++inputCount_;
        decoder_.Feed(std::string_view(buffer, static_cast<size_t>(got)), inputs);
        escapeDeadline_ = Clock::now() + std::chrono::milliseconds(escapeDelayMs_);
        changed = Take(inputs);
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        inputLost_ = true;  // the terminal went away
        return;
      }
    }
    if (decoder_.Pending() && Clock::now() >= escapeDeadline_) {
      decoder_.Expire(inputs);
      changed = Take(inputs) || changed;
    }
    lastPump_ = Clock::now();
    if (changed) return;
    if (waitMs >= 0 && lastPump_ >= until) return;
  }
}

bool TerminalBackend::KeyWaiting() {
  Present();
  if (!keys_.empty()) return true;
  if (!OpenInput()) NoTerminal();
  if (inputCount_ != inputSeen_) keyTestMs_ = kKeyTestMs;  // input came since the last test
  Pump(keyTestMs_);
  if (inputLost_ && keys_.empty()) NoTerminal();
  if (!keys_.empty() || inputCount_ != inputSeen_) {
    keyTestMs_ = kKeyTestMs;
  } else if (keyTestMs_ >= 0) {
    keyTestMs_ = keyTestMs_ * 2 > kKeyTestLongestMs ? -1 : keyTestMs_ * 2;
  }
  inputSeen_ = inputCount_;
  return !keys_.empty();
}

uint16_t TerminalBackend::ReadKey() {
  Present();
  keyTestMs_ = kKeyTestMs;
  while (keys_.empty()) {
    if (!OpenInput()) NoTerminal();
    Pump(-1);
  }
  const uint16_t key = keys_.front();
  keys_.pop_front();
  lastKeystroke = key;
  ++keystrokes;
  return key;
}

bool TerminalBackend::MousePresent() {
  return info_.mouse;
}

bool TerminalBackend::HasTerminal() {
  return info_.present && info_.known;
}

void TerminalBackend::MouseState(int& buttons, int& x, int& y) {
  // What came since the terminal was last read; right after a read there is nothing new.
  if (inputRaw_ && !inputLost_ && Clock::now() - lastPump_ >= std::chrono::milliseconds(1)) {
    Pump(0);
  }
  mouse_.Read(buttons, x, y);
}

bool TerminalBackend::MouseLastClick(int& col, int& row) {
  return mouse_.LastClick(col, row);
}

void TerminalBackend::SetMouse(int x, int y) {
  mouse_.SetPos(x, y);
}

void TerminalBackend::Tone(int hz) {
  keyTestMs_ = kKeyTestMs;
  // No speaker: a signal's first tone rings the terminal's bell.
  if (hz > 0 && !toneOn_ && MsSince(lastBell_) >= kBellGapMs) {
    Bell();
    lastBell_ = Clock::now();
  }
  toneOn_ = hz > 0;
}

void TerminalBackend::Bell() {
  if (ScreenIsOpen()) {
    ScreenBell();
  } else if (LineMode() && isatty(1)) {
    WriteAll(1, "\a");
  } else if (TtyFd() >= 0) {
    WriteAll(TtyFd(), "\a");
  }
}

void TerminalBackend::Delay(int ms) {
  Present();
  keyTestMs_ = kKeyTestMs;
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(ms);
  for (int left = MsUntil(until); left > 0; left = MsUntil(until)) {
    // Sleeps, but wakes for a resize or a continuation to draw the screen again.
    pollfd wake = {TtyWakeFd(), POLLIN, 0};
    if (poll(&wake, TtyWakeFd() >= 0 ? 1 : 0, left) > 0) {
      TtyClearWake();
      Present();
    }
  }
}

uint32_t TerminalBackend::Ticks() {
  keyTestMs_ = kKeyTestMs;  // a reader that looks at the clock waits for a time
  return static_cast<uint32_t>(MsSince(start_));
}

int TerminalBackend::LineOut(const std::string& utf8) {
  if (WriteAll(1, !info_.utf8 && isatty(1) ? Utf8ToAscii(utf8) : utf8)) return kDosOk;
  return DosCodeOfErrno(errno);
}

bool TerminalBackend::LineIsTerminal() {
  return isatty(1) != 0;
}

void TerminalBackend::LineWaitKey() {
  // Keys typed before the wait do not end it: those already read and those the terminal
  // still holds are thrown away first.
  keys_.clear();
  if (ScreenIsOpen()) {
    tcflush(TtyFd(), TCIFLUSH);
    decoder_ = KeyDecoder(info_.utf8, info_.keys);
    ReadKey();
    return;
  }
  if (!TtyOpen() || inputLost_) return;
  TtyEnterRaw();
  tcflush(TtyFd(), TCIFLUSH);
  // One key, with the rest of its sequence; the settings go back at once.
  KeyDecoder decoder(info_.utf8, info_.keys);
  std::vector<TermInput> inputs;
  bool gotKey = false;
  while (!gotKey) {
    pollfd fd = {TtyFd(), POLLIN, 0};
    const int ready = poll(&fd, 1, decoder.Pending() ? escapeDelayMs_ : -1);
    if (ready < 0 && errno == EINTR) continue;
    if (ready < 0) break;
    if (ready == 0) {
      decoder.Expire(inputs);
    } else {
      char buffer[256];
      const ssize_t got = read(TtyFd(), buffer, sizeof buffer);
      if (got < 0 && errno == EINTR) continue;
      if (got <= 0) break;
      decoder.Feed(std::string_view(buffer, static_cast<size_t>(got)), inputs);
    }
    for (const TermInput& in : inputs)
      gotKey = gotKey || in.kind == TermInput::Key || in.kind == TermInput::Text;
    inputs.clear();
  }
  TtyLeave();
  inputRaw_ = false;
}

void TerminalBackend::DrainQuietly() {
  // Reports the terminal sent before it read "mouse off" are still on their way.
  const Clock::time_point start = Clock::now();
  char buffer[4096];
  while (MsSince(start) < kDrainMaxMs) {
    pollfd fd = {TtyFd(), POLLIN, 0};
    if (poll(&fd, 1, kDrainQuietMs) <= 0) return;
    if (read(TtyFd(), buffer, sizeof buffer) <= 0) return;
  }
}

void TerminalBackend::Finish(int) {
  if (ScreenIsOpen()) {
    Present();  // the program's last frame
    ScreenStopMouse();
    DrainQuietly();
    ScreenClose();
  }
  TtyLeave();
  inputRaw_ = false;
  if (LineMode()) return;
  // On a terminal that could not show the full screen, the last screen is on it already.
  if (isatty(1) != 0 && !printed_.empty() && ScreenText(false) == printed_) return;
  WriteAll(1, stoppedForInput_ ? shownWhenStopped_ : FinalScreenText());
}

// What the program left on its screen, as DOS would have left it on the display.
std::string TerminalBackend::FinalScreenText() {
  const bool toTerminal = isatty(1) != 0;
  const bool colour = toTerminal && info_.known && info_.palette != Palette::Mono;
  std::string text = ScreenText(colour);
  if (toTerminal && !info_.utf8) text = Utf8ToAscii(text);
  return text;
}

}  // namespace pc::terminal
