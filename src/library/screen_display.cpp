// Showing the loaded screen full-screen: title bar, frame, body lines in their colours and the
// prompt bar, until the user leaves it.
#include "library/screen_display.h"

#include <algorithm>

#include "library/screen_library.h"
#include "platform/platform.h"
#include "runtime/console.h"
#include "runtime/startup.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "screen/window_kit.h"
#include "text/strings.h"

namespace {

const std::string kPromptBar =
    " Press a key to continue" + std::string(31, ' ') + "W = Write screen to file ";

// Integer division rounding down, also for negative numerators.
int FloorDiv(int a, int b) {
  return a >= 0 ? a / b : -((-a + b - 1) / b);
}

void DrawScreen(ScreenLayout& layout) {
  const auto& text = ScreenLibrary.Text;
  const int rows = layout.Rows;
  pc::ConSetAttr(pc::ConAttr() & 0x0F);
  pc::ConClearScreen();

  int fg = PickFg(15, true, true);
  ScrWriteAt(1, 1, fg, PickBg(1), CenterText(text[0].LineText.str(), 80, ' '));
  fg = PickFg(7, true, false);
  ScrWriteAt(1, rows, fg, PickBg(1), kPromptBar);
  fg = PickFg(9, false, true);
  ScrFrame(1, 2, 80, rows - 1, fg, PickBg(0), 1);

  int n = 0;
  for (size_t i = 1; i < text.size(); ++i) {
    ++n;
    std::string line = text[i].LineText.str();
    if (line.empty()) {
      if (layout.BlankDoubling) ++n;
      continue;
    }
    layout.CurrentColor = LineColorOf(text[i].LineColor, layout.CurrentColor);
    int row = layout.TopRow + n;
    // A screen taller than the frame shows what fits; a line wider than its screen's body
    // block stops short of the frame. Saving still writes every line whole.
    if (row > rows - 2) continue;
    size_t room = static_cast<size_t>(std::max(0, 80 - layout.LeftColumn));
    ScrWriteAt(layout.LeftColumn, row, layout.CurrentColor, 0, line.substr(0, room));
  }
}

}  // namespace

ScreenLayout LayoutScreen(int rows) {
  const IndexRecord& entry = ScreenLibrary.Entry;
  ScreenLayout layout;
  layout.Rows = rows;
  layout.Available = rows - 4;
  int width = std::min<int>(entry.BodyWidth, kLineTextMax);
  layout.LeftColumn = (76 - width) / 2 + 3;
  layout.CurrentColor = 7;
  layout.BlankDoubling =
      entry.BlankLines > 0 && entry.LineCount + entry.BlankLines + 4 <= layout.Available;
  int bodyRows = entry.LineCount - 1 + (layout.BlankDoubling ? entry.BlankLines : 0);
  // A body taller than the frame starts right below the frame's top.
  layout.TopRow = std::max(2, FloorDiv(layout.Available - bodyRows, 2) + 2);
  return layout;
}

int LineColorOf(int lineColor, int currentColor) {
  switch (lineColor) {
    case 1:
      return ColorMap[14];
    case 2:
      return ColorMap[11];
    case 3:
      return ColorMap[10];
    case 4:
      return ColorMap[12];
    case 5:
      return ColorMap[10];
    case 6:
      return ColorMap[7];
    case 7:
      return ColorMap[15];
    case 8:
      return ColorMap[7];
    case 9:
      return currentColor == ColorMap[11] ? ColorMap[7] : ColorMap[11];
    case 10:
      return ColorMap[13];
    default:
      return currentColor;  // 0, and colours the format does not define
  }
}

void DisplayScreen() {
  ScreenLayout layout = LayoutScreen(WinScreenRows());
  ScrCursorOn(false);
  while (true) {
    DrawScreen(layout);
    uint8_t key = KbdGetKey();
    if (key != 'W' && key != 'w') return;
    SaveScreenDialog();
  }
}
