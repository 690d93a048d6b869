// RADIXER as a whole program: arguments in, the result line, the help block, the pause and the
// exit code out, on the headless back-end and through the real binary with its output piped.
#include "radixer/radixer.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <string>
#include <vector>

#include "platform/headless/headless.h"

namespace {

headless::RunResult RunRadixerWith(const std::vector<std::string>& params,
                                   headless::Options options = {}) {
  options.params = params;
  return headless::Run(RunRadixer, options);
}

std::string Joined(const std::vector<std::string>& params) {
  std::string out;
  for (const auto& p : params) out += "[" + p + "]";
  return out;
}

// Splits standard output into its lines (without the line ends).
std::vector<std::string> Lines(const std::string& out) {
  std::vector<std::string> lines;
  size_t start = 0;
  while (start < out.size()) {
    size_t end = out.find('\n', start);
    if (end == std::string::npos) end = out.size();
    lines.push_back(out.substr(start, end - start));
    start = end + 1;
  }
  return lines;
}

// Standard output of a run on a terminal, its escape sequences taken out: the text, the
// attribute each byte of it was written in, and the sequences that were not colours.
struct PaintedText {
  std::string text;
  std::vector<int> attrs;
  std::string otherEscapes;
};

PaintedText Painted(const std::string& out, int startAttr = 7) {
  PaintedText painted;
  int attr = startAttr;
  for (size_t i = 0; i < out.size(); ++i) {
    if (out[i] != '\x1b') {
      painted.text += out[i];
      painted.attrs.push_back(attr);
      continue;
    }
    size_t end = i + 2;
    while (end < out.size() && !(out[end] >= '@' && out[end] <= '~')) ++end;
    const std::string sequence = out.substr(i, end - i + 1);
    i = end;
    if (sequence.back() != 'm') {
      painted.otherEscapes += sequence;
      continue;
    }
    // "ESC[0m" is the terminal's own colours; "ESC[0;fg;bgm" a PC attribute in ANSI colours
    // (red and blue swapped, 90 and 100 for the bright ones).
    int fg = 0, bg = 0;
    if (sequence == "\x1b[0m" || std::sscanf(sequence.c_str(), "\x1b[0;%d;%dm", &fg, &bg) != 2) {
      attr = startAttr;
      continue;
    }
    auto fromAnsi = [](int ansi) { return (ansi & 2) | ((ansi & 1) << 2) | ((ansi & 4) >> 2); };
    const int pcFg = fromAnsi(fg % 10) + (fg >= 90 ? 8 : 0);
    const int pcBg = fromAnsi(bg % 10) + (bg >= 100 ? 8 : 0);
    attr = pcBg * 16 + pcFg;
  }
  return painted;
}

// The attribute the text was written in after position from, -1 when it is missing or not
// written in one attribute.
int AttrOf(const PaintedText& painted, const std::string& text, size_t from = 0) {
  const size_t at = painted.text.find(text, from);
  if (at == std::string::npos) return -1;
  for (size_t i = at; i < at + text.size(); ++i) {
    if (painted.attrs[i] != painted.attrs[at]) return -1;
  }
  return painted.attrs[at];
}

struct Case {
  std::vector<std::string> params;
  std::string line;  // the one line after the empty line
  int exitCode;
};

std::string Invalid(const std::string& value) {
  return "Invalid value to convert:  <" + value + ">";
}

// Each argument list prints an empty line, then exactly one line; no escape sequence reaches a
// pipe.
void ExpectLines(const std::vector<Case>& cases) {
  for (const Case& c : cases) {
    const headless::RunResult result = RunRadixerWith(c.params);
    EXPECT_EQ(result.lineOutput, "\n" + c.line + "\n") << Joined(c.params);
    EXPECT_EQ(result.exitCode, c.exitCode) << Joined(c.params);
    EXPECT_FALSE(result.scriptUsedUp) << Joined(c.params);
  }
}

TEST(RadixerConversions, EveryKindOfValueGivesItsLine) {
  ExpectLines({
      {{"#123"}, "#123 = $7B", 0},
      {{"$7B"}, "$7B = #123", 0},
      {{"A"}, "A = #65 $41", 0},
      {{"\"B\""}, "\"B\" = #66 $42", 0},
      {{"123"}, "123 = $7B", 0},
      {{"#", "1", "2", "3"}, "#123 = $7B", 0},
      {{"$7b"}, "$7b = #123", 0},
      {{"#-1"}, "#-1 = $FFFFFFFF", 0},
      {{"$FFFFFFFF"}, "$FFFFFFFF = #-1", 0},
      {{"$80000000"}, "$80000000 = #-2147483648", 0},
      {{"#$7B"}, "#$7B = $7B", 0},
      {{"0"}, "0 = #48 $30", 0},
      {{"#"}, "# = #35 $23", 0},
      {{"$"}, "$ = #36 $24", 0},
      {{"\" \""}, "\" \" = #32 $20", 0},
      {{"#2147483648"}, Invalid("#2147483648"), 255},
      {{"XYZ"}, Invalid("XYZ"), 255},
      {{"$12G"}, Invalid("$12G"), 255},
  });
}

TEST(RadixerConversions, LimitsAndSigns) {
  ExpectLines({
      {{"#2147483647"}, "#2147483647 = $7FFFFFFF", 0},
      {{"#-2147483648"}, "#-2147483648 = $80000000", 0},
      {{"#-2147483649"}, Invalid("#-2147483649"), 255},
      {{"-1"}, "-1 = $FFFFFFFF", 0},
      {{"+17"}, "+17 = $11", 0},
      {{"#-$1"}, "#-$1 = $FFFFFFFF", 0},
      {{"#$ffffffff"}, "#$ffffffff = $FFFFFFFF", 0},
      {{"#-"}, Invalid("#-"), 255},
      {{"#$"}, Invalid("#$"), 255},
      {{"#12a"}, Invalid("#12a"), 255},
      {{"$-1"}, Invalid("$-1"), 255},
      {{"?"}, "? = #63 $3F", 0},
      // A line of exactly 80 characters ends once, not twice.
      {{"#" + std::string(70, '0') + "123"}, "#" + std::string(70, '0') + "123 = $7B", 0},
  });
}

// Zero has one digit; a ninth significant hexadecimal digit is refused rather than dropped,
// while leading zeros never count.
TEST(RadixerConversions, ZeroAndLongHexValues) {
  ExpectLines({
      {{"#0"}, "#0 = $0", 0},
      {{"00"}, "00 = $0", 0},
      {{"$0"}, "$0 = #0", 0},
      {{"$00000000000"}, "$00000000000 = #0", 0},
      {{"$123456789"}, Invalid("$123456789"), 255},
      {{"$000000007B"}, "$000000007B = #123", 0},
      {{"$0FFFFFFFF"}, "$0FFFFFFFF = #-1", 0},
      {{"#$123456789"}, Invalid("#$123456789"), 255},
      {{"#$0000000001"}, "#$0000000001 = $1", 0},
  });
}

TEST(RadixerConversions, CharactersAndQuotes) {
  ExpectLines({
      {{"\""}, "\" = #34 $22", 0},
      {{"\"\""}, "\"\" = #34 $22", 0},
      {{"\"$\""}, "\"$\" = #36 $24", 0},
      {{"\"", "\""}, "\" \" = #32 $20", 0},
      // Code page 437 in, UTF-8 out: the character as the user sees it, with its PC code.
      {{"\x82"}, "\xC3\xA9 = #130 $82", 0},
      {{"\xFA"}, "\xC2\xB7 = #250 $FA", 0},
  });
}

// "/P" or "/p" anywhere in the value text pauses; only the first one is removed, an upper-case
// one before a lower-case one.
TEST(RadixerPause, OptionAnywhereInTheValueText) {
  const std::string prompt = "\nPress spacebar to continue ... \n";
  ExpectLines({
      {{"$7B", "/p", "/P"}, Invalid("$7B/p"), 255},
      {{"$7B", "/P/P"}, Invalid("$7B/P"), 255},
      {{"#1/2"}, Invalid("#1/2"), 255},
  });
  const std::vector<std::vector<std::string>> pausing = {
      {"#123", "/P"}, {"#123", "/p"}, {"#1", "2/p3"}, {"#12", "3/P"}};
  for (const auto& params : pausing) {
    headless::RunResult result = RunRadixerWith(params);
    EXPECT_EQ(result.lineOutput, "\n#123 = $7B\n" + prompt) << Joined(params);
    EXPECT_EQ(result.exitCode, 0) << Joined(params);
  }
}

// Without a terminal the pause returns at once; on a terminal it takes one key, pressed once it
// has begun: a key typed before it (at the start of the run) is thrown away.
TEST(RadixerPause, WaitsForAKeyOnlyOnATerminal) {
  headless::RunResult piped = RunRadixerWith({"A", "/P"});
  EXPECT_FALSE(piped.scriptUsedUp);
  EXPECT_EQ(piped.exitCode, 0);

  headless::Options terminal;
  terminal.lineTerminal = true;
  headless::RunResult waiting = RunRadixerWith({"A", "/P"}, terminal);
  EXPECT_TRUE(waiting.scriptUsedUp);
  EXPECT_EQ(waiting.waitedIn, "LineWaitKey");

  terminal.script = headless::Script(" ");
  headless::RunResult typedAhead = RunRadixerWith({"A", "/P"}, terminal);
  EXPECT_TRUE(typedAhead.scriptUsedUp);
  EXPECT_EQ(typedAhead.waitedIn, "LineWaitKey");

  terminal.script = headless::Script("x{Wait 1} ");
  headless::RunResult pressed = RunRadixerWith({"A", "/P"}, terminal);
  EXPECT_FALSE(pressed.scriptUsedUp);
  EXPECT_EQ(pressed.exitCode, 0);
  EXPECT_EQ(Painted(pressed.lineOutput).text, "\nA = #65 $41\n\nPress spacebar to continue ... \n");
}

// Standard output that refuses the line ends the run with the DOS code of the refusal, and
// the one report goes to standard error.
TEST(RadixerOutput, ARefusedWriteIsNoSuccess) {
  headless::Options refusing;
  refusing.lineOutFailure = 101;
  for (const std::vector<std::string>& params :
       std::vector<std::vector<std::string>>{{"#123"}, {"XYZ"}, {"/?"}, {"A", "/P"}}) {
    const headless::RunResult result = RunRadixerWith(params, refusing);
    EXPECT_EQ(result.exitCode, 101) << Joined(params);
    EXPECT_EQ(result.errorOutput, "Runtime error 101.\n") << Joined(params);
    EXPECT_FALSE(result.scriptUsedUp) << Joined(params);
  }
}

// The help block as it reaches a pipe.
std::vector<std::string> HelpLines() {
  const std::string dot = "\xC2\xB7";  // character 250 on output
  auto dots = [&](int n) {
    std::string s;
    for (int i = 0; i < n; ++i) s += dot;
    return s;
  };
  const std::string blank18(18, ' ');
  return {
      "Program " + dots(9) + " RADIXER (Version 1.20A)",
      "Copyright " + dots(7) + " ",
      "Distribution " + dots(4) + " ",
      blank18,
      "Support " + dots(9) + " ",
      blank18,
      blank18,
      blank18,
      "Purpose " + dots(9) + " Converts hex to decimal and vice-versa",
      blank18 + "Converts a character to ASCII decimal and hex values",
      "Format " + dots(10) + " RADIXER number-or-a-single-character [options]",
      "Parameters " + dots(6) + " number " + dots(6) + " is either #decimal or $hex",
      blank18 + "character " + dots(3) + " can be enclosed in quotes (e.g. \"X\")",
      "Examples " + dots(8) + " RADIXER #123 " + dots(4) + " Displays $7B",
      blank18 + "RADIXER $7B " + dots(5) + " Displays #123",
      blank18 + "RADIXER A " + dots(7) + " Displays #65 $41",
      blank18 + "RADIXER \"B\" " + dots(5) + " Displays #66 $42",
      "Options " + dots(9) + " /P pauses after display (Useful for Windows)",
      blank18 + "/? displays this help screen",
  };
}

// The lines whose text is free (copyright, distribution, support) are compared by their label
// part; every other line exactly.
void ExpectHelpBlock(const std::vector<std::string>& got, size_t from) {
  const std::vector<std::string> want = HelpLines();
  ASSERT_GE(got.size(), from + want.size());
  for (size_t i = 0; i < want.size(); ++i) {
    const std::string& line = got[from + i];
    if (i >= 1 && i <= 7) {
      EXPECT_EQ(line.substr(0, want[i].size()), want[i]) << "help line " << i;
      EXPECT_GT(line.size(), want[i].size()) << "help line " << i;
    } else {
      EXPECT_EQ(line, want[i]) << "help line " << i;
    }
  }
}

TEST(RadixerHelp, OptionsAloneOrNoValueGiveTheHelpBlock) {
  struct HelpCase {
    std::vector<std::string> params;
    bool pauses;
  };
  const std::vector<HelpCase> calls = {{{}, false},          {{"/?"}, false}, {{"A", "/?"}, false},
                                       {{"/?", "/p"}, true}, {{""}, false},   {{" "}, false},
                                       {{" ", "/P"}, true},  {{"/p"}, true}};
  for (const HelpCase& c : calls) {
    headless::RunResult result = RunRadixerWith(c.params);
    EXPECT_EQ(result.exitCode, 255) << Joined(c.params);
    const std::vector<std::string> lines = Lines(result.lineOutput);
    ASSERT_FALSE(lines.empty()) << Joined(c.params);
    EXPECT_EQ(lines[0], "") << Joined(c.params);
    ExpectHelpBlock(lines, 1);
    EXPECT_EQ(lines.size(), c.pauses ? 22u : 20u) << Joined(c.params);
    if (c.pauses) {
      EXPECT_EQ(lines.back(), "Press spacebar to continue ... ") << Joined(c.params);
    }
  }
}

// "/P" in the first argument asks for the help block and the pause, whatever else it holds.
TEST(RadixerHelp, PauseOptionInTheFirstArgumentGivesHelpAndPause) {
  headless::Options terminal;
  terminal.lineTerminal = true;
  terminal.script = headless::Script("{Wait 1}x");
  for (const std::string first : {"/P", "/p", "#123/P"}) {
    headless::RunResult result = RunRadixerWith({first}, terminal);
    EXPECT_EQ(result.exitCode, 255) << first;
    EXPECT_FALSE(result.scriptUsedUp) << first;
    const std::vector<std::string> lines = Lines(Painted(result.lineOutput).text);
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.back(), "Press spacebar to continue ... ") << first;
    EXPECT_EQ(lines[lines.size() - 2], "") << first;
    EXPECT_EQ(result.lineOutput.find("#123 ="), std::string::npos) << first;
  }
}

