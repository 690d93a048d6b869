// The full screen in terminals as people have them: a window one row short of the 25-row
// screen, xterm asked for the row and given its size back, Alt sending Esc, and the cursor
// shapes of insert and overwrite; every end puts each of them back.
#include <signal.h>
#include <sys/wait.h>

#include <string>

#include "key_probe.h"

namespace ptytest {
namespace {

const std::string kSizeAsk = "\x1b[8;25;80t";
const std::string kSizeBack = "\x1b[8;24;80t";
// A terminal type that takes cursor shapes, in tmux (which takes no size requests).
const std::vector<std::string> kInTmux = {"TMUX=/tmp/tmux-0/default,1,0"};

// The last state a private mode was set to in the output: 'h', 'l', or 0 when never.
char LastMode(const std::string& out, int mode) {
  const std::string on = "\x1b[?" + std::to_string(mode) + "h";
  const std::string off = "\x1b[?" + std::to_string(mode) + "l";
  const size_t lastOn = out.rfind(on), lastOff = out.rfind(off);
  if (lastOn == std::string::npos && lastOff == std::string::npos) return 0;
  if (lastOff == std::string::npos) return 'h';
  if (lastOn == std::string::npos) return 'l';
  return lastOn > lastOff ? 'h' : 'l';
}

struct View {
  PtyScreen screen;
  explicit View(const std::vector<std::string>& env, int rows = 24) : screen(rows, 80) {
    screen.Start({BinPath("term_fixture"), "view"}, env);
  }
  bool Ready() { return screen.WaitForText("POINTER"); }
  // The pointer's line, the last row of the terminal.
  std::string Pointer() const { return screen.Row(screen.Rows() - 1); }
  bool WaitPointer(const std::string& start) {
    return screen.WaitFor([&] { return Pointer().rfind(start, 0) == 0; }, 5000);
  }
  void Cursor(int& row, int& col) const { screen.CursorPos(row, col); }
  // Waits for the cursor to stand on the terminal's row, column 10.
  bool CursorOnRow(int want) {
    int row = -1, col = -1;
    return screen.WaitFor(
        [&] {
          Cursor(row, col);
          return row == want && col == 10;
        },
        5000);
  }
};

TEST(RowView, AWindowOneRowShortShowsTheScreenWithoutAnEmptyRow) {
  View v(TermEnv("xterm-256color", "C.UTF-8", kInTmux));
  ASSERT_TRUE(v.Ready()) << v.screen.Text();
  // The first empty row is left out: the rows below it move up one.
  EXPECT_EQ(v.screen.Row(6), "ROW 06");
  EXPECT_EQ(v.screen.Row(7), "ROW 08") << v.screen.Text();
  EXPECT_EQ(v.screen.Row(14), "");
  EXPECT_EQ(v.screen.Row(22), "ROW 23");
  EXPECT_EQ(v.Pointer(), "POINTER 5 5 BUTTONS 0");
  EXPECT_EQ(v.screen.Output().find(kSizeAsk), std::string::npos) << "no size asked in tmux";
  EXPECT_TRUE(v.CursorOnRow(19));

  // The pointer moves by the screen's rows: across the row left out it moves one more.
  v.screen.Send("\x1b[<35;6;6M");   // on the terminal's row 5: the screen's row 5
  v.screen.Send("\x1b[<35;6;11M");  // on the terminal's row 10: the screen's row 11
  EXPECT_TRUE(v.WaitPointer("POINTER 5 11 BUTTONS 0")) << v.Pointer();
  // A press on row 3, above the row left out, is a click on that cell; the pointer stays.
  v.screen.Send("\x1b[<0;6;4M");
  EXPECT_TRUE(v.WaitPointer("POINTER 5 11 BUTTONS 1 CLICK 5 3")) << v.Pointer();
  v.screen.Send("\x1b[<0;6;4m");
  EXPECT_TRUE(v.WaitPointer("POINTER 5 11 BUTTONS 0 CLICK 5 3")) << v.Pointer();

  // Text on the row left out: the other empty row goes instead, and stays out when the
  // first is empty again, so the picture does not move back.
  v.screen.Send("t");
  ASSERT_TRUE(v.screen.WaitFor([&] { return v.screen.Row(7) == "TEXT ON ROW 07"; }))
      << v.screen.Text();
  EXPECT_EQ(v.screen.Row(14), "ROW 14");
  EXPECT_EQ(v.screen.Row(15), "ROW 16");
  v.screen.Send("u");
  ASSERT_TRUE(v.screen.WaitFor([&] { return v.screen.Row(7).empty(); })) << v.screen.Text();
  EXPECT_EQ(v.screen.Row(8), "ROW 08");
  EXPECT_EQ(v.screen.Row(15), "ROW 16");
  // Now the terminal's row 15 shows the screen's row 16. The pointer moves on from 11 by the
  // screen's rows from the click on row 3: 11 to 14 there, 2 more across the row left out.
  v.screen.Send("\x1b[<35;6;15M");  // terminal row 14: screen row 14
  EXPECT_TRUE(v.WaitPointer("POINTER 5 22 BUTTONS 0")) << v.Pointer();
  v.screen.Send("\x1b[<35;6;16M");  // terminal row 15: screen row 16
  EXPECT_TRUE(v.WaitPointer("POINTER 5 24 BUTTONS 0")) << v.Pointer();

  // 25 rows show everything in place; 24 again leave the row out again.
  v.screen.Resize(25, 80);
  ASSERT_TRUE(v.screen.WaitFor([&] {
    return v.screen.Row(15).empty() && v.screen.Row(16) == "ROW 16" && !v.Pointer().empty();
  })) << v.screen.Text();
  EXPECT_EQ(v.screen.Row(8), "ROW 08");
  EXPECT_TRUE(v.WaitPointer("POINTER"));
  EXPECT_TRUE(v.CursorOnRow(20));
  v.screen.Resize(24, 80);
  ASSERT_TRUE(v.screen.WaitFor([&] { return v.screen.Row(7) == "ROW 08"; })) << v.screen.Text();
  EXPECT_TRUE(v.CursorOnRow(19));
  v.screen.Send("q");
  EXPECT_EQ(ExitCode(v.screen.WaitExit()), 0);
}

TEST(RowView, XtermIsAskedForTheRowAndGetsItsSizeBackAtEveryEnd) {
  struct SizeCase {
    const char* name;
    bool grows;  // the window takes the size asked for
    int signal;  // 0: the program's own end
  };
  for (const SizeCase& c :
       {SizeCase{"taken, normal end", true, 0}, SizeCase{"taken, SIGTERM", true, SIGTERM},
        SizeCase{"taken, Ctrl-C", true, SIGINT}, SizeCase{"ignored", false, 0}}) {
    View v(TermEnv("xterm-256color"));
    ASSERT_TRUE(v.screen.WaitFor([&] {
      return v.screen.Output().find(kSizeAsk) != std::string::npos;
    })) << c.name;
    if (c.grows) v.screen.Resize(25, 80);
    ASSERT_TRUE(v.Ready()) << c.name;
    // Every row in place, or the view of 24.
    ASSERT_TRUE(v.screen.WaitFor([&] {
      return c.grows ? v.screen.Row(15).empty() : v.screen.Row(7) == "ROW 08";
    })) << c.name
        << "\n"
        << v.screen.Text();
    if (c.signal == SIGINT) {
      v.screen.Send("\x03");
    } else if (c.signal != 0) {
      v.screen.Signal(c.signal);
    } else {
      v.screen.Send("q");
    }
    const int status = v.screen.WaitExit();
    if (c.signal == 0) {
      EXPECT_EQ(ExitCode(status), 0) << c.name;
    } else {
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << c.name << " " << status;
    }
    const std::string& out = v.screen.Output();
    EXPECT_EQ(out.find(kSizeBack) != std::string::npos, c.grows) << c.name;
    if (c.grows) {
      EXPECT_GT(out.find(kSizeBack), out.find(kSizeAsk)) << c.name;
    }
  }
  // Terminals that take no size requests are not sent one.
  for (const std::vector<std::string>& env :
       {TermEnv("tmux-256color"), TermEnv("screen"), TermEnv("xterm-256color", "C.UTF-8", kInTmux),
        TermEnv("xterm", "C.UTF-8", {"STY=1.pts-0.host"})}) {
    View v(env);
    ASSERT_TRUE(v.Ready()) << env[0];
    EXPECT_EQ(v.screen.Row(7), "ROW 08") << env[0];
    v.screen.Send("q");
    EXPECT_EQ(ExitCode(v.screen.WaitExit()), 0) << env[0];
    EXPECT_EQ(v.screen.Output().find(kSizeAsk), std::string::npos) << env[0];
  }
}

TEST(AltKeys, AltSendsEscWhileTheProgramRunsAndNotAfterAnyEnd) {
  struct EndCase {
    const char* name;
    int signal;  // 0: Esc twice
    std::string typed;
  };
  for (const EndCase& c : {EndCase{"Esc twice", 0, ""}, EndCase{"Ctrl-C", SIGINT, "\x03"},
                           EndCase{"SIGTERM", SIGTERM, ""}, EndCase{"SIGSEGV", SIGSEGV, ""}}) {
    KeyProbe probe;
    ASSERT_TRUE(probe.Ready()) << c.name;
    for (int mode : {1036, 1039})
      EXPECT_EQ(LastMode(probe.screen.Output(), mode), 'h') << c.name << " " << mode;
    int status = 0;
    if (c.signal == 0) {
      status = probe.Quit();
    } else {
      if (c.typed.empty()) {
        probe.screen.Signal(c.signal);
      } else {
        probe.screen.Send(c.typed);
      }
      status = probe.screen.WaitExit();
      EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == c.signal) << c.name << " " << status;
    }
    if (c.signal == 0) {
      EXPECT_EQ(ExitCode(status), 0) << c.name;
    }
    for (int mode : {1036, 1039})
      EXPECT_EQ(LastMode(probe.screen.Output(), mode), 'l') << c.name << " " << mode;
  }
}

TEST(AltKeys, ASuspensionGivesAltBackToTheTerminalAndTheContinuationAsksAgain) {
  KeyProbe probe(TermEnv("xterm-256color"), 25, 80, true);
  ASSERT_TRUE(probe.Ready());
  probe.screen.Send("\x1a");  // Ctrl-Z
  ASSERT_TRUE(probe.screen.WaitStopped());
  for (int mode : {1036, 1039}) EXPECT_EQ(LastMode(probe.screen.Output(), mode), 'l') << mode;
  probe.screen.Signal(SIGCONT);
  ASSERT_TRUE(probe.screen.WaitFor([&] { return LastMode(probe.screen.Output(), 1039) == 'h'; }));
  EXPECT_EQ(LastMode(probe.screen.Output(), 1036), 'h');
  EXPECT_EQ(probe.Quit(), 0);
}

TEST(CursorShapes, InsertAndOverwriteShowTwoShapesAndEveryEndPutsTheTerminalsBack) {
  for (int signal : {0, SIGTERM, SIGINT}) {
    View v(TermEnv("xterm-256color", "C.UTF-8", kInTmux));
    ASSERT_TRUE(v.Ready());
    // The underline of insert mode, the block of overwrite mode, and back.
    EXPECT_TRUE(v.screen.WaitFor([&] { return v.screen.CursorShape() == 2; })) << signal;
    v.screen.Send("o");
    EXPECT_TRUE(v.screen.WaitFor([&] { return v.screen.CursorShape() == 1; })) << signal;
    v.screen.Send("i");
    ASSERT_TRUE(v.screen.WaitFor([&] { return v.screen.CursorShape() == 2; })) << signal;
    if (signal == 0) {
      v.screen.Send("q");
    } else {
      v.screen.Signal(signal);
    }
    v.screen.WaitExit();
    // The terminal's own cursor: its reset is the last shape sent.
    EXPECT_EQ(v.screen.CursorShape(), 1) << signal;
    EXPECT_TRUE(v.screen.CursorVisible()) << signal;
  }
  // A terminal without cursor shapes is sent none.
  View plain(TermEnv("screen"));
  ASSERT_TRUE(plain.Ready());
  plain.screen.Send("oiq");
  EXPECT_EQ(ExitCode(plain.screen.WaitExit()), 0);
  EXPECT_EQ(plain.screen.Output().find(" q"), std::string::npos);
}

}  // namespace
}  // namespace ptytest
