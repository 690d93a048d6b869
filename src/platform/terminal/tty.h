// The controlling terminal under the program: opened once, its settings kept, and put back on
// every end of the process, signals and crashes included.
#pragma once

#include <string>

namespace pc::terminal {

// Opens the controlling terminal (once). False when the process has none.
bool TtyOpen();
int TtyFd();  // -1 when not open

// Keys one at a time without echo; Ctrl-C and Ctrl-Z still raise their signals. From now on
// every end of the process puts the settings of the time of the first call back.
void TtyEnterRaw();
// What the terminal is sent to leave full-screen (and to come back after a suspension). Kept
// for the signal handlers, which may only write what was prepared.
void TtySetScreenTexts(const std::string& leave, const std::string& enter);
// Leaves: writes the leave text, puts the settings back and drops unread input. Safe in a
// signal handler; does nothing when the terminal is not in use.
void TtyLeave();

// Every signal whose own action ends the process first removes the new files being written
// and gives the terminal back (when in use), then takes that action; SIGXFSZ is ignored, so
// that a file past the size limit fails its write. Once for the process, at its start.
void InstallEndSignals();
// The signal handlers of a run on the terminal: the end signals above, suspension (SIGTSTP,
// SIGCONT) and resizes (SIGWINCH).
void TtyInstallSignals();
// A descriptor that becomes readable when a resize or a continuation wants a redraw.
int TtyWakeFd();
// Takes the redraw request of a resize or a continuation (true once for each).
bool TtyTakeResize();
bool TtyTakeContinue();
// Empties the wake descriptor.
void TtyClearWake();

// The terminal's size in cells; false without a terminal.
bool TtySize(int& rows, int& cols);

// Writes all of text to a descriptor, retrying after interruptions and waiting while a
// non-blocking descriptor is full. False, with errno set, when the descriptor refuses it.
bool WriteAll(int fd, const std::string& text);

}  // namespace pc::terminal