// On a terminal each part of a line has its colour; a monochrome screen shows 7, 9, 10 and 12
// as light grey and yellow as bright white.
TEST(RadixerColours, ResultErrorAndPromptOnColourAndMonochrome) {
  struct Span {
    std::vector<std::string> params;
    std::string text;
    int colour, mono;
  };
  const std::vector<Span> spans = {
      {{"#123", "/P"}, "#123", 0x0A, 0x07},
      {{"#123", "/P"}, " = ", 0x07, 0x07},
      {{"#123", "/P"}, "$7B", 0x0A, 0x07},
      {{"#123", "/P"}, "Press spacebar to continue ... ", 0x09, 0x07},
      {{"A"}, "#65 $41", 0x0A, 0x07},
      {{"XYZ"}, "Invalid value to convert:  <", 0x0C, 0x07},
      {{"XYZ"}, "XYZ>", -1, -1},
      {{"XYZ"}, "XYZ", 0x0E, 0x0F},
      {{"XYZ"}, ">", 0x0C, 0x07},
  };
  for (const int mode : {3, 7}) {
    for (const Span& span : spans) {
      headless::Options terminal;
      terminal.lineTerminal = true;
      terminal.startMode = mode;
      terminal.script = headless::Script("{Wait 1} ");
      const PaintedText painted = Painted(RunRadixerWith(span.params, terminal).lineOutput);
      EXPECT_EQ(AttrOf(painted, span.text), mode == 3 ? span.colour : span.mono)
          << "mode " << mode << " " << Joined(span.params) << " " << span.text;
    }
  }
}

