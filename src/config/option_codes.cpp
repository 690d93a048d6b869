// The /O option: single settings of the viewer's configuration given on the command line as
// separator, code, separator, value, ... and the listing of valid codes for a wrong one.
#include "config/option_codes.h"

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <iterator>

#include "config/number_text.h"
#include "config/viewer_config.h"
#include "dialogs/prompts.h"
#include "forms/color_codes.h"
#include "forms/form.h"
#include "platform/platform.h"
#include "runtime/console.h"
#include "runtime/options.h"
#include "runtime/startup.h"
#include "text/strings.h"

namespace {

// Where the fields of printer setup A, B or C and the colour settings lie in the record.
constexpr size_t SetupAt(int setup, size_t field) {
  // Setups count from 0 for A. The field's offset within PrinterSetup is added to the start of
  // that setup, so the same field of B lies exactly one PrinterSetup after that of A.
  return offsetof(ViewerConfigRecord, Printer) + static_cast<size_t>(setup) * sizeof(PrinterSetup) +
         field;
}
constexpr size_t ColorAt(ColorSettingIndex setting) {
  // The enumerator serves as the index into Colors, so the order of ColorSettingIndex decides
  // which setting a colour code changes. Reordering it without the array would redirect the codes.
  return offsetof(ViewerConfigRecord, Colors) + static_cast<size_t>(setting) * sizeof(ColorSetting);
}

// One row for each code: a new code is one row here, and the listing, --set, --get and the
// text form of KIV.CFG take it from the row.
constexpr OptionCode kCodes[] = {
    {"PRTR", OptionKind::UpperText, 1, offsetof(ViewerConfigRecord, PRTR),
     "printer for copies: 1 to 9 (LPT1 to LPT9)"},
    {"PRTR?", OptionKind::YesNo, 1, offsetof(ViewerConfigRecord, PRTR_Ask),
     "ask for the printer at copy time"},
    {"CVT", OptionKind::UpperText, 1, offsetof(ViewerConfigRecord, CVT),
     "printing: C converts to ASCII, A sends as it is"},
    {"CVT?", OptionKind::YesNo, 1, offsetof(ViewerConfigRecord, CVT_Ask), "ask whether to convert"},
    {"COPYTO", OptionKind::UpperText, 1, offsetof(ViewerConfigRecord, COPYTO),
     "copy to: P the printer, F a file"},
    {"COPYT?", OptionKind::YesNo, 1, offsetof(ViewerConfigRecord, COPYT_Ask), "ask where to copy"},
    {"OVERWR", OptionKind::UpperText, 1, offsetof(ViewerConfigRecord, OVERWR),
     "copy-to file exists: A appends, O overwrites"},
    {"OVERW?", OptionKind::YesNo, 1, offsetof(ViewerConfigRecord, OVERW_Ask),
     "ask what to do with an existing file"},
    {"DFSVFL", OptionKind::UpperText, 50, offsetof(ViewerConfigRecord, DFSVFL),
     "default copy-to file name"},
    {"DFSVF?", OptionKind::YesNo, 1, offsetof(ViewerConfigRecord, DFSVF_Ask),
     "ask for the copy-to file name"},
    {"BLTOP", OptionKind::BraceText, 80, offsetof(ViewerConfigRecord, BLTOP),
     "bottom line at the top of a file"},
    {"BLMID", OptionKind::BraceText, 80, offsetof(ViewerConfigRecord, BLMID),
     "bottom line in the middle of a file"},
    {"BLEND", OptionKind::BraceText, 80, offsetof(ViewerConfigRecord, BLEND),
     "bottom line at the end of a file"},
    {"BLALL", OptionKind::BraceText, 80, offsetof(ViewerConfigRecord, BLALL),
     "bottom line when the whole file fits"},
    {"PRA", OptionKind::UpperText, 1, SetupAt(0, offsetof(PrinterSetup, PR)),
     "printer setup A: printer 1 to 9, empty when not used"},
    {"PRASET", OptionKind::BraceText, 40, SetupAt(0, offsetof(PrinterSetup, SET)),
     "printer setup A: sent before printing"},
    {"PRAIN1", OptionKind::Text, 40, SetupAt(0, offsetof(PrinterSetup, IN1)),
     "printer setup A: instructions, first line"},
    {"PRAIN2", OptionKind::Text, 40, SetupAt(0, offsetof(PrinterSetup, IN2)),
     "printer setup A: instructions, second line"},
    {"PRAEND", OptionKind::BraceText, 40, SetupAt(0, offsetof(PrinterSetup, END)),
     "printer setup A: sent after printing"},
    {"PRB", OptionKind::UpperText, 1, SetupAt(1, offsetof(PrinterSetup, PR)),
     "printer setup B: printer 1 to 9, empty when not used"},
    {"PRBSET", OptionKind::BraceText, 40, SetupAt(1, offsetof(PrinterSetup, SET)),
     "printer setup B: sent before printing"},
    {"PRBIN1", OptionKind::Text, 40, SetupAt(1, offsetof(PrinterSetup, IN1)),
     "printer setup B: instructions, first line"},
    {"PRBIN2", OptionKind::Text, 40, SetupAt(1, offsetof(PrinterSetup, IN2)),
     "printer setup B: instructions, second line"},
    {"PRBEND", OptionKind::BraceText, 40, SetupAt(1, offsetof(PrinterSetup, END)),
     "printer setup B: sent after printing"},
    {"PRC", OptionKind::UpperText, 1, SetupAt(2, offsetof(PrinterSetup, PR)),
     "printer setup C: printer 1 to 9, empty when not used"},
    {"PRCSET", OptionKind::BraceText, 40, SetupAt(2, offsetof(PrinterSetup, SET)),
     "printer setup C: sent before printing"},
    {"PRCIN1", OptionKind::Text, 40, SetupAt(2, offsetof(PrinterSetup, IN1)),
     "printer setup C: instructions, first line"},
    {"PRCIN2", OptionKind::Text, 40, SetupAt(2, offsetof(PrinterSetup, IN2)),
     "printer setup C: instructions, second line"},
    {"PRCEND", OptionKind::BraceText, 40, SetupAt(2, offsetof(PrinterSetup, END)),
     "printer setup C: sent after printing"},
    {"MONO", OptionKind::YesNo, 1, offsetof(ViewerConfigRecord, MONO), "force monochrome"},
    {"LINES", OptionKind::Number, 1, offsetof(ViewerConfigRecord, LINES),
     "screen lines: 0 as the screen has, 25, 43 or 50"},
    {"USERUL", OptionKind::YesNo, 1, offsetof(ViewerConfigRecord, USERUL),
     "top line: N the file's name, Y the ruler"},
    {"FINDTX", OptionKind::UpperText, 20, offsetof(ViewerConfigRecord, FINDTX),
     "text a find starts with"},
    {"ITXTFY", OptionKind::YesNo, 1, offsetof(ViewerConfigRecord, ITXTFY),
     "textify filter: N English only, Y international"},
    {"EOFMRK", OptionKind::BraceText, 20, offsetof(ViewerConfigRecord, EOFMRK),
     "end-of-file marker"},
    {"STOPBT", OptionKind::YesNo, 1, offsetof(ViewerConfigRecord, STOPBT),
     "stop scrolling at the end of a file"},
    {"TOVFF", OptionKind::YesNo, 1, offsetof(ViewerConfigRecord, TOVFF),
     "KIV ends on a visible /F fail"},
    {"EOFMCO", OptionKind::Color, 1, ColorAt(EOFMCO),
     "colours of the main view: end-of-file marker"},
    {"EOFBCO", OptionKind::Color, 1, ColorAt(EOFBCO),
     "colours of the main view: beyond the end of the file"},
    {"MVRGTX", OptionKind::Color, 1, ColorAt(MVRGTX),
     "colours of the main view: regular text (kk resets all colours)"},
    {"MVFNTX", OptionKind::Color, 1, ColorAt(MVFNTX), "colours of the main view: found text"},
    {"MVSTLL", OptionKind::Color, 1, ColorAt(MVSTLL),
     "colours of the main view: status line label"},
    {"MVSTLD", OptionKind::Color, 1, ColorAt(MVSTLD), "colours of the main view: status line data"},
    {"PUINFT", OptionKind::Color, 1, ColorAt(PUINFT), "colours of the info box: text"},
    {"PUINFB", OptionKind::Color, 1, ColorAt(PUINFB), "colours of the info box: border"},
    {"PUINFH", OptionKind::Color, 1, ColorAt(PUINFH), "colours of the info box: highlight"},
    {"PUINFL", OptionKind::Color, 1, ColorAt(PUINFL), "colours of the info box: lowlight"},
    {"PUWRNT", OptionKind::Color, 1, ColorAt(PUWRNT), "colours of the warning box: text"},
    {"PUWRNB", OptionKind::Color, 1, ColorAt(PUWRNB), "colours of the warning box: border"},
    {"PUQUET", OptionKind::Color, 1, ColorAt(PUQUET), "colours of the question box: text"},
    {"PUQUEB", OptionKind::Color, 1, ColorAt(PUQUEB), "colours of the question box: border"},
    {"PUQUEH", OptionKind::Color, 1, ColorAt(PUQUEH), "colours of the question box: highlight"},
    {"PUQUEI", OptionKind::Color, 1, ColorAt(PUQUEI), "colours of the question box: input"},
    {"PMNRMT", OptionKind::Color, 1, ColorAt(PMNRMT),
     "colours of the pull-down menu: normal topic"},
    {"PMLTR1", OptionKind::Color, 1, ColorAt(PMLTR1),
     "colours of the pull-down menu: first letter"},
    {"PMMAIN", OptionKind::Color, 1, ColorAt(PMMAIN),
     "colours of the pull-down menu: selected topic, main"},
    {"PMMENU", OptionKind::Color, 1, ColorAt(PMMENU),
     "colours of the pull-down menu: selected topic, menu"},
    {"PMBORD", OptionKind::Color, 1, ColorAt(PMBORD), "colours of the pull-down menu: border"},
    {"PRTESC", OptionKind::Character, 1, offsetof(ViewerConfigRecord, PRTESC),
     "start character of printer escape sequences"},
};
// The array takes its size from its rows, while the search loop and the type of OptionCodeTable
// use kOptionCodes. Adding or removing a row therefore means changing that constant too.
static_assert(std::size(kCodes) == kOptionCodes, "kOptionCodes counts the rows of the table");

// The bytes of the record a code decides: a text's length byte and capacity, 4 for a colour
// setting, else 1.
constexpr size_t FieldSize(const OptionCode& row) {
  // The kind decides the size. maxLength counts for the three text kinds alone, so the 1 in the
  // colour rows has no effect here.
  switch (row.kind) {
    case OptionKind::UpperText:
    case OptionKind::Text:
    case OptionKind::BraceText:
      // The extra byte is the length in front of the characters: BLTOP with capacity 80 takes 81
      // bytes, PRTR with capacity 1 takes 2.
      return static_cast<size_t>(row.maxLength) + 1;
    case OptionKind::Color:
      return sizeof(ColorSetting);
    default:
      return 1;
  }
}

// No two codes share a byte of the record, and every field lies inside it.
constexpr bool FieldsApart() {
  for (size_t i = 0; i < std::size(kCodes); ++i) {
    // end is the first byte after the field, so a field may finish exactly at the end of the
    // record.
    const size_t end = kCodes[i].offset + FieldSize(kCodes[i]);
    if (end > sizeof(ViewerConfigRecord)) return false;
    // Starting at i + 1 tests each pair once and never a field against itself.
    for (size_t j = i + 1; j < std::size(kCodes); ++j) {
      // Two fields overlap when each starts before the other ends. Neighbours that merely touch
      // pass: bytes 0 to 1 and 2 to 3 give 2 < 2, which is false.
      if (kCodes[j].offset < end && kCodes[i].offset < kCodes[j].offset + FieldSize(kCodes[j]))
        return false;
    }
  }
  return true;
}
// This is evaluated while compiling, so a row copied without changing its offset stops the build.
// It compares places in the record, not the names of the codes.
static_assert(FieldsApart(), "every code has a field of its own inside the record");

}  // namespace

