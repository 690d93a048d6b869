// The bytes the cell writer sends for rows of cells, on an xterm-like terminal and on
// terminals that lack one of its capabilities, from a table of cells and expected bytes.
#include "platform/terminal/cell_writer.h"

#include <gtest/gtest.h>
#include <term.h>

#include <array>
#include <string>
#include <vector>

namespace pc::terminal {
namespace {

// xterm's entry as the terminal database has it, its numbers already learnt.
Capabilities Xterm() {
  Capabilities c;
  c.clear = "\x1b[H\x1b[2J";
  c.sgr0 = "\x1b(B\x1b[m";
  c.bold = "\x1b[1m";
  c.blink = "\x1b[5m";
  c.reverse = "\x1b[7m";
  c.hide = "\x1b[?25l";
  c.show = "\x1b[?12l\x1b[?25h";
  c.showBlock = "\x1b[?12;25h";
  c.eraseLine = "\x1b[K";
  c.acsOn = "\x1b(0";
  c.acsOff = "\x1b(B";
  c.marginsOff = "\x1b[?7l";
  c.marginsOn = "\x1b[?7h";
  c.carriageReturn = "\r";
  c.left = "\b";
  for (int i = 0; i < 16; ++i) {
    c.foreground[i] = "\x1b[" + std::to_string(i < 8 ? 30 + i : 90 + i - 8) + "m";
    c.background[i] = "\x1b[" + std::to_string(i < 8 ? 40 + i : 100 + i - 8) + "m";
  }
  c.address = {"\x1b[%i%p1%d;%p2%dH", "\x1b[", ";", "H", 1, 1, true};
  c.column = {"\x1b[%i%p1%dG", "\x1b[", "G", 1, true};
  c.row = {"\x1b[%i%p1%dd", "\x1b[", "d", 1, true};
  c.right = {"\x1b[%p1%dC", "\x1b[", "C", 0, true};
  c.eraseChars = {"\x1b[%p1%dX", "\x1b[", "X", 0, true};
  c.backColourErase = c.autoMargins = c.lateWrap = true;
  for (const char letter : std::string("`afgijklmnopqrstuvwxyz{|}~"))
    c.acsMap[static_cast<unsigned char>(letter)] = letter;
  return c;
}

enum class Terminal {
  Xterm,               // UTF-8 locale, 16 colours
  Latin,               // a locale without UTF-8: line drawing from the terminal's set
  EightColours,        // bright colours by bold
  NoEraseChars,        // no ech
  NoColourErase,       // no bce: an erase paints the terminal's own background
  EarlyWrap,           // am without xenl, margins switched off for the last cell
  EarlyWrapNoMargins,  // am without xenl and no way to switch the margins off
};

CellWriter WriterFor(Terminal t) {
  Capabilities caps = Xterm();
  if (t == Terminal::NoEraseChars) caps.eraseChars = {};
  if (t == Terminal::NoColourErase) caps.backColourErase = false;
  if (t == Terminal::EarlyWrap || t == Terminal::EarlyWrapNoMargins) caps.lateWrap = false;
  if (t == Terminal::EarlyWrapNoMargins) caps.marginsOff = caps.marginsOn = "";
  CellWriter writer;
  writer.Learn(caps, t == Terminal::EightColours ? Palette::Colour8 : Palette::Colour16,
               t != Terminal::Latin);
  writer.SetSize(25, 80);
  writer.Clear();
  writer.ClearOutput();
  return writer;
}

// Cells from col on, in one attribute; changed: not yet on the terminal.
struct Cells {
  int col;
  std::string text;
  uint8_t attr;
  bool changed = true;
};

// One row as the screen hands it over: what no Cells name is an unchanged grey blank.
struct Draw {
  int row;
  std::vector<Cells> cells;
};

void DrawOn(CellWriter& writer, const Draw& draw) {
  std::array<uint16_t, kPcCols> cells{};
  std::array<bool, kPcCols> changed{};
  cells.fill(' ' | 0x07 << 8);
  for (const Cells& run : draw.cells) {
    for (size_t i = 0; i < run.text.size(); ++i) {
      const size_t col = static_cast<size_t>(run.col) + i;
      cells.at(col) = static_cast<uint16_t>(static_cast<uint8_t>(run.text[i]) | run.attr << 8);
      changed.at(col) = run.changed;
    }
  }
  writer.DrawRow(draw.row, cells.data(), changed.data());
}

constexpr uint8_t kWhiteOnBlue = 0x1F;
constexpr uint8_t kYellowOnBlue = 0x1E;
constexpr uint8_t kGreyOnBlue = 0x17;

// What the writer has sent before the row (the cursor's place, the pen), and the row.
struct Case {
  const char* name;
  Terminal terminal;
  std::vector<Draw> before;
  Draw draw;
  std::string expected;
};

// Row 5, columns 0 to 9, white on blue: the cursor stands at column 10 in that pen.
const Draw kTenLetters = {5, {{0, "ABCDEFGHIJ", kWhiteOnBlue}}};

std::vector<Case> Cases() {
  return {
      // Blanks.
      {"blanks to the row's end erased by el",
       Terminal::Xterm,
       {},
       {3, {{0, "Name" + std::string(76, ' '), kWhiteOnBlue}}},
       "\x1b[4;1H\x1b[97;44mName\x1b[K"},
      {"blanks inside the row erased by ech, the move after it by column",
       Terminal::Xterm,
       {},
       {0, {{0, "A" + std::string(20, ' ') + "B", kWhiteOnBlue}}},
       "\x1b[1;1H\x1b[97;44mA\x1b[20X\x1b[22GB"},
      {"a few blanks written, shorter than ech",
       Terminal::Xterm,
       {},
       {0, {{0, "A   B", kWhiteOnBlue}}},
       "\x1b[1;1H\x1b[97;44mA   B"},
      {"blanks inside the row written where there is no ech",
       Terminal::NoEraseChars,
       {},
       {0, {{0, "A" + std::string(20, ' ') + "B", kWhiteOnBlue}}},
       "\x1b[1;1H\x1b[97;44mA" + std::string(20, ' ') + "B"},
      {"blanks on blue written where an erase paints the terminal's own background",
       Terminal::NoColourErase,
       {},
       {3, {{0, "Name" + std::string(76, ' '), kWhiteOnBlue}}},
       "\x1b[4;1H\x1b[97;44mName" + std::string(76, ' ')},
      // The pen.
      {"only the foreground changes: one SGR with it alone",
       Terminal::Xterm,
       {{0, {{0, "A", kWhiteOnBlue}}}},
       {0, {{0, "A", kWhiteOnBlue, false}, {1, "B", kYellowOnBlue}}},
       "\x1b[93mB"},
      {"bold switched off: the reset, then the colours again, in one SGR",
       Terminal::EightColours,
       {{0, {{0, "A", kWhiteOnBlue}}}},
       {0, {{0, "A", kWhiteOnBlue, false}, {1, "B", kGreyOnBlue}}},
       "\x1b(B\x1b[0;37;44mB"},
      // Glyphs.
      {"line drawing in the terminal's set without UTF-8, and out of it for a letter",
       Terminal::Latin,
       {},
       {0, {{0, "\xDA\xC4\xC4Z", kWhiteOnBlue}}},
       "\x1b[1;1H\x1b[97;44m\x1b(0lqq\x1b(BZ"},
      {"line drawing in UTF-8",
       Terminal::Xterm,
       {},
       {0, {{0, "\xDA\xC4Z", kWhiteOnBlue}}},
       "\x1b[1;1H\x1b[97;44m\xE2\x94\x8C\xE2\x94\x80Z"},
      // The last cell of the last row.
      {"last cell on a terminal that wraps late: written",
       Terminal::Xterm,
       {},
       {24, {{79, "X", kWhiteOnBlue}}},
       "\x1b[25;80H\x1b[97;44mX"},
      {"last cell on a terminal that wraps at once: with the margins off",
       Terminal::EarlyWrap,
       {},
       {24, {{79, "X", kWhiteOnBlue}}},
       "\x1b[25;80H\x1b[97;44m\x1b[?7lX\x1b[?7h"},
      {"last cell where the margins cannot be switched off: left out",
       Terminal::EarlyWrapNoMargins,
       {},
       {24, {{79, "X", kWhiteOnBlue}}},
       "\x1b[25;80H\x1b[97;44m"},
      // Cursor moves, from column 10 of row 5.
      {"far along the row: the column",
       Terminal::Xterm,
       {kTenLetters},
       {5, {{40, "X", kWhiteOnBlue}}},
       "\x1b[41GX"},
      {"to the row's start: carriage return",
       Terminal::Xterm,
       {kTenLetters},
       {5, {{0, "Z", kWhiteOnBlue}}},
       "\rZ"},
      {"two to the left: backspaces",
       Terminal::Xterm,
       {kTenLetters},
       {5, {{8, "Y", kWhiteOnBlue}}},
       "\b\bY"},
      {"another row in the same column: the row",
       Terminal::Xterm,
       {kTenLetters},
       {9, {{10, "V", kWhiteOnBlue}}},
       "\x1b[10dV"},
      {"another row and column: the address",
       Terminal::Xterm,
       {kTenLetters},
       {9, {{40, "V", kWhiteOnBlue}}},
       "\x1b[10;41HV"},
      // Unchanged cells between the cursor and the next change.
      {"in the pen as it is: written over, shorter than a move",
       Terminal::Xterm,
       {kTenLetters},
       {5, {{10, "KL", kWhiteOnBlue, false}, {12, "X", kWhiteOnBlue}}},
       "KLX"},
      {"in another pen: moved past",
       Terminal::Xterm,
       {kTenLetters},
       {5, {{10, "KL", kYellowOnBlue, false}, {12, "X", kWhiteOnBlue}}},
       "\x1b[2CX"},
      {"in the line-drawing set while the letters are not: moved past",
       Terminal::Latin,
       {kTenLetters},
       {5, {{10, "\xC4\xC4", kWhiteOnBlue, false}, {12, "X", kWhiteOnBlue}}},
       "\x1b[2CX"},
  };
}

std::string BytesOf(CellWriter& writer, const Case& c) {
  for (const Draw& draw : c.before) DrawOn(writer, draw);
  writer.ClearOutput();
  DrawOn(writer, c.draw);
  return writer.Output();
}

TEST(CellWriter, WritesRowsInTheFewestBytes) {
  for (const Case& c : Cases()) {
    CellWriter writer = WriterFor(c.terminal);
    EXPECT_EQ(BytesOf(writer, c), c.expected) << c.name;
  }
}

// The entry of the terminal database, read and its numbers learnt, writes what the table's
// xterm does.
TEST(CellWriter, TheDatabasesXtermWritesAsTheTablesDoes) {
  int error = 0;
  if (setupterm("xterm-256color", 1, &error) != 0) GTEST_SKIP() << "no xterm-256color entry";
  const Capabilities read = ReadCapabilities(ColourValues::TerminalPalette);
  del_curterm(cur_term);
  EXPECT_TRUE(read.address.direct && read.column.direct && read.row.direct && read.right.direct &&
              read.eraseChars.direct);
  for (const Case& c : Cases()) {
    if (c.terminal != Terminal::Xterm) continue;
    CellWriter writer;
    writer.Learn(read, Palette::Colour16, true);
    writer.SetSize(25, 80);
    writer.Clear();
    EXPECT_EQ(BytesOf(writer, c), c.expected) << c.name;
  }
}

}  // namespace
}  // namespace pc::terminal
