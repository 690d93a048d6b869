// The screen-look settings edited as long texts in pieces: the ruler with the textify filter,
// and the four bottom lines with the end-of-file marker.
#include <string>

#include "config/viewer_config.h"
#include "forms/form.h"
#include "kivtuner/form_parts.h"
#include "kivtuner/screens.h"
#include "text/strings.h"

namespace {

// The word that, typed into the first piece, asks for the defaults back.
bool AsksForRestore(const std::string& piece) {
  return UpperText(piece).find("RESTORE") != std::string::npos;
}

// ---- Ruler ----

constexpr int kRulerPieces = 6;
constexpr int kRulerPieceLength[kRulerPieces] = {50, 50, 50, 50, 50, 5};

}  // namespace

void RulerScreen() {
  IO_StartForm("Ruler and Textify Filter", 1, false);
  std::string textify;
  IO_XferChoice(ViewerConfig.ITXTFY, textify, "EI", 1);
  const std::string ruler = ViewerConfig.Ruler.str();
  std::string pieces[kRulerPieces];
  for (int i = 0, from = 1; i < kRulerPieces; from += kRulerPieceLength[i], ++i) {
    pieces[i] = SubText(ruler, from, from + kRulerPieceLength[i] - 1);
  }

  IO_AddText("Columns   1 to  50" + std::string(54, ' '));
  IO_AddText("");
  IO_AddText("         51 to 100");
  IO_AddText("");
  IO_AddText("        101 to 150");
  IO_AddText("");
  IO_AddText("        151 to 200");
  IO_AddText("");
  IO_AddText("        201 to 250");
  IO_AddText("");
  IO_AddText("        251 to 255");
  IO_AddText("");
  IO_AddText("");
  IO_AddText("    Textify filter    _    I = International; E = English only");

  IO_SetFields(kRulerPieces + 1);
  // The ruler is edited column by column: typing overwrites and never clears a piece.
  NewFieldStartInsert = false;
  NewFieldClearOnType = false;
  for (int i = 0; i < kRulerPieces; ++i) {
    IO_DefineField(-1, -1, 23, 1 + 2 * i, pieces[i], kRulerPieceLength[i], '*', "Ruler");
  }
  NewFieldStartInsert = true;
  NewFieldClearOnType = true;
  IO_DefineField(-1, -1, 23, 14, textify, 1, '!', "ITextify");
  if (!IO_Edit()) return;

  // Anything but E keeps the international filter.
  IO_XferChoice(ViewerConfig.ITXTFY, textify, "EI", 1);
  if (AsksForRestore(pieces[0])) {
    kivtuner::StoreText(ViewerConfig.Ruler, DefaultRuler());
    return;
  }
  // Every piece keeps its columns, so the ruler is always 255 characters long.
  std::string joined;
  for (int i = 0; i < kRulerPieces; ++i) joined += PadText(pieces[i], kRulerPieceLength[i], ' ');
  kivtuner::StoreText(ViewerConfig.Ruler, joined);
}

