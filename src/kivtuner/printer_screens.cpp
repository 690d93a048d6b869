// The printer settings screens: the three printer setups, and the escape-sequence definition
// by which the viewer filters printer control codes out of files.
#include <string>

#include "config/escape_defs.h"
#include "config/viewer_config.h"
#include "forms/form.h"
#include "kivtuner/form_parts.h"
#include "kivtuner/screens.h"
#include "text/strings.h"

namespace {

constexpr int kSetups = 3;
constexpr int kSetupTextWidth = 40;

// The five texts of one printer setup as its fields edit them.
struct SetupTexts {
  std::string number;
  std::string start;
  std::string instructions1;
  std::string instructions2;
  std::string end;
};

// ---- The escape-sequence scale ----
// Each of the four blocks of the length table is drawn over a scale of its command bytes, so
// that every character of a row field stands right under the number of the byte it sets.

constexpr int kScaleFirstColumn = 16;  // where the scale digits and the row fields begin
constexpr int kBlockBytes = 64;
constexpr int kScaleColor = 2;  // green on black

int ByteAt(int block, int column) {
  return kBlockBytes * (block - 1) + column - kScaleFirstColumn;
}

// The box's top edge, then the tens digit over every tenth byte.
std::string ScaleTopLine(int block) {
  std::string line = " " + RepeatChar(1, 218) + RepeatChar(11, 196) + RepeatChar(1, 191) + " ";
  for (int column = kScaleFirstColumn; column < kScaleFirstColumn + kBlockBytes; ++column) {
    const int n = ByteAt(block, column);
    line += n % 10 == 0 ? static_cast<char>('0' + n / 10 % 10) : ' ';
  }
  return StripChar(line, 'R', ' ');
}

std::string ThreeDigits(int n) {
  const std::string digits = NumberText(n);
  return std::string(3 - digits.size(), '0') + digits;
}

// The block's byte range in the box, then the units digit of every byte.
std::string ScaleMiddleLine(int block) {
  const std::string range = ThreeDigits(ByteAt(block, kScaleFirstColumn)) + "-" +
                            ThreeDigits(ByteAt(block, kScaleFirstColumn + kBlockBytes - 1));
  std::string line = " " + RepeatChar(1, 179) + "  " + range + "  " + RepeatChar(1, 179) + " ";
  for (int column = kScaleFirstColumn; column < kScaleFirstColumn + kBlockBytes; ++column) {
    line += static_cast<char>('0' + ByteAt(block, column) % 10);
  }
  return line;
}

// The box's bottom edge; the block's row field lies to its right.
std::string ScaleBottomLine() {
  return " " + RepeatChar(1, 192) + RepeatChar(11, 196) + RepeatChar(1, 217);
}

void AddScaleLine(const std::string& text) {
  IO_TextColors(kScaleColor, 0);
  IO_AddText(text);
}

}  // namespace

void PrinterSetupsScreen() {
  IO_StartForm("Printer Setups", 1, false);
  SetupTexts texts[kSetups];
  for (int k = 0; k < kSetups; ++k) {
    const PrinterSetup& setup = ViewerConfig.Printer[k];
    texts[k] = {setup.PR.str(), setup.SET.str(), setup.IN1.str(), setup.IN2.str(), setup.END.str()};
  }

  for (int k = 0; k < kSetups; ++k) {
    if (k > 0) IO_AddText("");
    IO_AddText(std::string(7, ' ') + "Printer Number _   LPT[1] to LPT[9]" + std::string(20, ' '));
    IO_AddText("Start-of-Print String");
    IO_AddText("   Setup Instructions");
    IO_AddText("");
    IO_AddText("  End-of-Print String");
  }

  IO_SetFields(5 * kSetups);
  for (int k = 0; k < kSetups; ++k) {
    const int top = 1 + 6 * k;
    IO_DefineField(-1, -1, 23, top, texts[k].number, 1, '9', "ForPrtr");
    IO_DefineField(-1, -1, 23, top + 1, texts[k].start, kSetupTextWidth, '*', "SetupStr");
    IO_DefineField(-1, -1, 23, top + 2, texts[k].instructions1, kSetupTextWidth, '*', "SetupIns");
    IO_DefineField(-1, -1, 23, top + 3, texts[k].instructions2, kSetupTextWidth, '*', "SetupIns");
    IO_DefineField(-1, -1, 23, top + 4, texts[k].end, kSetupTextWidth, '*', "EndPrtSt");
  }
  if (!IO_Edit()) return;

  // The setup strings are stored exactly as typed, {nnn} groups and all: what they mean to the
  // printer is the viewer's business.
  for (int k = 0; k < kSetups; ++k) {
    PrinterSetup& setup = ViewerConfig.Printer[k];
    // Printer number 0 is how the user says that the setup is not used.
    kivtuner::StoreText(setup.PR, texts[k].number == "0" ? "" : texts[k].number);
    kivtuner::StoreText(setup.SET, texts[k].start);
    kivtuner::StoreText(setup.IN1, texts[k].instructions1);
    kivtuner::StoreText(setup.IN2, texts[k].instructions2);
    kivtuner::StoreText(setup.END, texts[k].end);
  }
}

void EscapeFilterScreen() {
  IO_StartForm("Printer Escape Sequence Definitions for Filtering", 2, false);
  FillEscapeDefText();

  IO_AddText("  Printer Name" + std::string(65, ' '));
  IO_AddText("");
  IO_AddText("Start Sequence");
  IO_AddText("");
  IO_AddText("   Terminators");
  for (int block = 1; block <= 4; ++block) {
    IO_AddText("");
    AddScaleLine(ScaleTopLine(block));
    AddScaleLine(ScaleMiddleLine(block));
    AddScaleLine(ScaleBottomLine());
  }

  IO_SetFields(7);
  IO_DefineField(-1, -1, kScaleFirstColumn, 1, EscapeDefText.name, 20, '@', "PESName");
  IO_DefineField(-1, -1, kScaleFirstColumn, 3, EscapeDefText.start, 3, '9', "PESStart");
  IO_DefineField(-1, -1, kScaleFirstColumn, 5, EscapeDefText.terminators, 64, '*', "PESTermi");
  // A row is edited digit by digit under its scale: typing overwrites and never clears it.
  NewFieldStartInsert = false;
  NewFieldClearOnType = false;
  for (int r = 0; r < 4; ++r) {
    IO_DefineField(-1, -1, kScaleFirstColumn, 9 + 4 * r, EscapeDefText.rows[r], kBlockBytes, '8',
                   "PESSufLn");
  }
  NewFieldStartInsert = true;
  NewFieldClearOnType = true;
  kivtuner::OfferAsciiChart();
  if (IO_Edit()) StoreEscapeDefText();
}
