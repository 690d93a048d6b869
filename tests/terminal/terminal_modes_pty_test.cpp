// The terminal's modes and cursor shape while a program runs and after it: asked for first,
// set for the full screen, given back as they were at every end, by a terminal that answers
// the questions, one that answers them slowly, and one that does not; the answers never reach
// the program as keys.
#include <signal.h>
#include <sys/wait.h>

#include <string>
#include <vector>

#include "key_probe.h"

namespace ptytest {
namespace {

// The last state a DEC private mode was sent: 'h', 'l', or 0 for never.
char LastMode(const std::string& out, int mode) {
  const std::string set = "\x1b[?" + std::to_string(mode) + "h";
  const std::string reset = "\x1b[?" + std::to_string(mode) + "l";
  const size_t h = out.rfind(set), l = out.rfind(reset);
  if (h == std::string::npos && l == std::string::npos) return 0;
  if (h == std::string::npos) return 'l';
  if (l == std::string::npos) return 'h';
  return h > l ? 'h' : 'l';
}

// The last cursor shape sent (CSI n SP q), or "" for none.
std::string LastShape(const std::string& out) {
  for (size_t at = out.rfind(" q"); at != std::string::npos && at >= 3;
       at = out.rfind(" q", at - 1)) {
    if (out[at - 2] == '[' && out[at - 3] == '\x1b') return out.substr(at - 3, 5);
  }
  return "";
}

enum class End { Quit, Term, Suspend };
const char* const kEndNames[] = {"Esc twice", "SIGTERM", "Ctrl-Z"};

// libvterm's cursor shapes.
constexpr int kBlock = 1, kUnderline = 2;

struct Answering {
  const char* name;
  bool emulator;                            // the emulator answers with its own state (libvterm)
  std::vector<std::string> replies;         // else: sent once the questions came, in these pieces
  std::vector<std::pair<int, char>> given;  // the modes as every end leaves them
  std::string shape;                        // the cursor shape every end sends
  int shapeShown;                           // and the cursor it leaves (libvterm's numbers)
  bool blinks;
};

// An xterm started with metaSendsEscape and a shell that keeps bracketed paste and the mouse on,
// whose cursor is an underline.
const std::string kXtermReplies =
    "\x1b[?1036;1$y\x1b[?1039;2$y\x1b[?2004;1$y\x1b[?1000;1$y\x1b[?1002;2$y\x1b[?1003;2$y"
    "\x1b[?1006;2$y\x1b[?1004;2$y\x1bP1$r4 q\x1b\\\x1b[?64;1;2;6;22c";

// The same replies cut after an Esc and inside parameters, each piece sent a while after the
// one before: longer than the wait for the rest of a key.
const std::vector<std::string> kXtermRepliesInPieces = {
    "\x1b",
    "[?1036;1$y\x1b[?10",
    "39;2$y\x1b[?2004;1$",
    "y\x1b[?1000;1$y\x1b[?1002;2$y\x1b[?1003;2$y\x1b[?1006;2$y\x1b[?1004;2$y\x1bP",
    "1$r4 q\x1b",
    "\\\x1b[?64;1;2;6;22",
    "c"};

TEST(TerminalModes, EveryEndGivesTheModesAndTheCursorShapeBackAsTheTerminalHadThem) {
  const std::vector<std::pair<int, char>> allReset = {{1036, 'l'}, {1039, 'l'}, {2004, 'l'},
                                                      {1000, 'l'}, {1002, 'l'}, {1003, 'l'},
                                                      {1006, 'l'}, {1004, 'l'}};
  const std::vector<std::pair<int, char>> asXterm = {{1036, 'h'}, {1039, 'l'}, {2004, 'h'},
                                                     {1000, 'h'}, {1002, 'l'}, {1003, 'l'},
                                                     {1006, 'l'}, {1004, 'l'}};
  const std::vector<Answering> terminals = {
      {"answers as xterm", false, {kXtermReplies}, asXterm, "\x1b[4 q", kUnderline, false},
      {"answers slowly, in pieces", false, kXtermRepliesInPieces, asXterm, "\x1b[4 q", kUnderline,
       false},
      // A blinking block, and modes it does not know (1036, 1039) or has reset.
      {"libvterm answers", true, {}, allReset, "\x1b[1 q", kBlock, true},
      // Every mode reset and the terminal's own cursor, as a terminal starts.
      {"does not answer", false, {}, allReset, "\x1b[0 q", kBlock, true},
  };
  for (const Answering& t : terminals) {
    for (const End end : {End::Quit, End::Term, End::Suspend}) {
      const std::string name = std::string(t.name) + ", " + kEndNames[static_cast<int>(end)];
      KeyProbe probe(TermEnv("xterm-256color"), 25, 80, end == End::Suspend);
      probe.screen.AnswerQueries(t.emulator);
      ASSERT_TRUE(probe.Ready()) << name;
      ASSERT_TRUE(probe.screen.WaitFor([&] {
        return probe.screen.Output().find("\x1b[c") != std::string::npos;
      })) << name;
      for (const std::string& piece : t.replies) {
        probe.screen.Send(piece);
        probe.screen.Pump(30);
      }
      probe.screen.Pump(100);
      EXPECT_EQ(probe.Count(), 0) << name << ": a reply reached the program\n"
                                  << probe.screen.Text();
      // While it runs: Alt as Esc, bracketed paste, the mouse and focus reports.
      for (int mode : {1036, 1039, 2004, 1003, 1006, 1004})
        EXPECT_EQ(LastMode(probe.screen.Output(), mode), 'h') << name << " " << mode;
      const size_t ran = probe.screen.Output().size();
      if (end == End::Quit) {
        EXPECT_EQ(probe.Quit(), 0) << name;
      } else if (end == End::Term) {
        probe.screen.Signal(SIGTERM);
        const int status = probe.screen.WaitExit();
        EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << name << " " << status;
      } else {
        probe.screen.Send("\x1a");
        ASSERT_TRUE(probe.screen.WaitStopped()) << name;
      }
      const std::string after = probe.screen.Output().substr(ran);
      for (const auto& [mode, state] : t.given)
        EXPECT_EQ(LastMode(after, mode), state) << name << " " << mode;
      EXPECT_EQ(LastShape(after), t.shape) << name;
      // Shown, in that shape, blinking or not: the normal cursor's string (xterm's stops the
      // blinking) comes before the shape.
      EXPECT_TRUE(probe.screen.CursorVisible()) << name;
      EXPECT_EQ(probe.screen.CursorShape(), t.shapeShown) << name;
      EXPECT_EQ(probe.screen.CursorBlinks(), t.blinks) << name;
      if (end == End::Suspend) {
        probe.screen.Signal(SIGCONT);
        ASSERT_TRUE(probe.screen.WaitFor([&] {
          return LastMode(probe.screen.Output(), 1036) == 'h' &&
                 probe.screen.Text().find("Events: 0") != std::string::npos;
        })) << name;
        EXPECT_EQ(probe.Quit(), 0) << name;
      }
    }
  }
}

// st reads its keypad-transmit string (smkx) as the switch to send the cursor and editing keys
// as its terminal database entry names them.
TEST(TerminalModes, KeypadTransmitWhileTheFullScreenIsOpenAndNotAfterAnyEnd) {
  const std::string on = "\x1b[?1h\x1b=", off = "\x1b[?1l\x1b>";  // st-256color's smkx, rmkx
  for (const End end : {End::Quit, End::Term, End::Suspend}) {
    KeyProbe probe(TermEnv("st-256color"), 25, 80, end == End::Suspend);
    ASSERT_TRUE(probe.Ready()) << probe.screen.Text();
    const std::string& out = probe.screen.Output();
    ASSERT_NE(out.find(on), std::string::npos) << kEndNames[static_cast<int>(end)];
    EXPECT_LT(out.find("\x1b[?1049h"), out.find(on)) << "set with the full screen";
    if (end == End::Quit) {
      EXPECT_EQ(probe.Quit(), 0);
    } else if (end == End::Term) {
      probe.screen.Signal(SIGTERM);
      probe.screen.WaitExit();
    } else {
      probe.screen.Send("\x1a");
      ASSERT_TRUE(probe.screen.WaitStopped());
    }
    EXPECT_GT(out.rfind(off), out.rfind(on)) << kEndNames[static_cast<int>(end)];
    EXPECT_EQ(LastMode(out, 2004), 'l') << kEndNames[static_cast<int>(end)];
    EXPECT_EQ(LastMode(out, 1004), 'l') << kEndNames[static_cast<int>(end)];
    if (end == End::Suspend) {
      probe.screen.Signal(SIGCONT);
      ASSERT_TRUE(probe.screen.WaitFor([&] { return out.rfind(on) > out.rfind(off); }));
      EXPECT_EQ(probe.Quit(), 0);
      EXPECT_GT(out.rfind(off), out.rfind(on));
    }
  }
}

}  // namespace
}  // namespace ptytest
