// Defining a form: the title, text lines, fields with their links and places, the exit and
// help keys, and the checks on the definition.
#include "forms/form.h"
#include "forms/form_internal.h"
#include "screen/screen.h"
#include "screen/window_kit.h"
#include "text/strings.h"

// Collects the definition of one form in the global Form, which the editing and drawing code then
// reads. Start with IO_StartForm, because it resets the start field, exit keys and screen help
// that later calls set. IO_SetFields must run before a field is defined, since it creates the
// records that IO_DefineStr fills. IO_Edit runs the form and finishes through IO_ResetFields,
// after which IO_SetFields can be called again. A faulty definition ends the program through
// FormProgramError, which doesn't return.
FormState Form;

void ResetForms() {
  Form = FormState();
}

void SetFrameColors(uint8_t fg, uint8_t bg) {
  Form.FrameFg = fg;
  Form.FrameBg = bg;
}

void IO_StartForm(const std::string& title, uint8_t statusMode, bool keepScreen) {
  // The drawing code centres the title with 80 minus its length in unsigned arithmetic, so a
  // longer title must not get through.
  Form.FormTitle = title.substr(0, 80);
  Form.StatusMode = statusMode;
  Form.ExitKeyUsed = false;
  Form.Modified = false;
  Form.ExitKeys.clear();
  Form.ScreenHelpCode.clear();
  Form.StartField = 1;
  Form.TextLines.clear();
  Form.widestText = 0;
  Form.textFg = 10;
  Form.textBg = 0;
  // Copied once here, so changing WrapLinks after this call has no effect on the links of the form
  // being defined.
  Form.wrap = Form.WrapLinks;
  Form.TransferToForm = true;
  if (!keepScreen) ScrClear(1, 1, 80, WinScreenRows(), 7, 0);
}

void IO_TextColors(uint8_t fg, uint8_t bg) {
  Form.textFg = fg;
  Form.textBg = bg;
}

void IO_AddText(const std::string& text) {
  if (Form.TextLines.size() < kMaxTextLines) {
    FormTextLine line{text.substr(0, 80), Form.textFg, Form.textBg};
    if (line.text.size() > Form.widestText) Form.widestText = line.text.size();
    Form.TextLines.push_back(line);
  }
  // Colours from IO_TextColors hold for one line; this also applies when the line was dropped
  // because the form was full.
  Form.textFg = 10;
  Form.textBg = 0;
}

void IO_SetFields(int n) {
  if (Form.operative)
    FormProgramError(" 11 : IO_Setfields already operative, reset with IO_Resetfields");
  if (n < 1 || n > kMaxInputFields)
    FormProgramError(std::string(" 1: ") + "Invalid " + " value of " + NumberText(n) +
                     " in IO_SetFields with a MaxInputFields of " + "60");
  Form.fields.clear();
  Form.HelpCodes.clear();
  for (int i = 0; i < n; ++i) {
    long avail = FormLargestFreeBlock();
    if (avail < kFieldRecordBytes)
      FormProgramError(" 2 : Insufficient Memory on Heap. Available " +
                       NumberText(static_cast<int32_t>(avail)) + ". Required " + "538");
    Form.fields.emplace_back();
    Form.HelpCodes.emplace_back();
  }
  Form.fieldCounter = 0;
  // Makes the first DrawForm place the text block and shift the fields onto it, which must happen
  // just once per form.
  Form.blockPlaced = false;
  Form.MaxInputFields = static_cast<uint8_t>(n);
  Form.operative = true;
}

namespace {

// Up and previous links: backwards, wrapping to the end of the form.
int ResolveBackLink(int id, int link) {
  if (link >= 0) return link;
  // A negative link is a distance: with 5 fields, -1 gives 2 from field 3, and 5 from field 1. It
  // wraps once only; a larger distance can stay below 0 and is caught by the check in
  // IO_DefineStr.
  return id + link >= 1 ? id + link : Form.MaxInputFields + id + link;
}

// Down and next links: forwards, wrapping to the start only under the form's wrap rule.
int ResolveForwardLink(int id, int link) {
  if (link >= 0) return link;
  if (id - link <= Form.MaxInputFields) return id - link;
  // From field 5 of 5, -1 gives 6, which becomes 1 with wrapping. Without it the link is 0, and
  // following a 0 link accepts the form.
  return Form.wrap ? id - link - Form.MaxInputFields : 0;
}

}  // namespace