// The table itself is local to this file, and this reference is how other code reaches it. The row
// count is part of its type, so a range-based for works on it.
const OptionCode (&OptionCodeTable)[kOptionCodes] = kCodes;

namespace {

constexpr int kFatalExit = 255;
// No code in the table is longer than this, and the listing pads its entries to the same width.
// Longer input is cut before the search, so "COPYTOX" is taken as COPYTO.
constexpr size_t kCodeLength = 6;
// This equals the largest text capacity in the table, that of the bottom lines. The cut is made on
// the value as written, before brace groups are translated.
constexpr size_t kValueLength = 80;

// The value is colour first, then monochrome: its first two letters are the colour pair, and
// letters three and four, when present, the monochrome pair. The caller has checked that it is 2
// or 4 long.
void StoreColor(ColorSetting& setting, const std::string& value) {
  std::string colorCode = value.substr(0, 2);
  // A code that is not two letters leaves its pair as it was, so two letters touch only the
  // colour pair.
  std::string monoCode = value.size() == 4 ? value.substr(2, 2) : "";
  // TransferToForm is shared with the forms and tells IO_XferColor which way to copy. It is false
  // just for this call, so that the letters go into the setting, and is then put back so that
  // other transfers keep their direction.
  const bool direction = TransferToForm;
  TransferToForm = false;
  IO_XferColor(setting, monoCode, colorCode);
  TransferToForm = direction;
}

bool AllColorLetters(const std::string& value) {
  for (char c : value) {
    // strchr also finds the terminating zero of ColorLetters, so a zero byte in the value would
    // pass as a letter without the first test. The match is exact, so case matters.
    if (c == '\0' || std::strchr(ColorLetters, c) == nullptr) return false;
  }
  return true;
}

// Writes the codes the option takes and ends the program.
[[noreturn]] void ListValidCodes(const std::string& code) {
  ClearPage();
  SetCentered(true);
  WriteBand(14, 4, "KIV: Unrecognized /O code \"" + code + "\"");
  BlankLine();
  // Centring stays on until it is switched off. The codes are written piece by piece along a line,
  // so it has to be off before they start.
  SetCentered(false);
  WriteColored(ColorMap[10], "Valid /O codes are:");
  BlankLine();
  for (const OptionCode& entry : OptionCodeTable) {
    WriteColored(NextCycleColor(), PadText(entry.code, 6, ' '));
    int col = 0, row = 0;
    pc::GetCursorPos(col, row);
    // A code and its blank take 7 columns, so after ten codes there is still room and the eleventh
    // ends the line, before column 80.
    if (col + 1 < 73) {
      WriteText(" ");
    } else {
      EndLine();
    }
  }
  BlankLine();
  SetCentered(true);
  WriteBand(14, 4, "For an explanation of these codes, see the file KIV.DOC.");
  EndLine();
  SetCentered(false);
  pc::Exit(kFatalExit);
}

}  // namespace

