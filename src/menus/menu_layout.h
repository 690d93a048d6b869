// How a menu definition becomes shown lines and a box on the screen, and how the box and its
// lines are drawn; the key loop of RunMenu works on the result.
#pragma once

#include <string>
#include <vector>

#include "menus/menu.h"

struct MenuLine {
  std::string text;        // label and pick, cut or padded to the common width
  bool separator = false;  // a blank pick shown as an empty line
  int pick = 0;            // the pick number 1 to 30 it came from
};

struct MenuLayout {
  MenuDef def;                  // RunMenu's copy, with the settings as fitted and placed
  std::vector<MenuLine> lines;  // the shown lines; line i is lines[i - 1]
  int PickWidth = 0;
  int X2 = 0;  // right column of the box
  int Y2 = 0;  // bottom row of the box in the 25-row layout (the shadow lies below)
  int HeadRows = 0;

  int n() const { return static_cast<int>(lines.size()); }
  // Line i exists and is a pick rather than a separator.
  bool IsPickLine(int i) const { return i >= 1 && i <= n() && !lines[i - 1].separator; }
};

// Prepares the lines, fits them into the screen's width and places the box. False when the
// definition has no pick at all.
bool LayoutMenu(const MenuDef& definition, MenuLayout& layout);
// The screen column of line i's text (its marker is one column to the left) and its screen
// row (the row offset added).
int MenuLineColumn(const MenuLayout& layout, int i);
int MenuLineRow(const MenuLayout& layout, int i);
// The background, the box with its shadow, frame and headings, and every line plain.
void DrawMenu(const MenuLayout& layout);
// Line i plain or highlighted (with the marker).
void DrawMenuLine(const MenuLayout& layout, int i, bool highlighted);
// The shown pick line of pick number pick, 0 when no shown pick line has it.
int MenuLineOfPick(const MenuLayout& layout, int pick);
// The shown pick line whose cells (its marker column and its text) hold the screen cell at
// col, row (1-based, the row offset included); 0 for any other cell, a separator's too.
int MenuLineAt(const MenuLayout& layout, int col, int row);
