// The PC services the programs stand on: video memory, BIOS keyboard, mouse driver,
// speaker, clock, DOS services and files, and program end. The only I/O the subsystems call.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace pc {

// ---- Video ---------------------------------------------------------------------------
// The 32 KiB colour text segment: 16,384 cells of character and attribute, rows 160 bytes
// apart. The monochrome segment is the same array. Stores outside it are the caller's to drop
// (use VideoPoke, which drops them).
constexpr int kVideoBytes = 32768;
constexpr int kVideoCells = kVideoBytes / 2;
std::array<uint8_t, kVideoBytes>& Video();
// Stores one byte at a byte offset into the segment; an offset outside it is dropped.
void VideoPoke(long offset, uint8_t value);
uint8_t VideoPeek(long offset);  // 0 outside the segment

// The BIOS video mode (2, 3, 7 ...) plus 256 while the 8x8 font is loaded.
int VideoMode();
// Sets a text mode and clears the screen (blanks in attribute 7). Mode + 256 asks for the
// 8x8 font: 43 or 50 rows, whichever the display holds, else 25.
void SetVideoMode(int mode);
// The BIOS row byte + 1: 25, 43 or 50.
int ScreenRows();
// Cursor, 0-based column and row as the BIOS keeps them.
void SetCursorPos(int col, int row);
void GetCursorPos(int& col, int& row);
// Hardware cursor shape: start and end scan line; start 14 / end 0 (start > end) hides it.
void SetCursorShape(int start, int end);
void GetCursorShape(int& start, int& end);
// The text attribute the program was started in (the DOS prompt's colours).
uint8_t StartAttribute();
// Shows what changed in video memory. The back-ends also call it when the program waits.
void Present();

// ---- Keyboard (BIOS int 16h) -----------------------------------------------------------
// True when a keystroke is waiting. When none is, it sleeps a few milliseconds on input
// first, so a polling loop never spins.
bool KeyWaiting();
// Waits for and removes the next keystroke: scan code * 256 + character, the character 0 for
// an extended key.
uint16_t ReadKey();
// Whether text pasted into the terminal is taken as typed keys: on only while a reader that
// types keys into a field (a form, the line editor) waits. Text pasted at any other wait is
// dropped with a bell, so that a paste never chooses a pick or answers a question.
void TakePastedText(bool on);

// ---- Mouse driver (int 33h) --------------------------------------------------------------
bool MouseVectorSet();  // the int 33h vector is not empty
int MouseReset();       // function 0: non-zero status when a driver answers
void MouseGetState(int& buttons, int& x,
                   int& y);      // function 3: bit 0 left, bit 1 right; units of 1/8 cell
void MouseSetPos(int x, int y);  // function 4
// Where the left button last went down, in cells counted from 0, when the driver knows it:
// a terminal reports the cell of every press, a PC mouse only its movement (false there).
// Menus and forms use it to act on what was clicked.
bool MouseLastClick(int& col, int& row);
// Where the pointer is, in cells counted from 0, when the driver knows it: a terminal reports
// the cell of every move, a PC mouse only its movement (false there).
bool MousePointerCell(int& col, int& row);

// ---- Speaker and clock -----------------------------------------------------------------
void ToneOn(int hz);
void ToneOff();
void Delay(int ms);
uint32_t Ticks();  // milliseconds since the program started
struct DateTime {
  int year, month, day, hour, minute, second;
};
DateTime Now();

// ---- Console (DOS text output at the cursor) -------------------------------------------
// Writes text (code page 437) at the cursor in the console attribute, wrapping at column 80
// and scrolling at the last row. In line mode it goes to standard output instead.
void ConWrite(const std::string& text);
void ConLineEnd();  // CR LF
void ConSetAttr(uint8_t attr);
uint8_t ConAttr();
void ConClearScreen();  // in the console attribute; cursor to the top left
void ConClearEol();     // rest of the cursor's row in the console attribute
// Line mode: the program never draws full-screen; console text goes straight to standard
// output (SGR colours only on a terminal without NO_COLOR), clearing only on a terminal.
void SetLineMode(bool on);
bool LineMode();
// Waits for one key on the terminal in raw mode; returns at once without a terminal.
void LineWaitKey();
// Host text (UTF-8) at the cursor in the console attribute: as it stands in line mode, control
// characters left out; on the screen as code page 437, "?" for what it lacks.
void ConWriteHost(const std::string& utf8);
// Writes UTF-8 text to standard output exactly as it is, for other programs to read: no
// wrapping and no colours, in line mode or not. A DOS code: not kDosOk when it was refused.
int StdOutWrite(const std::string& utf8);