namespace {

// ---- Bottom lines ----

constexpr int kBottomLines = 4;
constexpr int kPartLength = 50;  // each bottom line is edited in two parts of this size
constexpr int kPartFill = 40;    // ... filled with 40 characters of the line each
constexpr int kBottomLineLength = 80;
constexpr int kMarkerLength = 20;

PString<80>* BottomLine(int k) {
  PString<80>* lines[kBottomLines] = {&ViewerConfig.BLTOP, &ViewerConfig.BLMID, &ViewerConfig.BLEND,
                                      &ViewerConfig.BLALL};
  return lines[k];
}

// The texts one visit to the screen edits; they outlive the form across Alt-T passes.
struct BottomLineTexts {
  std::string parts[2 * kBottomLines];  // part 1 and part 2 of each bottom line
  std::string marker;
  std::string stop;
};

constexpr char kTeeDown = '\xC2';  // the junctions of the box's top edge
constexpr char kCross = '\xC5';    // ... between two lines of the box
constexpr char kTeeUp = '\xC1';    // ... where the box gets narrower or ends

// A line of the box around the parts: its left end, 22 lines, then a junction followed by 9
// lines for each junction character, then its right end. The junctions stand in columns 24,
// 34, 44, 54 and 64 of the text block, a tick every 10 columns of the parts below them.
std::string BoxRule(int left, const std::string& junctions, int right) {
  std::string line = RepeatChar(1, left) + RepeatChar(22, 196);
  for (char junction : junctions) line += junction + RepeatChar(9, 196);
  return line + RepeatChar(1, right);
}

void AddBottomLineTexts() {
  const std::string v = RepeatChar(1, 179);
  const std::string separator = BoxRule(195, std::string(5, kCross), 180);
  auto addLine = [&v](const std::string& label) {
    IO_AddText(v + label + std::string(51, ' ') + v);
    IO_AddText(v + std::string(15, ' ') + "Part 2" + std::string(51, ' ') + v);
  };

  IO_TextColors(2, 0);
  IO_AddText("The two parts should total up to 80 characters after all {123} symbols are");
  IO_TextColors(2, 0);
  IO_AddText("translated. The ticks are placed every 10 characters as a measuring guide.");
  IO_TextColors(2, 0);
  IO_AddText("Press Alt-T to translate {123} symbols.   Press Alt-A to view ASCII chart.");
  IO_AddText("");
  IO_AddText(BoxRule(218, std::string(5, kTeeDown), 191));
  addLine(" Top of File   Part 1");
  IO_AddText(separator);
  addLine(" Middle        Part 1");
  IO_AddText(separator);
  addLine(" End of File   Part 1");
  IO_AddText(separator);
  addLine(" Entire File   Part 1");
  IO_AddText(BoxRule(195, {kCross, kCross, kCross, kTeeUp, kTeeUp}, 217));
  IO_AddText(v + " End of File Marker" + std::string(23, ' ') + v);
  IO_AddText(BoxRule(192, {kTeeUp, kTeeUp}, 217));
  IO_AddText("");
  IO_AddText("Stop scrolling at end?");
}

void StoreBottomLines(BottomLineTexts& t) {
  IO_XferChoice(ViewerConfig.STOPBT, t.stop, "NY", 0);
  if (AsksForRestore(t.parts[0])) {
    SetBottomLineDefaults();
    return;
  }
  kivtuner::StoreText(ViewerConfig.EOFMRK,
                      SubText(TranslateBraceCodes(t.marker), 1, kMarkerLength));
  for (int k = 0; k < kBottomLines; ++k) {
    // The parts join as they are: the user measures them to 80 columns.
    const std::string line =
        TranslateBraceCodes(t.parts[2 * k]) + TranslateBraceCodes(t.parts[2 * k + 1]);
    kivtuner::StoreText(*BottomLine(k), SubText(line, 1, kBottomLineLength));
  }
}

}  // namespace

void BottomLineScreen() {
  BottomLineTexts t;
  bool firstFill = true;
  // Edits typed before an Alt-T pass are still in the form after it: Esc must ask about them.
  bool typedBefore = false;
  for (;;) {
    IO_StartForm("Bottom Line and End of File Setup", 2, false);
    IO_XferChoice(ViewerConfig.STOPBT, t.stop, "NY", 0);
    int startField = LastField;
    if (firstFill) {
      for (int k = 0; k < kBottomLines; ++k) {
        const std::string line = BottomLine(k)->str();
        t.parts[2 * k] = SubText(line, 1, kPartFill);
        t.parts[2 * k + 1] = SubText(line, kPartFill + 1, 2 * kPartFill);
      }
      t.marker = ViewerConfig.EOFMRK.str();
      firstFill = false;
      startField = 1;
    }

    AddBottomLineTexts();

    IO_SetFields(2 * kBottomLines + 2);
    // The parts and the marker are measured against the ticks: typing overwrites and never
    // clears them.
    NewFieldStartInsert = false;
    NewFieldClearOnType = false;
    for (int k = 0; k < kBottomLines; ++k) {
      const int line = 6 + 3 * k;
      IO_DefineField(-1, -1, 24, line, t.parts[2 * k], kPartLength, '*', "BotLine");
      IO_DefineField(-1, -1, 24, line + 1, t.parts[2 * k + 1], kPartLength, '*', "BotLine");
    }
    IO_DefineField(-1, -1, 24, 18, t.marker, kMarkerLength, '*', "EOFMark");
    NewFieldStartInsert = true;
    NewFieldClearOnType = true;
    IO_DefineField(-1, -1, 24, 21, t.stop, 1, '!', "StopScr");
    kivtuner::OfferAsciiChart();
    IO_SetExitKeys(std::string(1, static_cast<char>(kivtuner::kKeyAltT)));
    IO_SetStartField(startField);
    Form.Modified = typedBefore;

    if (IO_Edit()) {
      StoreBottomLines(t);
      return;
    }
    if (!ExitKeyUsed) return;
    typedBefore = typedBefore || Form.Modified;
    // Alt-T: the user sees the translated texts at once and goes on editing where he was.
    for (std::string& part : t.parts) part = SubText(TranslateBraceCodes(part), 1, kPartLength);
    t.marker = SubText(TranslateBraceCodes(t.marker), 1, kMarkerLength);
  }
}
