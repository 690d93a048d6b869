// The colour settings: the colour menu and its three screens for the main view, the pop-up
// boxes and the pull-down menu, each setting typed as a colour and a monochrome code.
#include <vector>

#include "config/viewer_config.h"
#include "forms/color_codes.h"
#include "forms/form.h"
#include "kivtuner/form_parts.h"
#include "kivtuner/screens.h"
#include "library/screen_library.h"
#include "menus/menu.h"

namespace {

enum ColorPick : int {
  kColorHelp = 1,
  kColorMainView = 3,
  kColorPopUps = 4,
  kColorPullDown = 5,
  kColorQuit = 10,
};

// One element of a colour screen: its text line (counted with the four heading lines) and
// the setting it shows.
struct ColorLine {
  int line;
  const char* text;
  ColorSettingIndex setting;
};

constexpr int kColorColumn = 30;
constexpr int kMonoColumn = 40;

// The form of a colour screen: two code fields for each element's setting, and notes in light
// red from line notesLine on.
void ColorScreen(const char* title, const std::vector<ColorLine>& lines,
                 const std::vector<const char*>& notes, int notesLine) {
  const size_t n = lines.size();
  std::vector<std::string> color(n), mono(n);
  auto transfer = [&] {
    for (size_t i = 0; i < n; ++i)
      IO_XferColor(ViewerConfig.Colors[lines[i].setting], mono[i], color[i]);
  };
  IO_StartForm(title, 1, false);
  transfer();
  IO_ColorHeading();
  int line = 4;
  for (const ColorLine& element : lines) {
    while (++line < element.line) IO_AddText("");
    IO_AddText(element.text);
  }
  for (const char* note : notes) {
    while (++line < notesLine) IO_AddText("");
    IO_TextColors(12, 0);
    IO_AddText(note);
  }
  IO_SetFields(static_cast<int>(2 * n));
  for (size_t i = 0; i < n; ++i) {
    IO_DefineColorField(kColorColumn, lines[i].line - 4, color[i]);
    IO_DefineColorField(kMonoColumn, lines[i].line - 4, mono[i]);
  }
  if (IO_Edit()) transfer();
}

void MainViewScreen() {
  ColorScreen(
      "Color Settings -- Main View",
      {{5, "           Regular text", MVRGTX},
       {7, "             Found text", MVFNTX},
       {9, "      Status line label", MVSTLL},
       {11, "       Status line data", MVSTLD},
       {13, "     End of file marker", EOFMCO},
       {15, "     Beyond end of file", EOFBCO}},
      // Black on black for regular text is the request to reset every colour.
      {"To reset all colors to their original settings,",
       "set Regular Text Color to kk  (black on black),", "exit this program, and restart."},
      18);
}

void PopUpBoxesScreen() {
  ColorScreen("Color Settings -- Pop-up Boxes",
              {{5, "INFO BOX:          Text", PUINFT},
               {6, "                 Border", PUINFB},
               {7, "              Highlight", PUINFH},
               {8, "               Lowlight", PUINFL},
               {10, "WARNING BOX:       Text", PUWRNT},
               {11, "                 Border", PUWRNB},
               {13, "QUESTION BOX:      Text", PUQUET},
               {14, "                 Border", PUQUEB},
               {15, "              Highlight", PUQUEH},
               {16, "                  Input", PUQUEI}},
              {}, 0);
}

void PullDownMenuScreen() {
  ColorScreen(
      "Color Settings -- Pull-down Menu",
      {{5, "           Normal topic", PMNRMT},
       {7, "           First letter      __        __      Background = Normal topic", PMLTR1},
       {9, "  Selected topic - main                        Foreground = Normal topic", PMMAIN},
       {11, "  Selected topic - menu", PMMENU},
       {13, "                 Border                        Foreground = Normal topic", PMBORD}},
      {}, 0);
}

int RunColorMenu(int choice) {
  MenuTitle = "Color Settings";
  MenuDef menu;
  InitMenu(menu);
  menu.Picks[kColorHelp - 1] = "   Help" + std::string(21, ' ');
  menu.Picks[kColorMainView - 1] = "   Main viewing screen";
  menu.Picks[kColorPopUps - 1] = "   Pop-up boxes";
  menu.Picks[kColorPullDown - 1] = "   Pull-down menu";
  menu.Picks[kColorQuit - 1] = "   Quit";
  return kivtuner::RunProgramMenu(menu, choice, kColorQuit);
}

}  // namespace

void ColorMenu() {
  int choice = ViewerConfig.LastColorPick;
  for (;;) {
    choice = RunColorMenu(choice);
    if (choice == kColorQuit) return;
    // Remembered in the record at once, so moving in this menu counts as a change.
    ViewerConfig.LastColorPick = static_cast<uint8_t>(choice);
    switch (choice) {
      case kColorHelp:
        ShowScreen("COLORSET");
        break;
      case kColorMainView:
        MainViewScreen();
        break;
      case kColorPopUps:
        PopUpBoxesScreen();
        break;
      case kColorPullDown:
        PullDownMenuScreen();
        break;
      default:
        break;
    }
  }
}
