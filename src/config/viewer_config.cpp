// The viewer's configuration record: defaults, the Epson FX escape table, the colour link and
// the {nnn} translation of setting texts.
#include "config/viewer_config.h"

#include <cstring>

#include "config/number_text.h"
#include "dialogs/prompts.h"

// Builds the default settings in the global record, keeps its colours and the dialogs' colour
// table in step, and turns setting texts into stored bytes. SetConfigDefaults clears the whole
// record, so it must run before the Epson and bottom-line defaults, as NewConfigRecord does.
// SyncColorTable decides from the regular-text colour which side supplies the colours.
// TranslateBraceCodesQuietly and StoreTextField work only on their arguments.
ViewerConfigRecord ViewerConfig;

// {mono fg, mono bg, colour fg, colour bg}. Settings 7 to 21 are the start values of the
// colour-table entries they drive.
const ColorSetting kDefaultColors[kColorSettings] = {
    {0, 7, 12, 1}, {7, 0, 6, 1},   {7, 0, 0, 7},   {0, 7, 14, 4}, {0, 7, 10, 1}, {0, 7, 14, 1},
    {15, 0, 1, 3}, {7, 0, 0, 3},   {15, 0, 14, 3}, {7, 0, 10, 3}, {0, 7, 15, 4}, {15, 7, 14, 4},
    {0, 7, 15, 2}, {15, 7, 1, 2},  {15, 7, 14, 2}, {0, 7, 0, 7},  {0, 7, 15, 1}, {15, 0, 13, 0},
    {0, 7, 0, 0},  {15, 0, 15, 0}, {0, 0, 0, 9},
};

std::string DefaultRuler() {
  std::string ruler(255, '\xF9');  // small dot
  for (int p = 1; p <= 255; ++p) {
    if (p % 10 == 5) ruler[p - 1] = '\xFE';  // small square
  }
  // Each number ends on its own column: 40 puts a 4 in column 40, 120 covers columns 118 to 120.
  // Three characters replace three, so the length stays at Ruler's capacity of 255.
  for (int p = 10; p <= 255; p += 10) {
    if (p < 100) {
      ruler[p - 1] = static_cast<char>('0' + p / 10);
    } else {
      std::string number = std::to_string(p);
      ruler.replace(p - 3, 3, number);
    }
  }
  return ruler;
}

std::string BottomLineTemplate() {
  std::string line = " \x18\x19 \x1B\x1A";  // blank, up, down, blank, left, right
  line += "  PgUp PgDn  Home End";
  line += std::string(29, ' ');
  line += "Esc = Quit   F10 = Menu ";
  return line;
}

void SetConfigDefaults() {
  ViewerConfigRecord& c = ViewerConfig;
  c = ViewerConfigRecord{};
  c.PRTR = "1";
  c.PRTR_Ask = 1;
  c.CVT = "A";
  c.CVT_Ask = 1;
  c.COPYTO = "P";
  c.COPYT_Ask = 1;
  c.OVERWR = "A";
  c.OVERW_Ask = 1;
  c.DFSVFL = "SAVE.TXT";
  c.DFSVF_Ask = 1;
  for (int k = 0; k < 3; ++k) {
    PrinterSetup& p = c.Printer[k];
    p.PR = std::string(1, static_cast<char>('1' + k));
    p.SET = "";
    p.IN1 = "Align printer to top of page";
    p.IN2 = "and make sure it is online";
    p.END = "";
  }
  c.LastMainPick = 1;
  c.MONO = 0;
  c.LINES = 0;
  c.USERUL = 0;
  c.FINDTX = "";
  c.Ruler = DefaultRuler();
}

void SetBottomLineDefaults() {
  const std::string tmpl = BottomLineTemplate();
  ViewerConfigRecord& c = ViewerConfig;
  c.BLMID = tmpl;
  // Each new prefix is as long as the part it replaces, 12 characters here and 27 in the two
  // below, so the labels that remain keep their columns and the line stays 80 long.
  c.BLTOP = std::string("  \x19 \x1B\x1A      ") + tmpl.substr(12);
  c.BLEND = std::string(" \x18  \x1B\x1A  PgUp       Home    ") + tmpl.substr(27);
  c.BLALL = std::string(" (Entire file displayed)   ") + tmpl.substr(27);
  c.EOFMRK = " END OF FILE ";
}