void IO_DefineStr(int id, int upLink, int downLink, int prevLink, int nextLink, int x, int y,
                  std::string& value, const std::string& picture) {
  // An id of -1 takes the number after the last defined field; an explicit id moves the counter,
  // so later automatic numbers continue from it.
  if (id == -1)
    id = ++Form.fieldCounter;
  else
    Form.fieldCounter = static_cast<uint8_t>(id);
  if (!Form.operative) FormProgramError(" 3 : Define IO_Setfields before IO_DefineStr");
  if (id < 1 || id > Form.MaxInputFields)
    FormProgramError(" 4 : IO_DefineStr ID: " + NumberText(id) + " out of range");

  int up = ResolveBackLink(id, upLink);
  int prev = ResolveBackLink(id, prevLink);
  int down = ResolveForwardLink(id, downLink);
  int next = ResolveForwardLink(id, nextLink);
  for (int link : {up, down, prev, next})
    if (link < 0 || link > Form.MaxInputFields)
      FormProgramError(std::string(" 5 : ") + "Invalid " +
                       " exit field defined in IO_DefinStr ID: " + NumberText(id));

  // A negative X takes the column of an earlier field; one not defined yet has none.
  if (x < 0) x = -x <= Form.MaxInputFields ? Form.fields[-x - 1].X : 0;
  // There is no earlier row for field 1 to count from, so it needs a positive Y: zero or a
  // negative one ends up as row 0 and fails the check below.
  if (id == 1) Form.lastRow = y;
  if (y <= 0) {
    // Zero keeps the previous field's row and a negative Y goes down from it: after row 5, -2
    // gives row 7.
    Form.lastRow -= y;
    y = Form.lastRow;
  } else {
    Form.lastRow = y;
  }
  if (x < 1 || x > 80 || y < 1 || y > WinScreenRows())
    FormProgramError(std::string(" 6 : ") + "Invalid " +
                     " X or Y value defined in IO_DefineStr ID: " + NumberText(id));

  InputField& f = Form.fields[id - 1];
  f = InputField();
  f.UpLink = static_cast<uint8_t>(up);
  f.DownLink = static_cast<uint8_t>(down);
  f.PrevLink = static_cast<uint8_t>(prev);
  f.NextLink = static_cast<uint8_t>(next);
  f.X = static_cast<uint8_t>(x);
  f.Y = static_cast<uint8_t>(y);
  // Only the address is kept and editing writes straight into the caller's string, so it must
  // outlive IO_Edit and stays changed even after a cancel.
  f.Value = &value;
  f.Picture = picture.substr(0, 255);
  f.Width = static_cast<uint8_t>(PictureWidth(f.Picture));
  int first = FirstInputPlace(f.Picture);
  // The cursor starts on the first input position, past leading literals: at x 10 with the first
  // input place 2, that is column 11.
  f.HomeColumn = static_cast<uint8_t>(x + (first > 0 ? first : 1) - 1);
  f.CursorColumn = f.HomeColumn;
  f.CursorIndex = 1;
  f.StartInsert = Form.NewFieldStartInsert;
  f.ClearOnType = Form.NewFieldClearOnType;
  Form.HelpCodes[id - 1].clear();
}

void IO_DefineField(int upLink, int downLink, int x, int y, std::string& value, int width,
                    char pictureChar, const std::string& helpCode) {
  IO_DefineStr(-1, upLink, downLink, -1, -1, x, y, value,
               std::string(static_cast<size_t>(width < 0 ? 0 : width), pictureChar));
  // IO_DefineStr has just left this field's number in fieldCounter. It also clears the help code
  // and the whole record, so help can only be attached afterwards.
  Form.HelpCodes[Form.fieldCounter - 1] = helpCode.substr(0, 8);
  Form.fields[Form.fieldCounter - 1].HelpProc = ShowFieldHelp;
}

void IO_SetExitKeys(const std::string& keys) {
  Form.ExitKeys = keys.substr(0, 80);
}

void IO_SetStartField(int n) {
  // A stored number outside the form's fields is replaced by 1 when the form is first drawn.
  Form.StartField = static_cast<uint8_t>(n);
}

void IO_SetScreenHelp(uint8_t key, const std::string& code) {
  Form.ScreenHelpKey = key;
  Form.ScreenHelpCode = code.substr(0, 8);
}

void IO_ResetFields() {
  if (!Form.operative) FormProgramError(" 10 : Only use IO_ResetFields after IO_Setfields");
  Form.fields.clear();
  Form.HelpCodes.clear();
  Form.MaxInputFields = 0;
  Form.operative = false;
  Form.CurrentField = 1;
  Form.InsertMode = true;
  Form.TextLines.clear();
}
