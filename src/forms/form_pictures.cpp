// Field pictures: input positions and literals, the key classes of the picture characters and
// what a field shows.
#include <cstring>

#include "forms/form_internal.h"

namespace {

// Interprets field pictures, in which characters from kPictureChars are input positions and others
// are literals. A field's value holds only the input characters, so ColumnOfIndex and FieldDisplay
// count past the literals to match value positions with screen places. AcceptKey decides by the
// picture character under the cursor whether a key may enter the value.
bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}
bool IsDigit(int k) {
  return k >= '0' && k <= '9';
}
int Upper(int k) {
  return (k >= 'a' && k <= 'z') ? k - 32 : k;
}

}  // namespace

bool IsPictureChar(char c) {
  // strchr also finds the terminating zero, so '\0' has to be excluded first.
  return c != '\0' && std::strchr(kPictureChars, c) != nullptr;
}

int PictureWidth(const std::string& picture) {
  int n = 0;
  for (char c : picture) n += IsPictureChar(c) ? 1 : 0;
  return n;
}

int FirstInputPlace(const std::string& picture) {
  for (size_t i = 0; i < picture.size(); ++i)
    if (IsPictureChar(picture[i])) return static_cast<int>(i) + 1;
  return 0;
}

bool PictureHasLiteral(const std::string& picture) {
  for (char c : picture)
    if (!IsPictureChar(c)) return true;
  return false;
}

int ColumnOfIndex(const InputField& f, int index) {
  int seen = 0;
  for (size_t i = 0; i < f.Picture.size(); ++i) {
    if (!IsPictureChar(f.Picture[i])) continue;
    // With X 10, picture "99:99" and ':' as a literal, index 3 is the character at offset 3, hence
    // column 13; index 5 falls through to column 15.
    if (++seen == index) return f.X + static_cast<int>(i);
  }
  return f.X + static_cast<int>(f.Picture.size());
}

int AcceptKey(char pictureChar, int key, const std::string& v, int cursorIndex) {
  if (key < 32 || key > 126) return -1;
  switch (pictureChar) {
    case '!':
      return Upper(key);
    case '*':
      return key;
    case 'P': {
      // Each word starts with a capital: the first position, or after a non-letter.
      bool first = cursorIndex <= 1 || cursorIndex - 2 >= static_cast<int>(v.size()) ||
                   !IsLetter(v[cursorIndex - 2]);
      // The character before the cursor is at cursorIndex - 2, as the index counts from 1. Only
      // the key typed is changed; capitals typed inside a word stay.
      return first ? Upper(key) : key;
    }
    case '9':
      return IsDigit(key) ? key : -1;
    case '8':
      return (key == ' ' || IsDigit(key)) ? key : -1;
    case '@':
      return (key == ' ' || key == ',' || key == '.' || key == ':' || key == ';' ||
              IsLetter(static_cast<char>(key)))
                 ? key
                 : -1;
    case '#':
      return (key == '-' || key == '.' || IsDigit(key)) ? key : -1;
    case 'R':
      if (IsDigit(key)) return key;
      // A minus is taken only at the first position, and a point only while the value has none,
      // even when it would overwrite that point.
      if (key == '-') return cursorIndex == 1 ? key : -1;
      if (key == '.') return v.find('.') == std::string::npos ? key : -1;
      return -1;
    default:  // a literal never takes a key
      return -1;
  }
}

std::string FieldDisplay(const InputField& f) {
  std::string out = f.Picture;
  const std::string& v = *f.Value;
  size_t j = 0;
  for (char& c : out) {
    if (!IsPictureChar(c)) continue;
    // Value "12" in "99:99" shows as "12:__"; characters beyond the last input position are not
    // shown.
    c = j < v.size() ? v[j] : '_';
    ++j;
  }
  return out;
}
