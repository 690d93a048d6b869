// The one-line input editor: a field editor at a screen position, and a line prompt that
// writes a label on the console and places the field after it.
#pragma once

#include <string>

// Edits value in the field of that width at (column, row). Enter or the left button stores the
// text in value; Esc or the right button leaves value as it was and sets escaped.
void EditField(int column, int row, int width, int fieldFg, int fieldBg, std::string& value,
               bool& escaped, bool upperCase);
// The label at the console cursor, then a field of width columns right after it. value holds
// the text entered, or "" after Esc (LastKey then 27). options "u" asks for capitals.
void ReadLine(int labelFg, int labelBg, int fieldFg, int fieldBg, int width,
              const std::string& options, const std::string& label, std::string& value);
