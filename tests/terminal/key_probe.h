// The key probe driven in a pseudo-terminal: keys in, its event lines read back.
#pragma once

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "pty_screen.h"

namespace ptytest {

class KeyProbe {
 public:
  explicit KeyProbe(const std::vector<std::string>& env = TermEnv("xterm-256color"), int rows = 25,
                    int cols = 80, bool asJob = false)
      : screen(rows, cols) {
    screen.Start({BinPath("keyprobe")}, env, asJob);
  }

  // Waits for the probe's screen to be up.
  bool Ready() { return screen.WaitForText("Events: 0"); }

  // The event count the probe shows, -1 when it does not show one.
  long Count() const {
    const std::string row = screen.Row(1);
    const size_t at = row.find("Events: ");
    return at == std::string::npos ? -1 : std::atol(row.c_str() + at + 8);
  }

  // The newest event line, "code=..." up to the frame.
  std::string Last() const { return Line(0); }

  // The event line `back` lines above the newest.
  std::string Line(int back) const {
    std::string row = screen.Row(screen.Rows() - 2 - back);
    const size_t at = row.find("code=");
    if (at == std::string::npos) return "";
    row = row.substr(at);
    return row.substr(0, row.find("  "));
  }

  // Sends bytes and waits until the probe shows one more event, and that its newest line
  // reads `expected`; returns the newest line (what was there when the wait gave up).
  std::string Expect(const std::string& bytes, const std::string& expected) {
    const long before = Count();
    screen.Send(bytes);
    screen.WaitFor([&] { return Count() > before && Last() == expected; }, 5000);
    return Last();
  }

  // Sends bytes and waits for the next event.
  void Press(const std::string& bytes) {
    const long before = Count();
    screen.Send(bytes);
    screen.WaitFor([&] { return Count() > before; });
  }

  // Ends the probe with Esc twice; its wait status.
  int Quit() {
    Press("\x1b");
    screen.Send("\x1b");
    return screen.WaitExit();
  }

  PtyScreen screen;
};

// The line the probe shows for a key.
inline std::string KeyLine(int code, uint16_t keystroke) {
  return "code=" + std::to_string(code) + " char=" + std::to_string(keystroke & 0xFF) +
         " scan=" + std::to_string(keystroke >> 8);
}

}  // namespace ptytest
