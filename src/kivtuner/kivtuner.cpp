// KIVTUNER's main flow: start-up, the help block, the main menu and what each pick opens, the
// question whether to save, and the exit code.
#include "kivtuner/kivtuner.h"

#include <algorithm>
#include <string>
#include <vector>

#include "config/config_file.h"
#include "config/viewer_config.h"
#include "dialogs/message_box.h"
#include "dialogs/prompts.h"
#include "forms/form.h"
#include "kivtuner/form_parts.h"
#include "kivtuner/screens.h"
#include "kivtuner/script_options.h"
#include "library/screen_library.h"
#include "menus/menu.h"
#include "platform/platform.h"
#include "runtime/console.h"
#include "runtime/debug_trace.h"
#include "runtime/errors.h"
#include "runtime/startup.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "screen/window_kit.h"
#include "text/strings.h"

namespace {

// The line that names the program's maker: the main menu's title and the help block's band.
const char* const kCopyrightLine = "Copyright (c) Morvane Software";
// The help library beside the program.
const char* const kHelpLibrary = "KIVTUNER";

constexpr int kSmallDot = 249;
// The frame colours of every form are those of the question box's text.
constexpr int kFormFrameEntry = 13;

enum MainPick : int {
  kPickHelp = 1,
  kPickCustomize = 2,
  kPickStartUp = 4,
  kPickCopy = 5,
  kPickCfgDir = 6,
  kPickColors = 8,
  kPickRuler = 9,
  kPickBottomLine = 10,
  kPickPrinters = 12,
  kPickEscapes = 13,
  kPickLeave = 15,
};
constexpr int kMainPicks = 15;

std::string Topic(const char* word, int dots, const char* text) {
  return word + RepeatChar(dots, kSmallDot) + " " + text;
}

// The picks of the main menu in order; an empty text is a separator line. The texts carry no
// blanks in front: the menu places them in its box. Area word and dots take 12 characters, so
// every topic's own words start at the 14th character of its text.
void SetMainPicks(MenuDef& menu) {
  const std::string picks[kMainPicks] = {
      Topic("INFO ", 7, "Help") + std::string(25, ' '),
      Topic("INFO ", 7, "Product Customization"),
      "",
      Topic("GENERAL ", 4, "Start-Up Settings"),
      Topic("GENERAL ", 4, "Default Copy Settings"),
      Topic("GENERAL ", 4, "CFG Directory, /N and /F settings"),
      "",
      Topic("SCREEN ", 5, "Colors"),
      Topic("SCREEN ", 5, "Ruler and Textify Filter"),
      Topic("SCREEN ", 5, "Bottom Line and EOF Setup"),
      "",
      Topic("PRINTER ", 4, "Setups for Specific LPTs"),
      Topic("PRINTER ", 4, "Escape Sequences Filter"),
      "",
      Topic("QUIT ", 7, "Leave KivTuner"),
  };
  for (int i = 0; i < kMainPicks; ++i) menu.Picks[i] = picks[i];
}

void HelpBlock() {
  ClearToStart();
  SetCentered(true);
  WriteBandLine(15, 1, std::string("KIVTUNER -- ") + kCopyrightLine);
  SetCentered(false);
  BlankLine();
  BlankLine();
  WriteColored(14, "Version:     ");
  WriteColoredLine(5, "3.22B");
  BlankLine();
  WriteColored(14, "Purpose:     ");
  WriteColoredLine(11, "Configure the KIV file viewer/printer (KIV.EXE)");
  BlankLine();
  WriteColored(14, "Returns:     ");
  WriteColoredLine(10, "0 = normal; 255 = error, or this help screen");
  BlankLine();
}

// Every subsystem in its start state, so runs in one process do not see each other.
void ResetAll() {
  ResetScreen();
  ResetKeyboard();
  ResetWindowKit();
  ResetFrame();
  ResetConsole();
  ResetErrors();
  ResetDebugTrace();
  ResetBoxes();
  ResetPrompts();
  ResetScreenLibrary();
  ResetForms();
  ResetMenus();
  ResetConfig();
}

// The status line of the settings forms: the editing keys, F1, Esc and F10.
std::string StatusLine1Text() {
  return std::string(" ") + char(27) + " " + char(26) + " = Edit   " + char(24) + " " + char(25) +
         " = Change fields    F1 = Explain    Esc = Cancel    F10 = Done ";
}

// The form engine's settings for every settings screen of this run.
void SetFormSettings() {
  PanelFrame = true;
  const ColorPair frame = ColorOf(kFormFrameEntry);
  SetFrameColors(frame.fg, frame.bg);
  WrapLinks = true;
  EndAccepts = false;
  F10Accepts = true;
  StatusLine1 = StatusLine1Text();
}

// Runs the main menu from choice; Esc and F10 leave it as "Leave KivTuner" does.
int RunMainMenu(int choice) {
  MenuTitle = kCopyrightLine;
  MenuDef menu;
  InitMenu(menu);
  SetMainPicks(menu);
  return kivtuner::RunProgramMenu(menu, choice, kPickLeave);
}

void DoPick(int pick) {
  switch (pick) {
    case kPickHelp:
      ShowScreen("KIVTUNER");
      break;
    case kPickCustomize:
      ShowScreen("CUSTOMIZ");
      break;
    case kPickStartUp:
      StartUpSettingsScreen();
      break;
    case kPickCopy:
      DefaultCopySettingsScreen();
      break;
    case kPickCfgDir:
      ConfigDirScreen();
      break;
    case kPickColors:
      ColorMenu();
      break;
    case kPickRuler:
      RulerScreen();
      break;
    case kPickBottomLine:
      BottomLineScreen();
      break;
    case kPickPrinters:
      PrinterSetupsScreen();
      break;
    case kPickEscapes:
      EscapeFilterScreen();
      break;
    default:
      break;
  }
}

// Asked when leaving with changes: true to go on and save (after "N" the settings of the
// menu's start), false when the user cancelled and wants the menu back.
bool ConfirmLeave() {
  if (!CfgDirChanged && !ConfigChanged()) return true;
  const uint8_t answer = AskChoice("Do you want to save this configuration?",
                                   "Press Y for Yes or N for No", std::string("YN") + '\x1b');
  if (answer == kKeyEsc) return false;
  if (answer == 'N') {
    std::copy(ConfigSnapshot.begin(), ConfigSnapshot.end(), ConfigBytes(ViewerConfig));
  }
  return true;
}

// A line that names a file: the whole path where the line fits in a box, else only the name.
std::string LineWithFile(const std::string& before, const std::string& path,
                         const std::string& after) {
  constexpr size_t kBoxLine = 76;
  const std::string line = before + path + after;
  return line.size() <= kBoxLine ? line : before + NameOf(path) + after;
}

// A configuration file too short to be one loads as the defaults, which the leave would write
// over it: the user is told at once, and where its bytes will be kept.
void WarnOfShortConfig() {
  std::string path, backup;
  size_t size = 0;
  if (!ShortConfigFile(path, size, backup)) return;
  ShowError(LineWithFile("", path,
                         " has " + std::to_string(size) + " bytes, not " +
                             std::to_string(kViewerConfigSize) + ": defaults used"),
            LineWithFile("Saving keeps its bytes as ", backup, ""));
}

// Where another run changed KIV.CFG meanwhile in settings this run changed too, the user says
// once which values to keep: true for this run's, false for the file's.
bool KeepMineWhereBothChanged() {
  const std::vector<std::string> both = ConfigConflicts();
  if (both.empty()) return true;
  constexpr size_t kBoxLine = 76;
  std::string names;
  for (const std::string& name : both) names += (names.empty() ? "" : ", ") + name;
  std::string line1 = "Another run has also changed " + names;
  if (line1.size() > kBoxLine) {
    line1 = "Another run has also changed " + std::to_string(both.size()) + " of these settings";
  }
  return AskChoice(line1, "Press Y to keep your values or N to keep the file's", "YN") == 'Y';
}

void MenuPhase() {
  // Without its help library the program has nothing to show; the notice has been given.
  if (!OpenLibrary(HomeDir, kHelpLibrary)) return;
  TakeConfigSnapshot();
  SetFormSettings();
  int remembered = ViewerConfig.LastMainPick;
  int choice = ViewerConfig.LastMainPick;
  bool leave = false;
  while (!leave) {
    for (;;) {
      choice = RunMainMenu(choice);
      if (choice == kPickLeave) break;
      remembered = choice;
      DoPick(choice);
    }
    leave = ConfirmLeave();
    if (leave) {
      ViewerConfig.LastMainPick = static_cast<uint8_t>(remembered);
      SaveConfigMerged(KeepMineWhereBothChanged());
    }
  }
  CloseLibrary();
}

}  // namespace

void RunKivtuner() {
  ResetAll();
  ScrInit();
  MouseInit();
  WinInit();
  StartUp();

  if (ScriptOptionsGiven()) RunScriptOptions();
  if (IsHelpRequest()) {
    HelpBlock();
    pc::Exit(255);
  }
  // The menus and forms need a screen to draw on and keys to read; without them the user
  // would wait for nothing.
  if (!pc::HasTerminal()) {
    const int failure = pc::TerminalFailure();
    pc::ErrorLine(failure != 0 ? "kivtuner: can not open the terminal: " + ErrorText(failure)
                               : "kivtuner: needs a terminal, of a known TERM type that can place "
                                 "the cursor");
    pc::Exit(255);
  }
  LoadConfig(true);
  WarnOfShortConfig();
  MenuPhase();

  ScrCursorOn(true);
  pc::SetVideoMode(Frame.StartMode);
  pc::Exit(PendingExitCode);
}
