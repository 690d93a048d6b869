// Printer escape-sequence definitions: their editable text form, the conversions between it
// and the configuration, and the printer definition files (.PRT) they can be loaded from.
#include "config/escape_defs.h"

#include <cstdint>
#include <vector>

#include "config/number_text.h"
#include "config/viewer_config.h"
#include "dialogs/prompts.h"
#include "runtime/errors.h"
#include "runtime/startup.h"
#include "text/strings.h"
#include "text/text_file.h"

// Keeps a printer's escape-sequence definition as editable texts and moves it to and from
// ViewerConfig. FillEscapeDefText writes the texts from the configuration; when they are accepted,
// StoreEscapeDefText goes by the name to a definition file, the Epson defaults or the texts as
// they stand. LoadPrinterDefinition replaces the texts and then calls ApplyEscapeDefText, so
// values from a file pass the same checks as typed ones. Both share EscapeDefText, so loading a
// file overwrites what was typed.
EscapeDefTexts EscapeDefText;

namespace {

constexpr size_t kRowBytes = 64;
constexpr size_t kMaxTerminators = 40;
constexpr size_t kPesNameLength = 20;
constexpr uint8_t kDefaultStart = 27;

std::string Trim(const std::string& text) {
  return StripChar(text, 'B', ' ');
}

// A text that reads as before is left alone, bytes behind it and all: accepting the screen
// unchanged then leaves a configuration written elsewhere as it was read.
template <size_t N>
void StoreIfChanged(PString<N>& field, const std::string& text) {
  // The text is cut to N before the comparison, since a longer one could never equal the stored
  // text and would be written each time.
  if (field.str() != text.substr(0, N)) field = text;
}

bool IsDigit(char c) {
  return c >= '0' && c <= '9';
}

// Keeps only blanks, "-" and digits, and leaves single separators between the numbers.
std::string TidyTerminators(const std::string& text) {
  std::string t;
  for (char c : Trim(text)) {
    if (c == ' ' || c == '-' || IsDigit(c)) t += c;
  }
  size_t i = 0;
  // After an erase i stays where it is, so the new neighbour is checked too: "1 - 5" becomes "1-
  // 5" and then "1-5".
  while (i + 1 < t.size()) {
    const bool nextIsSeparator = t[i + 1] == ' ' || t[i + 1] == '-';
    if (t[i] == ' ' && nextIsSeparator) {
      t.erase(i, 1);
    } else if (t[i] == '-' && nextIsSeparator) {
      t.erase(i + 1, 1);
    } else {
      ++i;
    }
  }
  return t;
}

// Takes numbers off the front of the tidied text until it is used up; a dash after a number makes
// the next one the end of a range. A refused number clears range, so range is set only when the
// list holds a value for list.back() to return.
std::string ParseTerminators(const std::string& text) {
  std::string t = TidyTerminators(text);
  std::vector<uint8_t> list;
  bool range = false;
  while (!t.empty()) {
    size_t digits = 0;
    while (digits < t.size() && IsDigit(t[digits])) ++digits;
    const std::string valueText = t.substr(0, digits < 3 ? digits : 3);
    t.erase(0, digits);
    int64_t v = 0;
    if (!ReadNumberText(valueText, v) || v > 255) {
      ShowError("\"" + valueText + "\" is not an ASCII value", "Can not be used as a terminator");
      if (!t.empty()) t.erase(0, 1);
      range = false;
      continue;
    }
    if (!range) {
      list.push_back(static_cast<uint8_t>(v));
    } else {
      const int w = list.back();
      // The start w is in the list already. The size test lets a 41st value in and the resize
      // after the loop removes it, so "0-255" ends as 0 to 39.
      for (int x = w + 1; x <= v && list.size() <= kMaxTerminators; ++x) {
        list.push_back(static_cast<uint8_t>(x));
      }
      // A range written downwards adds its lower values in rising order: "8-5" gives 8 5 6 7.
      for (int x = static_cast<int>(v); x < w && list.size() <= kMaxTerminators; ++x) {
        list.push_back(static_cast<uint8_t>(x));
      }
    }
    if (!t.empty()) {
      range = t[0] == '-';
      t.erase(0, 1);
    }
  }
  if (list.size() > kMaxTerminators) list.resize(kMaxTerminators);
  // A text without a usable number gives the single byte 0, so the stored list is never empty.
  if (list.empty()) list.push_back(0);
  return std::string(list.begin(), list.end());
}

}  // namespace

