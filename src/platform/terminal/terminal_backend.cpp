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
// The terminal's answer to this request ends the draining of input at the end of a run, or
// at most this long.
constexpr const char* kStatusRequest = "\x1b[5n";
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
    if (ScreenAsksModes()) replies_.Expect(Clock::now());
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
  if (TtyTakeContinue()) {
    ScreenContinued();
    if (ScreenAsksModes()) replies_.Expect(Clock::now());  // asked again on the way back
  }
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

bool TerminalBackend::TakeOne(const TermInput& in) {
  const bool released = mouse_.Notice(in);  // a key, or the focus lost, ends a held button
  if (in.pasted && !takePasted_) {
    // Pasted where no field takes it: dropped, and a bell says so.
    BellOnce();
    return released;
  }
  if (in.kind == TermInput::Key) {
    keys_.push_back(in.key);
    return true;
  }
  if (in.kind == TermInput::Text) {
    // Received and not passed on: a bell says so, as for a key a form refuses. What the hook
    // drew for it shows now: no key may come after it to draw the screen.
    if (textHook != nullptr) {
      textHook(in.text);
      Present();
    }
    BellOnce();
    return released;
  }
  if (in.kind != TermInput::Mouse) return released;  // a reply answers no key test
  // The pointer is on the screen's rows: a window one row short leaves one out of view.
  MouseReport report = in.mouse;
  report.row = ScreenRowOfTerminalRow(report.row);
  return mouse_.Apply(report);
}

bool TerminalBackend::Take(std::vector<TermInput>& inputs) {
  if (ScreenShowsNotice()) {
    // The program would act on a screen the user cannot see: what is typed or clicked is
    // dropped, not kept for later, and a button held goes up.
    inputs.clear();
    const bool held = mouse_.buttons != 0;
    mouse_.buttons = 0;
    return held;
  }
  bool changed = false;
  for (const TermInput& in : inputs) {
    if (!held_.empty() || (!keys_.empty() && StartsATap(in))) {
      held_.push_back(in);
    } else {
      changed = TakeOne(in) || changed;
    }
  }
  inputs.clear();
  return changed;
}

// A press with no button down. Only such a report waits behind queued keys: while a button is
// held the program follows the mouse alone (a held button repeats), and a release held back
// behind a key it does not read would leave the button down for good.
bool TerminalBackend::StartsATap(const TermInput& in) const {
  const MouseReport& r = in.mouse;
  return in.kind == TermInput::Mouse && mouse_.buttons == 0 && !r.release && !r.motion &&
         (r.button == MouseReport::Left || r.button == MouseReport::Right);
}

bool TerminalBackend::TakeHeld() {
  bool changed = false;
  while (!held_.empty() && (!StartsATap(held_.front()) || keys_.empty())) {
    changed = TakeOne(held_.front()) || changed;
    held_.pop_front();
  }
  return changed;
}

void TerminalBackend::Pump(int waitMs) {
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(waitMs < 0 ? 0 : waitMs);
  std::vector<TermInput> inputs;
  for (;;) {
    int timeout = waitMs < 0 ? -1 : MsUntil(until);
    if (decoder_.Pending() || replies_.Holding()) {
      const int rest = MsUntil(ExpireAt());
      timeout = timeout < 0 ? rest : std::min(timeout, rest);
    }
    // Pasted text that no field takes is read to its end in one go, however long the wait
    // asked for: a wait that ended in the middle would leave the rest for the next one, and
    // a flush (which waits between its looks) would take a long paste in slow steps.
    const bool dropping = decoder_.Pasting() && !takePasted_;
    if (dropping && timeout == 0) timeout = escapeDelayMs_;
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
        decoder_.Feed(
            replies_.Take(std::string_view(buffer, static_cast<size_t>(got)), Clock::now()),
            inputs);
        if (replies_.TakeNews()) ScreenModesWere(replies_.Modes());
        escapeDeadline_ = Clock::now() + std::chrono::milliseconds(escapeDelayMs_);
        changed = Take(inputs);
      } else if (got == 0 || (errno != EINTR && errno != EAGAIN)) {
        inputLost_ = true;  // the terminal went away
        return;
      }
    }
    if ((decoder_.Pending() || replies_.Holding()) && Clock::now() >= ExpireAt()) {
      decoder_.Feed(replies_.Release(), inputs);
      decoder_.Expire(inputs);
      changed = Take(inputs) || changed;
    }
    lastPump_ = Clock::now();
    if (changed) return;
    if (waitMs >= 0 && lastPump_ >= until && (!dropping || ready == 0)) return;
  }
}