// The help block on a terminal: the screen cleared first, labels in yellow, values in their
// colour, notes in the dim form of a bright colour.
TEST(RadixerHelp, ColoursOfLabelsValuesAndNotes) {
  headless::Options terminal;
  terminal.lineTerminal = true;
  const headless::RunResult result = RunRadixerWith({"/?"}, terminal);
  EXPECT_EQ(result.exitCode, 255);
  const PaintedText painted = Painted(result.lineOutput);
  EXPECT_EQ(painted.otherEscapes.substr(0, 7), "\x1b[H\x1b[2J");
  const std::string dot = "\xC2\xB7";
  struct Span {
    std::string text;
    int attr;
  };
  const std::vector<Span> spans = {
      {"Program " + dot, 0x0E},
      {"RADIXER (", -1},
      {"RADIXER", 0x0F},
      {" (Version 1.20A)", 0x07},
      {"Format " + dot, 0x0E},
      {"number-or-a-single-character [options]", 0x02},
      {"number " + dot, 0x0A},
      {" is either #decimal or $hex", 0x02},
      {"RADIXER #123", 0x0B},
      {" " + dot + dot + dot + dot + " Displays $7B", 0x03},
      {"Converts a character to ASCII decimal and hex values", 0x0F},
      {"/P pauses after display", 0x0A},
      {" (Useful for Windows)", 0x02},
  };
  for (const Span& span : spans) EXPECT_EQ(AttrOf(painted, span.text), span.attr) << span.text;
  // The copyright line is colour 3, below 9, so it has no dim form to fall to.
  const size_t copyright = painted.text.find("Copyright " + dot);
  ASSERT_NE(copyright, std::string::npos);
  const size_t value = painted.text.find(' ', painted.text.find(dot + " ", copyright) + 1) + 1;
  EXPECT_EQ(painted.attrs[value], 0x03);
}

