// The one-line input editor: a field editor at a screen position, and a line prompt that
// writes a label on the console and places the field after it.
#include "dialogs/line_editor.h"

#include "platform/platform.h"
#include "runtime/console.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "text/strings.h"

namespace {

// Edits one line of text in place on the screen. EditField works on a copy of the caller's value
// held in a Field, changing it key by key, and writes it back only on Enter or the left mouse
// button. ReadLine prints a label with blanks after it and runs EditField over those blanks. Field
// columns, rows and positions count from 1, while the platform cursor calls count from 0.
struct Field {
  int column, row, width;
  uint8_t attr;
  std::string text;
  int position = 1;  // the text index under the cursor, 1 to width
};

void Draw(const Field& field) {
  ScrPutAttr(field.column, field.row, field.attr, PadText(field.text, field.width, '_'));
}

void PlaceCursor(const Field& field) {
  pc::SetCursorPos(field.column + field.position - 2, field.row - 1);
}

// Keeps the text within the width. Inserting into a full field only sounds the bad key, while
// overwriting still works there. The cursor is never more than one place past the text, so
// push_back leaves no gap. In the last column it stays put, and the next overwrite replaces the
// same character.
void TypeChar(Field& field, char c, bool insertMode) {
  size_t at = static_cast<size_t>(field.position - 1);
  if (insertMode) {
    if (static_cast<int>(field.text.size()) >= field.width) {
      SoundBadKey();
      return;
    }
    field.text.insert(at, 1, c);
  } else if (at < field.text.size()) {
    field.text[at] = c;
  } else {
    field.text.push_back(c);
  }
  if (field.position < field.width) ++field.position;
}

}  // namespace

void EditField(int column, int row, int width, int fieldFg, int fieldBg, std::string& value,
               bool& escaped, bool upperCase) {
  Field field;
  field.column = column < 1 ? 1 : column;
  field.row = row < 1 ? 1 : row;
  field.width = width;
  // Column 70 with width 20 would end at 89, so the width becomes 11. A column beyond 80 ends up
  // with width 1.
  if (field.column + field.width - 1 > 80) field.width = 81 - field.column;
  if (field.width < 1) field.width = 1;
  // Cut after the width has been fitted to the screen, so no character hides behind its edge.
  field.text = value.substr(0, static_cast<size_t>(field.width));
  field.attr = ScrMakeAttr(fieldFg, fieldBg);
  escaped = false;
  bool insertMode = false;
  bool firstKey = true;
  Draw(field);
  PlaceCursor(field);

  while (true) {
    // Pasted text is accepted only during the wait for a key. It is switched off before the key is
    // handled, so the returns below leave it off.
    pc::TakePastedText(true);
    uint8_t key = KbdGetKey();
    pc::TakePastedText(false);
    int length = static_cast<int>(field.text.size());
    bool changed = false;
    switch (key) {
      case kKeyRight:
        if (field.position < field.width && field.position <= length) ++field.position;
        break;
      case kKeyLeft:
        if (field.position > 1) --field.position;
        break;
      case kKeyHome:
        field.position = 1;
        break;
      case kKeyEnd:
        // In the last column the cursor is already where End would put it.
        if (field.position < field.width)
          field.position = length < field.width ? length + 1 : field.width;
        break;
      case kKeyIns:
        insertMode = !insertMode;
        break;
      case kKeyDel:
        if (field.position <= length) {
          field.text.erase(static_cast<size_t>(field.position - 1), 1);
          changed = true;
        }
        break;
      case kKeyBackspace:
        if (field.position >= 2) {
          --field.position;
          field.text.erase(static_cast<size_t>(field.position - 1), 1);
          changed = true;
        }
        break;
      case kKeyEsc:
      case kMouseRightButton:
        escaped = true;
        return;
      case kKeyEnter:
      case kMouseLeftButton:
        // The caller gets the copy cut to the field's width, even if nothing was typed.
        value = field.text;
        return;
      default:
        if (key >= 32 && key <= 126) {
          if (firstKey) {
            // Typing first replaces the offered value instead of editing it.
            field.text.clear();
            field.position = 1;
          }
          char c = static_cast<char>(key);
          if (upperCase && c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
          TypeChar(field, c, insertMode);
          changed = true;
        }
        break;
    }
    // Any first key ends the replace-on-typing state, so pressing an arrow first keeps the offered
    // text for editing.
    firstKey = false;
    if (changed) Draw(field);
    PlaceCursor(field);
  }
}

void ReadLine(int labelFg, int labelBg, int fieldFg, int fieldBg, int width,
              const std::string& options, const std::string& label, std::string& value) {
  int col = 0, row = 0;
  pc::GetCursorPos(col, row);
  LastKey = 0;
  std::string text = label.substr(0, 80);
  pc::SetCursorPos(col, row);
  int length = static_cast<int>(text.size());
  // Width 0 asks for the rest of an 80-column line: a label of 10 characters leaves 70. A negative
  // width must not be passed, as it would become a huge count of blanks.
  if (width == 0 || length + width > 80) width = 80 - length;
  WritePair(labelFg, labelBg, text + std::string(static_cast<size_t>(width), ' '));
  pc::GetCursorPos(col, row);
  bool escaped = false;
  bool upperCase = options.find('u') != std::string::npos || options.find('U') != std::string::npos;
  // The cursor now stands just after the blanks, so the field starts width columns back. With a
  // start at column 0, a label of 10 and width 20, col is 30 and the field begins at column 11,
  // counted from 1.
  EditField(col + 1 - width, row + 1, width, fieldFg, fieldBg, value, escaped, upperCase);
  // EditField leaves value untouched on escape, so it is emptied here. LastKey reports Esc for the
  // right mouse button too.
  if (escaped) {
    LastKey = kKeyEsc;
    value.clear();
  }
}
