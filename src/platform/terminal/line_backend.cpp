// The line-mode back-end: standard output written directly while it is not a terminal, and
// the terminal back-end, set up when first needed, for everything else.
#include "platform/terminal/line_backend.h"

#include <unistd.h>

#include <cerrno>
#include <clocale>

#include "platform/platform.h"
#include "platform/terminal/tty.h"

namespace pc::terminal {

LineBackend::LineBackend() : stdoutTerminal_(isatty(1) != 0) {
  if (stdoutTerminal_) Terminal();
}

TerminalBackend& LineBackend::Terminal() {
  if (!terminal_) {
    // The locale says whether the terminal speaks UTF-8; only its character type is taken.
    std::setlocale(LC_CTYPE, "");
    terminal_.emplace();
  }
  return *terminal_;
}

// Without the terminal the program starts as on a colour screen of 25 rows; nothing it
// writes to a pipe depends on either.
int LineBackend::StartMode() {
  return terminal_ ? terminal_->StartMode() : 3;
}

int LineBackend::RowsForMode(int mode) {
  return terminal_ ? terminal_->RowsForMode(mode) : 25;
}

void LineBackend::Present() {
  if (terminal_) terminal_->Present();
}

void LineBackend::ModeChanged(int mode) {
  if (terminal_) terminal_->ModeChanged(mode);
}

bool LineBackend::KeyWaiting() {
  return Terminal().KeyWaiting();
}

uint16_t LineBackend::ReadKey() {
  return Terminal().ReadKey();
}

bool LineBackend::MousePresent() {
  return Terminal().MousePresent();
}

void LineBackend::MouseState(int& buttons, int& x, int& y) {
  Terminal().MouseState(buttons, x, y);
}

void LineBackend::SetMouse(int x, int y) {
  Terminal().SetMouse(x, y);
}

void LineBackend::Tone(int hz) {
  Terminal().Tone(hz);
}

void LineBackend::Delay(int ms) {
  Terminal().Delay(ms);
}

uint32_t LineBackend::Ticks() {
  return Terminal().Ticks();
}

void LineBackend::Bell() {
  Terminal().Bell();
}

int LineBackend::LineOut(const std::string& utf8) {
  if (terminal_) return terminal_->LineOut(utf8);
  if (WriteAll(1, utf8)) return kDosOk;
  return DosCodeOfErrno(errno);
}

bool LineBackend::LineIsTerminal() {
  return stdoutTerminal_;
}

void LineBackend::LineWaitKey() {
  Terminal().LineWaitKey();
}

bool LineBackend::HasTerminal() {
  return Terminal().HasTerminal();
}

void LineBackend::Finish(int exitCode) {
  if (terminal_) terminal_->Finish(exitCode);
}

}  // namespace pc::terminal
