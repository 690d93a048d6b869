// Placing a form on the screen and drawing it: the text-line block, panel frame, title and
// status lines, and the fields in their colours.
#include "forms/form_internal.h"
#include "screen/screen.h"
#include "screen/window_kit.h"

namespace {

struct Colors {
  int fg, bg;
};

// On a monochrome screen the form knows two looks: the highlighted one of the current field,
// title and status line, and light grey on black for everything else.
Colors Shown(int fg, int bg, bool highlighted) {
  if (ColorScreen) return {fg, bg};
  return highlighted ? Colors{0, 7} : Colors{7, 0};
}

constexpr Colors kTitleColors{15, 1};
constexpr Colors kCurrentFieldColors{15, 1};
constexpr Colors kOtherFieldColors{1, 7};

void PlaceBlock(int rows) {
  int widest = Form.widestText;
  Form.BlockLeft = static_cast<uint8_t>(widest >= 1 && widest <= 79 ? (82 - widest) / 2 : 1);
  int n = static_cast<int>(Form.TextLines.size());
  int top = 1;
  if (n >= 1 && n <= rows) top = rows / 2 - n / 2 + 1 - (Form.FormTitle.empty() ? 1 : 0);
  // A block as tall as the screen would start above it and lose its first line.
  Form.BlockTop = static_cast<uint8_t>(top < 1 ? 1 : top);
}

void DrawTextBlock(int rows) {
  int n = static_cast<int>(Form.TextLines.size());
  int t = Form.FormTitle.empty() ? 1 : 2;
  if (Form.PanelFrame && n < rows - t - 4 && Form.widestText <= 76) {
    Colors c = Shown(Form.FrameFg, Form.FrameBg, false);
    ScrFrame(1, t, 80, rows - 1, c.fg, c.bg, 1);
  }
  for (int i = 0; i < n; ++i) {
    const FormTextLine& line = Form.TextLines[i];
    Colors c = Shown(line.fg, line.bg, false);
    ScrWriteAt(Form.BlockLeft, Form.BlockTop + i, c.fg, c.bg, line.text);
  }
  Colors title = Shown(kTitleColors.fg, kTitleColors.bg, true);
  if (!Form.FormTitle.empty()) {
    std::string band(80, ' ');
    band.replace((80 - Form.FormTitle.size()) / 2, Form.FormTitle.size(), Form.FormTitle);
    ScrWriteAt(1, 1, title.fg, title.bg, band);
  }
  const std::string* status = Form.StatusMode == 1   ? &Form.StatusLine1
                              : Form.StatusMode == 2 ? &Form.StatusLine2
                                                     : nullptr;
  if (status) ScrWriteAt(1, rows, title.fg, title.bg, *status);
}

// The fields were defined on the block's own columns and lines; they move with it.
void MoveFieldsOntoBlock() {
  int dx = Form.BlockLeft - 1;
  int dy = Form.BlockTop - 1;
  for (InputField& f : Form.fields) {
    f.X = static_cast<uint8_t>(f.X + dx);
    f.HomeColumn = static_cast<uint8_t>(f.HomeColumn + dx);
    f.CursorColumn = static_cast<uint8_t>(f.CursorColumn + dx);
    f.Y = static_cast<uint8_t>(f.Y + dy);
  }
}

}  // namespace

InputField& FieldAt(int n) {
  return Form.fields[n - 1];
}

void DrawField(int n, bool current) {
  const InputField& f = FieldAt(n);
  if (f.Value == nullptr) return;  // a field never defined shows nothing
  Colors base = current ? kCurrentFieldColors : kOtherFieldColors;
  Colors c = Shown(base.fg, base.bg, current);
  ScrWriteAt(f.X, f.Y, c.fg, c.bg, FieldDisplay(f));
}

void DrawForm(bool again) {
  int rows = WinScreenRows();
  if (again) ScrClear(1, 1, 80, rows, 7, 0);
  bool first = !Form.blockPlaced;
  if (!Form.TextLines.empty()) {
    if (first) PlaceBlock(rows);
    DrawTextBlock(rows);
    if (first) MoveFieldsOntoBlock();
  }
  Form.blockPlaced = true;
  for (int n = 1; n <= Form.MaxInputFields; ++n) DrawField(n, false);
  if (first)
    Form.CurrentField =
        Form.StartField >= 1 && Form.StartField <= Form.MaxInputFields ? Form.StartField : 1;
  DrawField(Form.CurrentField, true);
}

void SetCursorShape() {
  if (Form.InsertMode)
    WinCursorNormal();
  else
    WinCursorHalf();
}