// NO_COLOR leaves a terminal's output as plain as a pipe's.
TEST(RadixerColours, NoColorWritesNoEscapeSequence) {
  headless::Options terminal;
  terminal.lineTerminal = true;
  terminal.env = {{"NO_COLOR", "1"}};
  terminal.script = headless::Script("{Wait 1} ");
  for (const std::vector<std::string>& params :
       std::vector<std::vector<std::string>>{{"#123"}, {"XYZ"}, {"/?"}, {"A", "/P"}}) {
    const headless::RunResult result = RunRadixerWith(params, terminal);
    EXPECT_EQ(result.lineOutput.find('\x1b'), std::string::npos) << Joined(params);
  }
  EXPECT_EQ(RunRadixerWith({"#123"}, terminal).lineOutput, "\n#123 = $7B\n");
}

// ---- The real binary, output piped ----

struct Piped {
  std::string out;
  int exitCode = -1;
};

// Runs build/bin/radixer with its arguments quoted for the shell, standard input from
// /dev/null, in a new session so that no controlling terminal can be waited on; redirect is
// appended to the command as it is.
Piped RunBinary(const std::vector<std::string>& args, const std::string& env = "",
                const std::string& redirect = "") {
  std::string command = env + " setsid -w " TEST_BINARY_DIR "/bin/radixer";
  for (const auto& a : args) {
    std::string quoted = "'";
    for (char c : a) quoted += c == '\'' ? std::string("'\\''") : std::string(1, c);
    command += " " + quoted + "'";
  }
  command += " </dev/null" + redirect;
  Piped piped;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr) return piped;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) piped.out.append(buffer, got);
  const int status = pclose(pipe);
  if (WIFEXITED(status)) piped.exitCode = WEXITSTATUS(status);
  return piped;
}

