// Reading back what the headless screen shows: cells of a row, a row's text, the whole screen.
#pragma once

#include <string>

#include "platform/headless/headless.h"

namespace frame_test {

// The characters of a row from column from to column to, as code page 437 bytes.
inline std::string Cells(int row, int from, int to) {
  std::string text;
  for (int col = from; col <= to; ++col) text += static_cast<char>(headless::CharAt(col, row));
  return text;
}

// True when the row shows text somewhere.
inline bool RowHas(int row, const std::string& text) {
  return headless::RowText(row).find(text) != std::string::npos;
}

// The whole screen as text, one row a line.
inline std::string ScreenText() {
  std::string text;
  for (int row = 1; row <= headless::Rows(); ++row) text += headless::RowText(row) + "\n";
  return text;
}

}  // namespace frame_test
