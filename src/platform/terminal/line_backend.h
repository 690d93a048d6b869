// The back-end of a program that only writes lines to standard output: the terminal is asked
// for nothing until a step needs it, so a conversion piped into a script costs no terminal
// set-up, no locale and no terminal database.
#pragma once

#include <optional>
#include <string>

#include "platform/backend.h"
#include "platform/terminal/terminal_backend.h"

namespace pc::terminal {

class LineBackend final : public Backend {
 public:
  LineBackend();

  int StartMode() override;
  int RowsForMode(int mode) override;
  void Present() override;
  void ModeChanged(int mode) override;

  bool KeyWaiting() override;
  uint16_t ReadKey() override;
  bool MousePresent() override;
  void MouseState(int& buttons, int& x, int& y) override;
  void SetMouse(int x, int y) override;

  void Tone(int hz) override;
  void Delay(int ms) override;
  uint32_t Ticks() override;
  void Bell() override;

  int LineOut(const std::string& utf8) override;
  bool LineIsTerminal() override;
  void LineWaitKey() override;

  bool HasTerminal() override;
  void Finish(int exitCode) override;

 private:
  // The terminal back-end, set up at the first step that needs the terminal; from the start
  // when standard output is the terminal, whose colours and character set the lines follow.
  TerminalBackend& Terminal();

  bool stdoutTerminal_;
  std::optional<TerminalBackend> terminal_;
};

}  // namespace pc::terminal
