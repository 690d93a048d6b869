// The window kit: pop-up windows over saved screen areas, area fills, cursor shapes, rows,
// and the screen's cursor and background drawn with them.
#include "screen/window_kit.h"

#include <new>
#include <string>

#include "platform/platform.h"
#include "screen/screen.h"

// Pop-up windows work here as a stack over video memory. Opening one copies the cells, cursor
// position and cursor shape beneath it into a record in WinKit, then draws the shadow and frame;
// closing writes them back and drops the record. Windows therefore close newest first, since a
// record holds the screen as older windows left it. Cursor shapes depend on the adapter noted in
// Screen, so ScrInit has to run before them.
WindowKitState WinKit;

namespace {

// Two bytes a cell, 160 a row, counted from 1: column 3 of row 2 gives 160 + 4 = 164.
long CellOffset(int col, int row) {
  return static_cast<long>(row - 1) * 160 + static_cast<long>(col - 1) * 2;
}

bool MonoAdapter() {
  return Screen.VideoSegment == 0xB000;
}

// The kit's own fatal stop: one console line, five seconds to read it, exit code 0.
[[noreturn]] void WinFatal(const std::string& message) {
  pc::ConWrite("Fatal Error (WinKit No. " + message);
  pc::ConLineEnd();
  pc::Delay(5000);
  pc::Exit(0);
}

}  // namespace

void ResetWindowKit() {
  WinKit = WindowKitState{};
}

// Open windows are forgotten without being restored, so what they drew stays on the screen.
void WinInit() {
  WinKit.windows.clear();
  WinKit.ShadowColor = 8;
}

int WinScreenRows() {
  const int rows = pc::ScreenRows();
  // Any other row count is taken as 25, so the background fill then stops at row 25.
  return rows == 43 || rows == 50 ? rows : 25;
}

void WinCursorNormal() {
  if (MonoAdapter()) {
    pc::SetCursorShape(12, 13);
  } else {
    pc::SetCursorShape(6, 7);
  }
}

void WinCursorHalf() {
  if (MonoAdapter()) {
    pc::SetCursorShape(8, 13);
  } else {
    pc::SetCursorShape(4, 7);
  }
}

void WinCursorOff() {
  // A start line past the end line leaves no lines to show, which hides the cursor.
  pc::SetCursorShape(14, 0);
}

void WinFillArea(int x1, int y1, int x2, int y2, int fg, int bg, int ch) {
  const uint8_t attr = ScrMakeAttr(fg, bg);
  for (int row = y1; row <= y2; ++row) {
    for (int col = x1; col <= x2; ++col) {
      const long offset = CellOffset(col, row);
      pc::VideoPoke(offset, static_cast<uint8_t>(ch));
      pc::VideoPoke(offset + 1, attr);
    }
  }
}

int WinAreaBytes(int x1, int y1, int x2, int y2) {
  // Without this test a rectangle reversed both ways could give a positive size, as (-1) * (-1) *
  // 2 = 2, though the save loop stores nothing for it.
  if (x2 < x1 || y2 < y1) return 0;
  return (x2 - x1 + 1) * (y2 - y1 + 1) * 2;
}

// The buffer must hold WinAreaBytes of the same rectangle; nothing here checks it.
void WinSaveArea(int x1, int y1, int x2, int y2, uint8_t* buffer) {
  for (int row = y1; row <= y2; ++row) {
    for (int col = x1; col <= x2; ++col) {
      const long offset = CellOffset(col, row);
      *buffer++ = pc::VideoPeek(offset);
      *buffer++ = pc::VideoPeek(offset + 1);
    }
  }
}

void WinRestoreArea(int x1, int y1, int x2, int y2, const uint8_t* buffer) {
  for (int row = y1; row <= y2; ++row) {
    for (int col = x1; col <= x2; ++col) {
      const long offset = CellOffset(col, row);
      pc::VideoPoke(offset, *buffer++);
      pc::VideoPoke(offset + 1, *buffer++);
    }
  }
}

void WinOpen(int x1, int y1, int x2, int y2, int fg, int bg, int style) {
  if (static_cast<int>(WinKit.windows.size()) >= kMaxWindows) WinFatal("Max_Windows exceeded.");
  const bool shadowed = style >= 5 && style <= 9;
  // A window in column 1 has no room for its shadow on the left.
  const bool shadow = shadowed && x1 >= 2;
  // The style is reduced even when column 1 suppresses the shadow: style 7 draws frame 2 either
  // way.
  const int frameStyle = shadowed ? style - 5 : style;

  WindowKitState::Window w{};
  // The shadow falls to the left and below, so a window at 10,5 to 30,12 saves 9,5 to 30,13.
  w.x1 = shadow ? x1 - 1 : x1;
  w.y1 = y1;
  w.x2 = x2;
  w.y2 = shadow ? y2 + 1 : y2;
  try {
    w.cells.resize(static_cast<size_t>(WinAreaBytes(w.x1, w.y1, w.x2, w.y2)));
    // Reserving inside the try keeps the later push_back from having to allocate where no handler
    // would catch a failure.
    WinKit.windows.reserve(WinKit.windows.size() + 1);
  } catch (const std::bad_alloc&) {
    WinFatal("Insufficient memory to create WINDOW.");
  }
  // Must come before any drawing, or the window itself would be saved.
  WinSaveArea(w.x1, w.y1, w.x2, w.y2, w.cells.data());
  pc::GetCursorPos(w.cursorCol, w.cursorRow);
  pc::GetCursorShape(w.cursorStart, w.cursorEnd);
  WinKit.windows.push_back(std::move(w));

  if (shadow) {
    const uint8_t attr = ScrMakeAttr(WinKit.ShadowColor, 0);
    for (int row = y1 + 1; row <= y2 + 1; ++row) ScrPutAttr(x1 - 1, row, attr, " ");
    // For columns 10 to 30 this is 19 blanks, columns 10 to 28. A one-column window would give -1,
    // which std::string would take as a huge length.
    if (x2 - x1 - 1 > 0) ScrPutAttr(x1, y2 + 1, attr, std::string(x2 - x1 - 1, ' '));
  }
  ScrFilledFrame(x1, y1, x2, y2, fg, bg, frameStyle);
}

void WinClose() {
  if (WinKit.windows.empty()) return;
  const WindowKitState::Window& w = WinKit.windows.back();
  WinRestoreArea(w.x1, w.y1, w.x2, w.y2, w.cells.data());
  pc::SetCursorPos(w.cursorCol, w.cursorRow);
  pc::SetCursorShape(w.cursorStart, w.cursorEnd);
  // Last, because w refers to the element removed here.
  WinKit.windows.pop_back();
}

// The screen's cursor and background are drawn with the kit's cursor shapes and fills.
bool ScrCursorOn(bool on) {
  // Turning the cursor on sets the normal shape, even if the half shape was in use before.
  if (on) {
    WinCursorNormal();
  } else {
    WinCursorOff();
  }
  const bool before = Screen.CursorVisible;
  Screen.CursorVisible = on;
  return before;
}

void ScrFillBackground() {
  if (Screen.ColorScreen) {
    WinFillArea(1, 1, 80, WinScreenRows(), kBackgroundColorFg, kBackgroundColorBg, kBackgroundChar);
  } else {
    WinFillArea(1, 1, 80, WinScreenRows(), kBackgroundMonoFg, kBackgroundMonoBg, kBackgroundChar);
  }
}
