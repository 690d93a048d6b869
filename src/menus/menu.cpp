// The menu engine's defaults, switches and the filling of a new definition.
#include "menus/menu.h"

#include "screen/screen.h"
#include "screen/window_kit.h"

// Holds the program's menu state and prepares menu definitions from the defaults in force.
// InitMenu reads the title, layout and colours when called, so defaults must be set before it and
// picks entered after it, since it blanks them.
MenuState Menus;

void ResetMenus() {
  Menus = MenuState{};
}

void InitMenu(MenuDef& definition) {
  ScrCursorOn(false);
  definition.Title = MenuTitle;
  definition.Hint = MenuDefaults.Hint;
  definition.LabelStyle = MenuDefaults.LabelStyle;
  definition.EscapeAllowed = MenuDefaults.EscapeAllowed;
  definition.FrameStyle = MenuDefaults.FrameStyle;
  definition.SideMargin = MenuDefaults.SideMargin;
  definition.PicksPerLine = MenuDefaults.PicksPerLine;
  definition.MenuX = MenuDefaults.MenuX;
  definition.MenuY = MenuDefaults.MenuY;
  // Chosen once per call; a later change of ColorScreen needs another InitMenu.
  const MenuColors& colors = ColorScreen ? MenuDefaults.ColorSet : MenuDefaults.MonoSet;
  definition.SelectFg = colors.SelectFg;
  definition.SelectBg = colors.SelectBg;
  definition.NormalFg = colors.NormalFg;
  definition.NormalBg = colors.NormalBg;
  definition.FrameFg = colors.FrameFg;
  for (auto& pick : definition.Picks) pick = "";
}
