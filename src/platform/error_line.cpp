// Whether the user's terminal is there, and the one line a program writes to standard error
// when it cannot run without one.
#include <unistd.h>

#include <cerrno>

#include "platform/backend.h"
#include "platform/cp437.h"
#include "platform/state.h"

namespace pc {

bool HasTerminal() {
  return CurrentBackend().HasTerminal();
}

int TerminalFailure() {
  return CurrentBackend().TerminalFailure();
}

void ErrorLine(const std::string& text) {
  // What went to standard output before the report comes before it where both are shown.
  LineFlush();
  CurrentBackend().ErrorOut(Cp437ToUtf8(text) + "\n");
}

void Backend::ErrorOut(const std::string& utf8) {
  size_t done = 0;
  while (done < utf8.size()) {
    const ssize_t n = write(2, utf8.data() + done, utf8.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    done += static_cast<size_t>(n);
  }
}

}  // namespace pc
