// What the terminal shows after many partial updates is what video memory holds, cell for
// cell: the back-end sends only what changed (erases, repeats, attributes kept from one update
// to the next), and a fault in what it leaves out shows here as a wrong cell. And the updates
// of KIVTUNER's main menu and of a form field stay within the bytes they need, while an idle
// wait sleeps without waking.
#include <gtest/gtest.h>

#include <array>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <random>

#include "fixture/screen_edits.h"
#include "platform/cp437.h"
#include "pty_screen.h"

namespace ptytest {
namespace {

namespace fs = std::filesystem;
using screenedits::kCols;
using screenedits::kRows;

constexpr int Ansi(int pc) {
  return (pc & 0b1010) | ((pc & 1) << 2) | ((pc & 4) >> 2);
}

struct Terminal {
  const char* term;
  const char* locale;
  bool sixteen;  // 16 colours; else 8, with bold and blink for the bright ones
};

// The text a character shows in the C locale: the terminal's line drawing, else ASCII.
std::string PlainText(uint8_t ch) {
  switch (ch) {
    case 0xB0:
      return "\u2592";
    case 0xC4:
    case 0xCD:
      return "\u2500";
    case 0x10:
      return ">";
    case 0xDB:
      return "#";
    default:
      return std::string(1, static_cast<char>(ch));
  }
}

// "" when the cell shows what the cell value asks for, else what is wrong.
std::string Mismatch(const Cell& got, uint16_t cell, const Terminal& t) {
  const uint8_t ch = cell & 0xFF, attr = cell >> 8;
  const int fg = attr & 15, bg = attr >> 4;
  const bool hidden = fg == bg;
  const bool blank = hidden || ch == ' ' || ch == 0;
  std::string want = blank                          ? ""
                     : std::string(t.locale) == "C" ? PlainText(ch)
                                                    : std::string(pc::Cp437Glyph(ch));
  const std::string text = got.text == " " ? "" : got.text;
  if (text != want) return "text \"" + text + "\", not \"" + want + "\"";
  const int wantFg = t.sixteen ? Ansi(fg) : Ansi(fg & 7),
            wantBg = t.sixteen ? Ansi(bg) : Ansi(bg & 7);
  if (got.bg != wantBg) return "background " + std::to_string(got.bg);
  // A hidden character's foreground does not show.
  if (!hidden && got.fg != wantFg) return "foreground " + std::to_string(got.fg);
  if (!t.sixteen) {
    // Bold does not show on a blank, which may be erased without it.
    if (!blank && got.bold != (fg >= 8)) return "bold";
    if (got.blink != (bg >= 8)) return "blink";
  } else if (got.bold || got.blink) {
    return "bold or blink";
  }
  if (got.reverse) return "reverse";
  return "";
}

TEST(ScreenUpdates, ManyPartialUpdatesLeaveEveryCellAsVideoMemoryHoldsIt) {
  for (const Terminal& t :
       {Terminal{"xterm-256color", "C.UTF-8", true}, Terminal{"xterm", "C.UTF-8", false},
        Terminal{"xterm-256color", "C", true}}) {
    PtyScreen screen;
    screen.Start({BinPath("term_fixture"), "edits"}, TermEnv(t.term, t.locale));
    ASSERT_TRUE(screen.WaitForText("STEP 0.")) << t.term << " " << t.locale;
    std::array<uint16_t, kCols * kRows> cells;
    cells.fill(0x0720);
    for (int step = 1; step <= 60; ++step) {
      screen.Send("n");
      ASSERT_TRUE(screen.WaitForText("STEP " + std::to_string(step) + ".")) << step;
      screenedits::ApplyStep(step, cells);
      for (int i = 0; i < kCols * kRows; ++i) {
        const std::string wrong = Mismatch(screen.CellAt(i / kCols, i % kCols), cells[i], t);
        ASSERT_EQ(wrong, "") << t.term << " " << t.locale << ", step " << step << ", row "
                             << i / kCols << " column " << i % kCols << ": cell " << std::hex
                             << cells[i] << "\n"
                             << screen.Text();
      }
    }
    screen.Send("q");
    EXPECT_EQ(ExitCode(screen.WaitExit()), 0);
  }
}

// Reads until the program has written nothing for a while.
void ReadToQuiet(PtyScreen& screen) {
  for (;;) {
    const size_t before = screen.BytesRead();
    screen.Pump(60);
    if (screen.BytesRead() == before) return;
  }
}

size_t BytesFor(PtyScreen& screen, const std::string& input, const std::function<bool()>& shown) {
  ReadToQuiet(screen);
  const size_t before = screen.BytesRead();
  screen.Send(input);
  EXPECT_TRUE(screen.WaitFor(shown)) << screen.Text();
  ReadToQuiet(screen);
  return screen.BytesRead() - before;
}

long VoluntarySwitches(pid_t pid) {
  std::ifstream status("/proc/" + std::to_string(pid) + "/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("voluntary_ctxt_switches:", 0) == 0) return std::atol(line.c_str() + 24);
  }
  return -1;
}

TEST(ScreenUpdates, KivtunerSendsOnlyWhatChangesAndSleepsWhileIdle) {
  if (!fs::exists(BinPath("kivtuner")) || !fs::exists(BinPath("KIVTUNER.MVI"))) {
    GTEST_SKIP() << "kivtuner and its help library have not been built";
  }
  std::random_device random;
  const fs::path home =
      fs::temp_directory_path() / ("kivtuner-updates-" + std::to_string(random()));
  fs::create_directories(home);
  for (const char* name : {"kivtuner", "KIVTUNER.MVI", "KIVTUNER.MVT"})
    fs::copy_file(BinPath(name), home / name);
  PtyScreen pty;
  pty.Start({(home / "kivtuner").string()}, TermEnv("xterm-256color"));
  ASSERT_TRUE(pty.WaitForText("Leave KivTuner")) << pty.Text();

  // The bar moves from the first pick to the second: both bars change colour and nothing else.
  const int first = 5, second = 6, col = 20;
  ASSERT_NE(pty.CellAt(first, col).bg, pty.CellAt(second, col).bg) << pty.Text();
  const int barBg = pty.CellAt(first, col).bg;
  const size_t down = BytesFor(pty, "\x1b[B", [&] { return pty.CellAt(second, col).bg == barBg; });
  // Four colours change, each as a 256-colour entry (ESC [ 38;5;n m).
  EXPECT_LE(down, 148u);
  EXPECT_NE(pty.CellAt(first, col).bg, barBg);
  EXPECT_NE(pty.Row(second).find("Product Customization"), std::string::npos) << pty.Text();

  // Waiting for the next key, the program sleeps until input comes.
  ReadToQuiet(pty);
  pty.Pump(300);  // past the first short tests for keys
  const long before = VoluntarySwitches(pty.Pid());
  pty.Pump(1000);
  EXPECT_EQ(VoluntarySwitches(pty.Pid()) - before, 0) << "woke while idle";

  // A character typed in a form field: the character, and the cursor where it is.
  pty.Send("\x1b[B\r");
  ASSERT_TRUE(pty.WaitForText("Initial Find Text ____")) << pty.Text();
  pty.Send("\x1b[B\x1b[B\x1b[B");
  const int row = 15;
  const int field = static_cast<int>(pty.Row(row).find("____")) - 2;  // "│" is 3 bytes
  const size_t typed = BytesFor(pty, "p", [&] { return pty.CellAt(row, field).text == "P"; });
  EXPECT_LE(typed, 12u);
  EXPECT_EQ(pty.CellAt(row, field + 1).text, "_");
  pty.Signal(SIGTERM);
  pty.WaitExit();
  std::error_code ignored;
  fs::remove_all(home, ignored);
}

}  // namespace
}  // namespace ptytest
