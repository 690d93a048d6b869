// The help blocks and the messages a program ends with, as they stay on the terminal after it:
// on a cleared terminal rather than after the shell's lines, their bands coloured to the row's
// end; written into a file, the text alone.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "pty_screen.h"

namespace ptytest {
namespace {

struct EndingText {
  const char* name;
  std::vector<std::string> argv;  // the program (under bin/) and its parameters
  int row;                        // where `text` starts on the cleared terminal
  const char* text;
  int bandBg;  // the band's background (ANSI palette index) on that row, -1 for none
};

const EndingText kEndings[] = {
    {"KivtunerHelp", {"kivtuner", "/?"}, 0, "KIVTUNER -- Copyright (c) Morvane Software", 4},
    {"PeekmvxHelp", {"peekmvx"}, 0, "Program:   PEEKMVX", -1},
    {"CodeListing", {"kivtuner", "/O;XYZ;1"}, 0, "KIV: Unrecognized /O code \"XYZ\"", 1},
    {"ValueMessage", {"kivtuner", "/O;LINES;4x"}, 0, "KIV:  Invalid value for /O code", -1},
};

void PrintTo(const EndingText& c, std::ostream* out) {
  *out << c.name;
}

class EndingTexts : public ::testing::TestWithParam<EndingText> {};

// Runs the case through a shell in dir, with what the shell writes first and the redirection.
void StartThroughShell(PtyScreen& pty, const EndingText& c, const std::string& script) {
  std::vector<std::string> argv = {"/bin/sh", "-c", script, BinPath(c.argv[0])};
  argv.insert(argv.end(), c.argv.begin() + 1, c.argv.end());
  pty.Start(argv, TermEnv("xterm-256color"));
}

TEST_P(EndingTexts, StandOnAClearedTerminalWithTheirBandsToTheRowsEnd) {
  const EndingText& c = GetParam();
  PtyScreen pty;
  StartThroughShell(pty, c, "seq 1 40; exec \"$0\" \"$@\"");
  EXPECT_EQ(ExitCode(pty.WaitExit()), 255);
  const std::string text = pty.Text();
  EXPECT_EQ(text.find("\n40\n"), std::string::npos) << "the shell's lines stay:\n" << text;
  EXPECT_NE(pty.Row(c.row).find(c.text), std::string::npos) << text;
  if (c.bandBg < 0) return;
  for (int col : {0, 70, 79}) EXPECT_EQ(pty.CellAt(c.row, col).bg, c.bandBg) << "column " << col;
}

TEST_P(EndingTexts, GoIntoAFileWithoutEscapeSequences) {
  const EndingText& c = GetParam();
  std::random_device random;
  const std::filesystem::path file =
      std::filesystem::temp_directory_path() / ("ending-text-" + std::to_string(random()));
  PtyScreen pty;
  StartThroughShell(pty, c, "exec \"$0\" \"$@\" >" + file.string());
  EXPECT_EQ(ExitCode(pty.WaitExit()), 255);
  std::ifstream in(file, std::ios::binary);
  const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  std::filesystem::remove(file);
  EXPECT_NE(written.find(c.text), std::string::npos) << written;
  EXPECT_EQ(written.find('\x1b'), std::string::npos) << written;
}

INSTANTIATE_TEST_SUITE_P(, EndingTexts, ::testing::ValuesIn(kEndings),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace ptytest
