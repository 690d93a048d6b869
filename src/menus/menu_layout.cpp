// How a menu definition becomes shown lines and a box on the screen, and how the box and its
// lines are drawn.
#include "menus/menu_layout.h"

#include <algorithm>

#include "screen/screen.h"
#include "screen/window_kit.h"
#include "text/strings.h"

namespace {

constexpr int kLayoutRows = 25;
constexpr int kScreenColumns = 80;
constexpr int kLabelCapacity = 80;
constexpr char kMarker = 16;  // the arrow before the highlighted pick
// Frame style 5: upper half blocks over the headings, and a line under them.
constexpr char kTopRule = static_cast<char>(223);
constexpr char kHeadRule = static_cast<char>(196);
const std::string kLetters = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

bool HasShadow(int style) {
  return style >= 5;
}

// Columns the frame (and the shadow) take from the width.
int FrameColumns(int style) {
  if (style == 0) return 0;
  if (style <= 4) return 2;
  if (style == 5) return 1;
  return 3;
}

// Rows the frame (and the shadow) take from the height.
int FrameRows(int style) {
  if (style == 0) return 0;
  if (style <= 5) return 2;
  return 3;
}

std::string Label(int style, int pick) {
  switch (style) {
    case 1:
      return NumberText(pick) + " ";
    case 2:
      return std::string(1, kLetters[pick - 1]) + " ";
    case 3:
      return pick < 10 ? "F" + NumberText(pick) + "  " : "F10 ";
    default:
      return "";
  }
}

// Blank picks become separators or are dropped; labels go in front of the others.
void PrepareLines(MenuDef& def, int last, std::vector<MenuLine>& lines) {
  bool previousSeparated = false;
  for (int i = 1; i <= last; ++i) {
    const std::string text = def.Picks[i - 1].str();
    if (!text.empty()) {
      std::string line = Label(def.LabelStyle, i) + text;
      if (line.size() > kLabelCapacity) line.resize(kLabelCapacity);
      lines.push_back({line, false, i});
      previousSeparated = false;
    } else if (BlankPickSeparates && def.PicksPerLine == 1 && !previousSeparated) {
      lines.push_back({"", true, i});
      previousSeparated = true;
    } else {
      previousSeparated = false;
    }
  }
}

// Fits PicksPerLine lines of PickWidth side by side into the usable width.
void FitWidth(MenuLayout& layout) {
  MenuDef& def = layout.def;
  // A margin that leaves no room for the picks is narrowed to keep a usable width of 2.
  const int extra = FrameColumns(def.FrameStyle);
  const int widestMargin = (kScreenColumns - 1 - extra - 2) / 2;
  if (def.SideMargin > widestMargin) def.SideMargin = static_cast<uint8_t>(widestMargin);
  const int usable = kScreenColumns - 2 * def.SideMargin - 1 - extra;

  int perLine = def.PicksPerLine;
  int width = 0;
  for (const MenuLine& line : layout.lines) width = std::max(width, int(line.text.size()));
  if (perLine * (width + 1) > usable) {
    if ((width - 2) * perLine <= usable) {
      width = usable / perLine - 1;
    } else {
      while (perLine > 0 && perLine * (width + 1) > usable) --perLine;
      if (perLine == 0) {
        width = usable - 1;
        perLine = 1;
      }
    }
  }
  for (MenuLine& line : layout.lines) line.text = PadText(line.text, width, ' ');
  def.PicksPerLine = static_cast<uint8_t>(perLine);
  layout.PickWidth = width;
}

void PlaceBox(MenuLayout& layout) {
  MenuDef& def = layout.def;
  const int perLine = def.PicksPerLine;
  const int style = def.FrameStyle;

  const int boxWidth = 2 * def.SideMargin + perLine * (layout.PickWidth + 1) + FrameColumns(style);
  int x = def.MenuX;
  if (x == 0) x = (kScreenColumns - boxWidth) / 2 + 1;
  if (x + boxWidth < kScreenColumns) {
    layout.X2 = x + boxWidth;
  } else {
    layout.X2 = kScreenColumns;
    x = kScreenColumns + 1 - boxWidth;
  }
  def.MenuX = static_cast<uint8_t>(x);

  const int pickRows = (layout.n() + perLine - 1) / perLine;
  const int frameRows = FrameRows(style);
  int head = (def.Title.empty() ? 0 : 1) + (def.Hint.empty() ? 0 : 1);
  if (head > 0) ++head;
  if (style == 5) ++head;
  layout.HeadRows = head;

  int height = frameRows + pickRows + head + (head > 0 ? 1 : 0);
  if (height > kLayoutRows) {
    // Too tall: the lines that do not fit are neither shown nor reachable.
    const int shownRows = head > 0 ? kLayoutRows - frameRows - head - 1 : kLayoutRows - frameRows;
    layout.lines.resize(static_cast<size_t>(shownRows) * perLine);
    height = kLayoutRows;
  }
  int y = def.MenuY;
  if (y == 0) y = (kLayoutRows - height) / 2 + 1;
  if (y + height - 1 <= kLayoutRows) {
    layout.Y2 = y + height - 1 - (HasShadow(style) ? 1 : 0);
  } else {
    layout.Y2 = HasShadow(style) ? kLayoutRows - 1 : kLayoutRows;
    y = kLayoutRows + 1 - height;
  }
  def.MenuY = static_cast<uint8_t>(y);
}

}  // namespace