// Compares whole codes, so PRTR and PRTR? stay apart, and it does not change case: callers pass
// upper case, as ApplyOptionCodes does. The result is -1 for an unknown code and must be checked
// before it is used as an index.
int OptionCodeIndex(const std::string& code) {
  for (int index = 0; index < kOptionCodes; ++index) {
    if (code == OptionCodeTable[index].code) return index;
  }
  return -1;
}

// The pointer leads into the record itself, so writing through it changes the setting. For a text
// it points at the length byte, not at the first character. The index must be a valid row, as it
// is not checked here.
uint8_t* OptionField(ViewerConfigRecord& record, int index) {
  return ConfigBytes(record) + OptionCodeTable[index].offset;
}

// Together with OptionField this gives the complete stretch of a setting, for a text including its
// length byte and the unused bytes behind it.
size_t OptionFieldSize(int index) {
  return FieldSize(OptionCodeTable[index]);
}

// Converts the value by the kind of its code and writes it into the given record. Problems are
// returned in the result instead of being shown, so the caller decides how to report them. Where
// error is set, the field has not been touched; badGroups, in contrast, comes with a text that was
// stored.
OptionStore StoreOptionValue(ViewerConfigRecord& record, int index, const std::string& value,
                             bool wholeColors) {
  const OptionCode& entry = OptionCodeTable[index];
  const std::string code = entry.code;
  const size_t length = static_cast<size_t>(entry.maxLength);
  uint8_t* field = OptionField(record, index);
  OptionStore result;
  switch (entry.kind) {
    case OptionKind::YesNo: {
      // Only the first letter counts, in either case: "yes" and "True" store 1. Anything else
      // stores 0, an empty value included.
      const std::string first = UpperText(value.substr(0, 1));
      *field = first == "T" || first == "Y";
      break;
    }
    case OptionKind::UpperText:
      StoreTextField(field, length, CutText(UpperText(value), length));
      break;
    case OptionKind::Text:
      StoreTextField(field, length, CutText(value, length));
      break;
    case OptionKind::BraceText:
      // Translating comes before cutting, so the capacity counts the resulting characters, and the
      // cut cannot split a brace group in its written form.
      StoreTextField(field, length,
                     CutText(TranslateBraceCodesQuietly(value, &result.badGroups), length));
      break;
    case OptionKind::Number: {
      // An empty value keeps the number as it is. Without this line ReadNumberText would refuse it
      // and the code would end in an error.
      if (value.empty()) break;
      int64_t number = 0;
      // The field is one byte, so the range is checked before the cast: "$32" stores 50, while
      // "300" and "-1" are errors.
      if (!ReadNumberText(value, number) || number < 0 || number > 255) {
        result.error = "KIV:  Invalid value for /O code \"" + code + "\"";
        break;
      }
      *field = static_cast<uint8_t>(number);
      break;
    }
    case OptionKind::Color:
      // StoreColor picks the pairs by position, so other lengths are turned away first; that
      // includes an empty value.
      if (value.size() != 2 && value.size() != 4) {
        result.error = "KIV: /O \"" + code + "\" specification must be 2 or 4 characters long";
        result.detail =
            "2 characters specifies color set only, 4 character specifies color/mono sets";
        break;
      }
      // With wholeColors a single unknown letter refuses the whole value, before either pair is
      // changed. Without it the letters go to StoreColor unchecked, and a pair may be left as it
      // was.
      if (wholeColors && !AllColorLetters(value)) {
        result.error = "KIV: /O code \"" + code + "\" takes the colour letters " + ColorLetters +
                       ", not \"" + value + "\"";
        result.detail =
            "2 letters (foreground, background) give the color set, 4 the "
            "color/mono sets";
        break;
      }
      // The offset of a colour row comes from ColorAt, so field really is the start of a
      // ColorSetting and the cast only restores its type.
      StoreColor(*reinterpret_cast<ColorSetting*>(field), value);
      break;
    case OptionKind::Character:
      // The character itself is stored, not a number read from the text: "27" would store "2",
      // which is byte 50. Further characters are ignored, but one is needed, as value[0] is read
      // next.
      if (value.empty()) {
        result.error = "KIV: Missing /O code for \"" + code + "\"";
        break;
      }
      *field = static_cast<uint8_t>(value[0]);
      break;
  }
  return result;
}

