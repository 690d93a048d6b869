// The writer of the PC screen's cells on a terminal: the pen, the glyphs, the cursor's moves
// and erases, each in the fewest bytes the terminal's capabilities allow.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "platform/terminal/capabilities.h"
#include "platform/terminal/cell_style.h"

namespace pc::terminal {

// The PC screen's columns: a row of cells is this long whatever the terminal's width.
constexpr int kPcCols = 80;
// Colours of the terminal's own (what sgr0 leaves), as a pen's colour.
constexpr int kOwnColour = -1;

// The attributes a cell is drawn with, and what the terminal is set to now.
struct Pen {
  bool known = false;
  int fg = kOwnColour, bg = kOwnColour;
  bool bold = false, blink = false, reverse = false;
};

// How one byte shows: its text, whether in the line-drawing set, whether it is a blank.
struct Glyph {
  char text[4] = {' '};
  uint8_t length = 1;
  bool acs = false;
  bool blank = true;
};

// Writes cells into a buffer of bytes for the terminal, and keeps the terminal's state as
// those bytes leave it (the cursor's place, the pen, the line-drawing set, the cursor shown),
// so that only what changes is sent. A cell is character | attribute << 8.
class CellWriter {
 public:
  // The terminal's capabilities, and what every attribute and byte looks like on it.
  void Learn(const Capabilities& caps, Palette palette, bool utf8);
  const Capabilities& Caps() const { return caps_; }
  // The terminal's size: its last cell is written so that nothing scrolls.
  void SetSize(int rows, int cols);
  int Rows() const { return rows_; }
  int Cols() const { return cols_; }

  // Whether the cell looks as a cleared cell does (a blank in the terminal's own colours). Here
  // rather than beside the rest: the paint asks it of every cell after a clear.
  bool LooksCleared(uint16_t cell) const {
    const uint8_t attr = static_cast<uint8_t>(cell >> 8);
    return plain_[attr] && (hidden_[attr] || glyphs_[cell & 0xFF].blank);
  }
  // Draws the cells of one row (kPcCols of them) that changed; the others show already.
  void DrawRow(int row, const uint16_t* cells, const bool* changed);
  void MoveTo(int row, int col);
  // 0 hidden, 1 the normal cursor, 2 the very visible one where the terminal has it.
  void SetCursor(int visibility);
  void SetLineDrawing(bool on);
  // The whole terminal blank in its own colours, the pen reset.
  void Clear();
  // Text at the start of a row, in the pen as it is; the cursor's place is not known after it.
  void WriteLine(int row, const std::string& text);
  // Bytes that change nothing the writer keeps track of.
  void Send(const std::string& s) { out_ += s; }
  // After a suspension or a resize, nothing the terminal is set to is known.
  void Forget();
  // The cursor was shown or hidden behind the writer's back.
  void ForgetCursor() { cursorVisibility_ = -1; }

  // What goes to the terminal at the end of the paint.
  const std::string& Output() const { return out_; }
  void ClearOutput() { out_.clear(); }

 private:
  void BuildLooks(Palette palette);
  void BuildGlyphs(bool utf8);
  const Glyph& GlyphOf(uint16_t cell) const;
  void SetPen(const Pen& want);
  std::string MoveText(int row, int col) const;
  void PutGlyph(const Glyph& g);
  void PutLastCell(const Glyph& g);

  Capabilities caps_;
  std::array<Glyph, 256> glyphs_{};
  std::array<Pen, 256> looks_{};      // the pen each attribute asks for
  std::array<bool, 256> erasable_{};  // a blank of this attribute may be erased
  std::array<bool, 256> hidden_{};    // the character of this attribute does not show
  std::array<bool, 256> plain_{};     // a blank of it looks as a cleared cell does
  int rows_ = 25, cols_ = 80;
  std::string out_;
  // The terminal's state as the bytes sent so far leave it; -1 where it is not known.
  int atRow_ = -1, atCol_ = -1;
  Pen pen_;
  bool acsActive_ = false;
  int cursorVisibility_ = -1;
};

}  // namespace pc::terminal
