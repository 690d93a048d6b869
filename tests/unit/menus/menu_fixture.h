// Menus for the menu engine's tests: KIVTUNER's main-menu shape and small menus built from a
// list of picks.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "../dialogs/dialog_run.h"
#include "menus/menu.h"
#include "platform/headless/headless.h"

namespace menu_test {

// 15 picks with blanks at 3, 7, 11 and 14, the longest 46 characters, title and the default
// hint, frame 6, margin 3, no labels: the shape of KIVTUNER's main menu.
inline void MainMenuShape(MenuDef& def) {
  MenuTitle = "KivTuner Setup";
  InitMenu(def);
  const char* picks[15] = {"Copy and print defaults (a pick of 46 letters)",
                           "Start-up settings",
                           "",
                           "Configuration directory",
                           "No-show prefixes",
                           "Printer setups",
                           "",
                           "Escape-sequence filter",
                           "Ruler and text filter",
                           "Bottom lines",
                           "",
                           "End-of-file marker",
                           "Colours",
                           "",
                           "Leave KivTuner"};
  for (int i = 0; i < 15; ++i) def.Picks[i] = picks[i];
  def.LabelStyle = 0;
}

// A menu of the given picks ("" for a blank one) with the defaults otherwise.
inline MenuDef Picks(const std::vector<std::string>& picks) {
  MenuDef def;
  InitMenu(def);
  for (size_t i = 0; i < picks.size(); ++i) def.Picks[i] = picks[i];
  return def;
}

// Picks named "p1" to "pN".
inline std::vector<std::string> Numbered(int count) {
  std::vector<std::string> picks;
  for (int i = 1; i <= count; ++i) picks.push_back("p" + std::to_string(i));
  return picks;
}

struct MenuResult {
  headless::RunResult run;
  int choice = 0;
  bool escaped = false;
};

// Runs the menu that build makes, starting on pick start, with the key script.
inline MenuResult RunMenuWith(std::function<MenuDef()> build, int start, const std::string& keys,
                              headless::Options options = {}) {
  static MenuResult result;
  result = MenuResult{};
  options.script = headless::Script(keys);
  result.run = dialog_test::RunDialog(
      [build = std::move(build), start] {
        const MenuDef def = build();
        int choice = start;
        result.choice = -1;
        RunMenu(def, choice);
        result.choice = choice;
        result.escaped = MenuEscaped;
      },
      options);
  return result;
}

inline MenuDef MainMenu() {
  MenuDef def;
  MainMenuShape(def);
  return def;
}

// The row and column where text first shows on the screen; 0, 0 when it does not.
struct Place {
  int row = 0, col = 0;
};
inline Place Find(const std::string& text) {
  for (int row = 1; row <= headless::Rows(); ++row) {
    for (int col = 1; col + static_cast<int>(text.size()) - 1 <= 80; ++col) {
      if (dialog_test::Cells(row, col, col + static_cast<int>(text.size()) - 1) == text) {
        return {row, col};
      }
    }
  }
  return {};
}

}  // namespace menu_test
