// Running a form: entering fields, the key step with its editing keys, help screens, exit keys,
// accepting and cancelling.
#include <algorithm>
#include <string>

#include "dialogs/prompts.h"
#include "forms/form_internal.h"
#include "library/screen_library.h"
#include "platform/platform.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "screen/window_kit.h"

namespace {

enum class Outcome { Editing, Accepted, Cancelled };

InputField& Current() {
  return FieldAt(Form.CurrentField);
}

bool OverwriteOnly(const InputField& f) {
  return f.Picture.size() == 1;
}

bool StartingInsertMode(const InputField& f) {
  return f.StartInsert && !OverwriteOnly(f);
}

void PlaceCursor() {
  const InputField& f = Current();
  pc::SetCursorPos(f.CursorColumn > 0 ? f.CursorColumn - 1 : 0, f.Y > 0 ? f.Y - 1 : 0);
}

// Puts the cursor on the index-th input position of the field.
void SetIndex(InputField& f, int index) {
  f.CursorIndex = static_cast<uint8_t>(index);
  f.CursorColumn = static_cast<uint8_t>(f.Width == 0 ? f.HomeColumn : ColumnOfIndex(f, index));
}

void ToFieldStart(InputField& f) {
  SetIndex(f, 1);
}

void CursorRight(InputField& f) {
  if (f.CursorIndex <= f.Value->size() && f.CursorIndex < f.Width) SetIndex(f, f.CursorIndex + 1);
}

void CursorLeft(InputField& f) {
  if (f.CursorIndex > 1) SetIndex(f, f.CursorIndex - 1);
}

void EndOfField(InputField& f) {
  int len = static_cast<int>(f.Value->size());
  int index = len < f.Width ? len + 1 : len;
  // A value longer than its field (given so by the caller) still keeps the cursor inside it.
  if (index > f.Width) index = f.Width;
  SetIndex(f, index < 1 ? 1 : index);
}

void ClearField(InputField& f) {
  Form.Modified = true;
  f.Value->clear();
  ToFieldStart(f);
}

void EnterField(int n) {
  Form.CurrentField = static_cast<uint8_t>(n);
  Form.JustEntered = true;
  InputField& f = Current();
  ToFieldStart(f);
  Form.InsertMode = StartingInsertMode(f);
  SetCursorShape();
  DrawField(n, true);
  PlaceCursor();
}

// Draws the current field; a field just entered is also put back to its start.
void DrawCurrent() {
  InputField& f = Current();
  if (Form.JustEntered) {
    ToFieldStart(f);
    Form.InsertMode = StartingInsertMode(f);
    SetCursorShape();
  }
  DrawField(Form.CurrentField, true);
  PlaceCursor();
}

Outcome MoveTo(int link) {
  DrawField(Form.CurrentField, false);
  if (link == 0) return Outcome::Accepted;
  EnterField(link);
  return Outcome::Editing;
}

// After a help screen, which took over the whole screen and hid the cursor.
void DrawFormAgain() {
  DrawForm(true);
  Form.JustEntered = false;
  ScrCursorOn(true);
  SetCursorShape();
}

Outcome Cancel() {
  if (!Form.Modified) return Outcome::Cancelled;
  bool sure = AreYouSure("Abandon changes?");
  SetCursorShape();  // the question box leaves the normal shape behind
  return sure ? Outcome::Cancelled : Outcome::Editing;
}

// Set when the key just read was refused and changed nothing: a field just entered then stays
// just entered, so that the next key still replaces its value.
bool KeyRefused = false;

void RefuseKey() {
  SoundBadKey();
  KeyRefused = true;
}

void TypeKey(int key) {
  InputField& f = Current();
  bool clearFirst = Form.JustEntered && f.ClearOnType;
  // The class is tested on the field as it will be typed into, so a refused key leaves even a
  // field that would have been cleared as it was.
  static const std::string kEmpty;
  int column = clearFirst ? f.HomeColumn : f.CursorColumn;
  int place = column - f.X;
  char pictureChar =
      place >= 0 && place < static_cast<int>(f.Picture.size()) ? f.Picture[place] : '\0';
  int ch =
      AcceptKey(pictureChar, key, clearFirst ? kEmpty : *f.Value, clearFirst ? 1 : f.CursorIndex);
  if (ch < 0) {
    RefuseKey();
    return;
  }
  if (clearFirst) {
    f.Value->clear();
    ToFieldStart(f);
    DrawField(Form.CurrentField, true);
    PlaceCursor();
  }
  Form.Modified = true;
  std::string& v = *f.Value;
  size_t at = f.CursorIndex - 1;
  if (Form.InsertMode) {
    if (v.size() >= f.Width) {
      RefuseKey();
      return;
    }
    v.insert(at, 1, static_cast<char>(ch));
  } else if (at < v.size()) {
    v[at] = static_cast<char>(ch);
  } else if (at == v.size() && at < f.Width) {
    v.push_back(static_cast<char>(ch));
  } else {
    RefuseKey();
    return;
  }
  CursorRight(f);
}

void Backspace(InputField& f) {
  Form.Modified = true;
  if (f.CursorIndex <= 1) return;
  CursorLeft(f);
  if (f.CursorIndex <= f.Value->size()) f.Value->erase(f.CursorIndex - 1, 1);
}

void DeleteAtCursor(InputField& f) {
  Form.Modified = true;
  std::string& v = *f.Value;
  if (f.CursorIndex > v.size()) return;
  v.erase(f.CursorIndex - 1, 1);
  // With literals in the picture the characters behind keep their places.
  if (PictureHasLiteral(f.Picture)) v.insert(f.CursorIndex - 1, 1, ' ');
}

// The field the left button last went down on and the place in its value under the pointer,
// where the mouse driver tells the place. A literal of the picture stands for the input
// position after it; a place beyond the value for the one just after the value's end.
bool ClickedField(int& field, int& index) {
  int col = 0, row = 0;
  if (!pc::MouseLastClick(col, row)) return false;
  ++col, ++row;  // the driver counts cells from 0
  for (int n = 1; n <= Form.MaxInputFields; ++n) {
    const InputField& f = FieldAt(n);
    const int place = col - f.X;
    if (row != f.Y || place < 0 || place >= static_cast<int>(f.Picture.size())) continue;
    int before = 0;  // input positions left of the place
    for (int p = 0; p < place; ++p) before += IsPictureChar(f.Picture[p]) ? 1 : 0;
    const int end = std::min<int>(static_cast<int>(f.Value->size()) + 1, f.Width);
    field = n;
    index = std::clamp(before + 1, 1, std::max(end, 1));
    return true;
  }
  return false;
}

// A click on a field makes it current and puts the cursor where it was clicked. The field
// counts as worked in, as after Home or Right: typing edits the value at the cursor rather
// than replacing it.
Outcome ClickInField(int field, int index) {
  if (field != Form.CurrentField) MoveTo(field);
  SetIndex(Current(), index);
  Form.JustEntered = false;
  return Outcome::Editing;
}

void ClearAllFields() {
  for (int n = 1; n <= Form.MaxInputFields; ++n) {
    ClearField(FieldAt(n));
    DrawField(n, false);
  }
  Form.CurrentField = 1;
}

// Acts on one key by the table of editing keys; moved tells whether it was a field move.
Outcome Act(uint8_t key, bool& moved) {
  InputField& f = Current();
  moved = false;
  switch (key) {
    case 0:
      return Outcome::Editing;
    case kKeyEsc:
    case kMouseRightButton:
      return Cancel();
    case kKeyEnd:
      if (Form.EndAccepts) return Outcome::Accepted;
      EndOfField(f);
      return Outcome::Editing;
    case kKeyCtrlEnd:
      EndOfField(f);
      return Outcome::Editing;
    case kKeyHome:
      ToFieldStart(f);
      Form.InsertMode = StartingInsertMode(f);
      SetCursorShape();
      return Outcome::Editing;
    case kMouseLeftButton: {
      int field = 0, index = 0;
      if (ClickedField(field, index)) return ClickInField(field, index);
      moved = true;
      return MoveTo(f.NextLink);
    }
    case kKeyTab:
    case kKeyEnter:
    case kKeyCtrlRight:
      moved = true;
      return MoveTo(f.NextLink);
    case kKeyShiftTab:
    case kKeyCtrlLeft:
      moved = true;
      return MoveTo(f.PrevLink);
    case kKeyUp:
    case kMouseUp:
      moved = true;
      return MoveTo(f.UpLink);
    case kKeyDown:
    case kMouseDown:
      moved = true;
      return MoveTo(f.DownLink);
    case kKeyBackspace:
      Backspace(f);
      return Outcome::Editing;
    case kKeyDel:
      DeleteAtCursor(f);
      return Outcome::Editing;
    case kKeyLeft:
    case kMouseLeft:
      CursorLeft(f);
      return Outcome::Editing;
    case kKeyRight:
    case kMouseRight:
      CursorRight(f);
      return Outcome::Editing;
    case kKeyAltD:
      ClearField(f);
      return Outcome::Editing;
    case kKeyAltE:
      ClearAllFields();
      return Outcome::Editing;
    case kKeyIns:
      if (!OverwriteOnly(f)) Form.InsertMode = !Form.InsertMode;
      SetCursorShape();
      return Outcome::Editing;
    default:
      if (key >= 32 && key <= 126)
        TypeKey(key);
      else
        RefuseKey();
      return Outcome::Editing;
  }
}

Outcome KeyStep() {
  // Pasted text is typed into the field; at the waits below this one (help, questions) not.
  pc::TakePastedText(true);
  uint8_t key = KbdReadEvent();
  pc::TakePastedText(false);
  LastKey = key;
  InputField& f = Current();
  if (f.HelpProc != nullptr && key == kKeyF1) {
    f.HelpProc();
    DrawFormAgain();
    key = 0;
  } else if (key != 0 && key == Form.ScreenHelpKey && !Form.ScreenHelpCode.empty()) {
    ShowScreen(Form.ScreenHelpCode);
    DrawFormAgain();
    key = 0;
  }
  if (Form.F10Accepts && key == kKeyF10) return Outcome::Accepted;
  if (key != 0 && Form.ExitKeys.find(static_cast<char>(key)) != std::string::npos) {
    Form.ExitKeyUsed = true;
    return Outcome::Cancelled;
  }
  bool moved = false;
  KeyRefused = false;
  Outcome outcome = Act(key, moved);
  if (outcome != Outcome::Editing) return outcome;
  if (Form.JustEntered && key != 0 && !moved && !KeyRefused) Form.JustEntered = false;
  DrawCurrent();
  return Outcome::Editing;
}

}  // namespace

bool IO_Edit() {
  if (!Form.operative) IO_ResetFields();  // the engine's own error for a form never set up
  // Fields left undefined get a value of their own, so that no key can reach a missing one.
  static std::string spare[kMaxInputFields];
  for (int n = 1; n <= Form.MaxInputFields; ++n)
    if (FieldAt(n).Value == nullptr) {
      spare[n - 1].clear();
      FieldAt(n).Value = &spare[n - 1];
    }

  bool wasVisible = ScrCursorOn(true);
  Form.TransferToForm = false;
  DrawForm(false);
  EnterField(Form.CurrentField);
  Outcome outcome = Outcome::Editing;
  while (outcome == Outcome::Editing) outcome = KeyStep();

  Form.TextLines.clear();
  Form.LastField = Form.CurrentField;
  ScrCursorOn(wasVisible);
  IO_ResetFields();
  return outcome == Outcome::Accepted;
}