// ---- DOS services -----------------------------------------------------------------------
int ParamCount();
std::string ParamStr(int index);  // 1-based; "" beyond the count; code page 437
// The parameter as the user typed it (UTF-8), for showing a value the code page cannot hold.
std::string ParamHostStr(int index);
// Whether the parameter holds a character code page 437 lacks (it reads as "?" in ParamStr).
bool ParamLacksCodePage(int index);
// The parameters from here on. A program that takes some words of its command line for itself
// leaves only the rest to the options that search the whole line.
void SetParams(const std::vector<std::string>& params);
// Environment lookup without regard to case, the exact name first. "" when not set; a
// character of the value that code page 437 lacks reads as "?".
std::string GetEnv(const std::string& name);
std::string ProgramPath();     // DOS form, "C:\..."
std::string CurrentDir();      // DOS form, "C:\...", no trailing "\" except at the root
std::string HostCurrentDir();  // the same as a host path

// DOS result codes.
enum : int {
  kDosOk = 0,
  kDosFileNotFound = 2,
  kDosPathNotFound = 3,
  kDosTooManyFiles = 4,
  kDosAccessDenied = 5,
  kDosBadHandle = 6,
  kDosLockViolation = 33,  // another run holds the file's lock
  kDosReadPastEnd = 100,
  kDosDiskFull = 101,
  kDosNotOpenInput = 104,
  kDosNotOpenOutput = 105,
  kDosWriteProtected = 150,
};

// Translates a DOS path (drive C: is the host root, "\" or "/" separators, relative to the
// current directory) to the host path, finding each part without regard to case: the exact
// name first, else the case-insensitive match, ties broken by byte order. A part that does
// not exist keeps the case given. Returns a DOS code: 3 for another drive or a missing
// directory.
int HostPath(const std::string& dosPath, std::string& hostPath);
// The DOS form of a host path. A character a DOS name cannot show (one code page 437 lacks, a
// control character, a backslash) becomes "?", which HostPath matches again when it is the only
// such name in its directory; it is never dropped, which would name another directory.
std::string DosPathOf(const std::string& hostPath);
// Maps errno to a DOS code (ENOENT 2, ENOTDIR 3, EMFILE 4, EACCES 5, ENOSPC 101, EROFS 150 ...).
int DosCodeOfErrno(int err);

enum class OpenMode { Read, Write, ReadWrite };
// All return a DOS code, which no caller may drop unseen; a handle is >= 0 when open.
[[nodiscard]] int DosOpen(const std::string& path, OpenMode mode, int& handle);
[[nodiscard]] int DosCreate(const std::string& path,
                            int& handle);  // create or truncate, read-write
[[nodiscard]] int DosAppend(const std::string& path,
                            int& handle);  // existing file, positioned at its end
