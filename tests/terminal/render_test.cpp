// What the terminal shows: every attribute on 16, 8 and no colours, the code page 437
// glyphs with and without UTF-8, the rows a terminal gets, the notice of a small terminal,
// and what is printed after the program ends.
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

#include "key_probe.h"
#include "pty_screen.h"

namespace ptytest {
namespace {

constexpr int Ansi(int pc) {
  return (pc & 0b1010) | ((pc & 1) << 2) | ((pc & 4) >> 2);
}

// The fixture showing something until a key is pressed.
struct Fixture {
  Fixture(const std::string& mode, const std::vector<std::string>& env, int rows = 25)
      : screen(rows, 80) {
    screen.Start({BinPath("term_fixture"), mode}, env);
    ready = screen.WaitForText("READY");
  }
  int End() {
    screen.Send("q");
    return screen.WaitExit();
  }
  PtyScreen screen;
  bool ready = false;
};

// What an attribute's cell should look like.
struct Look {
  int fg, bg;
  bool bold, blink, reverse;
};

void CheckAttributes(const std::string& term, const std::vector<std::string>& extra,
                     Look (*expected)(int fg, int bg)) {
  Fixture f("attributes", TermEnv(term, "C.UTF-8", extra));
  ASSERT_TRUE(f.ready) << term << "\n" << f.screen.Text();
  for (int bg = 0; bg < 16; ++bg) {
    for (int fg = 0; fg < 16; ++fg) {
      const Cell cell = f.screen.CellAt(bg, fg * 2);
      const Look want = expected(fg, bg);
      const std::string where = term + " attribute " + std::to_string(bg * 16 + fg) + " (" +
                                std::to_string(fg) + " on " + std::to_string(bg) + ")";
      // A character in its background's colour is a blank, whose foreground does not show.
      if (fg == bg) {
        EXPECT_TRUE(cell.text.empty() || cell.text == " ") << where << ": " << cell.text;
      } else {
        EXPECT_EQ(cell.fg, want.fg) << where;
      }
      EXPECT_EQ(cell.bg, want.bg) << where;
      EXPECT_EQ(cell.bold, want.bold) << where;
      EXPECT_EQ(cell.blink, want.blink) << where;
      EXPECT_EQ(cell.reverse, want.reverse) << where;
    }
  }
  EXPECT_EQ(f.End(), 0);
}

// A terminal of exactly 16 colours as the terminal database describes them (xterm-16color,
// linux-16color, rxvt-16color): 256 colour pairs. Compiled into the build directory, so the
// test does not depend on which entries the system has installed; in a scratch directory
// removed when the process ends. "" when tic fails.
std::string SixteenColourTerminfo() {
  static const std::string dir = [] {
    std::string scratch = (std::filesystem::temp_directory_path() / "terminfo16XXXXXX").string();
    if (mkdtemp(scratch.data()) == nullptr) return std::string();
    static struct Removed {
      std::string dir;
      ~Removed() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
      }
    } removed{scratch};
    const std::string dir = scratch + "/terminfo";
    const std::string source = scratch + "/xterm-16color.src";
    FILE* f = std::fopen(source.c_str(), "w");
    if (f == nullptr) return std::string();
    std::fputs(
        "xterm-16color|xterm with 16 colours,\n"
        "\tcolors#16, pairs#256,\n"
        "\tsetab=\\E[%?%p1%{8}%<%t%p1%{40}%+%e%p1%{92}%+%;%dm,\n"
        "\tsetaf=\\E[%?%p1%{8}%<%t%p1%{30}%+%e%p1%{82}%+%;%dm,\n"
        "\tuse=xterm,\n",
        f);
    std::fclose(f);
    const std::string command = "tic -o '" + dir + "' '" + source + "' >/dev/null 2>&1";
    return std::system(command.c_str()) == 0 ? dir : std::string();
  }();
  return dir;
}

TEST(Rendering, SixteenColoursGiveRealBrightBackgrounds) {
  const std::string terminfo = SixteenColourTerminfo();
  ASSERT_FALSE(terminfo.empty()) << "tic could not compile the 16-colour terminal";
  // A 256-colour terminal, and one of 16 colours whose 256 pairs are just enough.
  for (const auto& [term, extra] : std::vector<std::pair<std::string, std::vector<std::string>>>{
           {"xterm-256color", {}}, {"xterm-16color", {"TERMINFO=" + terminfo}}}) {
    CheckAttributes(term, extra, [](int fg, int bg) {
      return Look{Ansi(fg), Ansi(bg), false, false, false};
    });
  }
}

TEST(Rendering, EightColoursUseBoldAndBlinkForBrightColours) {
  CheckAttributes("xterm", {}, [](int fg, int bg) {
    return Look{Ansi(fg & 7), Ansi(bg & 7), fg >= 8, bg >= 8, false};
  });
}

// The PC's colours by PC colour number: the VGA palette, and its nearest entries of the
// 256-colour cube and grey ramp.
constexpr long kVga[16] = {0x000000, 0x0000AA, 0x00AA00, 0x00AAAA, 0xAA0000, 0xAA00AA,
                           0xAA5500, 0xAAAAAA, 0x555555, 0x5555FF, 0x55FF55, 0x55FFFF,
                           0xFF5555, 0xFF55FF, 0xFFFF55, 0xFFFFFF};
constexpr int kCubeEntry[16] = {16,  19, 34, 37, 124, 127, 130, 248,
                                240, 63, 83, 87, 203, 207, 227, 231};

// Where the terminal has 256 colours or exact ones, the screen is drawn in the PC's own
// colours, whatever the terminal's palette makes of its 16 slots; the user may keep the slots.
TEST(Rendering, ThePcsOwnColoursWhereTheTerminalHasThemAndTheSlotsWhenAskedFor) {
  enum Drawn { Slots, Cube, Exact };
  struct ColourCase {
    const char* term;
    std::vector<std::string> extra;
    Drawn drawn;
    const char* firstRowTwo;  // the pen of row 1's start, black on blue, in one SGR
  };
  const std::vector<ColourCase> cases = {
      {"xterm-256color", {}, Cube, "\x1b[38;5;16;48;5;19m"},
      {"xterm-256color", {"COLORTERM=truecolor"}, Exact, "\x1b[38;2;0;0;0;48;2;0;0;170m"},
      {"xterm-256color", {"COLORTERM=24bit"}, Exact, "\x1b[38;2;0;0;0;48;2;0;0;170m"},
      {"xterm-256color", {"KIV_TERMINAL_PALETTE=1"}, Slots, "\x1b[30;44m"},
      {"xterm-256color", {"KIV_TERMINAL_PALETTE=1", "COLORTERM=truecolor"}, Slots, "\x1b[30;44m"},
  };
  for (const ColourCase& c : cases) {
    const std::string name = std::string(c.term) + " " + (c.extra.empty() ? "" : c.extra[0]);
    Fixture f("attributes", TermEnv(c.term, "C.UTF-8", c.extra));
    ASSERT_TRUE(f.ready) << name << "\n" << f.screen.Text();
    EXPECT_NE(f.screen.Output().find(c.firstRowTwo), std::string::npos) << name;
    for (int bg = 0; bg < 16; ++bg) {
      for (int fg = 0; fg < 16; ++fg) {
        if (fg == bg) continue;  // a blank
        const Cell cell = f.screen.CellAt(bg, fg * 2);
        const std::string where = name + " attribute " + std::to_string(bg * 16 + fg);
        const int wantFg = c.drawn == Slots ? Ansi(fg) : c.drawn == Cube ? kCubeEntry[fg] : -2;
        const int wantBg = c.drawn == Slots ? Ansi(bg) : c.drawn == Cube ? kCubeEntry[bg] : -2;
        EXPECT_EQ(cell.fgEntry, wantFg) << where;
        EXPECT_EQ(cell.bgEntry, wantBg) << where;
        EXPECT_EQ(cell.fgRgb, c.drawn == Exact ? kVga[fg] : -1) << where;
        EXPECT_EQ(cell.bgRgb, c.drawn == Exact ? kVga[bg] : -1) << where;
        EXPECT_FALSE(cell.bold || cell.blink || cell.reverse) << where;
      }
    }
    EXPECT_EQ(f.End(), 0) << name;
  }
  // Exact colours asked for change nothing on 8 colours (nor with NO_COLOR, below).
  CheckAttributes("xterm", {"COLORTERM=truecolor"}, [](int fg, int bg) {
    return Look{Ansi(fg & 7), Ansi(bg & 7), fg >= 8, bg >= 8, false};
  });
}

// Monochrome: no colours at all; a light background is reverse, a bright foreground bold.
Look MonoLook(int fg, int bg) {
  return Look{-1, -1, fg >= 8, false, (bg & 7) > (fg & 7)};
}

TEST(Rendering, MonochromeWithNoColorAndOnATerminalWithoutColours) {
  for (const auto& [term, extra] : std::vector<std::pair<std::string, std::vector<std::string>>>{
           {"xterm-256color", {"NO_COLOR=1"}},
           {"xterm-256color", {"NO_COLOR=1", "COLORTERM=truecolor"}},
           {"vt100", {}}}) {
    Fixture f("attributes", TermEnv(term, "C.UTF-8", extra));
    ASSERT_TRUE(f.ready) << term << "\n" << f.screen.Text();
    EXPECT_NE(f.screen.Row(21).find("MODE 7 "), std::string::npos) << term << f.screen.Row(21);
    // The monochrome attributes: 0 on 7, 7 on 0, 15 on 0.
    const Cell reverse = f.screen.CellAt(17, 0), normal = f.screen.CellAt(17, 1),
               bold = f.screen.CellAt(17, 2);
    EXPECT_TRUE(reverse.reverse && !reverse.bold) << term;
    EXPECT_TRUE(!normal.reverse && !normal.bold) << term;
    EXPECT_TRUE(bold.bold && !bold.reverse) << term;
    for (int bg = 0; bg < 16; ++bg) {
      for (int fg = 0; fg < 16; ++fg) {
        const Cell cell = f.screen.CellAt(bg, fg * 2);
        const Look want = MonoLook(fg, bg);
        const std::string where = term + " attribute " + std::to_string(bg * 16 + fg);
        EXPECT_EQ(cell.fg, -1) << where;
        EXPECT_EQ(cell.bg, -1) << where;
        EXPECT_EQ(cell.bold, want.bold) << where;
        EXPECT_EQ(cell.reverse, want.reverse) << where;
      }
    }
    EXPECT_EQ(f.End(), 0);
  }
}

struct GlyphCase {
  int byte;
  const char* utf8;   // in a UTF-8 locale
  const char* plain;  // in the C locale: the terminal's line drawing, else ASCII
};

TEST(Rendering, GlyphsInUtf8AndInTheCLocale) {
  const std::vector<GlyphCase> cases = {
      {0, " ", " "},
      {1, "\u263A", "o"},
      {16, "\u25BA", ">"},
      {24, "\u2191", "^"},
      {25, "\u2193", "v"},
      {26, "\u2192", ">"},
      {27, "\u2190", "<"},
      {127, "\u2302", "^"},
      {176, "\u2591", "\u2592"},  // shades: the terminal's checker board
      {177, "\u2592", "\u2592"},
      {178, "\u2593", "\u2592"},
      {196, "\u2500", "\u2500"},  // lines: the terminal's line drawing
      {205, "\u2550", "\u2500"},
      {201, "\u2554", "\u250C"},
      {249, "\u2219", "."},
      {250, "\u00B7", "."},
      {254, "\u25A0", "#"},
      {255, "\u00A0", " "},
  };
  for (const char* locale : {"C.UTF-8", "C"}) {
    const bool utf8 = std::string(locale) == "C.UTF-8";
    Fixture f("glyphs", TermEnv("xterm-256color", locale));
    ASSERT_TRUE(f.ready) << locale << "\n" << f.screen.Text();
    for (const GlyphCase& c : cases) {
      std::string shown = f.screen.CellAt(2 + c.byte / 16, (c.byte % 16) * 2).text;
      if (shown.empty()) shown = " ";
      EXPECT_EQ(shown, utf8 ? c.utf8 : c.plain) << locale << " byte " << c.byte;
    }
    // No control byte reaches the terminal: every byte shows as one character in its cell.
    for (int b = 0; b < 256; ++b) {
      const Cell cell = f.screen.CellAt(2 + b / 16, (b % 16) * 2);
      EXPECT_TRUE(cell.text.empty() || static_cast<unsigned char>(cell.text[0]) >= 0x20)
          << locale << " byte " << b;
      const std::string next = f.screen.CellAt(2 + b / 16, (b % 16) * 2 + 1).text;
      EXPECT_TRUE(next.empty() || next == " ")
          << locale << " byte " << b << " spilled into the next cell: " << next;
    }
    EXPECT_EQ(f.End(), 0);
  }
}

TEST(Rendering, RowsFollowTheTerminalsHeight) {
  struct RowsCase {
    int height;
    const char* shown;
  };
  for (const RowsCase& c : {RowsCase{25, "MODE 3 ROWS 25"}, RowsCase{42, "MODE 3 ROWS 25"},
                            RowsCase{43, "MODE 259 ROWS 43"}, RowsCase{49, "MODE 259 ROWS 43"},
                            RowsCase{50, "MODE 259 ROWS 50"}, RowsCase{60, "MODE 259 ROWS 50"}}) {
    Fixture f("attributes", TermEnv("xterm-256color"), c.height);
    ASSERT_TRUE(f.ready) << c.height;
    EXPECT_TRUE(f.screen.WaitFor([&] { return f.screen.Row(21) == c.shown; }))
        << c.height << ": " << f.screen.Row(21);
    EXPECT_EQ(f.End(), 0);
  }
  // Setting the 8x8 font's mode: 50 rows or 43 when the terminal holds them, else 25.
  for (const RowsCase& c : {RowsCase{25, "MODE 259 ROWS 25"}, RowsCase{43, "MODE 259 ROWS 43"},
                            RowsCase{50, "MODE 259 ROWS 50"}}) {
    Fixture f("font8x8", TermEnv("xterm-256color"), c.height);
    ASSERT_TRUE(f.ready) << c.height;
    EXPECT_TRUE(f.screen.WaitFor([&] { return f.screen.Row(21) == c.shown; }))
        << c.height << ": " << f.screen.Row(21);
    EXPECT_EQ(f.End(), 0);
  }
}

TEST(Rendering, ASmallTerminalGetsTheNoticeUntilItIsLargeEnough) {
  KeyProbe probe(TermEnv("xterm-256color"), 20, 70);
  // The smallest window that works: the 25-row screen shows in 24 rows.
  ASSERT_TRUE(probe.screen.WaitForText("needs at least 80 x 24")) << probe.screen.Text();
  EXPECT_EQ(probe.screen.Text().find("Key probe"), std::string::npos);
  // Keys and clicks while the notice is up are dropped, not kept for later.
  probe.screen.Send("\x1bOP\x1b[<0;3;3M\x1b[<0;3;3m");
  probe.screen.Pump(200);
  probe.screen.Resize(25, 80);
  ASSERT_TRUE(probe.screen.WaitForText("Key probe")) << probe.screen.Text();
  probe.screen.Pump(200);
  EXPECT_EQ(probe.Count(), 0) << probe.screen.Text();
  EXPECT_EQ(probe.Expect("\x1bOP", "code=187 char=0 scan=59"), "code=187 char=0 scan=59");
  EXPECT_EQ(probe.screen.Text().find("needs at least"), std::string::npos);
  // Larger still: the screen stays at the top left and nothing is drawn beside it.
  probe.screen.Resize(30, 100);
  probe.screen.Send("\x1bOQ");
  ASSERT_TRUE(probe.screen.WaitForText("code=188")) << probe.screen.Text();
  for (int row = 0; row < 30; ++row) {
    const std::string text = probe.screen.Row(row);
    EXPECT_LE(text.size(), 80u * 3) << row;  // 80 cells at most, of up to 3 bytes each
    EXPECT_EQ(probe.screen.CellAt(row, 85).text, "") << row;
  }
  EXPECT_EQ(probe.Quit(), 0);
}

TEST(FinalScreen, ARunWithoutTheFullScreenNeedsNoTerminalAndPrintsPlainText) {
  std::string out;
  const int status =
      RunWithoutTerminal({BinPath("term_fixture"), "print"}, TermEnv("xterm-256color"), out);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
  // Empty rows at both ends dropped, trailing blanks trimmed, no colours off a terminal.
  EXPECT_EQ(out, "  Help line one\nColoured plain \u2554\u2550\u2557\n");
}

TEST(FinalScreen, WaitingForAKeyWithoutATerminalEndsTheRunAndPrintsTheScreen) {
  std::string out;
  const int status =
      RunWithoutTerminal({BinPath("keyprobe")}, TermEnv("xterm-256color"), out, 5000);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 255) << status;
  EXPECT_NE(out.find("Key probe"), std::string::npos) << out;
  EXPECT_EQ(out.find('\x1b'), std::string::npos) << "no colours off a terminal";
}

