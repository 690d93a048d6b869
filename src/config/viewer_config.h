// The viewer's configuration record, laid out byte for byte as KIV.CFG holds it, with its
// defaults, the Epson FX escape table, the link to the colour table and {nnn} translation.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <type_traits>
#include <vector>

#include "dialogs/prompts.h"
#include "text/strings.h"

// Four colour numbers: monochrome foreground and background, colour foreground and
// background. The colour table of the dialogs keeps its entries in the very same layout, so a
// setting and a table entry are one type and copy into each other directly.
using ColorSetting = ColorEntry;

// One of the three printer setups A, B and C. The field names follow setup A's /O codes
// (PRA, PRASET, PRAIN1, PRAIN2, PRAEND); setups B and C have the same fields.
struct PrinterSetup {
  PString<1> PR;    // printer number "1".."9"; "" = the setup is not used
  PString<40> SET;  // start-of-print string sent before printing
  PString<40> IN1;  // setup instructions, first line
  PString<40> IN2;  // setup instructions, second line
  PString<40> END;  // end-of-print string sent after printing
};

// The 21 colour settings in record order; ViewerConfig.Colors[MVRGTX] is regular text.
enum ColorSettingIndex : int {
  EOFMCO,  // main view: end of file marker
  EOFBCO,  // main view: beyond end of file
  MVRGTX,  // main view: regular text (a colour pair of 0 on 0 asks for all colours reset)
  MVFNTX,  // main view: found text
  MVSTLL,  // main view: status line label
  MVSTLD,  // main view: status line data
  PUINFT,  // info box: text
  PUINFB,  // info box: border
  PUINFH,  // info box: highlight
  PUINFL,  // info box: lowlight
  PUWRNT,  // warning box: text
  PUWRNB,  // warning box: border
  PUQUET,  // question box: text
  PUQUEB,  // question box: border
  PUQUEH,  // question box: highlight
  PUQUEI,  // question box: input
  PMNRMT,  // pull-down menu: normal topic
  PMLTR1,  // pull-down menu: first letter
  PMMAIN,  // pull-down menu: selected topic - main
  PMMENU,  // pull-down menu: selected topic - menu
  PMBORD,  // pull-down menu: border
};
constexpr int kColorSettings = 21;

constexpr size_t kViewerConfigSize = 1693;

// The record. Every member is byte-aligned, so the members lie back to back exactly at the
// offsets of the file; the sizes and offsets are checked below and by the unit tests. The
// ask flags of the copy settings carry the name of their /O code with "?" spelled "_Ask"
// (PRTR? is PRTR_Ask). Reserved stretches belong to KIV and are kept as read.
struct ViewerConfigRecord {
  PString<1> PRTR;                      //    0 printer number for copies, "1".."9"
  uint8_t PRTR_Ask = 0;                 //    2 ask for the printer number
  PString<1> CVT;                       //    3 "C" convert to ASCII when printing, "A" as-is
  uint8_t CVT_Ask = 0;                  //    5
  PString<1> COPYTO;                    //    6 "P" printer, "F" file
  uint8_t COPYT_Ask = 0;                //    8
  PString<1> OVERWR;                    //    9 "A" append, "O" overwrite an existing copy-to file
  uint8_t OVERW_Ask = 0;                //   11
  PString<50> DFSVFL;                   //   12 default copy-to file name
  uint8_t DFSVF_Ask = 0;                //   63
  PString<80> BLTOP;                    //   64 bottom line at the top of a file
  PString<80> BLMID;                    //  145 bottom line in the middle of a file
  PString<80> BLEND;                    //  226 bottom line at the end of a file
  uint8_t Reserved1[7] = {};            //  307
  PrinterSetup Printer[3];              //  314, 480, 646: setups A, B, C
  uint8_t LastMainPick = 0;             //  812 main-menu pick highlighted when the menu opens
  uint8_t MONO = 0;                     //  813 force monochrome
  uint8_t LINES = 0;                    //  814 force screen lines: 0, 25, 43, 50
  uint8_t USERUL = 0;                   //  815 top line: 0 file, 1 ruler
  PString<20> FINDTX;                   //  816 initial find text
  PString<255> Ruler;                   //  837
  uint8_t ITXTFY = 0;                   // 1093 textify filter: 0 English only, 1 international
  uint8_t LastColorPick = 0;            // 1094 colour-menu pick highlighted when it opens
  PString<20> PESName;                  // 1095 printer escape-sequence definition name
  PString<40> PESTermi;                 // 1116 terminator bytes of variable-length sequences
  PString<20> EOFMRK;                   // 1157 end-of-file marker
  PString<10> NoShowPr[5];              // 1178 no-show prefixes #1 to #5
  uint8_t STOPBT = 0;                   // 1233 stop scrolling at end of file
  PString<80> BLALL;                    // 1234 bottom line when the whole file fits
  uint8_t TOVFF = 0;                    // 1315 KIV terminates on a visible /F fail
  uint8_t Reserved2[19] = {};           // 1316
  ColorSetting Colors[kColorSettings];  // 1335 indexed by ColorSettingIndex
  uint8_t PRTESC = 0;                   // 1419 start character of printer escape sequences
  uint8_t PESSufLn[256] = {};           // 1420 sequence length for each command byte
  uint8_t Reserved3[17] = {};           // 1676
};

