// KIVTUNER on the user's terminal.
#include "kivtuner/kivtuner.h"
#include "platform/terminal/terminal.h"

int main(int c, char** v) {
  return pc::RunOnTerminal(c, v, RunKivtuner);
}
