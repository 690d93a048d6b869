// KIVTUNER on the user's terminal.
#include "kivtuner/kivtuner.h"
#include "kivtuner/script_options.h"
#include "platform/terminal/terminal.h"

int main(int c, char** v) {
  // Runs from scripts read and write files only: the terminal is not opened.
  if (IsScriptCall(c, v)) return pc::RunWithoutTerminal(c, v, RunKivtuner);
  return pc::RunOnTerminal(c, v, RunKivtuner);
}
