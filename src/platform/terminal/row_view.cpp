// Choosing the row a 24-row view of the 25-row screen leaves out: one without text, the same
// one as long as the screen allows it.
#include "platform/terminal/row_view.h"

#include <cstring>
#include <initializer_list>

namespace pc::terminal {

namespace {

constexpr int kCols = 80;
constexpr int kRowBytes = 160;
constexpr int kRows = 25;
// The window kit's shadow: blanks in dark grey on black.
constexpr uint8_t kShadowAttr = 0x08;

bool IsBlank(uint8_t ch) {
  return ch == 0 || ch == ' ' || ch == 255;
}

// The light, medium and dark shades, the single and double frame lines and their joints, and
// the block halves: what backgrounds, frames, rulers and shadows are drawn with.
bool IsDrawing(uint8_t ch) {
  return ch >= 176 && ch <= 223;
}

const uint8_t* RowAt(const uint8_t* video, int row) {
  return video + row * kRowBytes;
}

// Rank of a row that carries no text: 0 one cell repeated, 1 the same as a row beside it,
// 2 any other.
int RankOf(const uint8_t* video, int row) {
  const uint8_t* cells = RowAt(video, row);
  bool uniform = true;
  for (int col = 1; col < kCols && uniform; ++col)
    uniform = cells[col * 2] == cells[0] && cells[col * 2 + 1] == cells[1];
  if (uniform) return 0;
  for (int other : {row - 1, row + 1}) {
    if (other >= 0 && other < kRows && std::memcmp(cells, RowAt(video, other), kRowBytes) == 0)
      return 1;
  }
  return 2;
}

}  // namespace

bool ViewRowCarriesNoText(const uint8_t* video, int row) {
  const uint8_t* cells = RowAt(video, row);
  for (int col = 0; col < kCols;) {
    const uint8_t ch = cells[col * 2];
    if (!IsBlank(ch) && !IsDrawing(ch)) return false;
    if (!IsBlank(ch)) {
      ++col;
      continue;
    }
    // A run of blanks: one background (the shadow aside), that of a character beside it or
    // of the margin at the row's end; a run set apart by its colour is a field or a bar.
    const int first = col;
    int bg = -1;
    for (; col < kCols && IsBlank(cells[col * 2]); ++col) {
      const uint8_t attr = cells[col * 2 + 1];
      if (attr == kShadowAttr) continue;
      if (bg >= 0 && attr >> 4 != bg) return false;
      bg = attr >> 4;
    }
    if (bg < 0 || first == 0 || col == kCols) continue;
    if (cells[(first - 1) * 2 + 1] >> 4 != bg && cells[col * 2 + 1] >> 4 != bg) return false;
  }
  return true;
}

bool ViewMostlyRedrawn(const uint8_t* video, const uint8_t* before) {
  int changed = 0;
  for (int row = 0; row < kRows; ++row)
    changed += std::memcmp(RowAt(video, row), RowAt(before, row), kRowBytes) != 0;
  return changed * 2 > kRows;
}

int ViewRowToLeaveOut(const uint8_t* video, int cursorRow, int kept) {
  auto candidate = [&](int row) { return row != cursorRow && ViewRowCarriesNoText(video, row); };
  if (kept >= 0 && kept < kRows && candidate(kept)) return kept;
  int best = -1, bestRank = 3;
  for (int row = 0; row < kRows && bestRank > 0; ++row) {
    if (!candidate(row)) continue;
    const int rank = RankOf(video, row);
    if (rank < bestRank) {
      best = row;
      bestRank = rank;
    }
  }
  return best;
}

}  // namespace pc::terminal
