// The terminal input decoder: every terminal's key sequences, split anywhere, and the mouse.
#include "platform/terminal/key_decoder.h"

#include <gtest/gtest.h>

#include "key_table.h"
#include "platform/terminal/mouse_driver.h"

namespace {

using pc::terminal::DecodeTerminalBytes;
using pc::terminal::KeyDecoder;
using pc::terminal::MouseReport;
using pc::terminal::TermInput;

std::vector<uint16_t> Keys(const std::vector<TermInput>& inputs) {
  std::vector<uint16_t> keys;
  for (const TermInput& in : inputs)
    if (in.kind == TermInput::Key) keys.push_back(in.key);
  return keys;
}

std::vector<uint16_t> Expected(const ptytest::KeyCase& c) {
  return c.keystroke == 0 ? std::vector<uint16_t>{} : std::vector<uint16_t>{c.keystroke};
}

TEST(KeyDecoder, EveryTerminalsSequencesGiveTheirKeystrokes) {
  for (const ptytest::KeyCase& c : ptytest::KeyCases())
    EXPECT_EQ(Keys(DecodeTerminalBytes(c.bytes)), Expected(c)) << c.name;
}

TEST(KeyDecoder, ASequenceSplitAcrossReadsDecodesTheSame) {
  for (const ptytest::KeyCase& c : ptytest::KeyCases()) {
    for (size_t split = 1; split < c.bytes.size(); ++split) {
      KeyDecoder decoder;
      std::vector<TermInput> out;
      decoder.Feed(c.bytes.substr(0, split), out);
      EXPECT_TRUE(Keys(out).empty()) << c.name << " split at " << split;
      decoder.Feed(c.bytes.substr(split), out);
      decoder.Expire(out);
      EXPECT_EQ(Keys(out), Expected(c)) << c.name << " split at " << split;
    }
  }
}

TEST(KeyDecoder, KeysAfterEachOtherComeOutInOrder) {
  // One read holding several keys, those that give nothing among them.
  std::string all;
  std::vector<uint16_t> expected;
  for (const ptytest::KeyCase& c : ptytest::KeyCases()) {
    // A lone Esc or an unfinished sequence or string only ends when nothing follows it.
    if (c.bytes == "\x1b" || c.bytes == "\x1bO" || c.bytes == "\x1b[" || c.bytes == "\x1bP" ||
        c.bytes == "\x1b]")
      continue;
    all += c.bytes;
    if (c.keystroke != 0) expected.push_back(c.keystroke);
  }
  EXPECT_EQ(Keys(DecodeTerminalBytes(all)), expected);
}

TEST(KeyDecoder, ALoneEscWaitsForTheEscapeDelay) {
  KeyDecoder decoder;
  std::vector<TermInput> out;
  decoder.Feed("\x1b", out);
  EXPECT_TRUE(out.empty());
  EXPECT_TRUE(decoder.Pending());
  decoder.Expire(out);
  EXPECT_EQ(Keys(out), std::vector<uint16_t>{0x011B});
  EXPECT_FALSE(decoder.Pending());
  // Esc pressed twice, each after the delay: two Esc keys, not Alt-Esc.
  out.clear();
  EXPECT_EQ(Keys(DecodeTerminalBytes("\x1b\x1b")), (std::vector<uint16_t>{0x011B, 0x011B}));
}

std::vector<char32_t> Texts(const std::vector<TermInput>& inputs) {
  std::vector<char32_t> texts;
  for (const TermInput& in : inputs)
    if (in.kind == TermInput::Text) texts.push_back(in.text);
  return texts;
}

TEST(KeyDecoder, WithoutUtf8BytesAreLatin1) {
  EXPECT_EQ(Texts(DecodeTerminalBytes("\xe9", false)), std::vector<char32_t>{0xE9});
  // A broken UTF-8 sequence gives nothing, and what follows counts.
  EXPECT_EQ(Keys(DecodeTerminalBytes("\xc3z", true)), std::vector<uint16_t>{0x2C7A});
}

TEST(KeyDecoder, CharactersBeyondAsciiAreTextAndNeverKeys) {
  struct TextCase {
    const char* name;
    std::string bytes;
    bool utf8;
    std::vector<char32_t> texts;
  };
  const std::vector<TextCase> cases = {
      {"M\xc3\xbcller: the letters around it stay keys", "M\xc3\xbcller", true, {0xFC}},
      {"\xc3\xa4, which would be the right button", "\xc3\xa4", true, {0xE4}},
      {"\xe2\x82\xac, which code page 437 lacks", "\xe2\x82\xac", true, {0x20AC}},
      {"an emoji, four bytes", "\xf0\x9f\x99\x82", true, {0x1F642}},
      {"Alt-A as xterm's 8-bit Meta sends it", "\xe1", false, {0xE1}},
      {"Esc, then \xc3\xa9: the Esc key, then the text", "\x1b\xc3\xa9", true, {0xE9}},
  };
  for (const TextCase& c : cases) {
    const std::vector<TermInput> out = DecodeTerminalBytes(c.bytes, c.utf8);
    EXPECT_EQ(Texts(out), c.texts) << c.name;
    for (uint16_t key : Keys(out)) EXPECT_LT(key & 0xFF, 128) << c.name;
  }
  EXPECT_EQ(Keys(DecodeTerminalBytes("M\xc3\xbcller")),
            (std::vector<uint16_t>{0x324D, 0x266C, 0x266C, 0x1265, 0x1372}));
}

TEST(KeyDecoder, EscDelayComesFromEscdelayAsNcursesTakesIt) {
  struct DelayCase {
    const char* env;
    int ms;
  };
  for (const DelayCase& c : {DelayCase{nullptr, 25}, DelayCase{"", 25}, DelayCase{"100", 100},
                             DelayCase{"0", 0}, DelayCase{"10ms", 25}, DelayCase{"-5", 25},
                             DelayCase{" 50", 25}, DelayCase{"99999999999", 60000}})
    EXPECT_EQ(pc::terminal::EscapeDelayMs(c.env), c.ms) << (c.env ? c.env : "(unset)");
}

// Pasted text between the bracketed-paste marks: its characters, each marked pasted; no control
// character in it is a key.
TEST(KeyDecoder, PastedTextGivesItsCharactersAndNoControlKeys) {
  struct PasteCase {
    const char* name;
    std::string bytes;
    std::string typed;  // the characters of the keys, pasted ones in upper case here
    size_t texts;       // characters beyond ASCII
  };
  auto keysOf = [](const std::vector<TermInput>& out) {
    std::string typed;
    for (const TermInput& in : out) {
      if (in.kind != TermInput::Key) continue;
      const char c = static_cast<char>(in.key & 0xFF);
      typed += in.pasted ? c : c == 0 ? '#' : static_cast<char>(c - 'a' + 'A');
    }
    return typed;
  };
  const std::vector<PasteCase> cases = {
      {"two lines", "\x1b[200~ab\ncd\x1b[201~", "abcd", 0},
      {"a line end of CR LF, and a tab", "\x1b[200~ab\r\n\tcd\x1b[201~", "abcd", 0},
      {"Esc, Ctrl-S, Ctrl-G, Backspace and NUL",
       std::string("\x1b[200~a\x1b\x13\x07\x7f\x08", 11) + std::string(1, '\0') + "b\x1b[201~",
       "ab", 0},
      {"a key's sequence in the text is characters", "\x1b[200~\x1b[Ax\x1b[201~", "[Ax", 0},
      {"a character beyond ASCII", "\x1b[200~M\xc3\xbcller\x1b[201~", "Mller", 1},
      {"keys before and after", "x\x1b[200~ab\x1b[201~y\x1b[A", "XabY#", 0},
      {"a paste whose end has not come", "\x1b[200~ab\ncd", "abcd", 0},
      {"an empty paste", "\x1b[200~\x1b[201~z", "Z", 0},
  };
  for (const PasteCase& c : cases) {
    const std::vector<TermInput> out = DecodeTerminalBytes(c.bytes);
    EXPECT_EQ(keysOf(out), c.typed) << c.name;
    EXPECT_EQ(Texts(out).size(), c.texts) << c.name;
    // Split anywhere, it reads the same.
    for (size_t split = 1; split < c.bytes.size(); ++split) {
      KeyDecoder decoder;
      std::vector<TermInput> parts;
      decoder.Feed(c.bytes.substr(0, split), parts);
      decoder.Feed(c.bytes.substr(split), parts);
      decoder.Expire(parts);
      EXPECT_EQ(keysOf(parts), c.typed) << c.name << " split at " << split;
    }
  }
}

struct MouseCase {
  const char* name;
  std::string bytes;
  MouseReport::Button button;
  bool release, motion;
  int col, row;
};

TEST(KeyDecoder, MouseReportsSgrAndX10) {
  const std::vector<MouseCase> cases = {
      {"SGR left press", "\x1b[<0;10;5M", MouseReport::Left, false, false, 9, 4},
      {"SGR left release", "\x1b[<0;10;5m", MouseReport::Left, true, false, 9, 4},
      {"SGR right press", "\x1b[<2;1;1M", MouseReport::Right, false, false, 0, 0},
      {"SGR motion, no button", "\x1b[<35;120;40M", MouseReport::None, false, true, 119, 39},
      {"SGR motion, left held", "\x1b[<32;3;4M", MouseReport::Left, false, true, 2, 3},
      {"SGR motion with Ctrl", "\x1b[<51;3;4M", MouseReport::None, false, true, 2, 3},
      {"SGR wheel up", "\x1b[<64;5;6M", MouseReport::WheelUp, false, false, 4, 5},
      {"SGR wheel down", "\x1b[<65;5;6M", MouseReport::WheelDown, false, false, 4, 5},
      {"X10 left press", "\x1b[M !!", MouseReport::Left, false, false, 0, 0},
      {"X10 release", "\x1b[M#+%", MouseReport::None, true, false, 10, 4},
  };
  for (const MouseCase& c : cases) {
    const std::vector<TermInput> out = DecodeTerminalBytes(c.bytes);
    ASSERT_EQ(out.size(), 1u) << c.name;
    ASSERT_EQ(out[0].kind, TermInput::Mouse) << c.name;
    const MouseReport& m = out[0].mouse;
    EXPECT_EQ(m.button, c.button) << c.name;
    EXPECT_EQ(m.release, c.release) << c.name;
    EXPECT_EQ(m.motion, c.motion) << c.name;
    EXPECT_EQ(m.col, c.col) << c.name;
    EXPECT_EQ(m.row, c.row) << c.name;
  }
  // A report split anywhere, between two keys.
  const std::string stream = "a\x1b[<0;10;5Mb";
  for (size_t split = 1; split < stream.size(); ++split) {
    KeyDecoder decoder;
    std::vector<TermInput> out;
    decoder.Feed(stream.substr(0, split), out);
    decoder.Feed(stream.substr(split), out);
    decoder.Expire(out);
    ASSERT_EQ(out.size(), 3u) << split;
    EXPECT_EQ(out[1].kind, TermInput::Mouse) << split;
    EXPECT_EQ(Keys(out), (std::vector<uint16_t>{0x1E61, 0x3062})) << split;
  }
}

TEST(KeyDecoder, AnEscRightBeforeAMouseReportIsTheEscKey) {
  // Esc pressed while the mouse moves: a report follows within the escape delay, and is not
  // taken for rxvt's Alt with a key.
  for (const std::string report : {"\x1b[<35;10;5M", "\x1b[M#++"}) {
    const std::string stream = "\x1b" + report;
    for (size_t split = 1; split <= stream.size(); ++split) {
      KeyDecoder decoder;
      std::vector<TermInput> out;
      decoder.Feed(stream.substr(0, split), out);
      decoder.Feed(stream.substr(split), out);
      decoder.Expire(out);
      ASSERT_EQ(out.size(), 2u) << report << " split at " << split;
      EXPECT_EQ(Keys(out), std::vector<uint16_t>{0x011B}) << report << " split at " << split;
      EXPECT_EQ(out[1].kind, TermInput::Mouse) << report << " split at " << split;
    }
  }
}

TEST(MouseDriver, MovesByTheCellsReportedAndHoldsButtonsFromPressToRelease) {
  pc::terminal::MouseDriver d;
  d.rows = 25;
  d.SetPos(319, 103);
  auto report = [](MouseReport::Button b, bool release, bool motion, int col, int row) {
    MouseReport r;
    r.button = b, r.release = release, r.motion = motion, r.col = col, r.row = row;
    return r;
  };
  // The first report only tells where the terminal's pointer is.
  d.Apply(report(MouseReport::None, false, true, 70, 2));
  EXPECT_EQ(d.x, 319);
  EXPECT_EQ(d.y, 103);
  d.Apply(report(MouseReport::None, false, true, 68, 3));
  EXPECT_EQ(d.x, 303);
  EXPECT_EQ(d.y, 111);
  d.Apply(report(MouseReport::Left, false, false, 68, 3));
  d.Apply(report(MouseReport::Right, false, false, 68, 3));
  EXPECT_EQ(d.buttons, 3);
  d.Apply(report(MouseReport::Left, true, false, 68, 3));
  EXPECT_EQ(d.buttons, 2);
  d.Apply(report(MouseReport::Right, true, false, 68, 3));
  EXPECT_EQ(d.buttons, 0);
  // The wheel moves the pointer; the edges of the screen hold it.
  d.Apply(report(MouseReport::WheelUp, false, false, 68, 3));
  EXPECT_EQ(d.y, 111 - 8 * pc::terminal::kWheelRows);
  d.Apply(report(MouseReport::WheelUp, true, false, 68, 3));  // its release, where sent
  EXPECT_EQ(d.y, 111 - 8 * pc::terminal::kWheelRows);
  d.Apply(report(MouseReport::None, false, true, 0, 100));
  EXPECT_EQ(d.x, 0);
  EXPECT_EQ(d.y, 199);
}

}  // namespace