bool TerminalBackend::KeyReady() {
  if (keys_.empty() && inputRaw_ && !inputLost_) Pump(0);
  return !keys_.empty();
}

bool TerminalBackend::KeyWaiting() {
  if (KeyReady()) {
    keyTestMs_ = kKeyTestMs;
    inputSeen_ = inputCount_;
    return true;
  }
  Present();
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
  if (!KeyReady()) Present();
  keyTestMs_ = kKeyTestMs;
  while (keys_.empty()) {
    if (!OpenInput()) NoTerminal();
    Pump(-1);
  }
  const uint16_t key = keys_.front();
  keys_.pop_front();
  if (keys_.empty()) TakeHeld();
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

int TerminalBackend::TerminalFailure() {
  return DosCodeOfErrno(info_.failure);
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

bool TerminalBackend::MousePointerCell(int& col, int& row) {
  if (!mouse_.seen) return false;
  col = mouse_.lastCol;
  row = mouse_.lastRow;
  return true;
}

void TerminalBackend::SetMouse(int x, int y) {
  mouse_.SetPos(x, y);
}

void TerminalBackend::Tone(int hz) {
  keyTestMs_ = kKeyTestMs;
  // No speaker: a signal's first tone rings the terminal's bell.
  if (hz > 0 && !toneOn_) BellOnce();
  toneOn_ = hz > 0;
}

void TerminalBackend::BellOnce() {
  if (MsSince(lastBell_) < kBellGapMs) return;
  Bell();
  lastBell_ = Clock::now();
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
  held_.clear();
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

TerminalBackend::Clock::time_point TerminalBackend::ExpireAt() const {
  // The start of a reply is held while replies are awaited, a lone Esc among them.
  return replies_.Holding() ? std::max(escapeDeadline_, replies_.HoldUntil()) : escapeDeadline_;
}

void TerminalBackend::DrainQuietly() {
  // Reports the terminal sent before it read "mouse off" are still on their way, and replies
  // to the screen's questions may be too: what they say is given back at the end. The terminal
  // answers a status request in the order it reads, so once that answer is in nothing of the
  // mouse's and no reply is left to come: the wait is one round trip to the terminal, no fixed
  // quiet time. A terminal that never answers is given up on after kDrainMaxMs, or when the
  // wait for its replies ends, whichever is later.
  if (!WriteAll(TtyFd(), kStatusRequest)) return;
  const Clock::time_point until = Clock::now() + std::chrono::milliseconds(kDrainMaxMs);
  std::string seen;  // the end of what came, where an answer split across reads starts
  char buffer[4096];
  for (;;) {
    int left = MsUntil(until);
    if (replies_.Awaiting(Clock::now())) left = std::max(left, MsUntil(replies_.HoldUntil()));
    if (left <= 0) return;
    pollfd fd = {TtyFd(), POLLIN, 0};
    const int ready = poll(&fd, 1, left);
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return;
    const ssize_t got = read(TtyFd(), buffer, sizeof buffer);
    if (got < 0 && errno == EINTR) continue;
    if (got <= 0) return;
    const std::string_view bytes(buffer, static_cast<size_t>(got));
    replies_.Take(bytes, Clock::now());
    if (replies_.TakeNews()) ScreenModesWere(replies_.Modes());
    seen.append(bytes);
    // "0n" is all well, "3n" a terminal in trouble: either is the answer.
    for (size_t at = seen.find("\x1b["); at != std::string::npos; at = seen.find("\x1b[", at + 1)) {
      if (at + 3 < seen.size() && (seen[at + 2] == '0' || seen[at + 2] == '3') &&
          seen[at + 3] == 'n')
        return;
    }
    if (seen.size() > 3) seen.erase(0, seen.size() - 3);
  }
}

void TerminalBackend::Finish(int) {
  if (ScreenIsOpen()) {
    Present();  // the program's last frame
    ScreenStopMouse();
    if (info_.mouse) DrainQuietly();  // with the mouse never on, no report is on its way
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
std::string TerminalBackend::FinalScreenText() const {
  const bool toTerminal = isatty(1) != 0;
  const bool colour = toTerminal && info_.known && info_.palette != Palette::Mono;
  std::string text = ScreenText(colour);
  if (toTerminal && !info_.utf8) text = Utf8ToAscii(text);
  // The program cleared the screen for what it left there: the terminal is cleared for it too,
  // so the text does not follow the shell's lines. A pipe or a file gets the text alone.
  if (toTerminal && info_.known && !text.empty()) text = ClearingText() + text;
  return text;
}

}  // namespace pc::terminal