TEST(RadixerBinary, PipedOutputIsTheExactLine) {
  struct BinaryCase {
    std::vector<std::string> args;
    std::string env;
    std::string out;
    int exitCode;
  };
  const std::vector<BinaryCase> cases = {
      {{"#123"}, "", "\n#123 = $7B\n", 0},
      {{"#123"}, "NO_COLOR=1", "\n#123 = $7B\n", 0},
      {{"$7B"}, "", "\n$7B = #123\n", 0},
      {{"\"B\""}, "", "\n\"B\" = #66 $42\n", 0},
      {{"#0"}, "", "\n#0 = $0\n", 0},
      {{"\xC3\xA9"}, "", "\n\xC3\xA9 = #130 $82\n", 0},  // UTF-8 in and out, code page 437 inside
      {{"XYZ"}, "", "\nInvalid value to convert:  <XYZ>\n", 255},
      // A character code page 437 lacks has no code: the value is refused as typed.
      {{"\u20AC"}, "", "\nInvalid value to convert:  <\u20AC>\n", 255},
      {{"A\u20AC"}, "", "\nInvalid value to convert:  <A\u20AC>\n", 255},
      {{"\"\u20AC\"", "/P"}, "", "\nInvalid value to convert:  <\"\u20AC\">\n", 255},
      {{"#1", "\u20AC"}, "", "\nInvalid value to convert:  <#1\u20AC>\n", 255},
      {{"#123", "/P"}, "", "\n#123 = $7B\n\nPress spacebar to continue ... \n", 0},
  };
  for (const BinaryCase& c : cases) {
    const Piped piped = RunBinary(c.args, c.env);
    EXPECT_EQ(piped.out, c.out) << Joined(c.args);
    EXPECT_EQ(piped.exitCode, c.exitCode) << Joined(c.args);
  }
}

