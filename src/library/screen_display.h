// Showing the loaded screen full-screen, and the dialog that appends it to a text file.
#pragma once

#include <string>

// Where the body of the current screen goes, worked out once per ShowScreen.
struct ScreenLayout {
  int Rows = 25;         // screen rows R
  int Available = 21;    // rows inside the frame, R - 4
  int LeftColumn = 3;    // column of the body block
  int CurrentColor = 7;  // carries over from line to line
  bool BlankDoubling = false;
  int TopRow = 2;  // body line n lies on row TopRow + n
};

// Works out the layout of the current index entry on a screen of that many rows.
ScreenLayout LayoutScreen(int rows);
// The colour a line colour gives, given the current colour (entries of ColorMap).
int LineColorOf(int lineColor, int currentColor);
// Draws the loaded screen and waits; W (or w) saves it and draws it again, any other key or
// mouse event leaves.
void DisplayScreen();
// Asks for a file name and appends the loaded screen to it as plain text.
void SaveScreenDialog();
// The loaded screen as the lines of the saved text file (UTF-8, LF line ends): the title,
// dashes under it and an empty line, then the body lines.
std::string ScreenAsText();
