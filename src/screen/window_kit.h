// The window kit: framed pop-up windows with shadows that save and restore what lies under
// them, saved screen areas, area fills, cursor shapes and the screen's row count.
#pragma once

#include <cstdint>
#include <vector>

constexpr int kMaxWindows = 10;

struct WindowKitState {
  struct Window {
    int x1, y1, x2, y2;          // the saved area (the shadow included)
    std::vector<uint8_t> cells;  // character and attribute, row by row
    int cursorCol, cursorRow;    // 0-based, as the BIOS keeps them
    int cursorStart, cursorEnd;  // cursor shape
  };
  std::vector<Window> windows;  // open windows, the newest last
  int ShadowColor = 8;
};
extern WindowKitState WinKit;

void WinInit();
// 25, 43 or 50.
int WinScreenRows();
void WinCursorNormal();
void WinCursorHalf();
void WinCursorOff();
void WinFillArea(int x1, int y1, int x2, int y2, int fg, int bg, int ch);
// The bytes a saved area of that rectangle takes: 2 a cell.
int WinAreaBytes(int x1, int y1, int x2, int y2);
void WinSaveArea(int x1, int y1, int x2, int y2, uint8_t* buffer);
void WinRestoreArea(int x1, int y1, int x2, int y2, const uint8_t* buffer);
// Styles 0 to 4 frame style, 5 to 9 frame style (style - 5) with a shadow (from column 2).
// An 11th window ends the program with a fatal message.
void WinOpen(int x1, int y1, int x2, int y2, int fg, int bg, int style);
// Removes the newest open window; does nothing with none open.
void WinClose();

// Shows (normal shape) or hides the cursor; returns the visibility it had before.
bool ScrCursorOn(bool on);
// The program background over the whole screen.
void ScrFillBackground();

// No windows open, shadow colour 8.
void ResetWindowKit();