std::string TerminatorsText(const std::string& list) {
  std::string text;
  size_t i = 0;
  while (i < list.size()) {
    size_t last = i;
    // The sum is an int, so 255 followed by 0 is no run.
    while (last + 1 < list.size() &&
           static_cast<uint8_t>(list[last + 1]) == static_cast<uint8_t>(list[last]) + 1) {
      ++last;
    }
    std::string item = NumberText(static_cast<uint8_t>(list[i]));
    // 5 6 7 becomes "5-7"; of a lone pair 5 6, this turn writes 5 and the next one 6.
    if (last - i >= 2) {
      item += "-" + NumberText(static_cast<uint8_t>(list[last]));
      i = last + 1;
    } else {
      ++i;
    }
    // Only whole items go into the field: half of "127" would read back as another byte.
    const size_t length = text.size() + (text.empty() ? 0 : 1) + item.size();
    if (length > kEscapeListLength) break;
    text += (text.empty() ? "" : " ") + item;
  }
  return text;
}

void FillEscapeDefText() {
  const ViewerConfigRecord& c = ViewerConfig;
  EscapeDefText.name = CutText(c.PESName.str(), kEscapeNameLength);
  EscapeDefText.start = NumberText(c.PRTESC);
  EscapeDefText.terminators = TerminatorsText(c.PESTermi.str());
  for (int r = 0; r < 4; ++r) {
    std::string row;
    for (size_t k = 0; k < kRowBytes; ++k) {
      // Row r, column k belongs to command byte 64 * r + k: byte 65 is column 1 of row 1.
      const uint8_t length = c.PESSufLn[kRowBytes * r + k];
      row += length == 1 ? ' ' : static_cast<char>('0' + length);
    }
    EscapeDefText.rows[r] = row;
  }
}

void ApplyEscapeDefText() {
  ViewerConfigRecord& c = ViewerConfig;
  StoreIfChanged(c.PESName, CutText(Trim(UpperText(EscapeDefText.name)), kPesNameLength));

  int64_t start = 0;
  // "$1B" is accepted as 27. An empty text is refused like any other bad one, and the remaining
  // texts are still applied.
  if (!ReadNumberText(EscapeDefText.start, start) || start < 0 || start > 255) {
    ShowError("Invalid start sequence character \"" + EscapeDefText.start + "\"",
              "027 (Esc) assumed");
    c.PRTESC = kDefaultStart;
  } else {
    c.PRTESC = static_cast<uint8_t>(start);
  }

  StoreIfChanged(c.PESTermi, ParseTerminators(EscapeDefText.terminators));

  for (int r = 0; r < 4; ++r) {
    // The padding keeps row[k] in bounds and gives the columns a short row lacks the length 1.
    const std::string row = PadText(EscapeDefText.rows[r], kRowBytes, ' ');
    for (size_t k = 0; k < kRowBytes; ++k) {
      c.PESSufLn[kRowBytes * r + k] = IsDigit(row[k]) ? static_cast<uint8_t>(row[k] - '0') : 1;
    }
  }
}

void LoadPrinterDefinition() {
  // The whole path is kept: a cut one would name another file.
  const std::string path = HomeDir + UpperText(EscapeDefText.name);
  TextFile file;
  if (!OpenTextForRead(file, path, true)) {
    ShowError(CanNotText("o", path), ErrorText(LastError));
    return;
  }
  // The calls below must follow the order of the lines in the file. Past its end they get empty
  // texts, so missing rows come out as length 1 throughout.
  auto next = [&file](size_t capacity) {
    std::string line;
    if (!ReadDataLine(file, line)) line.clear();
    return CutText(line, capacity);
  };
  EscapeDefText.name = Trim(next(kEscapeNameLength));
  ShowMessage("Loading printer definition for " + EscapeDefText.name);
  EscapeDefText.start = next(kEscapeStartLength);
  EscapeDefText.terminators = next(kEscapeListLength);
  for (std::string& row : EscapeDefText.rows) row = next(kEscapeRowLength);
  if (!EscapeDefText.terminators.empty()) {
    EscapeDefText.terminators = Trim(EscapeDefText.terminators);
  }
  // Each row line begins with a two-character label.
  for (std::string& row : EscapeDefText.rows) {
    // The row capacity of 66 is this label and the 64 lengths.
    if (row.size() > 2) row.erase(0, 2);
  }
  TextClose(file);
  ApplyEscapeDefText();
}

void StoreEscapeDefText() {
  if (UpperText(EscapeDefText.name).find(".PRT") != std::string::npos) {
    LoadPrinterDefinition();
  } else if (EscapeDefText.name.empty()) {
    ShowMessage("Loading default Epson FX definition");
    SetEpsonDefaults();
  } else {
    ApplyEscapeDefText();
  }
}

void ResetEscapeDefText() {
  EscapeDefText = EscapeDefTexts{};
}
