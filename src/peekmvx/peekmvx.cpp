// PEEKMVX: shows one screen of a Morvane screen library named on the command line, and lets
// the user append it to a text file.
#include "peekmvx/peekmvx.h"

#include "library/screen_library.h"
#include "platform/platform.h"
#include "runtime/console.h"
#include "runtime/debug_trace.h"
#include "runtime/errors.h"
#include "runtime/startup.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "screen/window_kit.h"

namespace {

void HelpBlock() {
  ClearToStart();
  WriteColored(15, "Program:   ");
  WriteColoredLine(15, "PEEKMVX");
  WriteColored(15, "Purpose:   ");
  WriteColoredLine(10, "Displays Morvane (MVI/MVT) files");
  WriteColored(15, "Author:    ");
  WriteColoredLine(12, "Copyright (c) Morvane Software");
  BlankLine();
  WriteColored(15, "Format:    ");
  WriteColoredLine(10, "PEEKMVX mvx-root code");
  WriteColored(15, "Parms:     ");
  WriteColoredLine(3, "code is the screen code");
  BlankLine();
  WriteColored(15, "Returns:   ");
  WriteColoredLine(12, "255 on error (or this screen), 0 otherwise");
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
  ResetScreenLibrary();
}

}  // namespace

void RunPeekmvx() {
  ResetAll();
  ScrInit();
  MouseInit();
  WinInit();
  StartUp();
  // A tester of the viewer wants to see its trace entries unless told otherwise.
  SetDebugTraceShownByDefault(true);
  ScreenLibrary.CodeUpperAZOnly = true;

  if (pc::ParamCount() < 2 || IsHelpRequest()) {
    HelpBlock();
    pc::Exit(255);
  }
  if (!OpenLibrary("", pc::ParamStr(1))) pc::Exit(255);
  if (ShowScreen(pc::ParamStr(2))) {
    CloseLibrary();
    ClearToStart();
    pc::Exit(0);
  }
  FatalError(255, pc::ParamStr(2) + " not found", "", true);
}
