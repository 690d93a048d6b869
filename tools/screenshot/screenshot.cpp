// Pictures of the programs' real screens for the README: each program runs on the headless
// back-end with a key script, and its cells and colours are drawn with a VGA console font.
//
//   screenshot --bin DIR --examples DIR --font FONT.psf[.gz] --out DIR
#include <unistd.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "kivtuner/kivtuner.h"
#include "peekmvx/peekmvx.h"
#include "platform/cp437.h"
#include "platform/headless/headless.h"
#include "radixer/radixer.h"

namespace fs = std::filesystem;

namespace {

// The keys from the main menu to each picture.
const std::string kSettingsKeys = "{Down}{Down}{Enter}";
// Extends the settings script, so a change to the menu order is made once for both pictures.
// kSettingsKeys must stay above this line, as constants in one file are initialised in order.
const std::string kFieldHelpKeys = kSettingsKeys + "{F1}";
const std::string kColourChartKeys = "{Down}{Down}{Down}{Down}{Down}{Enter}{Down}{Enter}{F1}";

// ---- The font ---------------------------------------------------------------------------

struct Font {
  // LoadFont replaces the height with the font's own. The width stays 8, and Draw relies on that
  // by reading one byte for each pixel row.
  int width = 8, height = 16;
  std::vector<uint8_t> glyphs;          // height bytes a glyph (8 pixels wide)
  std::map<char32_t, int> byCodePoint;  // the font's Unicode table
};

std::string ReadGzip(const std::string& path) {
  // zlib hands uncompressed data through unchanged, so the same call reads both .psf and .psf.gz.
  gzFile in = gzopen(path.c_str(), "rb");
  if (in == nullptr) throw std::runtime_error("cannot open " + path);
  std::string bytes;
  char buffer[65536];
  int got;
  while ((got = gzread(in, buffer, sizeof buffer)) > 0) bytes.append(buffer, got);
  gzclose(in);
  return bytes;
}

// PSF1 and PSF2 fonts of 8-pixel-wide glyphs, with their Unicode tables.
Font LoadFont(const std::string& path) {
  const std::string b = ReadGzip(path);
  // at() throws when an offset lies past the end, so a table or header cut short ends in main's
  // error message.
  auto u8 = [&](size_t i) { return static_cast<uint8_t>(b.at(i)); };
  auto u32 = [&](size_t i) {
    // Little-endian. The top byte is made unsigned before the shift because a set high bit would
    // not fit a signed int.
    return u8(i) | (u8(i + 1) << 8) | (u8(i + 2) << 16) | (static_cast<uint32_t>(u8(i + 3)) << 24);
  };
  Font font;
  if (b.size() > 4 && u8(0) == 0x36 && u8(1) == 0x04) {
    const int mode = u8(2);
    font.height = u8(3);
    // PSF1 has two sizes only, chosen by mode bit 0. With 256 glyphs of height 16 the bitmaps take
    // 4096 bytes, so the Unicode table starts at offset 4100.
    const int count = (mode & 1) ? 512 : 256;
    font.glyphs.assign(b.begin() + 4, b.begin() + 4 + count * font.height);
    if (mode & 2) {
      size_t at = 4 + static_cast<size_t>(count) * font.height;
      for (int glyph = 0; glyph < count && at + 1 < b.size(); ++glyph) {
        for (;;) {
          // Each glyph has a list of 16-bit little-endian code points closed by 0xFFFF. emplace
          // keeps the first glyph listed for a code point.
          const uint16_t cp = static_cast<uint16_t>(u8(at) | (u8(at + 1) << 8));
          at += 2;
          if (cp == 0xFFFF) break;
          if (cp != 0xFFFE) font.byCodePoint.emplace(cp, glyph);
        }
      }
    }
  } else if (b.size() > 32 && u32(0) == 0x864AB572u) {
    // The glyphs are found through the header's own size field, so a longer header is still read
    // correctly.
    const uint32_t headerSize = u32(8), flags = u32(12), count = u32(16), bytesPerGlyph = u32(20);
    font.height = static_cast<int>(u32(24));
    // A row 8 pixels wide takes one byte, so the bytes in a glyph must equal its height.
    if (u32(28) != 8 || bytesPerGlyph != static_cast<uint32_t>(font.height))
      throw std::runtime_error("only 8-pixel-wide fonts are drawn");
    font.glyphs.assign(b.begin() + headerSize, b.begin() + headerSize + count * bytesPerGlyph);
    if (flags & 1) {
      size_t at = headerSize + static_cast<size_t>(count) * bytesPerGlyph;
      for (uint32_t glyph = 0; glyph < count && at < b.size(); ++glyph) {
        // Here the lists are UTF-8 closed by 0xFF, with 0xFE opening the sequences. Neither byte
        // can occur in UTF-8, so they cannot be mistaken for text.
        while (at < b.size() && u8(at) != 0xFF) {
          if (u8(at) == 0xFE) {  // sequences of several code points are not needed
            while (at < b.size() && u8(at) != 0xFF) ++at;
            break;
          }
          size_t pos = at;
          char32_t cp = 0;
          // When decoding fails, move on by one byte so the loop still advances.
          if (!pc::Utf8Next(b, pos, cp)) pos = at + 1;
          font.byCodePoint.emplace(cp, static_cast<int>(glyph));
          at = pos;
        }
        // Steps over the 0xFF that closed this glyph's list.
        ++at;
      }
    }
  } else {
    throw std::runtime_error(path + " is not a PSF font");
  }
  return font;
}

// ---- The picture --------------------------------------------------------------------------

struct Cell {
  // The defaults make a light grey on black blank, which is what fills the unused end of each row
  // in RadixerSession.
  uint8_t ch = ' ';
  uint8_t attr = 7;
};
using Cells = std::vector<std::vector<Cell>>;

// The VGA text-mode palette.
const uint8_t kPalette[16][3] = {
    {0, 0, 0},     {0, 0, 170},     {0, 170, 0},    {0, 170, 170},   {170, 0, 0},   {170, 0, 170},
    {170, 85, 0},  {170, 170, 170}, {85, 85, 85},   {85, 85, 255},   {85, 255, 85}, {85, 255, 255},
    {255, 85, 85}, {255, 85, 255},  {255, 255, 85}, {255, 255, 255},
};

void PutU32(std::string& out, uint32_t v) {
  // PNG numbers are big-endian: 640 is written as 00 00 02 80.
  for (int shift = 24; shift >= 0; shift -= 8) out += static_cast<char>((v >> shift) & 0xFF);
}

void Chunk(std::string& png, const char* type, const std::string& data) {
  PutU32(png, static_cast<uint32_t>(data.size()));
  // The length written above counts the data alone, while the checksum covers the type and the
  // data. Joining them first lets one crc32 call do it.
  const std::string body = std::string(type, 4) + data;
  png += body;
  PutU32(png,
         static_cast<uint32_t>(crc32(0, reinterpret_cast<const Bytef*>(body.data()), body.size())));
}

void WritePng(const std::string& path, int width, int height, const std::vector<uint8_t>& rgb) {
  std::string raw;
  for (int y = 0; y < height; ++y) {
    // Each scanline starts with its own filter byte, so a row of 640 pixels takes 1 + 1920 bytes.
    raw += '\0';  // no filter
    raw.append(reinterpret_cast<const char*>(&rgb[static_cast<size_t>(y) * width * 3]),
               static_cast<size_t>(width) * 3);
  }
  // This is the upper bound for the buffer. compress2 replaces it with the real length, and the
  // string must then be cut to that or the chunk would carry trailing zeros.
  uLongf packedSize = compressBound(raw.size());
  std::string packed(packedSize, '\0');
  compress2(reinterpret_cast<Bytef*>(packed.data()), &packedSize,
            reinterpret_cast<const Bytef*>(raw.data()), raw.size(), 9);
  packed.resize(packedSize);
  std::string header;
  PutU32(header, static_cast<uint32_t>(width));
  PutU32(header, static_cast<uint32_t>(height));
  // The explicit length 5 is needed because the literal holds zero bytes, at which the plain
  // constructor would stop. After depth 8 and colour type 2 come compression, filter and
  // interlace, all 0.
  header += std::string("\x08\x02\x00\x00\x00", 5);  // 8-bit RGB
  std::string png = "\x89PNG\r\n\x1a\n";
  Chunk(png, "IHDR", header);
  Chunk(png, "IDAT", packed);
  Chunk(png, "IEND", "");
  std::ofstream(path, std::ios::binary) << png;
}

// Takes any number of rows but needs at least 80 cells in each. With an 8 by 16 font, 25 rows make
// a picture of 640 by 400.
void Draw(const Font& font, const Cells& cells, const std::string& path) {
  const int rows = static_cast<int>(cells.size());
  const int width = 80 * font.width, height = rows * font.height;
  std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
  for (int row = 0; row < rows; ++row) {
    for (int col = 0; col < 80; ++col) {
      const Cell c = cells[row][col];
      const std::string_view glyphText = pc::Cp437Glyph(c.ch);
      size_t pos = 0;
      char32_t cp = U' ';
      pc::Utf8Next(glyphText, pos, cp);
      // Console fonts draw the pointer triangle in its newer form.
      auto it = font.byCodePoint.find(cp);
      if (it == font.byCodePoint.end() && cp == U'\u25BA') it = font.byCodePoint.find(U'\u25B6');
      // A missing glyph is reported and the drawing goes on with a substitute.
      if (it == font.byCodePoint.end()) std::fprintf(stderr, "no glyph for U+%04X\n", unsigned(cp));
      // The substitute is the glyph whose index equals the ASCII code, or that of '?' for codes
      // from 128 up. This counts on the font keeping ASCII in its usual places.
      const int glyph = it != font.byCodePoint.end() ? it->second : (c.ch < 128 ? c.ch : '?');
      const uint8_t* fg = kPalette[c.attr & 15];
      // Bits 4 to 6 give the background and bit 7 is ignored, so 0x1F is white on blue.
      const uint8_t* bg = kPalette[(c.attr >> 4) & 7];
      for (int y = 0; y < font.height; ++y) {
        const uint8_t bits = font.glyphs[static_cast<size_t>(glyph) * font.height + y];
        for (int x = 0; x < font.width; ++x) {
          // The highest bit is the leftmost pixel.
          const uint8_t* colour = (bits & (0x80 >> x)) ? fg : bg;
          // Row 1, y 2, column 3, x 4 with height 16 is scanline 18 and pixel 28: (18 * 640 + 28)
          // * 3 = byte 34644.
          uint8_t* px = &rgb[((static_cast<size_t>(row) * font.height + y) * width +
                              static_cast<size_t>(col) * font.width + x) *
                             3];
          std::memcpy(px, colour, 3);
        }
      }
    }
  }
  WritePng(path, width, height, rgb);
}

// ---- The programs -------------------------------------------------------------------------

Cells ScreenCells() {
  // Screen positions count from 1 and the cells from 0, hence the shift by one when storing.
  Cells cells(headless::Rows(), std::vector<Cell>(80));
  for (int row = 1; row <= headless::Rows(); ++row)
    for (int col = 1; col <= 80; ++col)
      cells[row - 1][col - 1] = {headless::CharAt(col, row), headless::AttrAt(col, row)};
  return cells;
}

// The screen as it stood when the script ran out, before the program's end tidied it.
Cells kept;
// The entry point given to headless::Run takes no arguments, so the program to start and the saved
// screen travel through these two variables. Only one shot can run at a time.
void (*program)() = nullptr;
void RunKeepingTheScreen() {
  try {
    program();
  } catch (const pc::ProgramEnd&) {
    // The copy is taken before the exception travels on, and rethrowing it lets the program end as
    // it would without this wrapper.
    kept = ScreenCells();
    throw;
  }
}

Cells Shoot(void (*run)(), const fs::path& dir, const std::vector<std::string>& params,
            const std::string& script, const fs::path& programPath) {
  program = run;
  // Cleared so that a screen left from the previous shot cannot pass for this one. It stays empty
  // if the program returns without throwing ProgramEnd.
  kept.clear();
  headless::Options options;
  options.params = params;
  options.script = headless::Script(script);
  options.currentDir = dir.string();
  options.programPath = programPath.string();
  headless::Run(RunKeepingTheScreen, options);
  if (kept.empty()) throw std::runtime_error("the program ended before its script: " + script);
  return kept;
}

// The PC attribute of a colour selection "0;3F;4B" (red and blue swapped back).
uint8_t AttrOfSgr(const std::string& sgr) {
  // ANSI numbers have red in bit 0 and blue in bit 2, the PC the reverse; green stays. So 4 (blue)
  // becomes 1, and 6 (cyan) becomes 3.
  auto pcColour = [](int a) { return (a & 2) | ((a & 1) << 2) | ((a & 4) >> 2); };
  // Each sequence starts again from grey on black; nothing carries over from the one before.
  // "0;34;47" gives foreground 1 and background 7, so 0x71.
  int fg = 7, bg = 0;
  size_t at = 0;
  while (at <= sgr.size()) {
    // The last field has no semicolon, so its end is the end of the string; next + 1 then passes
    // the size and stops the loop. An empty field reads as 0 and changes nothing.
    const size_t next = std::min(sgr.find(';', at), sgr.size());
    const int n = std::atoi(sgr.substr(at, next - at).c_str());
    if (n >= 30 && n <= 37) fg = pcColour(n - 30);
    if (n >= 90 && n <= 97) fg = 8 + pcColour(n - 90);
    if (n >= 40 && n <= 47) bg = pcColour(n - 40);
    at = next + 1;
  }
  return static_cast<uint8_t>(bg << 4 | fg);
}

// A shell session on a small terminal: each command line, then what RADIXER printed in its
// colours.
Cells RadixerSession(const std::vector<std::string>& values) {
  Cells cells;
  auto newRow = [&cells] { cells.emplace_back(80); };
  // The column is passed by reference so that successive calls continue along the row. Text beyond
  // column 80 is dropped, not wrapped.
  auto put = [&cells](const std::string& cp437, uint8_t attr, int& col) {
    for (unsigned char ch : cp437)
      if (col < 80) cells.back()[col++] = {ch, attr};
  };
  for (const std::string& value : values) {
    newRow();
    int col = 0;
    put("$ radixer '" + value + "'", 7, col);
    headless::Options options;
    options.params = {pc::ArgToCp437(value)};
    options.lineTerminal = true;
    const std::string out = headless::Run(RunRadixer, options).lineOutput;
    // The output begins on the row below the command line.
    newRow();
    col = 0;
    uint8_t attr = 7;
    for (size_t i = 0; i < out.size(); ++i) {
      if (out[i] == '\x1b') {
        // Skips the escape character and the bracket, then runs to the final byte, which lies
        // between '@' and '~'. Only 'm' changes the colour; other sequences are dropped without
        // being drawn.
        size_t end = i + 2;
        while (end < out.size() && !(out[end] >= '@' && out[end] <= '~')) ++end;
        if (end < out.size() && out[end] == 'm') attr = AttrOfSgr(out.substr(i + 2, end - i - 2));
        i = end;
      } else if (out[i] == '\n') {
        newRow();
        col = 0;
      } else {
        size_t pos = i;
        char32_t cp = 0;
        pc::Utf8Next(out, pos, cp);
        std::string u = out.substr(i, pos - i);
        put(pc::Utf8ToCp437(u), attr, col);
        // The loop adds one itself, so i stops on the character's last byte. A three-byte
        // character at 10 leaves pos at 13 and i at 12.
        i = pos - 1;
      }
    }
  }
  newRow();
  return cells;
}

}  // namespace