TEST(FinalScreen, OnATerminalTheTextKeepsItsColours) {
  PtyScreen screen;
  screen.Start({BinPath("term_fixture"), "print"}, TermEnv("xterm-256color"));
  const int status = screen.WaitExit();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 3) << status;
  EXPECT_EQ(screen.Output().find("\x1b[?1049h"), std::string::npos) << "never full-screen";
  EXPECT_EQ(screen.Row(0), "  Help line one");
  EXPECT_EQ(screen.Row(1), "Coloured plain \u2554\u2550\u2557");
  const Cell coloured = screen.CellAt(1, 0), plain = screen.CellAt(1, 10);
  EXPECT_EQ(coloured.fg, 11);  // yellow (14) is bright yellow, ANSI 11
  EXPECT_EQ(coloured.bg, 4);   // blue (1) is ANSI 4
  EXPECT_EQ(plain.fg, -1);     // the start attribute is the terminal's own colours
  EXPECT_EQ(plain.bg, -1);
}

TEST(FinalScreen, AfterTheFullScreenTheLastScreenIsPrinted) {
  for (const bool colour : {true, false}) {
    // Taller than the probe's 25 rows, so all of what is printed stays in view.
    KeyProbe probe(
        TermEnv("xterm-256color", "C.UTF-8",
                colour ? std::vector<std::string>{} : std::vector<std::string>{"NO_COLOR=1"}),
        30);
    ASSERT_TRUE(probe.Ready());
    probe.Press("\x1bOP");
    EXPECT_EQ(probe.Quit(), 0);
    EXPECT_FALSE(probe.screen.AltScreen());
    const std::string text = probe.screen.Text();
    EXPECT_NE(text.find("Key probe"), std::string::npos) << text;
    EXPECT_NE(text.find("code=187 char=0 scan=59"), std::string::npos) << text;
    // What follows the leaving of the alternate screen carries colours only with them on.
    const std::string& out = probe.screen.Output();
    const std::string printed = out.substr(out.rfind("\x1b[?1049l"));
    EXPECT_EQ(printed.find("\x1b[0;") != std::string::npos, colour) << colour;
  }
}

TEST(LineMode, AWaitForAKeyReadsTheTerminalRawAndReturnsAtOnceWithoutOne) {
  PtyScreen screen;
  const std::string before = screen.SttySettings();
  screen.Start({BinPath("term_fixture"), "line"}, TermEnv("xterm-256color"));
  ASSERT_TRUE(screen.WaitForText("before"));
  screen.Pump(300);
  EXPECT_EQ(screen.Text().find("after"), std::string::npos) << "waits for a key";
  EXPECT_NE(screen.SttySettings(), before) << "raw while it waits";
  screen.Send("\x1b[A");  // one key: the whole of its sequence
  ASSERT_TRUE(screen.WaitForText("after"));
  EXPECT_EQ(screen.WaitExit(), 0);
  EXPECT_EQ(screen.SttySettings(), before);
  EXPECT_EQ(screen.UnreadInput(), 0);
  EXPECT_EQ(screen.Output().find("\x1b[?1049h"), std::string::npos) << "never full-screen";

  std::string out;
  const int status =
      RunWithoutTerminal({BinPath("term_fixture"), "line"}, TermEnv("xterm-256color"), out, 5000);
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, "before\nafter\n");
}

}  // namespace
}  // namespace ptytest
