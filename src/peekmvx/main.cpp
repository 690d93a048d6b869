// PEEKMVX on the user's terminal.
#include "peekmvx/peekmvx.h"
#include "platform/terminal/terminal.h"

int main(int c, char** v) {
  return pc::RunOnTerminal(c, v, RunPeekmvx);
}
