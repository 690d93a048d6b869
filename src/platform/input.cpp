// The BIOS keyboard, the mouse driver, the speaker and the clock, handed to the back-end.
#include <ctime>

#include "platform/backend.h"
#include "platform/state.h"

namespace pc {

// A line-mode program that waits has its text out first.
bool KeyWaiting() {
  LineFlush();
  return CurrentBackend().KeyWaiting();
}

uint16_t ReadKey() {
  LineFlush();
  return CurrentBackend().ReadKey();
}

void TakePastedText(bool on) {
  CurrentBackend().TakePastedText(on);
}

bool MouseVectorSet() {
  return CurrentBackend().MousePresent();
}

int MouseReset() {
  if (!CurrentBackend().MousePresent()) return 0;
  // The driver puts its pointer in the middle of the screen.
  CurrentBackend().SetMouse(320, Platform.rows * 4);
  return 0xFFFF;
}

void MouseGetState(int& buttons, int& x, int& y) {
  buttons = x = y = 0;
  if (CurrentBackend().MousePresent()) CurrentBackend().MouseState(buttons, x, y);
}

void MouseSetPos(int x, int y) {
  if (CurrentBackend().MousePresent()) CurrentBackend().SetMouse(x, y);
}

bool MouseLastClick(int& col, int& row) {
  col = row = 0;
  return CurrentBackend().MousePresent() && CurrentBackend().MouseLastClick(col, row);
}

bool MousePointerCell(int& col, int& row) {
  col = row = 0;
  return CurrentBackend().MousePresent() && CurrentBackend().MousePointerCell(col, row);
}

void ToneOn(int hz) {
  CurrentBackend().Tone(hz > 0 ? hz : 0);
}

void ToneOff() {
  CurrentBackend().Tone(0);
}

void Delay(int ms) {
  LineFlush();
  if (ms > 0) CurrentBackend().Delay(ms);
}

uint32_t Ticks() {
  return CurrentBackend().Ticks();
}

DateTime Now() {
  return CurrentBackend().Now();
}

DateTime Backend::Now() {
  std::time_t now = std::time(nullptr);
  std::tm local{};
  localtime_r(&now, &local);
  return {local.tm_year + 1900, local.tm_mon + 1, local.tm_mday,
          local.tm_hour,        local.tm_min,     local.tm_sec};
}

}  // namespace pc