namespace {

MouseReport At(MouseReport::Button b, bool release, bool motion, int col, int row) {
  MouseReport r;
  r.button = b, r.release = release, r.motion = motion, r.col = col, r.row = row;
  return r;
}

struct DriverRead {
  int buttons, x, y;
};

DriverRead ReadDriver(pc::terminal::MouseDriver& d) {
  DriverRead r{};
  d.Read(r.buttons, r.x, r.y);
  return r;
}

TEST(MouseDriver, ATapInOneReadIsAClickWhereItWasTapped) {
  pc::terminal::MouseDriver d;
  int col = -1, row = -1;
  EXPECT_FALSE(d.LastClick(col, row));
  d.Apply(At(MouseReport::None, false, true, 40, 12));
  d.SetPos(319, 103);  // the program parks the pointer
  // The pointer jumps to a tapped cell, pressed and let go before the program reads.
  d.Apply(At(MouseReport::None, false, true, 10, 4));
  d.Apply(At(MouseReport::Left, false, false, 10, 4));
  d.Apply(At(MouseReport::Left, true, false, 10, 4));
  EXPECT_EQ(d.buttons, 0);
  const DriverRead tap = ReadDriver(d);
  EXPECT_EQ(tap.buttons, 1) << "the press is seen once";
  EXPECT_EQ(tap.x, 319) << "not a move before the click";
  EXPECT_EQ(tap.y, 103);
  ASSERT_TRUE(d.LastClick(col, row));
  EXPECT_EQ(col, 10);
  EXPECT_EQ(row, 4);
  EXPECT_EQ(ReadDriver(d).buttons, 0) << "and only once";

  // A press at a cell with no motion before it (a terminal reporting presses only).
  d.Apply(At(MouseReport::Left, false, false, 60, 20));
  d.Apply(At(MouseReport::Left, true, false, 60, 20));
  const DriverRead second = ReadDriver(d);
  EXPECT_EQ(second.buttons, 1);
  EXPECT_EQ(second.x, 319);
  ASSERT_TRUE(d.LastClick(col, row));
  EXPECT_EQ(col, 60);

  // The right button taps alike but is no click on a place.
  d.Apply(At(MouseReport::Right, false, false, 5, 5));
  d.Apply(At(MouseReport::Right, true, false, 5, 5));
  EXPECT_EQ(ReadDriver(d).buttons, 2);
  ASSERT_TRUE(d.LastClick(col, row));
  EXPECT_EQ(col, 60);
}

// A tap the program has not read yet when it parks the pointer again (keys were read first,
// or a flush went by): the tap is still a click, at the parked place, not a move away from it.
TEST(MouseDriver, AnUnreadTapStaysAClickWhenThePointerIsParked) {
  pc::terminal::MouseDriver d;
  d.Apply(At(MouseReport::None, false, true, 40, 12));
  d.SetPos(319, 103);
  d.Apply(At(MouseReport::Left, false, false, 40, 16));
  d.Apply(At(MouseReport::Left, true, false, 40, 16));
  d.SetPos(319, 103);
  const DriverRead tap = ReadDriver(d);
  EXPECT_EQ(tap.buttons, 1);
  EXPECT_EQ(tap.x, 319);
  EXPECT_EQ(tap.y, 103);
}

TEST(MouseDriver, ADragAfterThePressStillMovesThePointer) {
  pc::terminal::MouseDriver d;
  d.Apply(At(MouseReport::None, false, true, 40, 12));
  d.SetPos(319, 103);
  d.Apply(At(MouseReport::Left, false, false, 40, 12));
  d.Apply(At(MouseReport::Left, false, true, 40, 15));  // moved with the button held
  const DriverRead drag = ReadDriver(d);
  EXPECT_EQ(drag.buttons, 1);
  EXPECT_EQ(drag.y, 103 + 3 * 8);
  // Held: every read sees it, until it goes up.
  EXPECT_EQ(ReadDriver(d).buttons, 1);
  d.Apply(At(MouseReport::Left, true, false, 40, 15));
  EXPECT_EQ(ReadDriver(d).buttons, 0);
}

}  // namespace

