// The platform's own state for one run; shared by the files of src/platform/ only.
#pragma once

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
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
  // The attribute the program last cleared the whole screen in (a mode set clears it too),
  // -1 when it has not: text left on the screen after a clearing is shown on a cleared
  // terminal, as it was on the PC's display.
  int clearAttr = -1;

  // Line mode: what has gone to standard output on the current line, the attribute its last
  // SGR selected (-1: the terminal's own colours), and the DOS code of a write standard output
  // refused (after it nothing more is written there).
  bool lineMode = false;
  int lineCol = 0;
  int lineSgr = -1;
  int lineFailure = 0;
  std::string lineOut;  // written to standard output in one go, see LineFlush

  // A run that is the whole process ends it from pc::Exit itself, without unwinding: the
  // stages of the end (1 exit step, 2 line output, 3 back-end) each run once, and an end
  // asked for inside one goes on with the next, as the end of an unwound run does.
  bool endsProcess = false;
  int endStage = 0;
  int endCode = 0;

  std::vector<std::string> params;
  std::vector<std::string> hostParams;
  std::vector<std::pair<std::string, std::string>> env;
  char** hostEnv = nullptr;  // when set, the process's own environment, read where it is
  std::string programPath;   // host
  std::string currentDir;    // host, absolute, no trailing "/" except the root

  void (*exitStep)() = nullptr;
  std::vector<OpenFile> files;
};
extern PlatformState Platform;

// Calls visit(name, value) for each variable of the run's environment in order, until it
// returns true.
template <class Visit>
void VisitEnv(Visit visit) {
  if (Platform.hostEnv != nullptr) {
    for (char** e = Platform.hostEnv; *e != nullptr; ++e) {
      const char* eq = std::strchr(*e, '=');
      if (eq == nullptr) continue;
      if (visit(std::string_view(*e, static_cast<size_t>(eq - *e)), std::string_view(eq + 1)))
        return;
    }
    return;
  }
  for (const auto& [name, value] : Platform.env)
    if (visit(std::string_view(name), std::string_view(value))) return;
}

// The start of a run: every value above back to its start, with the back-end's display.
void ResetPlatformState(Backend& backend, const RunSetup& setup);
// The parts of a host path between its slashes, empty parts left out.
std::vector<std::string> SplitHost(const std::string& path);
// The run's current directory (outside a run, the process's own).
const std::string& RunDir();
// Closes what the last run left open.
void CloseAllFiles();
// A free handle for an open file.
int NewHandle(OpenFile file);
// The end of a file of DosCreateNew: closed and given its name (keep), or closed and removed.
int FinishHidden(OpenFile& file, bool keep);
// The host path with the symbolic links on the way replaced by what they name, the last part's
// too when followLast. A link that another user put in a directory everyone may write and
// where names are kept for their owners (the sticky bit) is followed only when it belongs to
// the user or to the directory's owner: else 5, a file that cannot be used. A DOS code.
int FollowLinks(const std::string& hostPath, bool followLast, std::string& resolved);
// A DOS path as the host file it names: HostPath, then FollowLinks on what that gives.
int ResolveDosPath(const std::string& dosPath, bool followLast, std::string& resolved);
// Queues line-mode output for standard output; LineFlush writes it. A write standard output
// refuses ends the program as an I/O error without its own handling does, with the report on
// standard error.
void LineSend(const std::string& utf8);
// Writes what LineSend queued: at the end of each line, before a wait for a key, a bell or a
// report on standard error, and at the end of the run, so that a line is one write instead of
// one for each colour.
void LineFlush();
// Leaves line-mode output in the terminal's own colours.
void LineFinish();
// Drops the directories the DOS-name lookup has read: at the start of a run and after every
// change the program makes to a directory (a file created, renamed or deleted).
void ForgetDirListings();
// Fills the screen rows with blanks in an attribute.
void ClearVideo(uint8_t attr);

}  // namespace pc
