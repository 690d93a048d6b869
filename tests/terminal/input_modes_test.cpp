// The replies to the screen's questions taken out of the terminal's input, whole or in pieces,
// and what every end sends to give the modes back.
#include "platform/terminal/input_modes.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace pc::terminal {
namespace {

using Clock = ReplyReader::Clock;

struct ReplyCase {
  const char* name;
  std::vector<std::string> reads;  // as they come, replies awaited
  std::string input;               // what reaches the decoder, what was held included
  std::map<int, ModeWas> modes;    // what is noted (the rest stays Unknown)
  int cursorShape;
};

ModeWas WasOf(const TerminalModes& modes, int number) {
  for (size_t i = 0; i < kInputModes.size(); ++i) {
    if (kInputModes[i].number == number) return modes.modes[i];
  }
  return ModeWas::Unknown;
}

TEST(ReplyReader, RepliesAreTakenOutOfTheInputWholeOrInPiecesAndNoted) {
  const std::string xterm = "\x1b[?1036;1$y\x1b[?1039;2$y\x1bP1$r4 q\x1b\\\x1b[?64;1;2c";
  std::vector<std::string> byByte;
  for (const char c : xterm) byByte.emplace_back(1, c);
  const std::vector<ReplyCase> cases = {
      {"in one read", {xterm}, "", {{1036, ModeWas::Set}, {1039, ModeWas::Reset}}, 4},
      {"a byte at a time", byByte, "", {{1036, ModeWas::Set}, {1039, ModeWas::Reset}}, 4},
      {"keys around and between them",
       {"a\x1b[?2004;1$yb\x1b[A\x1bOP", "\x1b[?1004;2", "$y\x1b[<0;3;4M"},
       "ab\x1b[A\x1bOP\x1b[<0;3;4M",
       {{2004, ModeWas::Set}, {1004, ModeWas::Reset}},
       -1},
      // 3 and 4: set and reset for good; 0: a mode the terminal does not know.
      {"every value",
       {"\x1b[?1000;3$y\x1b[?1002;4$y\x1b[?1036;0$y"},
       "",
       {{1000, ModeWas::Set}, {1002, ModeWas::Reset}},
       -1},
      {"a mode not asked for", {"\x1b[?25;1$y"}, "", {}, -1},
      {"no cursor shape to tell", {"\x1bP0$r\x1b\\"}, "", {}, -1},
      {"the shape with no number", {"\x1bP1$r q\x1b\\"}, "", {}, 0},
      {"a shape out of range", {"\x1bP1$r9 q\x1b\\"}, "", {}, -1},
      // What only begins like a reply is input: Alt-Shift-P, a lone Esc, Alt-[.
      {"Alt-P and a digit", {"\x1bP2x"}, "\x1bP2x", {}, -1},
      {"a lone Esc at the end", {"\x1b"}, "\x1b", {}, -1},
      {"Alt-[", {"\x1b", "["}, "\x1b[", {}, -1},
      {"too long to be a reply",
       {"\x1b[?" + std::string(80, '1') + "$y"},
       "\x1b[?" + std::string(80, '1') + "$y",
       {},
       -1},
  };
  for (const ReplyCase& c : cases) {
    ReplyReader reader;
    const Clock::time_point start = Clock::now();
    reader.Expect(start);
    std::string input;
    for (const std::string& read : c.reads) input += reader.Take(read, start);
    input += reader.Release();  // the start of a reply that never ended, at the deadline
    EXPECT_EQ(input, c.input) << c.name;
    for (const InputMode& mode : kInputModes) {
      if (mode.number == 0) continue;
      const auto want = c.modes.find(mode.number);
      EXPECT_EQ(WasOf(reader.Modes(), mode.number),
                want == c.modes.end() ? ModeWas::Unknown : want->second)
          << c.name << " " << mode.number;
    }
    EXPECT_EQ(reader.Modes().cursorShape, c.cursorShape) << c.name;
  }
}

TEST(ReplyReader, TheStartOfAReplyIsHeldOnlyWhileRepliesAreAwaited) {
  ReplyReader reader;
  const Clock::time_point start = Clock::now();
  EXPECT_EQ(reader.Take("\x1b", start), "\x1b") << "nothing asked yet";
  reader.Expect(start);
  EXPECT_EQ(reader.Take("\x1b", start), "");
  EXPECT_TRUE(reader.Holding());
  EXPECT_EQ(reader.HoldUntil(), start + ReplyReader::kReplyWait);
  // The device attributes come last: nothing more is awaited.
  EXPECT_EQ(reader.Take("[?1;2c\x1b", start), "\x1b");
  EXPECT_FALSE(reader.Holding());
  EXPECT_FALSE(reader.Awaiting(start));
  // A terminal that never answers: after the wait, what comes is input at once.
  reader.Expect(start);
  EXPECT_TRUE(reader.Awaiting(start));
  EXPECT_EQ(reader.Take("\x1b[?", start + ReplyReader::kReplyWait), "\x1b[?");
  EXPECT_FALSE(reader.Holding());
}

TEST(ReplyReader, NewsOnlyWhenAReplyChangesWhatIsKnown) {
  ReplyReader reader;
  reader.Expect(Clock::now());
  reader.Take("\x1b[?2004;1$y", Clock::now());
  EXPECT_TRUE(reader.TakeNews());
  EXPECT_FALSE(reader.TakeNews());
  reader.Take("\x1b[?2004;1$y\x1b[?1;2c", Clock::now());
  EXPECT_FALSE(reader.TakeNews());
}

std::string Capability(const char* name) {
  return std::string("<") + name + ">";
}

TEST(InputModes, AModeTheTerminalHadSetIsSetAgainAndEveryOtherReset) {
  TerminalModes was;
  ReplyReader reader;
  reader.Expect(Clock::now());
  reader.Take("\x1b[?1036;1$y\x1b[?1000;1$y\x1b[?2004;2$y\x1b[?1039;0$y", Clock::now());
  // Keypad transmit ends as curses programs end it; the reports go first, in the reverse order
  // of their setting.
  EXPECT_EQ(ModesBack(ModeGroup::Keys, reader.Modes(), Capability),
            "\x1b[?2004l\x1b[?1039l\x1b[?1036h<rmkx>");
  EXPECT_EQ(ModesBack(ModeGroup::Reports, reader.Modes(), Capability),
            "\x1b[?1004l\x1b[?1006l\x1b[?1003l\x1b[?1002l\x1b[?1000h");
  EXPECT_EQ(ModesBack(ModeGroup::Keys, was, Capability), "\x1b[?2004l\x1b[?1039l\x1b[?1036l<rmkx>");
  EXPECT_EQ(ModesOn(ModeGroup::Keys, Capability), "<smkx>\x1b[?1036h\x1b[?1039h\x1b[?2004h");
  EXPECT_EQ(ModesOn(ModeGroup::Reports, Capability), "\x1b[?1003h\x1b[?1006h\x1b[?1004h");
  // Asked in the order set, the reports only with the mouse, the device attributes last.
  EXPECT_EQ(ModeQueries(false, true), "\x1b[?1036$p\x1b[?1039$p\x1b[?2004$p\x1bP$q q\x1b\\\x1b[c");
}

}  // namespace
}  // namespace pc::terminal
