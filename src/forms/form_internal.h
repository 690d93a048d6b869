// What the form engine's files share among themselves: drawing, pictures and program errors.
#pragma once

#include <cstdint>
#include <string>

#include "forms/form.h"

// ---- Program errors (form_errors.cpp) ----
// The definition error line at row 12 in black on light grey, a wait for a key (left unread),
// then the end of the program with exit code 0.
[[noreturn]] void FormProgramError(const std::string& pieces);
// The size of the largest free memory block, for the field-record check of IO_SetFields.
long FormLargestFreeBlock();

// ---- Pictures (form_pictures.cpp) ----
bool IsPictureChar(char c);
// Number of input characters in a picture.
int PictureWidth(const std::string& picture);
// Place (from 1) of the first input character, 0 when there is none.
int FirstInputPlace(const std::string& picture);
// Screen column of the index-th input character of a field (index from 1); the column after
// the last input character when index is beyond Width.
int ColumnOfIndex(const InputField& f, int index);
// The key as the picture character at the cursor takes it (case changed where the class says
// so), or -1 when the class refuses it; value and cursorIndex are the field's as it will be
// typed into.
int AcceptKey(char pictureChar, int key, const std::string& value, int cursorIndex);
bool PictureHasLiteral(const std::string& picture);
// What the field shows: literals as they are, input positions the value's character or "_".
std::string FieldDisplay(const InputField& f);

// ---- Layout and drawing (form_layout.cpp) ----
InputField& FieldAt(int n);  // field n, from 1
// Draws field n in the current-field or the other-field colours.
void DrawField(int n, bool current);
// Draws the whole form; the first time it also places the block, moves the fields onto it and
// makes StartField current. again: the screen is cleared first.
void DrawForm(bool again);
// The cursor shape for InsertMode.
void SetCursorShape();
