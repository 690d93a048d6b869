// The screen model: cells, attributes, direct writes into video memory and frames.
// the program background.
#pragma once

#include <cstdint>
#include <string>

struct ScreenState {
  uint16_t VideoSegment = 0xB800;  // B000h on a monochrome adapter
  bool SnowCheck = false;          // never needed on this platform's adapters
  bool ColorScreen = false;        // colour forms of colours are used
  int RowOffset = 0;               // 0, 9 or 12: moves 25-row layouts to the middle
  bool CursorVisible = true;
};
extern ScreenState Screen;

// The names the rest of the programs use.
inline bool& ColorScreen = Screen.ColorScreen;
inline int& RowOffset = Screen.RowOffset;

// The program background.
constexpr int kBackgroundChar = 176;
constexpr int kBackgroundColorFg = 6;
constexpr int kBackgroundColorBg = 1;
constexpr int kBackgroundMonoFg = 7;
constexpr int kBackgroundMonoBg = 0;

void ScrInit();
// bg * 16 + fg in 8 bits, unmasked.
uint8_t ScrMakeAttr(int fg, int bg);
// n copies of ch; n of 0 or above 80 gives one ch.
std::string ScrRepeat(int n, int ch);
// Consecutive cells from (col, row), 1-based; past column 80 goes on in the next row; cells
// outside video memory are dropped.
void ScrPutAttr(int col, int row, uint8_t attr, const std::string& text);
void ScrPutChars(int col, int row, const std::string& text);
void ScrWriteAt(int col, int row, int fg, int bg, const std::string& text);
void ScrWriteCentred(int left, int right, int row, int fg, int bg, const std::string& text);
void ScrClear(int x1, int y1, int x2, int y2, int fg, int bg);
void ScrFrame(int x1, int y1, int x2, int y2, int fg, int bg, int style);
void ScrFilledFrame(int x1, int y1, int x2, int y2, int fg, int bg, int style);
// The row offset for a screen of that many rows: 9 for 43, 12 for 50, else 0.
int ScrRowOffsetFor(int rows);

// The screen state back to its start values.
void ResetScreen();
