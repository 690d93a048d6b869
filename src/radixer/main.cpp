// RADIXER's entry on the terminal.
#include "platform/terminal/terminal.h"
#include "radixer/radixer.h"

int main(int argc, char** argv) {
  return pc::RunInLineMode(argc, argv, RunRadixer);
}
