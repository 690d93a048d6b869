// PEEKMVX as a user meets it: the real binary in a pseudo-terminal, read back through a
// terminal emulator.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>

#include "pty_screen.h"

namespace {

using ptytest::ExitCode;
using ptytest::PtyScreen;

// A working directory holding the demo library, removed afterwards.
struct DemoDir {
  std::filesystem::path path;
  DemoDir() {
    std::random_device random;
    path = std::filesystem::temp_directory_path() / ("peekmvx-pty-" + std::to_string(random()));
    std::filesystem::create_directories(path);
    for (const char* ext : {".MVI", ".MVT"})
      std::filesystem::copy_file(std::string(TEST_BINARY_DIR) + "/examples/DEMO" + ext,
                                 path / (std::string("DEMO") + ext));
  }
  ~DemoDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path, ignored);
  }
  std::string Read(const std::string& name) const {
    std::ifstream in(path / name, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  }
};

// Starts peekmvx in dir: the child takes the current directory with it.
void StartIn(PtyScreen& pty, const DemoDir& dir, std::vector<std::string> args,
             const std::vector<std::string>& extraEnv = {}) {
  args.insert(args.begin(), ptytest::BinPath("peekmvx"));
  auto before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path);
  pty.Start(args, ptytest::TermEnv("xterm-256color", "C.UTF-8", extraEnv));
  std::filesystem::current_path(before);
}

TEST(PeekmvxPty, ShowsTheScreenFullScreenAndLeavesTheTerminalAsItWas) {
  DemoDir dir;
  PtyScreen pty;
  std::string settings = pty.SttySettings();
  StartIn(pty, dir, {"demo", "main"});
  ASSERT_TRUE(pty.WaitForText("W = Write screen to file")) << pty.Text();
  EXPECT_TRUE(pty.AltScreen());
  EXPECT_FALSE(pty.CursorVisible());
  EXPECT_EQ(pty.Row(0).find("Morvane Demo Library"), 30u) << pty.Text();
  EXPECT_EQ(pty.Row(1).find("┌──"), 0u);
  EXPECT_NE(pty.Text().find("Welcome to the Morvane demo library"), std::string::npos);

  pty.Send("\x1b");
  EXPECT_EQ(ExitCode(pty.WaitExit()), 0);
  EXPECT_FALSE(pty.AltScreen());
  EXPECT_EQ(pty.SttySettings(), settings);
}

// With no terminal at all the wait for a key ends the run: what is printed is the screen as
// it was shown, the title row first.
TEST(PeekmvxPty, WithoutATerminalTheShownScreenIsPrintedWhole) {
  DemoDir dir;
  auto before = std::filesystem::current_path();
  std::filesystem::current_path(dir.path);
  std::string out;
  const int status = ptytest::RunWithoutTerminal({ptytest::BinPath("peekmvx"), "DEMO", "MAIN"},
                                                 ptytest::TermEnv("xterm-256color"), out, 5000);
  std::filesystem::current_path(before);
  EXPECT_EQ(ExitCode(status), 255);
  EXPECT_EQ(out.substr(0, out.find('\n')), std::string(30, ' ') + "Morvane Demo Library") << out;
  EXPECT_NE(out.find("\u250c\u2500"), std::string::npos) << out;
}

TEST(PeekmvxPty, WSavesTheScreenToTheNamedFile) {
  DemoDir dir;
  PtyScreen pty;
  StartIn(pty, dir, {"DEMO", "BOXES"});
  ASSERT_TRUE(pty.WaitForText("W = Write screen to file"));
  pty.Send("w");
  ASSERT_TRUE(pty.WaitForText("Save Screen to Text File")) << pty.Text();
  ASSERT_TRUE(pty.WaitForText("SCREEN.TXT____"));
  pty.Send("boxes.txt\r");
  ASSERT_TRUE(pty.WaitForText("W = Write screen to file"));
  pty.Send("q");
  EXPECT_EQ(ExitCode(pty.WaitExit()), 0);
  std::string saved = dir.Read("BOXES.TXT");
  EXPECT_EQ(saved.substr(0, 32), "Code Page 437\n-------------\n\n┌");
  EXPECT_NE(saved.find("café, Müller, niño."), std::string::npos);
}

