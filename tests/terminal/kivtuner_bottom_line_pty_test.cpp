// KIVTUNER's bottom-line screen as a user meets it: the real binary in a pseudo-terminal, read
// back through a terminal emulator, from the main menu to the KIV.CFG it writes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <random>
#include <string>

#include "pty_screen.h"

namespace {

using ptytest::ExitCode;
using ptytest::PtyScreen;

constexpr size_t kConfigSize = 1693;
constexpr size_t kLastMainPickOffset = 812;
constexpr size_t kBottomLineTopOffset = 64;  // BLTOP: a length byte, then 80 characters
constexpr char kBottomLinePick = 10;

// A working directory of its own, removed afterwards; KIVTUNER reads and writes KIV.CFG there.
struct WorkDir {
  std::filesystem::path path;
  WorkDir() {
    std::random_device random;
    path = std::filesystem::temp_directory_path() / ("kivtuner-pty-" + std::to_string(random()));
    std::filesystem::create_directories(path);
  }
  ~WorkDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(path / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
  void Write(const std::string& name, const std::string& bytes) const {
    std::ofstream out(path / name, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  }
};

void StartIn(PtyScreen& pty, const WorkDir& dir) {
  auto before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path);
  pty.Start({ptytest::BinPath("kivtuner")}, ptytest::TermEnv("xterm-256color"));
  std::filesystem::current_path(before);
}

const char* const kEsc = "\x1b";
const char* const kF10 = "\x1b[21~";
const char* const kAltT = "\x1bt";

TEST(KivtunerPty, BottomLineScreenTranslatesWithAltTAndSavesTheLine) {
  WorkDir dir;
  if (!std::filesystem::exists(ptytest::BinPath("KIVTUNER.MVI")))
    GTEST_SKIP() << "the help library has not been built";
  // A record of zeros in the current directory, so that the home directory is not looked at:
  // loading completes it with the bottom-line and escape-sequence defaults, and the menu
  // opens on the bottom-line screen.
  std::string config(kConfigSize, '\0');
  config[kLastMainPickOffset] = kBottomLinePick;
  dir.Write("KIV.CFG", config);

  PtyScreen pty;
  StartIn(pty, dir);
  ASSERT_TRUE(pty.WaitForText("Leave KivTuner")) << pty.Text();
  pty.Send("\r");
  const std::string status =
      " ←→=Edit  ↑↓=Change fields  F1=Explain  Esc=Cancel  AltA=ASCII Chart  F10=Done";
  // The screen arrives in pieces: wait for its first and last rows and the last field.
  ASSERT_TRUE(pty.WaitFor([&] {
    return pty.Row(0).find("Bottom Line and End of File Setup") != std::string::npos &&
           pty.Row(22) == "   Stop scrolling at end? N" && pty.Row(24) == status;
  })) << pty.Text();
  EXPECT_EQ(pty.Row(0).find("Bottom Line and End of File Setup"), 23u) << pty.Text();
  EXPECT_EQ(pty.Row(6),
            "   ┌──────────────────────┬─────────┬─────────┬─────────┬─────────┬─────────┐");
  EXPECT_EQ(pty.Row(7),
            "   │ Top of File   Part 1   ↓ ←→       PgDn  Home End             __________│");
  EXPECT_EQ(pty.Row(19), "   │ End of File Marker    END OF FILE _______│");
  // The current field in white on blue, the others in blue on light grey.
  EXPECT_EQ(pty.CellAt(7, 26).bg, 4);
  EXPECT_EQ(pty.CellAt(8, 26).bg, 7);

  // {27} typed over the start of the top line's part 1 becomes one character 27 on Alt-T.
  pty.Send("{27}");
  ASSERT_TRUE(pty.WaitForText("Part 1 {27}←→")) << pty.Text();
  pty.Send(kAltT);
  // The form reopens on the same field, in the current field's colours.
  ASSERT_TRUE(pty.WaitFor([&] {
    return pty.Row(7).find("Part 1 ←←→      ") != std::string::npos && pty.Row(24) == status &&
           pty.CellAt(7, 26).bg == 4;
  })) << pty.Text();

  pty.Send(kF10);
  ASSERT_TRUE(pty.WaitForText("Leave KivTuner")) << pty.Text();
  pty.Send(kEsc);
  ASSERT_TRUE(pty.WaitForText("DO YOU WANT TO SAVE THIS CONFIGURATION?")) << pty.Text();
  pty.Send("y");
  EXPECT_EQ(ExitCode(pty.WaitExit()), 0);
  EXPECT_FALSE(pty.AltScreen());

  config = dir.Read("KIV.CFG");
  ASSERT_EQ(config.size(), kConfigSize);
  // Part 1 is 37 characters now, part 2 joins it directly: 77 in all.
  EXPECT_EQ(static_cast<uint8_t>(config[kBottomLineTopOffset]), 77);
  EXPECT_EQ(config.substr(kBottomLineTopOffset + 1, 4), "\x1b\x1b\x1a ");
}

// Menu bars keep Alt-letters (xfce4-terminal Alt-A, Alt-E and Alt-T; LXTerminal Alt-E and
// Alt-T): each Alt-letter of the screen has a Ctrl-letter that does the same.
TEST(KivtunerPty, CtrlLettersDoWhatTheAltLettersOfTheScreenDo) {
  if (!std::filesystem::exists(ptytest::BinPath("KIVTUNER.MVI")))
    GTEST_SKIP() << "the help library has not been built";
  const std::string blank(50, '_');
  struct Case {
    const char* what;
    const char* typed;  // before the key
    const char* key;
    std::function<bool(PtyScreen&)> done;
  } cases[] = {
      {"Ctrl-T translates as Alt-T", "{27}", "\x14",
       [](PtyScreen& pty) { return pty.Row(7).find("Part 1 ←←→      ") != std::string::npos; }},
      {"Ctrl-K shows the character chart as Alt-A", "", "\x0b",
       [](PtyScreen& pty) {
         return pty.Text().find("ASCII Chart: Code Page 437") != std::string::npos;
       }},
      {"Ctrl-D clears the field as Alt-D", "", "\x04",
       [&](PtyScreen& pty) {
         return pty.Row(7).find("Part 1 " + blank) != std::string::npos &&
                pty.Row(8).find("F10 = Menu") != std::string::npos;
       }},
      {"Ctrl-E clears every field as Alt-E", "", "\x05",
       [&](PtyScreen& pty) {
         return pty.Row(8).find("Part 2 " + blank) != std::string::npos &&
                pty.Row(19).find("Marker   ___") != std::string::npos;
       }},
  };
  for (const Case& c : cases) {
    WorkDir dir;
    std::string config(kConfigSize, '\0');
    config[kLastMainPickOffset] = kBottomLinePick;
    dir.Write("KIV.CFG", config);
    PtyScreen pty;
    StartIn(pty, dir);
    ASSERT_TRUE(pty.WaitForText("Leave KivTuner")) << c.what << "\n" << pty.Text();
    pty.Send("\r");
    ASSERT_TRUE(pty.WaitForText("Stop scrolling at end? N")) << c.what << "\n" << pty.Text();
    pty.Send(c.typed);
    pty.Send(c.key);
    EXPECT_TRUE(pty.WaitFor([&] { return c.done(pty); })) << c.what << "\n" << pty.Text();
  }
}

}  // namespace
