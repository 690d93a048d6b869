// RunMenu: lays out and draws a menu, then moves the highlight with the keys and the mouse
// until a pick is chosen or the menu is left.
#include <string>

#include "menus/menu.h"
#include "menus/menu_layout.h"
#include "platform/platform.h"
#include "screen/keyboard.h"
#include "screen/screen.h"

namespace {

// The menu engine asks for a clearer sideways push than text input does.
constexpr int kMenuMouseThreshold = 2;
constexpr int kErrorRow = 12;

struct MenuRun {
  MenuLayout layout;
  int current = 1;
};

// The first and last shown lines that are picks (not separators).
int FirstPickLine(const MenuLayout& layout) {
  for (int i = 1; i <= layout.n(); ++i) {
    if (layout.IsPickLine(i)) return i;
  }
  return 1;
}

int LastPickLine(const MenuLayout& layout) {
  for (int i = layout.n(); i >= 1; --i) {
    if (layout.IsPickLine(i)) return i;
  }
  return 1;
}

void MakeCurrent(MenuRun& run, int line) {
  DrawMenuLine(run.layout, run.current, false);
  run.current = line;
  DrawMenuLine(run.layout, run.current, true);
}

// Moves the highlight by d lines: the arrow keys wrap round the ends and skip a separator.
// A menu whose moves would leave the shown picks (its first pick blank, more picks per line
// than lines, or cut to fit the rows) is kept on a shown pick: a wrapping move goes on in
// its direction to the next pick, a mouse move (which never wraps) stays where it was.
void MoveBy(MenuRun& run, int d, bool wraps) {
  const MenuLayout& layout = run.layout;
  const int n = layout.n();
  const int perLine = layout.def.PicksPerLine;
  int next = run.current + d;
  if (next < 1) {
    next += (n / perLine) * perLine - 1;
    if (next + perLine <= n) next += perLine;
  } else if (next > n) {
    next = next % perLine + 1;
  }
  if (next >= 1 && next <= n && layout.lines[next - 1].separator) next += d;

  if (!layout.IsPickLine(next)) {
    if (!wraps) {
      next = run.current;
    } else {
      if (next < 1 || next > n) next = d < 0 ? LastPickLine(layout) : FirstPickLine(layout);
      const int step = d < 0 ? -1 : 1;
      for (int tries = 0; tries < n && !layout.IsPickLine(next); ++tries) {
        next += step;
        if (next < 1) next = n;
        if (next > n) next = 1;
      }
    }
  }
  MakeCurrent(run, next);
}

// The pick a label key names under the menu's label style, 0 when it names none.
int LabelPick(int labelStyle, uint8_t key) {
  if (labelStyle == 3 && key >= kKeyF1 && key <= kKeyF10) return key - (kKeyF1 - 1);
  if ((labelStyle == 1 || labelStyle == 3) && key >= '0' && key <= '9') return key - '0';
  if (labelStyle == 2 && key >= 'A' && key <= 'Z') return key - 'A' + 1;
  return 0;
}

// The pick line at the cell a mouse driver call tells (the left button's last press, the
// pointer); 0 when it tells none, or when the cell is on no pick.
int LineAtCell(const MenuLayout& layout, bool (*cell)(int& col, int& row)) {
  int col = 0, row = 0;
  if (!cell(col, row)) return 0;
  return MenuLineAt(layout, col + 1, row + 1);
}

// While a menu runs, a terminal's pointer moves come as kMousePointer.
struct FollowingPointer {
  FollowingPointer() { MouseFollowPointer(true); }
  ~FollowingPointer() { MouseFollowPointer(false); }
  FollowingPointer(const FollowingPointer&) = delete;
  FollowingPointer& operator=(const FollowingPointer&) = delete;
};

[[noreturn]] void NoPicksError() {
  ScrWriteAt(1, kErrorRow + RowOffset, 0, 7, "Program error 2: No Menu Topics defined");
  // The key stays waiting for whoever reads next.
  while (!pc::KeyWaiting()) {
  }
  pc::Exit(0);
}

}  // namespace

void RunMenu(const MenuDef& definition, int& choice) {
  MenuEscaped = false;
  MenuRun run;
  if (!LayoutMenu(definition, run.layout)) NoPicksError();
  const MenuLayout& layout = run.layout;

  DrawMenu(layout);
  run.current = MenuLineOfPick(layout, choice);
  if (run.current == 0) run.current = layout.IsPickLine(1) ? 1 : FirstPickLine(layout);
  DrawMenuLine(layout, run.current, true);

  MouseThreshold = kMenuMouseThreshold;
  const FollowingPointer following;
  const int perLine = layout.def.PicksPerLine;
  const int n = layout.n();
  for (;;) {
    uint8_t key = KbdReadEvent();
    if (F10MeansEscape && key == kKeyF10) key = kKeyEsc;
    if (key >= 'a' && key <= 'z') key = static_cast<uint8_t>(key - 'a' + 'A');
    LastKey = key;

    switch (key) {
      case kKeyDown:
        MoveBy(run, perLine, true);
        continue;
      case kMouseDown:
        if (run.current + perLine <= n) MoveBy(run, perLine, false);
        continue;
      case kKeyUp:
        MoveBy(run, -perLine, true);
        continue;
      case kMouseUp:
        if (run.current - perLine > 0) MoveBy(run, -perLine, false);
        continue;
      case kKeyLeft:
        MoveBy(run, -1, true);
        continue;
      case kMouseLeft:
        if (run.current > 1 && run.current % perLine != 1) MoveBy(run, -1, false);
        continue;
      case kKeyRight:
      case kKeySpace:
        MoveBy(run, 1, true);
        continue;
      case kMouseRight:
        if (run.current + 1 <= n && run.current % perLine != 0) MoveBy(run, 1, false);
        continue;
      case kMousePointer: {
        // The highlight goes where the pointer is; off the picks it stays.
        const int pointed = LineAtCell(layout, pc::MousePointerCell);
        if (pointed > 0 && pointed != run.current) MakeCurrent(run, pointed);
        continue;
      }
      case kKeyHome:
        MakeCurrent(run, FirstPickLine(layout));
        continue;
      case kKeyEnd:
        MakeCurrent(run, LastPickLine(layout));
        continue;
      case kKeyEnter:
        choice = layout.lines[run.current - 1].pick;
        return;
      case kMouseLeftButton: {
        // A click on a pick chooses that pick; anywhere else, the highlighted one.
        const int clicked = LineAtCell(layout, pc::MouseLastClick);
        if (clicked > 0) MakeCurrent(run, clicked);
        choice = layout.lines[run.current - 1].pick;
        return;
      }
      case kKeyEsc:
      case kMouseRightButton:
      case kKeyAltX:
        if (layout.def.EscapeAllowed) {
          MenuEscaped = true;
          choice = layout.lines[run.current - 1].pick;
          return;
        }
        MakeCurrent(run, LastPickLine(layout));
        continue;
      default:
        break;
    }

    const int pick = LabelPick(layout.def.LabelStyle, key);
    const int line = pick > 0 ? MenuLineOfPick(layout, pick) : 0;
    if (line > 0) {
      MakeCurrent(run, line);
      choice = pick;
      return;
    }
  }
}
