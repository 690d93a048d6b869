// The back-end of a real terminal: the full screen on the terminal database, keys and the mouse
// from the terminal's input, line mode on standard output.
#pragma once

#include <chrono>
#include <deque>
#include <string>

#include "platform/backend.h"
#include "platform/terminal/full_screen.h"
#include "platform/terminal/input_modes.h"
#include "platform/terminal/key_decoder.h"
#include "platform/terminal/mouse_driver.h"

namespace pc::terminal {

class TerminalBackend final : public Backend {
 public:
  TerminalBackend();

  int StartMode() override;
  int RowsForMode(int mode) override;
  void Present() override;
  void ModeChanged(int mode) override;

  bool KeyWaiting() override;
  uint16_t ReadKey() override;
  void TakePastedText(bool on) override { takePasted_ = on; }
  bool MousePresent() override;
  void MouseState(int& buttons, int& x, int& y) override;
  void SetMouse(int x, int y) override;
  bool MouseLastClick(int& col, int& row) override;
  bool MousePointerCell(int& col, int& row) override;

  void Tone(int hz) override;
  void Delay(int ms) override;
  uint32_t Ticks() override;
  void Bell() override;

  int LineOut(const std::string& utf8) override;
  bool LineIsTerminal() override;
  void LineWaitKey() override;

  // A controlling terminal whose type the terminal database knows: the full screen can open.
  bool HasTerminal() override;
  int TerminalFailure() override;
  void Finish(int exitCode) override;

 private:
  using Clock = std::chrono::steady_clock;
  bool OpenInput();
  [[noreturn]] void NoTerminal();
  std::string FinalScreenText() const;
  // Reads the terminal for up to waitMs (-1: as long as it takes) and returns once a key is
  // queued or the mouse changed.
  void Pump(int waitMs);
  bool Take(std::vector<TermInput>& inputs);
  // Takes what was held behind queued keys once they are read; true when any of it changed
  // something.
  bool TakeHeld();
  bool TakeOne(const TermInput& in);
  bool StartsATap(const TermInput& in) const;
  // The bell, once for refusals that come close together.
  void BellOnce();
  // Whether a key is queued or has come from the terminal already, read without waiting: keys
  // typed ahead are taken before the screen is drawn, so a burst is drawn once.
  bool KeyReady();
  // A resize or a continuation asked for the screen to be drawn again.
  void TakeRedraws();
  void DrainQuietly();
  // The screen as text on a terminal where the full screen cannot open.
  void PrintPlainScreen();
  // When what the decoder and the reply reader hold is taken as it stands.
  Clock::time_point ExpireAt() const;
  static int MsUntil(Clock::time_point t);
  int MsSince(Clock::time_point t) const;

  TerminalInfo info_;
  bool screenTried_ = false;
  bool inputRaw_ = false;
  bool inputLost_ = false;
  KeyDecoder decoder_;
  ReplyReader replies_;  // in front of the decoder: the replies to the screen's questions
  int escapeDelayMs_ = kDefaultEscapeDelayMs;
  Clock::time_point escapeDeadline_{};
  Clock::time_point lastPump_{};
  long inputCount_ = 0;  // reads that brought input
  long inputSeen_ = 0;   // inputCount_ at the end of the last key test
  int keyTestMs_ = 10;   // the next key test's sleep; -1: until input comes
  std::deque<uint16_t> keys_;
  bool takePasted_ = false;  // pasted text arriving now is typed, not dropped
  // Input from a mouse press that came while keys were queued on: the press (a tap at the end
  // of a burst of keys) is taken once the keys before it are read, and what came after it
  // waits with it so that the order holds.
  std::deque<TermInput> held_;
  MouseDriver mouse_;
  Clock::time_point start_;
  std::string printed_;  // the screen last printed as text
  // The screen as it was shown when a key was asked for and no terminal could give one: the
  // exit step that follows must not change what is printed of it.
  std::string shownWhenStopped_;
  bool stoppedForInput_ = false;
  bool toneOn_ = false;
  Clock::time_point lastBell_{};
};

}  // namespace pc::terminal
