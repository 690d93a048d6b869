// The menu engine: boxed pick menus with labels, separators, frames and shadows, run with the
// keyboard and the mouse.
#pragma once

#include <cstdint>
#include <string>

#include "text/strings.h"

constexpr int kMenuPicks = 30;

// A menu definition. InitMenu fills one from the defaults; the caller sets its picks and any
// other settings; RunMenu works on a copy, so the same definition can be run again.
struct MenuDef {
  PString<80> Title;              // first heading line; empty = none
  PString<80> Hint;               // second heading line; empty = none
  PString<80> Picks[kMenuPicks];  // pick i is Picks[i - 1]; an empty text is a blank pick
  uint8_t PicksPerLine = 1;       // picks side by side; below 1 counts as 1
  uint8_t LabelStyle = 0;         // 0 none, 1 digits, 2 letters, 3 function keys
  uint8_t MenuX = 0;              // left column of the box; 0 = centred
  uint8_t MenuY = 0;              // top row in the 25-row layout; 0 = centred
  uint8_t FrameStyle = 0;         // 0 none, 1-4 frames, 5 rules, 6-9 frames with a shadow
  uint8_t SelectFg = 0;           // highlighted pick, title and hint
  uint8_t SelectBg = 0;           // highlighted pick and the pick marker
  uint8_t NormalFg = 0;           // other picks and the box fill
  uint8_t NormalBg = 0;           // picks, box fill, frame, title and hint
  uint8_t FrameFg = 0;            // frame lines and the pick marker
  uint8_t SideMargin = 0;         // columns kept free on each side inside the box
  uint8_t EscapeAllowed = 0;      // Esc leaves the menu; when 0 it goes to the last line
};
static_assert(sizeof(MenuDef) == 2604);

// The five menu colours in the order SelectFg, SelectBg, NormalFg, NormalBg, FrameFg.
struct MenuColors {
  uint8_t SelectFg, SelectBg, NormalFg, NormalBg, FrameFg;
};

// What InitMenu copies into a definition.
struct MenuDefaultSettings {
  std::string Hint =
      std::string(" Use ") + char(25) + ' ' + char(24) + " to select, then press Enter ";
  uint8_t LabelStyle = 3;
  uint8_t EscapeAllowed = 1;
  uint8_t FrameStyle = 6;
  uint8_t SideMargin = 3;
  uint8_t PicksPerLine = 1;
  uint8_t MenuX = 0;
  uint8_t MenuY = 0;
  MenuColors ColorSet = {15, 0, 3, 1, 2};  // on a colour screen
  MenuColors MonoSet = {15, 0, 0, 7, 0};   // on a monochrome screen
};

struct MenuState {
  MenuDefaultSettings MenuDefaults;
  std::string MenuTitle;           // copied into Title by InitMenu (80 characters kept)
  bool BlankPickSeparates = true;  // in a one-column menu a blank pick is a separator line
  bool F10MeansEscape = false;     // F10 is taken as Esc
  bool MenuEscaped = false;        // the last RunMenu was left with Esc
};
extern MenuState Menus;

// The names the rest of the programs use.
inline MenuDefaultSettings& MenuDefaults = Menus.MenuDefaults;
inline std::string& MenuTitle = Menus.MenuTitle;
inline bool& BlankPickSeparates = Menus.BlankPickSeparates;
inline bool& F10MeansEscape = Menus.F10MeansEscape;
inline bool& MenuEscaped = Menus.MenuEscaped;

// Defaults, title and switches back to their start values.
void ResetMenus();

// Hides the cursor and fills definition from MenuTitle and MenuDefaults, with the colour set
// of the current screen and no picks.
void InitMenu(MenuDef& definition);
// Lays out and draws the menu, highlighting the pick numbered choice (or the first line), and
// runs the keys until a pick is chosen or the menu is left with Esc. choice then holds the
// chosen pick number (also after Esc, with MenuEscaped set). The menu stays on the screen.
void RunMenu(const MenuDef& definition, int& choice);