static_assert(sizeof(ColorSetting) == 4);
static_assert(sizeof(PrinterSetup) == 166);
static_assert(sizeof(ViewerConfigRecord) == kViewerConfigSize);
static_assert(alignof(ViewerConfigRecord) == 1);
static_assert(std::is_standard_layout_v<ViewerConfigRecord>);
static_assert(std::is_trivially_copyable_v<ViewerConfigRecord>);

// The one configuration of the run.
extern ViewerConfigRecord ViewerConfig;

// The record's bytes, as they go to and come from KIV.CFG.
inline uint8_t* ConfigBytes(ViewerConfigRecord& record) {
  return reinterpret_cast<uint8_t*>(&record);
}
inline const uint8_t* ConfigBytes(const ViewerConfigRecord& record) {
  return reinterpret_cast<const uint8_t*>(&record);
}

// The colour-table entry (1 to 32) that colour settings 7 to 21 (PUINFT to PMBORD) drive.
constexpr int kLinkedColorEntries[kColorSettings - PUINFT] = {17, 18, 32, 19, 1,  2,  25, 26,
                                                              30, 6,  20, 21, 22, 23, 24};
// The default of each colour setting in record order.
extern const ColorSetting kDefaultColors[kColorSettings];

// The ruler as a new configuration has it: 255 columns of dots, a square at every fifth
// column and the column number ending at every tenth.
std::string DefaultRuler();
// The 80-character bottom line the four bottom-line defaults are made from.
std::string BottomLineTemplate();

// Every byte 0, then the copy, printer, start-up and ruler defaults. Colours, the escape
// definition and the bottom lines stay empty: loading completes them.
void SetConfigDefaults();
// BLTOP, BLMID, BLEND, BLALL from the template, and EOFMRK.
void SetBottomLineDefaults();
// The Epson FX escape-sequence definition: name, start character 27, terminator 0, lengths.
void SetEpsonDefaults();
// A record whose regular text is 0 on 0 (new, or the user's reset request) takes the colour
// table's values and the defaults of the main-view colours; any other record drives the
// colour table. An end-of-file marker colour of 0 on 0 gets its defaults back either way.
void SyncColorTable();
// Each "{nnn}" group (one to three characters, 0 to 255 by the number rule) becomes the
// character with that code; a bad group draws a warning and stays as it was.
std::string TranslateBraceCodes(const std::string& text);
// The same translation without a warning: the characters of each bad group, in order, are
// added to bad (when given), and the group stays as it was.
std::string TranslateBraceCodesQuietly(const std::string& text, std::vector<std::string>* bad);

// A text field given as its first byte and its capacity: the length byte, then the text,
// then zeros, as assigning a PString leaves it.
void StoreTextField(uint8_t* field, size_t capacity, const std::string& text);
// The record a run without KIV.CFG starts from: the defaults, completed with the built-in
// colours, the Epson FX definition and the bottom lines. ViewerConfig is left as it was.
ViewerConfigRecord NewConfigRecord();

// The record back to the start of a run: every byte 0.
void ResetViewerConfig();
