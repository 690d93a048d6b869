// RADIXER's help block.
#include <string>

#include "platform/platform.h"
#include "radixer/radixer_flow.h"
#include "runtime/console.h"

namespace radixer {

namespace {

// Shows the help page from a fixed table and then ends the program. The rows go to HelpLine in
// table order, which pads the label, writes the value in the row's colour and closes the line, so
// new help text needs only a new row at the right place.
struct HelpRow {
  // Empty on a row that continues the one above; HelpLine then fills the label column with blanks
  // instead of dots.
  const char* label;
  int color;
  const char* value;
  // Written in the darker form of the row's colour: 15 gives 7, while 3 stays 3.
  const char* note;
};

// "\xFA" is character 250 of code page 437, the small centred dot that leads the eye from a
// value to its note.
constexpr HelpRow kHelp[] = {
    {"Program", 15, "RADIXER", "(Version 1.20A)"},
    {"Copyright", 3, "Copyright (C) the RADIXER authors", ""},
    {"Distribution", 9, "Free software: it may be copied and passed on", ""},
    {"", 9, "as long as it is passed on unchanged and complete", ""},
    {"Support", 11, "Questions, fault reports and wishes", ""},
    {"", 11, "are welcome on the issue tracker of", ""},
    {"", 11, "the DOS utilities suite; its README", ""},
    {"", 11, "tells how to build and test it", ""},
    {"Purpose", 15, "Converts hex to decimal and vice-versa", ""},
    {"", 15, "Converts a character to ASCII decimal and hex values", ""},
    {"Format", 10, "RADIXER", "number-or-a-single-character [options]"},
    {"Parameters", 10, "number \xFA\xFA\xFA\xFA\xFA\xFA", "is either #decimal or $hex"},
    {"", 10, "character \xFA\xFA\xFA", "can be enclosed in quotes (e.g. \"X\")"},
    {"Examples", 11, "RADIXER #123", "\xFA\xFA\xFA\xFA Displays $7B"},
    {"", 11, "RADIXER $7B", "\xFA\xFA\xFA\xFA\xFA Displays #123"},
    {"", 11, "RADIXER A", "\xFA\xFA\xFA\xFA\xFA\xFA\xFA Displays #65 $41"},
    {"", 11, "RADIXER \"B\"", "\xFA\xFA\xFA\xFA\xFA Displays #66 $42"},
    {"Options", 10, "/P pauses after display", "(Useful for Windows)"},
    {"", 10, "/? displays this help screen", ""},
};

}  // namespace

void ShowHelp(bool pause) {
  ClearToStart();
  for (const HelpRow& row : kHelp) HelpLine(row.label, row.color, row.value, row.note);
  // The wait has to come before pc::Exit, which does not return.
  if (pause) Pause();
  pc::Exit(255);
}

}  // namespace radixer