void SetEpsonDefaults() {
  ViewerConfigRecord& c = ViewerConfig;
  c.PESName = "Epson FX (Default)";
  c.PRTESC = 27;
  // Built by count, because the literal "\0" would convert to an empty string.
  c.PESTermi = std::string(1, '\0');
  for (uint8_t& length : c.PESSufLn) length = 1;
  for (unsigned char command : std::string("!-/3ACIJNQRSUWfjmx")) c.PESSufLn[command] = 2;
  for (unsigned char command : std::string("?KLYZ^e~")) c.PESSufLn[command] = 3;
  c.PESSufLn[static_cast<unsigned char>('*')] = 4;
  for (unsigned char command : std::string("BDa")) c.PESSufLn[command] = 0;
}

namespace {

bool ColorPairEmpty(const ColorSetting& s) {
  return s.colorFg == 0 && s.colorBg == 0;
}

}  // namespace

void SyncColorTable() {
  ViewerConfigRecord& c = ViewerConfig;
  if (ColorPairEmpty(c.Colors[MVRGTX])) {
    for (int n = PUINFT; n < kColorSettings; ++n) {
      c.Colors[n] = ColorTableEntry(kLinkedColorEntries[n - PUINFT]);
    }
    // This also replaces the 0 on 0 of MVRGTX with 0 on 7, so the reset happens once: the next
    // call takes the other branch and the record drives the table.
    for (int n = EOFMCO; n < PUINFT; ++n) c.Colors[n] = kDefaultColors[n];
  } else {
    for (int n = PUINFT; n < kColorSettings; ++n) {
      ColorTableEntry(kLinkedColorEntries[n - PUINFT]) = c.Colors[n];
    }
  }
  // EOFBCO is reset along with the marker, even when it held colours of its own.
  if (ColorPairEmpty(c.Colors[EOFMCO])) {
    c.Colors[EOFMCO] = kDefaultColors[EOFMCO];
    c.Colors[EOFBCO] = kDefaultColors[EOFBCO];
  }
}

std::string TranslateBraceCodesQuietly(const std::string& text, std::vector<std::string>* bad) {
  std::string s = text;
  // The text shrinks as groups are replaced, so its end is read again at every step.
  for (size_t i = 0; i < s.size(); ++i) {
    if (s[i] != '{') continue;
    size_t j = s.find('}', i + 1);
    // A group left open runs to the end of the text, so a final "{65" still becomes "A". Empty
    // groups and those over three characters are skipped below without being added to bad.
    if (j == std::string::npos) j = s.size();
    if (j == i + 1 || j >= i + 5) continue;
    std::string inner = s.substr(i + 1, j - i - 1);
    int64_t value = 0;
    if (!ReadNumberText(inner, value) || value < 0 || value > 255) {
      if (bad != nullptr) bad->push_back(inner);
      continue;
    }
    // For "{65}" at the start, i is 0 and j is 3: the brace becomes "A" and three characters go.
    // The scan then moves past the result, so a "{" made from a code opens no new group.
    s[i] = static_cast<char>(value);
    s.erase(i + 1, j - i);
  }
  return s;
}

std::string TranslateBraceCodes(const std::string& text) {
  // A bad group changes nothing in the text, so its warnings can follow the whole scan.
  std::vector<std::string> bad;
  std::string s = TranslateBraceCodesQuietly(text, &bad);
  for (const std::string& inner : bad) {
    ShowError("\"" + inner + "\" is not a valid ASCII value", "String left unchanged");
  }
  return s;
}

// The field needs capacity + 1 bytes, and capacity may be at most 255 because the length is one
// byte. Longer text is cut; clearing first removes the tail of a longer earlier text.
void StoreTextField(uint8_t* field, size_t capacity, const std::string& text) {
  const size_t n = text.size() > capacity ? capacity : text.size();
  std::memset(field + 1, 0, capacity);
  std::memcpy(field + 1, text.data(), n);
  field[0] = static_cast<uint8_t>(n);
}

ViewerConfigRecord NewConfigRecord() {
  // The default setters write only to the global, so its contents are set aside here and put back
  // once the result is copied.
  const ViewerConfigRecord kept = ViewerConfig;
  SetConfigDefaults();
  for (int n = 0; n < kColorSettings; ++n) ViewerConfig.Colors[n] = kDefaultColors[n];
  SetEpsonDefaults();
  SetBottomLineDefaults();
  const ViewerConfigRecord made = ViewerConfig;
  ViewerConfig = kept;
  return made;
}

void ResetViewerConfig() {
  ViewerConfig = ViewerConfigRecord{};
}
