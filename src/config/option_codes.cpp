// The /O option: single settings of the viewer's configuration given on the command line as
// separator, code, separator, value, ... and the listing of valid codes for a wrong one.
#include "config/option_codes.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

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

const OptionCode OptionCodeTable[kOptionCodes] = {
    {"PRTR", OptionKind::UpperText, 1},    {"PRTR?", OptionKind::YesNo, 1},
    {"CVT", OptionKind::UpperText, 1},     {"CVT?", OptionKind::YesNo, 1},
    {"COPYTO", OptionKind::UpperText, 1},  {"COPYT?", OptionKind::YesNo, 1},
    {"OVERWR", OptionKind::UpperText, 1},  {"OVERW?", OptionKind::YesNo, 1},
    {"DFSVFL", OptionKind::UpperText, 50}, {"DFSVF?", OptionKind::YesNo, 1},
    {"BLTOP", OptionKind::BraceText, 80},  {"BLMID", OptionKind::BraceText, 80},
    {"BLEND", OptionKind::BraceText, 80},  {"BLALL", OptionKind::BraceText, 80},
    {"PRA", OptionKind::UpperText, 1},     {"PRASET", OptionKind::BraceText, 40},
    {"PRAIN1", OptionKind::Text, 40},      {"PRAIN2", OptionKind::Text, 40},
    {"PRAEND", OptionKind::BraceText, 40}, {"PRB", OptionKind::UpperText, 1},
    {"PRBSET", OptionKind::BraceText, 40}, {"PRBIN1", OptionKind::Text, 40},
    {"PRBIN2", OptionKind::Text, 40},      {"PRBEND", OptionKind::BraceText, 40},
    {"PRC", OptionKind::UpperText, 1},     {"PRCSET", OptionKind::BraceText, 40},
    {"PRCIN1", OptionKind::Text, 40},      {"PRCIN2", OptionKind::Text, 40},
    {"PRCEND", OptionKind::BraceText, 40}, {"MONO", OptionKind::YesNo, 1},
    {"LINES", OptionKind::Number, 1},      {"USERUL", OptionKind::YesNo, 1},
    {"FINDTX", OptionKind::UpperText, 20}, {"ITXTFY", OptionKind::YesNo, 1},
    {"EOFMRK", OptionKind::BraceText, 20}, {"STOPBT", OptionKind::YesNo, 1},
    {"TOVFF", OptionKind::YesNo, 1},       {"EOFMCO", OptionKind::Color, 1},
    {"EOFBCO", OptionKind::Color, 1},      {"MVRGTX", OptionKind::Color, 1},
    {"MVFNTX", OptionKind::Color, 1},      {"MVSTLL", OptionKind::Color, 1},
    {"MVSTLD", OptionKind::Color, 1},      {"PUINFT", OptionKind::Color, 1},
    {"PUINFB", OptionKind::Color, 1},      {"PUINFH", OptionKind::Color, 1},
    {"PUINFL", OptionKind::Color, 1},      {"PUWRNT", OptionKind::Color, 1},
    {"PUWRNB", OptionKind::Color, 1},      {"PUQUET", OptionKind::Color, 1},
    {"PUQUEB", OptionKind::Color, 1},      {"PUQUEH", OptionKind::Color, 1},
    {"PUQUEI", OptionKind::Color, 1},      {"PMNRMT", OptionKind::Color, 1},
    {"PMLTR1", OptionKind::Color, 1},      {"PMMAIN", OptionKind::Color, 1},
    {"PMMENU", OptionKind::Color, 1},      {"PMBORD", OptionKind::Color, 1},
    {"PRTESC", OptionKind::Character, 1},
};

