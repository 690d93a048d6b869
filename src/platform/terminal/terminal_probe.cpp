// What the controlling terminal can do, asked of the terminal database before the full
// screen opens, so the program's start mode and row count are known from its first step.
#include <fcntl.h>
#include <langinfo.h>
#include <term.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "platform/terminal/full_screen.h"
#include "platform/terminal/terminal_keys.h"
#include "platform/terminal/tty.h"

namespace pc::terminal {

namespace {

// Out of descriptors or memory, the terminal and its database cannot be asked: that is what
// the user is told, not that the terminal is missing or of an unknown type.
int HostFailure(int err) {
  return err == EMFILE || err == ENFILE || err == ENOMEM ? err : 0;
}

// Set (to anything but ""), the 16 colours are the terminal's own palette's.
constexpr const char* kKeepPaletteVariable = "KIV_TERMINAL_PALETTE";
}  // namespace

TerminalInfo ProbeTerminal() {
  TerminalInfo info;
  info.utf8 = std::strcmp(nl_langinfo(CODESET), "UTF-8") == 0;
  errno = 0;
  info.present = TtyOpen();
  if (!info.present) {
    info.failure = HostFailure(errno);
    return info;
  }
  TtySize(info.rows, info.cols);
  const char* type = std::getenv("TERM");
  int error = 0;
  if (type == nullptr || *type == '\0') return info;
  if (setupterm(type, TtyFd(), &error) != 0) {
    // The database is looked for in several places, so the last error is seldom the one that
    // counts: a descriptor that cannot be had tells that none could be for reading it.
    const int spare = fcntl(TtyFd(), F_DUPFD_CLOEXEC, 0);
    if (spare < 0) {
      info.failure = HostFailure(errno);
    } else {
      close(spare);
    }
    return info;
  }
  // Without cursor addressing (a dumb terminal, an editor's shell buffer) there is no full
  // screen; the program still runs, and its screen is printed at the end.
  const char* address = tigetstr("cup");
  info.known = address != nullptr && address != reinterpret_cast<char*>(-1) && *address != '\0';
  const int colours = tigetnum("colors");
  const int pairs = tigetnum("pairs");
  const char* mouse = tigetstr("kmous");
  info.mouse = mouse != nullptr && mouse != reinterpret_cast<char*>(-1) && *mouse != '\0';
  info.keys = ReadOwnKeyStrings(info.mouse);
  // The entry stays loaded for the full screen.
  const char* noColour = std::getenv("NO_COLOR");
  if (noColour != nullptr && *noColour != '\0') {
    info.palette = Palette::Mono;
  } else if (colours >= 16 && pairs >= 256) {  // the 16-colour entries have 256 pairs
    info.palette = Palette::Colour16;
    const char* keep = std::getenv(kKeepPaletteVariable);
    info.colourValues = ChooseColourValues(keep != nullptr && *keep != '\0',
                                           std::getenv("COLORTERM"), colours, tigetflag("RGB") > 0);
  } else if (colours >= 8 && pairs >= 64) {
    info.palette = Palette::Colour8;
  } else {
    info.palette = Palette::Mono;
  }
  return info;
}

}  // namespace pc::terminal