namespace {

// The driver fed the bytes a terminal sends, as the back-end takes them: reports move it and
// press or release its buttons, keys and focus reports end a held button.
int ButtonsAfter(pc::terminal::MouseDriver& d, std::string_view bytes) {
  for (const TermInput& in : DecodeTerminalBytes(bytes)) {
    if (in.kind == TermInput::Mouse) {
      d.Apply(in.mouse);
    } else {
      d.Notice(in);
    }
  }
  return ReadDriver(d).buttons;
}

// An X10 report: button code, then the 1-based cell, each + 32.
std::string X10(int button, int col, int row) {
  return std::string("\x1b[M") + static_cast<char>(32 + button) + static_cast<char>(32 + col) +
         static_cast<char>(32 + row);
}

TEST(MouseDriver, ButtonsAreDownFromTheirPressUntilReleaseKeyOrFocusOut) {
  struct Step {
    std::string bytes;
    int buttons;  // what the program reads after them
  };
  struct Case {
    const char* name;
    std::vector<Step> steps;
  };
  const std::vector<Case> cases = {
      {"urxvt: moves after a left click report the left button",
       {{"\x1b[<0;40;12M\x1b[<0;40;12m", 1}, {"\x1b[<32;41;12M\x1b[<32;42;13M", 0}, {"", 0}}},
      {"urxvt: moves after a right click report the right button",
       {{"\x1b[<2;40;12M\x1b[<2;40;12m", 2}, {"\x1b[<34;41;12M", 0}, {"", 0}}},
      {"urxvt without SGR reports",
       {{X10(0, 40, 12) + X10(3, 40, 12), 1}, {X10(32, 41, 12), 0}, {"", 0}}},
      {"a drag after the press holds the button to its release",
       {{"\x1b[<0;40;12M", 1}, {"\x1b[<32;40;15M", 1}, {"", 1}, {"\x1b[<0;40;15m", 0}}},
      {"QTerminal: a right press, no release, the window loses the focus",
       {{"\x1b[<2;40;12M", 2}, {"", 2}, {"\x1b[O", 0}, {"", 0}}},
      {"a press, no release, then a key", {{"\x1b[<2;40;12M", 2}, {"", 2}, {"a", 0}, {"", 0}}},
      {"a press, no release, then a move that shows no button",
       {{"\x1b[<0;40;12M", 1}, {"\x1b[<35;41;12M", 0}}},
      {"the window getting the focus changes nothing", {{"\x1b[<0;40;12M", 1}, {"\x1b[I", 1}}},
      {"a press and a key in one read: the press is still a click",
       {{"\x1b[<0;40;12Mz", 1}, {"", 0}}},
  };
  for (const Case& c : cases) {
    pc::terminal::MouseDriver d;
    for (size_t i = 0; i < c.steps.size(); ++i)
      EXPECT_EQ(ButtonsAfter(d, c.steps[i].bytes), c.steps[i].buttons) << c.name << ", step " << i;
  }
}

}  // namespace