// Returns false for an unknown code alone, which lets the caller list the valid ones. A known code
// with a bad value is reported from here.
bool ApplyOptionCode(const std::string& code, const std::string& value) {
  const int index = OptionCodeIndex(code);
  if (index < 0) return false;
  const OptionStore result = StoreOptionValue(ViewerConfig, index, value);
  // Brace texts are the one kind that fills badGroups, and they never set error. A value therefore
  // leads to these warnings or to the fatal message below, not to both.
  for (const std::string& inner : result.badGroups) {
    ShowError("\"" + inner + "\" is not a valid ASCII value", "String left unchanged");
  }
  if (!result.error.empty()) FatalMessage(kFatalExit, result.error, result.detail);
  return true;
}

void ApplyOptionCodes() {
  std::string option;
  // An empty option has to leave here, because the next line reads its first character.
  if (!OptionValue(JoinParams(1), 'o', false, false, "", "", option) || option.empty()) return;
  // The user chooses the separator by writing it first, so any character that occurs in no code or
  // value will do.
  const char separator = option[0];
  const size_t n = option.size();
  // i, j and k are the places of separators; what lies between them is a code or a value.
  size_t i = 0;
  // In ",MONO,Y,LINES,50" the first turn has i = 0, j = 5, k = 7 and sets MONO to Y; the second
  // starts at i = 7, finds j = 13, takes k = 16, the end, and sets LINES to 50. A separator at the
  // very end starts no further code.
  while (i + 1 < n) {
    size_t j = option.find(separator, i + 1);
    // The end of the text stands in for a missing separator, so the last code or value needs none
    // after it.
    if (j == std::string::npos) j = n;
    const std::string code = CutText(UpperText(option.substr(i + 1, j - i - 1)), kCodeLength);
    size_t k = j < n ? option.find(separator, j + 1) : n;
    if (k == std::string::npos) k = n;
    // A last code without a value gets an empty one, and its kind decides what that means: ",MONO"
    // stores 0, while a colour code is refused.
    const std::string value = j < n ? CutText(option.substr(j + 1, k - j - 1), kValueLength) : "";
    // An empty code is skipped together with its value. Settings are stored from left to right as
    // they are read, so a code given twice keeps its later value, and those before an unknown code
    // are already in ViewerConfig when the listing ends the program.
    if (!code.empty() && !ApplyOptionCode(code, value)) ListValidCodes(code);
    // The separator that ends this value also starts the next code. k lies beyond i in every turn,
    // so the loop comes to an end.
    i = k;
  }
}
