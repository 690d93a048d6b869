// The key probe in a pseudo-terminal: every terminal's key sequences reach the program as the
// PC's codes, the mouse as its pseudo-keys, and waiting costs no CPU.
#include <sys/resource.h>
#include <sys/wait.h>

#include <chrono>
#include <thread>
#include <tuple>

#include "key_probe.h"
#include "key_table.h"

namespace ptytest {
namespace {

// Each key as its terminal sends it; a key that gives nothing lets the next key through.
void CheckEveryKey(KeyProbe& probe, bool split) {
  for (const KeyCase& c : KeyCases()) {
    std::string bytes = c.bytes;
    if (c.code < 0) bytes += "z";
    const std::string expected = c.code < 0 ? KeyLine(122, 0x2C7A) : KeyLine(c.code, c.keystroke);
    if (split && c.bytes.size() > 1) {
      // Two writes: the program may read the sequence in two parts.
      const size_t half = c.bytes.size() / 2;
      probe.screen.Send(bytes.substr(0, half));
      bytes.erase(0, half);
    }
    EXPECT_EQ(probe.Expect(bytes, expected), expected) << c.name;
  }
}

TEST(KeyProbe, EveryTerminalsKeysGiveThePcCodes) {
  KeyProbe probe;
  ASSERT_TRUE(probe.Ready()) << probe.screen.Text();
  CheckEveryKey(probe, false);
  const int status = probe.Quit();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
}

TEST(KeyProbe, SequencesSplitAcrossReadsGiveTheSameCodes) {
  KeyProbe probe;
  ASSERT_TRUE(probe.Ready()) << probe.screen.Text();
  CheckEveryKey(probe, true);
  EXPECT_EQ(probe.Quit(), 0);
}

TEST(KeyProbe, ALetterBeyondAsciiIsShownReceivedAndNotPassedOn) {
  KeyProbe probe;
  ASSERT_TRUE(probe.Ready());
  for (const auto& [bytes, line] :
       {std::pair<std::string, std::string>{"\xc3\xbc",
                                            "code=none text=\xc3\xbc U+00FC (not passed on)"},
        {"\xe2\x82\xac", "code=none text=U+20AC (not passed on)"}})
    EXPECT_EQ(probe.Expect(bytes, line), line);
  // The key behind it is the next code.
  EXPECT_EQ(probe.Expect("\xc3\xa4z", KeyLine(122, 0x2C7A)), KeyLine(122, 0x2C7A));
  EXPECT_EQ(probe.Line(1), "code=none text=\xc3\xa4 U+00E4 (not passed on)");
  EXPECT_EQ(probe.Quit(), 0);
}

// The line shows when the letter comes, with no key after it: also once the probe has waited
// long enough to sleep until input comes.
TEST(KeyProbe, ALetterNotPassedOnShowsAtOnce) {
  KeyProbe probe;
  ASSERT_TRUE(probe.Ready());
  for (const auto& [waitMs, letter, line] :
       {std::tuple<int, std::string, std::string>{0, "\xc3\xa9", "text=\xc3\xa9 U+00E9"},
        {500, "\xc3\xbc", "text=\xc3\xbc U+00FC"}}) {
    probe.screen.Pump(waitMs);
    const std::string expected = "code=none " + line + " (not passed on)";
    EXPECT_EQ(probe.Expect(letter, expected), expected) << "after " << waitMs << " ms";
  }
  EXPECT_EQ(probe.Quit(), 0);
}

TEST(KeyProbe, EscdelaySetsHowLongEscWaitsForTheRestOfAKey) {
  // Esc, then a letter 300 ms later: by default two keys; with ESCDELAY=1000, Alt with it.
  for (const auto& [env, lines] :
       {std::pair<std::vector<std::string>, std::vector<std::string>>{
            TermEnv("xterm-256color"), {KeyLine(27, 0x011B), KeyLine(97, 0x1E61)}},
        {TermEnv("xterm-256color", "C.UTF-8", {"ESCDELAY=1000"}), {KeyLine(158, 0x1E00)}}}) {
    KeyProbe probe(env);
    ASSERT_TRUE(probe.Ready());
    probe.screen.Send("\x1b");
    probe.screen.Pump(300);
    EXPECT_EQ(probe.Expect("a", lines.back()), lines.back());
    EXPECT_EQ(probe.Count(), static_cast<long>(lines.size()));
    if (lines.size() == 2) {
      EXPECT_EQ(probe.Line(1), lines[0]);
    }
    EXPECT_EQ(probe.Quit(), 0);
  }
}

// The mouse: the terminal's pointer reports, relative to the last one, move the driver's
// pointer, which the key reader parks at column 40, row 13 before every event.
class ProbeMouse {
 public:
  explicit ProbeMouse(KeyProbe& p) : probe(p) {}
  std::string Move(int dCol, int dRow) { return Report(35, dCol, dRow, 'M'); }
  std::string Report(int button, int dCol, int dRow, char final) {
    col += dCol;
    row += dRow;
    return "\x1b[<" + std::to_string(button) + ";" + std::to_string(col) + ";" +
           std::to_string(row) + final;
  }
  KeyProbe& probe;
  int col = 41, row = 13;  // where the terminal's pointer is, 1-based
};

TEST(KeyProbe, MouseMovesGiveTheirCodesByTheThresholds) {
  KeyProbe probe;
  ASSERT_TRUE(probe.Ready());
  ProbeMouse mouse(probe);
  probe.screen.Send(mouse.Move(0, 0));  // where the pointer starts: no movement yet
  struct Move {
    const char* name;
    int dCol, dRow;
    int code;  // -1: nothing
  };
  const Move moves[] = {
      {"1 row up", 0, -1, 128},      {"2 rows down", 0, 2, -1},     {"3 rows down", 0, 3, 129},
      {"1 column left", -1, 0, 130}, {"2 columns right", 2, 0, -1}, {"3 columns right", 3, 0, 131},
  };
  for (const Move& m : moves) {
    std::string reports;
    // One report for each cell, as a terminal sends them.
    const int steps = std::abs(m.dCol) + std::abs(m.dRow);
    for (int i = 0; i < steps; ++i)
      reports += mouse.Move(m.dCol == 0 ? 0 : m.dCol / std::abs(m.dCol),
                            m.dRow == 0 ? 0 : m.dRow / std::abs(m.dRow));
    if (m.code < 0) {
      EXPECT_EQ(probe.Expect(reports + "z", KeyLine(122, 0x2C7A)), KeyLine(122, 0x2C7A)) << m.name;
    } else {
      const std::string line = "code=" + std::to_string(m.code) + " mouse";
      EXPECT_EQ(probe.Expect(reports, line), line) << m.name;
    }
  }
  // The wheel moves the pointer up or down.
  EXPECT_EQ(probe.Expect(mouse.Report(64, 0, 0, 'M'), "code=128 mouse"), "code=128 mouse");
  EXPECT_EQ(probe.Expect(mouse.Report(65, 0, 0, 'M'), "code=129 mouse"), "code=129 mouse");
  // The right button alone, released before the key.
  EXPECT_EQ(probe.Expect(mouse.Report(2, 0, 0, 'M'), "code=132 mouse"), "code=132 mouse");
  EXPECT_EQ(probe.Expect(mouse.Report(2, 0, 0, 'm') + "z", KeyLine(122, 0x2C7A)),
            KeyLine(122, 0x2C7A));
  EXPECT_EQ(probe.Quit(), 0);
}

TEST(KeyProbe, AHeldLeftButtonRepeatsAndBothButtonsGiveNothing) {
  KeyProbe probe;
  ASSERT_TRUE(probe.Ready());
  ProbeMouse mouse(probe);
  using Clock = std::chrono::steady_clock;
  const long start = probe.Count();
  const Clock::time_point pressed = Clock::now();
  probe.screen.Send(mouse.Report(0, 0, 0, 'M'));
  ASSERT_TRUE(probe.screen.WaitFor([&] { return probe.Count() - start >= 5; }, 20000));
  // The first code comes at once and each repeat after the reader's pause of 150 ms, so five
  // take 600 ms at least. Seen from here they can only come later, however busy the machine.
  const auto elapsed =
      std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - pressed);
  EXPECT_GE(elapsed.count(), 600);
  probe.screen.Pump(50);
  for (int back = 0; back < 5; ++back) EXPECT_EQ(probe.Line(back), "code=133 mouse") << back;
  // Released: no more repeats once the next key is through.
  EXPECT_EQ(probe.Expect(mouse.Report(0, 0, 0, 'm') + "z", KeyLine(122, 0x2C7A)),
            KeyLine(122, 0x2C7A));
  const long afterRelease = probe.Count();
  probe.screen.Pump(400);
  EXPECT_EQ(probe.Count(), afterRelease);

