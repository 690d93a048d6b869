// The scripted back-end that tests drive: a key script, a virtual clock, cells to read back.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/backend.h"

namespace headless {

// One step of a key script. Steps are taken in order once the virtual clock has reached their
// time (ms from the start; 0 means as soon as the program asks). A key is waiting until the
// program reads it. A mouse step happens at the program's next read of the mouse, so a key
// behind it waits until then, and two clicks in a row are seen as two; without a mouse
// driver (Options.mouse false) mouse steps pass unseen.
//
// The virtual clock moves only by Delay, by a key test with nothing waiting (a few ms), by a
// read that waits for a key's time, and by a hundred mouse reads in a row that find the next
// step still ahead (a few ms).
//
// A line-mode wait for a key (pc::LineWaitKey) first drops every step whose time has come (at
// or before the clock when the wait begins): keys typed ahead, which a terminal throws away
// there. The key that ends such a wait comes later, as with "{Wait 1} " for a program that
// reaches its wait at time 0.
struct ScriptStep {
  enum Kind { Key, MouseMove, MouseButtons, MouseTap } kind = Key;
  uint16_t key = 0;  // scan * 256 + character, as the BIOS delivers it
  int x = 0, y = 0;  // MouseMove: pointer position, MouseTap: the cell tapped (0-based cells)
  int buttons = 0;   // MouseButtons: bit 0 left, bit 1 right (held until changed)
  uint32_t at = 0;   // virtual time in ms
};

// Builds a script from a compact text. Text outside braces is typed as written, blanks
// included (UTF-8 in, code page 437 keys out); a name in braces is one item:
//   keys: {F1}..{F10} {Enter} {Esc} {Tab} {Shift-Tab} {Bksp} {Up} {Down} {Left} {Right}
//         {Home} {End} {PgUp} {PgDn} {Ins} {Del} {Ctrl-Left} {Ctrl-Right} {Ctrl-End}
//         {Alt-A}..{Alt-Z} {Ctrl-A}..{Ctrl-Z} {Key 0,132} (character, scan) {{} types "{"
//   mouse: {Mouse 10,5} moves the pointer to column 10, row 5 (0-based cells);
//          {Click} {RClick} {Both} hold buttons down, {Release} lets them go; these are a
//          PC mouse's, which tells no place (pc::MouseLastClick is false after them)
//   tap:   {Tap 20,5} a left press at column 20, row 5 (0-based cells) as a terminal reports
//          it: pc::MouseLastClick gives that cell, the pointer does not move, and the button
//          is down for one read of the mouse, then up
//   time:  {Wait 150} lets 150 ms of virtual time pass before the next item
//   also:  {F11} {F12} {Space} {Ctrl-Home} {Ctrl-PgUp} {Ctrl-PgDn} {Ctrl-2} {Alt-0}..{Alt-9}
//          {Alt-Minus} {Alt-Equals}; a newline in the text types Enter. Names ignore case.
// Unknown names, and characters without a code page 437 form, throw std::invalid_argument.
std::vector<ScriptStep> Script(const std::string& text);
// The BIOS code of a key name ("F1", "Alt-X", "Enter", "a"): throws std::invalid_argument.
uint16_t KeyCode(const std::string& name);

// What ended a run.
struct RunResult {
  int exitCode = 0;           // -1 when the script was used up
  bool scriptUsedUp = false;  // the program waited for input after the script ended
  // Where it waited: "KeyWaiting", "ReadKey", "LineWaitKey" or "MouseGetState" (a program
  // that reads only the mouse, as with a button held to the end of the script).
  std::string waitedIn;
  std::string lineOutput;   // what line mode wrote to "standard output"
  std::string errorOutput;  // what pc::ErrorLine wrote to "standard error" (UTF-8)
  // What the terminal would print after a run that did not end in line mode: the screen's
  // rows without empty rows at both ends and without trailing blanks, each ended by "\n".
  std::string finalText;
};

// The run's outside world.
struct Options {
  std::vector<std::string> params;  // code page 437
  std::vector<std::pair<std::string, std::string>> env;
  std::string programPath;    // host path of the program file
  std::string currentDir;     // host path; default: the process's current directory
  int startMode = 3;          // 3 colour, 7 monochrome (+256 for 43/50 rows)
  int rows = 25;              // rows the display holds: 25, 43 or 50
  bool mouse = false;         // a mouse driver is installed
  bool lineTerminal = false;  // line mode: pretend standard output is a terminal
  int lineOutFailure = 0;     // line mode: the DOS code every write to standard output fails with
  bool terminal = true;       // pc::HasTerminal: a terminal for the full screen is there
  std::vector<ScriptStep> script;
};

// Runs program() on the headless back-end. Never hangs: input asked for after the script is
// used up ends the run with scriptUsedUp set; the run still ends the way pc::Exit ends it
// (the exit step runs). A key test or a mouse read is given some hundreds of calls after the
// end of the script before the run is ended, so a flush that finds no key is no wait.
RunResult Run(void (*program)(), const Options& options);

// ---- Reading back, valid during and after a run (until the next Run) ----
uint8_t CharAt(int col, int row);  // 1-based, as the programs count
uint8_t AttrAt(int col, int row);
int FgAt(int col, int row);
int BgAt(int col, int row);
std::string RowText(int row);  // UTF-8, 80 columns, trailing blanks kept
std::string Dump();            // every row, numbered, for failure messages
int Rows();
int CursorCol();  // 1-based
int CursorRow();
bool CursorVisible();
uint32_t Now();  // virtual ms
// Tones and mode changes in order: "tone 1430", "tone off", "mode 3", "bell".
const std::vector<std::string>& Log();

}  // namespace headless