// Standard output on a full disk or closed: the exit code of the refusal, its report on
// standard error (here the pipe), nothing else.
TEST(RadixerBinary, AFailedWriteOfStandardOutputIsReported) {
  struct FailCase {
    std::vector<std::string> args;
    std::string redirect;
    std::string err;
    int exitCode;
  };
  const std::vector<FailCase> cases = {
      {{"#123"}, " 2>&1 >/dev/full", "Runtime error 101.\n", 101},
      {{"/?"}, " 2>&1 >/dev/full", "Runtime error 101.\n", 101},
      {{"#123", "/P"}, " 2>&1 >/dev/full", "Runtime error 101.\n", 101},
      {{"#123"}, " 2>&1 >&-", "Runtime error 6.\n", 6},
  };
  for (const FailCase& c : cases) {
    const Piped piped = RunBinary(c.args, "", c.redirect);
    EXPECT_EQ(piped.out, c.err) << Joined(c.args) << c.redirect;
    EXPECT_EQ(piped.exitCode, c.exitCode) << Joined(c.args) << c.redirect;
  }
}

TEST(RadixerBinary, HelpBlockReachesAPipeWithoutEscapes) {
  const Piped piped = RunBinary({"/?"});
  EXPECT_EQ(piped.exitCode, 255);
  EXPECT_EQ(piped.out.find('\x1b'), std::string::npos);
  EXPECT_EQ(piped.out.find('\r'), std::string::npos);
  const std::vector<std::string> lines = Lines(piped.out);
  ASSERT_EQ(lines.size(), 20u);
  ExpectHelpBlock(lines, 1);
}

}  // namespace
