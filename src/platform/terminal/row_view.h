// The 25-row PC screen in a window one row short: which row is left out of the view, and how
// rows of the view and rows of the screen map onto each other.
#pragma once

#include <cstdint>

namespace pc::terminal {

// A row that carries no text: only blanks, shades, blocks and frame characters, and each run
// of blanks in one colour, that of a character beside it or of a margin at the row's end (the
// window shadow's blanks aside). Blanks set apart by their colour are an input field or a bar
// of colour, and that is content.
bool ViewRowCarriesNoText(const uint8_t* video, int row);

// The row of a 25-row screen (video: 160 bytes a row) to leave out of a 24-row view, or -1
// when every row carries something. The row of the shown cursor (cursorRow, -1 when hidden)
// stays in view. The row left out last time (kept, -1 for none) stays out while it still
// carries no text, so the picture does not move on every key. Otherwise the first row made of
// one cell repeated, else the first that repeats the row above or below it, else the first row
// that carries no text.
int ViewRowToLeaveOut(const uint8_t* video, int cursorRow, int kept);

// Whether most rows of a 25-row screen differ from the frame shown before it (before: the same
// layout), as when a new screen comes up or a box over the whole screen closes: what the view
// kept out before then says nothing about the screen, and the row is chosen again.
bool ViewMostlyRedrawn(const uint8_t* video, const uint8_t* before);

// Where a row of the screen shows in the view (the row left out shows nowhere: the next row's
// place), and which row of the screen a row of the view shows. left: the row left out, -1 for
// none.
inline int ViewRowOfScreenRow(int row, int left) {
  return left >= 0 && row > left ? row - 1 : row;
}
inline int ScreenRowOfViewRow(int row, int left) {
  return left >= 0 && row >= left ? row + 1 : row;
}

}  // namespace pc::terminal