namespace {

constexpr int kFatalExit = 255;
constexpr size_t kCodeLength = 6;
constexpr size_t kValueLength = 80;
constexpr int kFirstColorCode = 37;  // EOFMCO: the 21 colour codes follow in record order

// The field of each code that is not a colour or PRTESC, by its name: one place that ties the
// codes to the record's layout.
uint8_t* NamedField(ViewerConfigRecord& c, const std::string& code) {
  auto at = [](auto& field) { return reinterpret_cast<uint8_t*>(&field); };
  if (code == "PRTR") return at(c.PRTR);
  if (code == "PRTR?") return &c.PRTR_Ask;
  if (code == "CVT") return at(c.CVT);
  if (code == "CVT?") return &c.CVT_Ask;
  if (code == "COPYTO") return at(c.COPYTO);
  if (code == "COPYT?") return &c.COPYT_Ask;
  if (code == "OVERWR") return at(c.OVERWR);
  if (code == "OVERW?") return &c.OVERW_Ask;
  if (code == "DFSVFL") return at(c.DFSVFL);
  if (code == "DFSVF?") return &c.DFSVF_Ask;
  if (code == "BLTOP") return at(c.BLTOP);
  if (code == "BLMID") return at(c.BLMID);
  if (code == "BLEND") return at(c.BLEND);
  if (code == "BLALL") return at(c.BLALL);
  if (code == "MONO") return &c.MONO;
  if (code == "LINES") return &c.LINES;
  if (code == "USERUL") return &c.USERUL;
  if (code == "FINDTX") return at(c.FINDTX);
  if (code == "ITXTFY") return &c.ITXTFY;
  if (code == "EOFMRK") return at(c.EOFMRK);
  if (code == "STOPBT") return &c.STOPBT;
  if (code == "TOVFF") return &c.TOVFF;
  if (code == "PRTESC") return &c.PRTESC;
  // PRA, PRASET, PRAIN1, PRAIN2, PRAEND and the same for setups B and C.
  PrinterSetup& p = c.Printer[code[2] - 'A'];
  const std::string part = code.substr(3);
  if (part == "SET") return at(p.SET);
  if (part == "IN1") return at(p.IN1);
  if (part == "IN2") return at(p.IN2);
  if (part == "END") return at(p.END);
  return at(p.PR);
}

void StoreColor(ColorSetting& setting, const std::string& value) {
  std::string colorCode = value.substr(0, 2);
  // A code that is not two letters leaves its pair as it was, so two letters touch only the
  // colour pair.
  std::string monoCode = value.size() == 4 ? value.substr(2, 2) : "";
  const bool direction = TransferToForm;
  TransferToForm = false;
  IO_XferColor(setting, monoCode, colorCode);
  TransferToForm = direction;
}

bool AllColorLetters(const std::string& value) {
  for (char c : value) {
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
  SetCentered(false);
  WriteColored(ColorMap[10], "Valid /O codes are:");
  BlankLine();
  for (const OptionCode& entry : OptionCodeTable) {
    WriteColored(NextCycleColor(), PadText(entry.code, 6, ' '));
    int col = 0, row = 0;
    pc::GetCursorPos(col, row);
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

int OptionCodeIndex(const std::string& code) {
  for (int index = 0; index < kOptionCodes; ++index) {
    if (code == OptionCodeTable[index].code) return index;
  }
  return -1;
}

uint8_t* OptionField(ViewerConfigRecord& record, int index) {
  if (OptionCodeTable[index].kind == OptionKind::Color) {
    return reinterpret_cast<uint8_t*>(&record.Colors[index - kFirstColorCode]);
  }
  return NamedField(record, OptionCodeTable[index].code);
}

size_t OptionFieldSize(int index) {
  switch (OptionCodeTable[index].kind) {
    case OptionKind::UpperText:
    case OptionKind::Text:
    case OptionKind::BraceText:
      return static_cast<size_t>(OptionCodeTable[index].maxLength) + 1;
    case OptionKind::Color:
      return sizeof(ColorSetting);
    default:
      return 1;
  }
}

OptionStore StoreOptionValue(ViewerConfigRecord& record, int index, const std::string& value,
                             bool wholeColors) {
  const OptionCode& entry = OptionCodeTable[index];
  const std::string code = entry.code;
  const size_t length = static_cast<size_t>(entry.maxLength);
  uint8_t* field = OptionField(record, index);
  OptionStore result;
  switch (entry.kind) {
    case OptionKind::YesNo: {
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
      StoreTextField(field, length,
                     CutText(TranslateBraceCodesQuietly(value, &result.badGroups), length));
      break;
    case OptionKind::Number: {
      if (value.empty()) break;
      int64_t number = 0;
      if (!ReadNumberText(value, number) || number < 0 || number > 255) {
        result.error = "KIV:  Invalid value for /O code \"" + code + "\"";
        break;
      }
      *field = static_cast<uint8_t>(number);
      break;
    }
    case OptionKind::Color:
      if (value.size() != 2 && value.size() != 4) {
        result.error = "KIV: /O \"" + code + "\" specification must be 2 or 4 characters long";
        result.detail =
            "2 characters specifies color set only, 4 character specifies color/mono sets";
        break;
      }
      if (wholeColors && !AllColorLetters(value)) {
        result.error = "KIV: /O code \"" + code + "\" takes the colour letters " +
                       ColorLetters + ", not \"" + value + "\"";
        result.detail = "2 letters (foreground, background) give the color set, 4 the "
                        "color/mono sets";
        break;
      }
      StoreColor(record.Colors[index - kFirstColorCode], value);
      break;
    case OptionKind::Character:
      if (value.empty()) {
        result.error = "KIV: Missing /O code for \"" + code + "\"";
        break;
      }
      *field = static_cast<uint8_t>(value[0]);
      break;
  }
  return result;
}

bool ApplyOptionCode(const std::string& code, const std::string& value) {
  const int index = OptionCodeIndex(code);
  if (index < 0) return false;
  const OptionStore result = StoreOptionValue(ViewerConfig, index, value);
  for (const std::string& inner : result.badGroups) {
    ShowError("\"" + inner + "\" is not a valid ASCII value", "String left unchanged");
  }
  if (!result.error.empty()) FatalMessage(kFatalExit, result.error, result.detail);
  return true;
}

void ApplyOptionCodes() {
  std::string option;
  if (!OptionValue(JoinParams(1), 'o', false, false, "", "", option) || option.empty()) return;
  const char separator = option[0];
  const size_t n = option.size();
  // i, j and k are the places of separators; what lies between them is a code or a value.
  size_t i = 0;
  while (i + 1 < n) {
    size_t j = option.find(separator, i + 1);
    if (j == std::string::npos) j = n;
    const std::string code = CutText(UpperText(option.substr(i + 1, j - i - 1)), kCodeLength);
    size_t k = j < n ? option.find(separator, j + 1) : n;
    if (k == std::string::npos) k = n;
    const std::string value = j < n ? CutText(option.substr(j + 1, k - j - 1), kValueLength) : "";
    if (!code.empty() && !ApplyOptionCode(code, value)) ListValidCodes(code);
    i = k;
  }
}
