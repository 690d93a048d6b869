// The form engine: one form of text lines and input fields, its definition, editing, per-field
// help and the transfer of values between the configuration and the fields.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "text/strings.h"

constexpr int kMaxInputFields = 60;
constexpr int kMaxTextLines = 50;
constexpr int kFieldRecordBytes = 538;  // what one field record takes in memory

// The eight picture characters that mark input positions; every other character is a literal.
inline constexpr char kPictureChars[] = "!#*89@PR";

struct InputField {
  uint8_t UpLink = 0;            // field made current by Up
  uint8_t DownLink = 0;          // ... by Down
  uint8_t PrevLink = 0;          // ... by Shift-Tab and Ctrl-Left
  uint8_t NextLink = 0;          // ... by Tab, Enter, Ctrl-Right and the left button; 0 accepts
  uint8_t X = 0;                 // screen column of the first picture character
  uint8_t Y = 0;                 // screen row
  std::string* Value = nullptr;  // the caller's variable, edited in place
  uint8_t Width = 0;             // input characters in Picture: the most Value may hold
  std::string Picture;           // one character per screen column
  uint8_t CursorColumn = 0;
  uint8_t HomeColumn = 0;        // screen column of the first input character
  uint8_t CursorIndex = 1;       // position of the cursor in Value, from 1
  void (*HelpProc)() = nullptr;  // run by F1 in this field
  bool StartInsert = false;
  bool ClearOnType = false;  // the first key typed after entering replaces the whole value
};

struct FormTextLine {
  std::string text;  // at most 80 characters
  uint8_t fg = 10;
  uint8_t bg = 0;
};

struct FormState {
  // ---- The form being defined or edited ----
  std::string FormTitle;   // row 1; empty = no title
  uint8_t StatusMode = 0;  // 1 StatusLine1, 2 StatusLine2, else none
  std::vector<FormTextLine> TextLines;
  uint8_t textFg = 10;  // colours of the next text line
  uint8_t textBg = 0;
  uint8_t widestText = 0;
  uint8_t BlockLeft = 1;
  uint8_t BlockTop = 1;
  bool blockPlaced = false;  // the block is placed and the fields moved, once per form
  uint8_t MaxInputFields = 0;
  std::vector<InputField> fields;      // field n is fields[n - 1]
  std::vector<std::string> HelpCodes;  // per field, at most 8 characters
  uint8_t fieldCounter = 0;            // number of the field defined last
  int lastRow = 0;                     // row of the field defined last
  uint8_t ScreenHelpKey = 0;
  std::string ScreenHelpCode;  // empty = no screen-help key
  std::string ExitKeys;        // each character a key code that ends the form unaccepted
  bool ExitKeyUsed = false;
  uint8_t StartField = 1;
  uint8_t CurrentField = 1;
  bool Modified = false;
  bool InsertMode = true;
  bool JustEntered = false;
  bool TransferToForm = true;
  uint8_t LastField = 0;
  bool operative = false;  // between IO_SetFields and IO_ResetFields
  bool wrap = false;       // this form's wrap rule, taken from WrapLinks

  // ---- Engine settings, kept from form to form ----
  uint8_t FrameFg = 7;
  uint8_t FrameBg = 0;
  std::string StatusLine1;
  std::string StatusLine2;
  bool NewFieldStartInsert = true;
  bool NewFieldClearOnType = true;
  bool PanelFrame = false;
  bool WrapLinks = false;
  bool EndAccepts = true;
  bool F10Accepts = false;

  // What counts as free memory for the field records; negative: as much as the host gives.
  // Tests lower it to see the engine refuse a form.
  long memoryLimit = -1;
};
extern FormState Form;

// The names the rest of the programs use.
inline bool& ExitKeyUsed = Form.ExitKeyUsed;
inline uint8_t& LastField = Form.LastField;
inline uint8_t& CurrentField = Form.CurrentField;
inline bool& TransferToForm = Form.TransferToForm;
inline bool& PanelFrame = Form.PanelFrame;
inline bool& WrapLinks = Form.WrapLinks;
inline bool& EndAccepts = Form.EndAccepts;
inline bool& F10Accepts = Form.F10Accepts;
inline bool& NewFieldStartInsert = Form.NewFieldStartInsert;
inline bool& NewFieldClearOnType = Form.NewFieldClearOnType;
inline std::string& StatusLine1 = Form.StatusLine1;
inline std::string& StatusLine2 = Form.StatusLine2;

// The engine back to its start: no form, the settings at their initial values.
void ResetForms();
// Where the program keeps the frame colours of its forms (light grey on black until set).
void SetFrameColors(uint8_t fg, uint8_t bg);

// ---- Definition ----
// Starts a new form: title (cut to 80), status mode; clears the screen unless keepScreen.
void IO_StartForm(const std::string& title, uint8_t statusMode, bool keepScreen);
// Colours of the next text line only.
void IO_TextColors(uint8_t fg, uint8_t bg);
// The next text line (cut to 80), at most 50 a form.
void IO_AddText(const std::string& text);
// Starts the definitions of n fields.
void IO_SetFields(int n);
// Defines one field. id -1 takes the next number; negative links, a negative x and a y of 0 or
// less are relative to the fields before.
void IO_DefineStr(int id, int upLink, int downLink, int prevLink, int nextLink, int x, int y,
                  std::string& value, const std::string& picture);
// The usual field: width copies of one picture character, previous and next links -1, F1
// showing the help-library screen helpCode.
void IO_DefineField(int upLink, int downLink, int x, int y, std::string& value, int width,
                    char pictureChar, const std::string& helpCode);
void IO_SetExitKeys(const std::string& keys);
void IO_SetStartField(int n);
// A key that shows one help-library screen from any field; an empty code binds nothing.
void IO_SetScreenHelp(uint8_t key, const std::string& code);
// Releases the fields and ends the definition.
void IO_ResetFields();

// ---- Editing ----
// Runs the form; true when the user accepted it. Ends with IO_ResetFields.
bool IO_Edit();
// The help procedure of IO_DefineField: the help screen named by the current field's code.
void ShowFieldHelp();

// ---- Value transfer (direction by TransferToForm) ----
// Two letters such as "NY": the first for 0, the second for any other value.
void IO_XferChoice(uint8_t& value, std::string& text, const std::string& letters,
                   uint8_t defaultValue);
// A byte as decimal text; clamped to low..high on the way back only when low < high.
void IO_XferByte(uint8_t& value, std::string& text, uint8_t low, uint8_t high);
// A text; with alwaysStore off an emptied field keeps the old value.
void IO_XferString(std::string& value, std::string& text, bool alwaysStore);
// One character out of allowed (at most 40), falling back to defaultChar.
void IO_XferOneOf(std::string& value, std::string& text, const std::string& allowed,
                  const std::string& defaultChar);

// Record fields of the configuration take the same transfers; their capacity cuts the text.
template <size_t N>
void IO_XferString(PString<N>& value, std::string& text, bool alwaysStore) {
  std::string s = value.str();
  IO_XferString(s, text, alwaysStore);
  if (!TransferToForm) value = s;
}
template <size_t N>
void IO_XferOneOf(PString<N>& value, std::string& text, const std::string& allowed,
                  const std::string& defaultChar) {
  std::string s = value.str();
  IO_XferOneOf(s, text, allowed, defaultChar);
  value = s;
}
