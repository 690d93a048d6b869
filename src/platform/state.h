// The platform's own state for one run; shared by the files of src/platform/ only.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/backend.h"
#include "platform/platform.h"

namespace pc {

struct OpenFile {
  int fd = -1;  // -1: the handle is free
  OpenMode mode = OpenMode::Read;
  // A file of DosCreateNew: the hidden host file being written, the name it is to take, the
  // descriptor holding the lock that tells other saves it is alive, its signal-removal slot.
  std::string hidden;
  std::string name;
  int lockFd = -1;
  int slot = -1;
};

struct PlatformState {
  std::array<uint8_t, kVideoBytes> video{};
  int mode = 3;
  int rows = 25;
  int cursorCol = 0, cursorRow = 0;
  int shapeStart = 6, shapeEnd = 7;
  uint8_t startAttr = 7;
  uint8_t conAttr = 7;

  // Line mode: what has gone to standard output on the current line, the attribute its last
  // SGR selected (-1: the terminal's own colours), and the DOS code of a write standard output
  // refused (after it nothing more is written there).
  bool lineMode = false;
  int lineCol = 0;
  int lineSgr = -1;
  int lineFailure = 0;

  std::vector<std::string> params;
  std::vector<std::string> hostParams;
  std::vector<std::pair<std::string, std::string>> env;
  std::string programPath;  // host
  std::string currentDir;   // host, absolute, no trailing "/" except the root

  void (*exitStep)() = nullptr;
  std::vector<OpenFile> files;
};
extern PlatformState Platform;

// The start of a run: every value above back to its start, with the back-end's display.
void ResetPlatformState(Backend& backend, const RunSetup& setup);
// The run's current directory (outside a run, the process's own).
const std::string& RunDir();
// Closes what the last run left open.
void CloseAllFiles();
// A free handle for an open file.
int NewHandle(OpenFile file);
// The end of a file of DosCreateNew: closed and given its name (keep), or closed and removed.
int FinishHidden(OpenFile& file, bool keep);
// Writes line-mode output to standard output. A write it refuses ends the program as an I/O
// error without its own handling does, with the report on standard error.
void LineSend(const std::string& utf8);
// Leaves line-mode output in the terminal's own colours.
void LineFinish();
// Fills the screen rows with blanks in an attribute.
void ClearVideo(uint8_t attr);

}  // namespace pc
