// The form engine's program errors: one line on the screen, a wait for a key, the end.
#include <climits>

#include "forms/form_internal.h"
#include "platform/platform.h"
#include "screen/screen.h"

long FormLargestFreeBlock() {
  // This platform's heap grows as needed; only a test limit makes it look short.
  return Form.memoryLimit < 0 ? LONG_MAX : Form.memoryLimit;
}

void FormProgramError(const std::string& pieces) {
  ScrWriteAt(1, 12, 0, 7, "PROGRAM ERROR" + pieces);
  // The key that ends the wait is left for whoever reads the keyboard next.
  while (!pc::KeyWaiting()) {
  }
  pc::Exit(0);
}
