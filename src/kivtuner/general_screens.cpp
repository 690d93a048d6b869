// The general settings screens: start-up settings, default copy settings, and the
// configuration directory with the no-show prefixes and the /F setting.
#include "config/config_file.h"
#include "config/viewer_config.h"
#include "forms/form.h"
#include "kivtuner/form_parts.h"
#include "kivtuner/screens.h"
#include "text/strings.h"

namespace {

constexpr int kDoubleLine = 205;
// Headings of the copy settings run to the same width.
constexpr int kHeadingWidth = 71;

void Heading(const std::string& word) {
  IO_TextColors(13, 0);
  IO_AddText(word + RepeatChar(kHeadingWidth - static_cast<int>(word.size()), kDoubleLine));
}

void AddTexts(std::initializer_list<const char*> lines) {
  for (const char* line : lines) IO_AddText(line);
}

// A text setting and its field. An unchanged text is not stored again, so that accepting the
// screen leaves the record as it was read, the bytes behind each text included.
template <size_t N>
void XferText(PString<N>& setting, std::string& text) {
  std::string value = setting.str();
  IO_XferString(value, text, true);
  if (!TransferToForm) kivtuner::StoreText(setting, value);
}

bool IsForcedLineCount(int lines) {
  return lines == 0 || lines == 25 || lines == 43 || lines == 50;
}

}  // namespace

void StartUpSettingsScreen() {
  ViewerConfigRecord& c = ViewerConfig;
  std::string mono, lines, ruler, find;
  auto transfer = [&] {
    IO_XferChoice(c.MONO, mono, "NY", 0);
    IO_XferByte(c.LINES, lines, 0, 0);
    IO_XferChoice(c.USERUL, ruler, "FR", 0);
    XferText(c.FINDTX, find);
  };
  IO_StartForm("Start-Up Settings", 1, false);
  transfer();
  AddTexts({" Force Monochrome _   [Y]es, [N]o                ", "",
            "      Force Lines __  0 (use default), 25, 43, 50", "",
            "  Top Line Format _   [F]ile, [R]uler", "", "Initial Find Text"});
  IO_SetFields(4);
  IO_DefineField(-1, -1, 19, 1, mono, 1, '!', "ForceMon");
  IO_DefineField(-1, -1, 19, 3, lines, 2, '9', "ForceLin");
  IO_DefineField(-1, -1, 19, 5, ruler, 1, '!', "InitRule");
  IO_DefineField(-1, -1, 19, 7, find, 20, '!', "InitFind");
  if (!IO_Edit()) return;
  transfer();
  if (!IsForcedLineCount(c.LINES)) c.LINES = 0;
  // The new monochrome and line settings show at once.
  ApplyScreenSettings();
}

void DefaultCopySettingsScreen() {
  ViewerConfigRecord& c = ViewerConfig;
  std::string copyTo, copyAsk, printer, printerAsk, convert, convertAsk, file, fileAsk, action,
      actionAsk;
  auto transfer = [&] {
    IO_XferOneOf(c.COPYTO, copyTo, "PF", "P");
    IO_XferChoice(c.COPYT_Ask, copyAsk, "NY", 1);
    IO_XferOneOf(c.PRTR, printer, "123456789", "1");
    IO_XferChoice(c.PRTR_Ask, printerAsk, "NY", 1);
    IO_XferOneOf(c.CVT, convert, "CA", "A");
    IO_XferChoice(c.CVT_Ask, convertAsk, "NY", 1);
    XferText(c.DFSVFL, file);
    IO_XferChoice(c.DFSVF_Ask, fileAsk, "NY", 1);
    IO_XferOneOf(c.OVERWR, action, "AO", "A");
    IO_XferChoice(c.OVERW_Ask, actionAsk, "NY", 1);
  };
  IO_StartForm("Default Copy Settings", 1, false);
  transfer();
  Heading("DESTINATION ");
  AddTexts({"", "    Copy Destination _   [P]rinter, [F]ile",
            "                Ask? _   [Y]es, [N]o", ""});
  Heading("PRINT SETTINGS ");
  IO_AddText("");
  IO_AddText("      Printer Number _   LPT[1] to LPT[9]" + std::string(30, ' '));
  AddTexts({"                Ask? _   [Y]es, [N]o", "",
            "    ASCII Conversion _   [C]onvert, [A]s-is", "                Ask? _   [Y]es, [N]o",
            ""});
  Heading("FILE SETTINGS ");
  AddTexts({"", "Default Copy-To File", "                Ask? _   [Y]es, [N]o", "",
            "Existing File Action _   [A]ppend, [O]verwrite",
            "                Ask? _   [Y]es, [N]o"});
  IO_SetFields(10);
  IO_DefineField(-1, -1, 22, 3, copyTo, 1, '!', "CopyTo");
  IO_DefineField(-1, -1, 22, 4, copyAsk, 1, '!', "Ask");
  IO_DefineField(-1, -1, 22, 8, printer, 1, '9', "Printer");
  IO_DefineField(-1, -1, 22, 9, printerAsk, 1, '!', "Ask");
  IO_DefineField(-1, -1, 22, 11, convert, 1, '!', "Cvt");
  IO_DefineField(-1, -1, 22, 12, convertAsk, 1, '!', "Ask");
  IO_DefineField(-1, -1, 22, 16, file, 50, '!', "DefSaveF");
  IO_DefineField(-1, -1, 22, 17, fileAsk, 1, '!', "Ask");
  IO_DefineField(-1, -1, 22, 19, action, 1, '!', "OverWrit");
  IO_DefineField(-1, -1, 22, 20, actionAsk, 1, '!', "Ask");
  if (IO_Edit()) transfer();
}

void ConfigDirScreen() {
  ViewerConfigRecord& c = ViewerConfig;
  std::string dir, terminate, prefixes[5];
  auto transfer = [&] {
    IO_XferChoice(c.TOVFF, terminate, "NY", 0);
    for (int i = 0; i < 5; ++i) XferText(c.NoShowPr[i], prefixes[i]);
  };
  IO_StartForm("Configuration (CFG) File Directory, /N and /F Settings", 1, false);
  // The field shows at most 50 characters of the directory. A longer one that comes back as
  // it was shown stays whole: cut, it would name another directory to save into.
  const std::string shown = CfgDir.substr(0, 50);
  dir = shown;
  transfer();
  IO_AddText("Directory for CFG file " + std::string(50, '_'));
  AddTexts(
      {"", "", "Should KIV terminate", "on a visible /F fail?", "", "", "     No-show prefix #1"});
  for (int n = 2; n <= 5; ++n) {
    IO_AddText("");
    IO_AddText(std::string(20, ' ') + "#" + NumberText(n));
  }
  IO_SetFields(7);
  IO_DefineField(-1, -1, 24, 1, dir, 50, '!', "CfgDir");
  IO_DefineField(-1, -1, 24, 5, terminate, 1, '!', "Tovff");
  for (int i = 0; i < 5; ++i)
    IO_DefineField(-1, -1, 24, 8 + 2 * i, prefixes[i], 10, '*', "NoShowPr");
  if (!IO_Edit()) return;
  // An empty directory means the current one when the file is written.
  if (dir != shown) {
    CfgDir = NormalizeDir(dir, false);
    CfgDirChanged = true;
  }
  transfer();
}
