// The console writer: text pages, centred and indented lines, title bands, help lines, waiting
// for a key, and the colour choices for console text and for monochrome forms of colours.
#pragma once

#include <cstdint>
#include <string>

struct ConsoleState {
  bool Centered = false;     // lines begun in column 1 are centred
  uint8_t LeftMargin = 0;    // columns left free before lines begun in column 1
  int PageFrameColor = -1;   // frame colour for the next NewPage; -1 no frame
  int CycleColor = 11;       // state of NextCycleColor
  bool PickReverse = false;  // remembered by PickFg for the following PickBg
};
extern ConsoleState Console;

// The names the rest of the programs use.
inline bool& Centered = Console.Centered;
inline uint8_t& LeftMargin = Console.LeftMargin;
inline int& PageFrameColor = Console.PageFrameColor;

// Colours.
void SetColor(int c);
void SetColors(int fg, int bg);
int PickFg(int fg, bool reverse, bool bright);
int PickBg(int bg);
int NextCycleColor();

// Pages and lines.
void NewPage(int width, int height);
void SetCentered(bool on);
void WriteText(const std::string& text);
void EndLine();
void BlankLine();
void WriteColored(int c, const std::string& text);
void WriteColoredLine(int c, const std::string& text);
void WritePair(int fg, int bg, const std::string& text);
void WritePairLine(int fg, int bg, const std::string& text);
void WriteBand(int fg, int bg, const std::string& text);
void WriteBandLine(int fg, int bg, const std::string& text);
void WriteTitle(int fg, int bg, const std::string& title);
void ClearPage();
void ClearToStart();
void WaitKey();
void HelpLine(const std::string& label, int color, const std::string& value,
              const std::string& note);
void PressSpacebar();

// The writer's state back to its start values.
void ResetConsole();