bool LayoutMenu(const MenuDef& definition, MenuLayout& layout) {
  layout = MenuLayout{};
  layout.def = definition;
  MenuDef& def = layout.def;
  if (def.FrameStyle > 9) def.FrameStyle = 0;
  if (def.PicksPerLine < 1) def.PicksPerLine = 1;

  int last = 0;
  for (int i = 1; i <= kMenuPicks; ++i) {
    if (!def.Picks[i - 1].empty()) last = i;
  }
  if (last == 0) return false;

  if (last == 10 && def.LabelStyle == 1) def.LabelStyle = 3;
  if (last > 10 && (def.LabelStyle == 1 || def.LabelStyle == 3)) def.LabelStyle = 2;
  if (def.LabelStyle > 3 || last > 26) def.LabelStyle = 0;

  PrepareLines(def, last, layout.lines);
  FitWidth(layout);
  PlaceBox(layout);
  return true;
}

int MenuLineColumn(const MenuLayout& layout, int i) {
  const MenuDef& def = layout.def;
  const int c = (i - 1) % def.PicksPerLine + 1;
  return def.MenuX + def.SideMargin + (c - 1) * (layout.PickWidth + 1) + 1 +
         (def.FrameStyle > 0 ? 1 : 0);
}

int MenuLineRow(const MenuLayout& layout, int i) {
  const MenuDef& def = layout.def;
  const int r = (i + def.PicksPerLine - 1) / def.PicksPerLine;
  return def.MenuY + layout.HeadRows + r - (def.FrameStyle == 0 ? 1 : 0) + RowOffset;
}

void DrawMenu(const MenuLayout& layout) {
  const MenuDef& def = layout.def;
  const int x1 = def.MenuX;
  const int y1 = def.MenuY + RowOffset;
  const int x2 = layout.X2;
  const int y2 = layout.Y2 + RowOffset;
  const int style = def.FrameStyle;

  ScrFillBackground();
  ScrClear(x1, y1, x2, y2, def.NormalFg, def.NormalBg);
  if (HasShadow(style) && x1 > 1) {
    for (int row = y1 + 1; row <= y2 + 1; ++row) ScrWriteAt(x1 - 1, row, 0, 0, " ");
    ScrWriteAt(x1, y2 + 1, 0, 0, std::string(std::max(0, x2 - x1 - 1), ' '));
  }
  if (style == 5) {
    const int length = x2 - x1 + 1;
    ScrWriteAt(x1, y1, def.FrameFg, def.NormalBg, std::string(length, kTopRule));
    ScrWriteAt(x1, y1 + layout.HeadRows - 1, def.FrameFg, def.NormalBg,
               std::string(length, kHeadRule));
  } else if (style > 0) {
    ScrFrame(x1, y1, x2, y2, def.FrameFg, def.NormalBg, style > 5 ? style - 5 : style);
  }

  const int headRow = y1 + (style > 0 ? 1 : 0);
  if (!def.Title.empty()) {
    ScrWriteCentred(x1, x2, headRow, def.SelectFg, def.NormalBg, def.Title.str());
  }
  if (!def.Hint.empty()) {
    // A lone heading takes the title's row; otherwise the hint goes one row lower, which with
    // the rules of style 5 and no title puts it over the rule under the headings.
    ScrWriteCentred(x1, x2, headRow + (layout.HeadRows == 2 ? 0 : 1), def.SelectFg, def.NormalBg,
                    def.Hint.str());
  }
  for (int i = 1; i <= layout.n(); ++i) DrawMenuLine(layout, i, false);
}

void DrawMenuLine(const MenuLayout& layout, int i, bool highlighted) {
  const MenuDef& def = layout.def;
  const int col = MenuLineColumn(layout, i);
  const int row = MenuLineRow(layout, i);
  if (highlighted) {
    ScrWriteAt(col - 1, row, def.FrameFg, def.SelectBg, std::string(1, kMarker));
    ScrWriteAt(col, row, def.SelectFg, def.SelectBg, layout.lines[i - 1].text);
  } else {
    ScrWriteAt(col - 1, row, def.NormalFg, def.NormalBg, " ");
    ScrWriteAt(col, row, def.NormalFg, def.NormalBg, layout.lines[i - 1].text);
  }
}

int MenuLineOfPick(const MenuLayout& layout, int pick) {
  for (int i = 1; i <= layout.n(); ++i) {
    if (layout.IsPickLine(i) && layout.lines[i - 1].pick == pick) return i;
  }
  return 0;
}

int MenuLineAt(const MenuLayout& layout, int col, int row) {
  for (int i = 1; i <= layout.n(); ++i) {
    const int first = MenuLineColumn(layout, i) - 1;  // the marker
    if (layout.IsPickLine(i) && row == MenuLineRow(layout, i) && col >= first &&
        col <= first + layout.PickWidth)
      return i;
  }
  return 0;
}