// Pasted text is no key that leaves the screen; in the file name's field it is typed, its line
// break left out.
TEST(PeekmvxPty, PastedTextGoesOnlyIntoTheFileNamesField) {
  DemoDir dir;
  PtyScreen pty;
  StartIn(pty, dir, {"DEMO", "BOXES"});
  ASSERT_TRUE(pty.WaitForText("W = Write screen to file"));
  const std::string shown = pty.Text();
  pty.Send("\x1b[200~hello\r\x1b[201~");
  pty.Pump(400);
  EXPECT_TRUE(pty.Running());
  EXPECT_EQ(pty.Text(), shown);
  pty.Send("w");
  ASSERT_TRUE(pty.WaitForText("SCREEN.TXT____")) << pty.Text();
  pty.Send("\x1b[200~pasted\n.txt\x1b[201~");
  ASSERT_TRUE(pty.WaitForText("PASTED.TXT")) << pty.Text();
  pty.Send("\r");
  ASSERT_TRUE(pty.WaitForText("W = Write screen to file"));
  pty.Send("q");
  EXPECT_EQ(ExitCode(pty.WaitExit()), 0);
  EXPECT_EQ(dir.Read("PASTED.TXT").substr(0, 13), "Code Page 437");
}

TEST(PeekmvxPty, HelpAndErrorsArePrintedAfterTheProgramEnds) {
  DemoDir dir;
  // No parameter, one, or a help request first although two are given.
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{}, {"DEMO"}, {"/?", "MAIN"}}) {
    PtyScreen pty;
    StartIn(pty, dir, args);
    EXPECT_EQ(ExitCode(pty.WaitExit()), 255) << args.size();
    EXPECT_FALSE(pty.AltScreen());
    EXPECT_NE(pty.Text().find("Format:    PEEKMVX mvx-root code"), std::string::npos) << pty.Text();
    EXPECT_NE(pty.Text().find("Returns:   255 on error (or this screen), 0 otherwise"),
              std::string::npos);
  }
  {
    PtyScreen pty;
    // The trace goes to the scratch directory, never beside the build's program.
    StartIn(pty, dir, {"DEMO", "nope"}, {"VXDB=Y", "NullDir=1"});
    EXPECT_EQ(ExitCode(pty.WaitExit(15000)), 255);
    EXPECT_FALSE(pty.AltScreen());
    EXPECT_NE(pty.Text().find("nope not found"), std::string::npos) << pty.Text();
  }
}

// Without VXDB the viewer shows its trace entry on the bottom row and waits for a key; the
// entry is in DEBUG.TXT (of the current directory, with NullDir set).
TEST(PeekmvxPty, AMissingCodeIsReportedAsTypedAndTraced) {
  DemoDir dir;
  PtyScreen pty;
  StartIn(pty, dir, {"DEMO", "xyz"}, {"NullDir=1"});
  ASSERT_TRUE(pty.WaitForText(">CRASH░░░░255/xyz not found/░►")) << pty.Text();
  EXPECT_NE(pty.Row(0).find("xyz not found"), std::string::npos) << pty.Text();
  pty.Send("x");
  EXPECT_EQ(ExitCode(pty.WaitExit(15000)), 255);
  EXPECT_FALSE(pty.AltScreen());
  EXPECT_NE(pty.Text().find("xyz not found"), std::string::npos) << pty.Text();
  EXPECT_EQ(dir.Read("DEBUG.TXT"), "CRASH░░░░255/xyz not found/░\n");
}

TEST(PeekmvxPty, AMissingLibraryGivesTheOpenNoticeThen255) {
  DemoDir dir;
  PtyScreen pty;
  StartIn(pty, dir, {"nolib", "MAIN"}, {"NullDir=1"});
  ASSERT_TRUE(pty.WaitForText("Can not open NOLIB.MVI")) << pty.Text();
  // The notice arrives in pieces: its last line comes after the file's name.
  pty.WaitForText("Press spacebar to continue");
  EXPECT_NE(pty.Text().find("File not found"), std::string::npos);
  EXPECT_NE(pty.Text().find("Press spacebar to continue"), std::string::npos);
  EXPECT_EQ(pty.WaitExit(300), -1) << "the notice waits for a key";
  pty.Send(" ");
  EXPECT_EQ(ExitCode(pty.WaitExit()), 255);
  EXPECT_FALSE(pty.AltScreen());
}

}  // namespace