  // Both buttons down: no button code; the key typed meanwhile comes through.
  EXPECT_EQ(probe.Expect(mouse.Report(0, 0, 0, 'M') + mouse.Report(2, 0, 0, 'M') + "y",
                         KeyLine(121, 0x1579)),
            KeyLine(121, 0x1579));
  probe.screen.Pump(400);
  EXPECT_EQ(probe.Last(), KeyLine(121, 0x1579));
  EXPECT_EQ(probe.Expect(mouse.Report(0, 0, 0, 'm') + mouse.Report(2, 0, 0, 'm') + "z",
                         KeyLine(122, 0x2C7A)),
            KeyLine(122, 0x2C7A));
  EXPECT_EQ(probe.Quit(), 0);
}

// A button the terminal reports down and never up (QTerminal's own menu on a right click)
// repeats until the window loses the focus or a key comes; a move that reports a button never
// pressed (urxvt, after a click) is no press.
TEST(KeyProbe, AButtonIsHeldOnlyFromItsPressUntilReleaseFocusOutOrAKey) {
  KeyProbe probe;
  ASSERT_TRUE(probe.Ready());
  ProbeMouse mouse(probe);
  auto repeatsStopped = [&] {
    probe.screen.Pump(200);  // a repeat on its way when it ended
    const long count = probe.Count();
    probe.screen.Pump(400);
    return probe.Count() == count;
  };
  for (const std::string end : {"\x1b[O", "z"}) {
    const long start = probe.Count();
    probe.screen.Send(mouse.Report(2, 0, 0, 'M'));
    ASSERT_TRUE(probe.screen.WaitFor([&] { return probe.Count() - start >= 3; }, 10000)) << end;
    EXPECT_EQ(probe.Last(), "code=132 mouse");
    probe.screen.Send(end);
    EXPECT_TRUE(repeatsStopped()) << end;
  }
  EXPECT_EQ(probe.Last(), KeyLine(122, 0x2C7A));

  for (int button : {0, 2}) {
    const std::string line = button == 0 ? "code=133 mouse" : "code=132 mouse";
    EXPECT_EQ(probe.Expect(mouse.Report(button, 0, 0, 'M') + mouse.Report(button, 0, 0, 'm'), line),
              line);
    ASSERT_TRUE(repeatsStopped());
    // Moves within the thresholds, each reporting the button of the click before.
    probe.screen.Send(mouse.Report(32 + button, 1, 0, 'M') + mouse.Report(32 + button, -1, 0, 'M'));
    EXPECT_TRUE(repeatsStopped()) << button;
    EXPECT_EQ(probe.Expect("y", KeyLine(121, 0x1579)), KeyLine(121, 0x1579)) << button;
  }
  EXPECT_EQ(probe.Quit(), 0);
}

// CPU time of a whole run of the probe that waits idleMs before it ends.
long RunCpuMs(int idleMs) {
  KeyProbe probe;
  EXPECT_TRUE(probe.Ready());
  probe.screen.Pump(idleMs);
  probe.Press("\x1b");
  probe.screen.Send("\x1b");
  rusage usage{};
  probe.screen.WaitExit(10000, &usage);
  return (usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) * 1000L +
         (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1000L;
}

TEST(KeyProbe, WaitingForAKeyCostsAlmostNoCpu) {
  // The difference between a run that waits 2 s and one that does not is the waiting.
  const long quick = RunCpuMs(0);
  const long idle = RunCpuMs(2000);
  EXPECT_LT(idle - quick, 20) << "quick run " << quick << " ms, idle run " << idle << " ms";
}

}  // namespace
}  // namespace ptytest