// Makes a file that is not there yet so that it never shows unfinished: until DosClose gives
// it its name it is a hidden file beside it, which DosDiscard, a failed DosClose and an end
// signal remove. Fails as creating the name would (and with 5 when the name has appeared).
[[nodiscard]] int DosCreateNew(const std::string& path, int& handle);
// Closes a file, removing it when DosCreateNew made it: nothing of it appears.
[[nodiscard]] int DosDiscard(int handle);
// Reads up to count bytes: kDosOk with got < count at the end of the file.
[[nodiscard]] int DosRead(int handle, void* buffer, size_t count, size_t& got);
// Reads a whole record: kDosReadPastEnd when the file ends before count bytes.
[[nodiscard]] int DosReadExact(int handle, void* buffer, size_t count);
[[nodiscard]] int DosWrite(int handle, const void* buffer, size_t count);
[[nodiscard]] int DosSeek(int handle, uint32_t position);
[[nodiscard]] int DosTruncate(int handle, uint32_t size);  // cuts the file to size bytes
[[nodiscard]] int DosFileSize(int handle, uint32_t& size);
[[nodiscard]] int DosFlush(int handle);  // to disk
[[nodiscard]] int DosClose(int handle);
[[nodiscard]] int DosDelete(const std::string& path);
// Renames a file, replacing a file of the new name (so a save can write a new file beside the
// old one and then put it in its place).
[[nodiscard]] int DosRename(const std::string& from, const std::string& to);
// Directory search: 0 when an entry of any kind matches the name (no wildcards needed).
[[nodiscard]] int DosFindFirst(const std::string& path);
// Files are opened only when they are plain files: a named pipe, a device or a socket could
// hold the program waiting for good (or give endless bytes), and is refused with 5; so is a
// directory. Only DosOpen for writing alone and DosReplaceFile also take a character device
// (the null device), which is written as it is.
// A symbolic link on the way to any file opened, made or replaced is followed only when the
// user may trust it: in a directory that everyone may write and where names are kept for their
// owners (the sticky bit), only the user's own links and those of the directory's owner are;
// another's counts as a file that cannot be used (5).
// Puts count bytes in place of the file at path without ever destroying the only copy: a new
// file beside it (beside the target when path is a symbolic link) is written, checked, flushed
// to disk and closed, given the old file's permissions and renamed over it; on any failure it
// is removed and the old file stays as it was. Only where the directory refuses a new file
// (access denied) while the file itself may be written is it written in place, cut to the new
// length first, so that it holds its old first bytes or the new ones at every moment. Hidden
// new files that interrupted saves left beside the file are cleared away first. A DOS code.
[[nodiscard]] int DosReplaceFile(const std::string& path, const void* data, size_t count);
// The same for a copy of the file at original kept under the name path: the name itself is
// replaced, never a file a link of that name leads to, and the copy takes the original's
// permissions, and its owner and group where they may be given (a new file's when the
// original is gone).
[[nodiscard]] int DosReplaceCopy(const std::string& original, const std::string& path,
                                 const void* data, size_t count);

// ---- Locks ---------------------------------------------------------------------------------
// Takes the lock that lets one run at a time read, change and replace the file at path (which
// need not exist yet): the hidden lock file "." + name + ".lock" beside it, which the release
// removes, so that a replacing rename does not undo the lock. Where no lock file can be made
// there, the file itself is locked; where nothing can be locked, none is taken (handle -1) and
// kDosOk returned. A run that holds the lock is waited for a few seconds (on the back-end's
// clock), then kDosLockViolation. handle is for DosUnlockFile.
[[nodiscard]] int DosLockFile(const std::string& path, int& handle);
void DosUnlockFile(int handle);  // a handle of -1 is no lock

// ---- The user's own places --------------------------------------------------------------
// The directory this user keeps the settings of a program in, in DOS form:
// ${XDG_CONFIG_HOME:-$HOME/.config}/folder, from the run's environment (an XDG_CONFIG_HOME
// that is not an absolute path counts as unset). "" when the environment names no such place.
std::string UserConfigDir(const std::string& folder);
// Makes that directory, with its parents, in the case the environment gives (a DOS path would
// make new parts in the case typed, and a DOS name upper-cased). A DOS code; kDosOk when it
// is there already.
int MakeUserConfigDir(const std::string& folder);
// True when this process may make a new file in the directory (its effective identity counts).
bool DosDirWritable(const std::string& dosDir);

// ---- Interrupted saves and file faults ---------------------------------------------------
// Removes the hidden new files being written (async-signal-safe): the end-signal handler's
// step, so that a save or saved screen cut short leaves nothing behind.
void RemoveFilesBeingWritten();
// A test's hook, called before every system call of the file layer with the call's name
// ("open", "write", "fsync", "fsyncdir", "rename" ...): 0 lets the call run, an errno makes it
// fail with that error; the hook may also end the process there. nullptr removes it.
using FileCallHook = int (*)(const char* call);
void SetFileCallHook(FileCallHook hook);

// ---- The user's terminal ------------------------------------------------------------------
// True when there is a terminal to show the full screen on and read keys from. A program that
// cannot work without one asks before it starts.
bool HasTerminal();
// Without one: the DOS code of the host error that kept the terminal from use (4, too many
// open files), or 0 when there is no terminal or its type is not known.
int TerminalFailure();
// Writes one line (code page 437, a line end added) to standard error, where the user sees it
// even when no terminal could be opened.
void ErrorLine(const std::string& text);

// ---- Program end ---------------------------------------------------------------------------
// Ends the program with an exit code: unwinds to the program's entry, which runs the exit
// step registered with OnExit and returns the code.
[[noreturn]] void Exit(int code);
// A run-time I/O error without its own handling: a one-line report naming the error number
// on the console, then Exit(code).
[[noreturn]] void IoFail(int code);
void OnExit(void (*step)());

}  // namespace pc