int main(int argc, char** argv) {
  std::map<std::string, std::string> args;
  // Arguments are taken in pairs of name and value; a last one without a partner is ignored.
  for (int i = 1; i + 1 < argc; i += 2) args[argv[i]] = argv[i + 1];
  for (const char* need : {"--bin", "--examples", "--font", "--out"}) {
    if (!args.contains(need)) {
      std::fprintf(stderr, "usage: screenshot --bin DIR --examples DIR --font FONT --out DIR\n");
      return 2;
    }
  }
  try {
    const Font font = LoadFont(args["--font"]);
    const fs::path out = args["--out"];
    fs::create_directories(out);
    // The programs' own directory, with their companion files and the demo library.
    const fs::path dir = fs::temp_directory_path() / ("kivsuite-shots-" + std::to_string(getpid()));
    // The process number in the name keeps runs at the same time apart.
    fs::create_directories(dir);
    for (const char* name : {"KIVTUNER.MVI", "KIVTUNER.MVT", "EPSON.PRT"})
      fs::copy_file(fs::path(args["--bin"]) / name, dir / name);
    for (const char* name : {"DEMO.MVI", "DEMO.MVT"})
      fs::copy_file(fs::path(args["--examples"]) / name, dir / name);
    const fs::path kiv = dir / "kivtuner";

    // An empty script ends at once, so this picture shows the first screen.
    Draw(font, Shoot(RunKivtuner, dir, {}, "", kiv), (out / "kivtuner-menu.png").string());
    Draw(font, Shoot(RunKivtuner, dir, {}, kSettingsKeys, kiv),
         (out / "kivtuner-settings.png").string());
    Draw(font, Shoot(RunKivtuner, dir, {}, kFieldHelpKeys, kiv),
         (out / "kivtuner-field-help.png").string());
    Draw(font, Shoot(RunKivtuner, dir, {}, kColourChartKeys, kiv),
         (out / "kivtuner-colour-chart.png").string());
    Draw(font, Shoot(RunPeekmvx, dir, {"DEMO", "MAIN"}, "", dir / "peekmvx"),
         (out / "peekmvx-demo.png").string());
    Draw(font, RadixerSession({"#123", "$7B", "A", "#-1"}), (out / "radixer.png").string());
    fs::remove_all(dir);
  } catch (const std::exception& e) {
    // Errors from the font, the file system and Shoot all arrive here and give exit code 1; wrong
    // usage gives 2.
    std::fprintf(stderr, "screenshot: %s\n", e.what());
    return 1;
  }
  return 0;
}
