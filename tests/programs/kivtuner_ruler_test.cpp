// KIVTUNER's ruler and bottom-line screens as whole runs from the main menu: texts edited in
// pieces, RESTORE, Alt-T translation and the joining of the parts, keys in and KIV.CFG bytes
// out, and how each screen looks.
#include <gtest/gtest.h>

#include <string>

#include "kivtuner_screens_run.h"

namespace {

using namespace kivscreens_test;

// ---- Ruler and Textify Filter ----

TEST(KivtunerRuler, Layout) {
  ProgramDir dir;
  StartOn(dir, NewConfig(dir), kRulerPick);
  headless::RunResult result = RunKiv(dir, "{Enter}");
  ASSERT_TRUE(result.scriptUsedUp);
  const KeptScreen& s = Kept();
  const std::string side = "│";
  const std::string empty = side + std::string(78, ' ') + side;
  // The default ruler: dots, a square at every fifth column, the column number at every tenth.
  auto ruler = [](int from) {
    std::string piece;
    for (int p = from; p < from + 50; ++p) {
      if (p % 10 != 0) {
        piece += p % 10 == 5 ? "■" : "∙";
      } else if (p < 100) {
        piece += std::to_string(p / 10);
      } else {
        // The three digits end in column p: the two dots before it give way.
        piece.erase(piece.size() - 2 * 3);
        piece += std::to_string(p);
      }
    }
    return piece;
  };
  const std::string expected[25] = {
      std::string(28, ' ') + "Ruler and Textify Filter" + std::string(28, ' '),
      "┌" + Line(78, "─") + "┐",
      empty,
      empty,
      empty,
      side + "   Columns   1 to  50    " + ruler(1) + "   " + side,
      empty,
      side + "            51 to 100    " + ruler(51) + "   " + side,
      empty,
      side + "           101 to 150    " + ruler(101) + "   " + side,
      empty,
      side + "           151 to 200    " + ruler(151) + "   " + side,
      empty,
      side + "           201 to 250    " + ruler(201) + "   " + side,
      empty,
      side + "           251 to 255    ∙∙∙∙■" + std::string(48, ' ') + side,
      empty,
      empty,
      side + "       Textify filter    E    I = International; E = English only" +
          std::string(13, ' ') + side,
      empty,
      empty,
      empty,
      empty,
      "└" + Line(78, "─") + "┘",
      " ← → = Edit   ↑ ↓ = Change fields    F1 = Explain    Esc = Cancel    F10 = Done ",
  };
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(s.Row(row), expected[row - 1]) << "row " << row << "\n" << s.Text();
  // Piece 1 is current; every field lies from column 27, over the "_" of the textify line.
  EXPECT_EQ(s.BgAt(27, 6), 1);
  EXPECT_EQ(s.BgAt(76, 6), 1);
  EXPECT_EQ(s.BgAt(77, 6), 0);
  for (int row : {8, 10, 12, 14}) EXPECT_EQ(s.BgAt(76, row), 7) << row;
  EXPECT_EQ(s.BgAt(31, 16), 7);
  EXPECT_EQ(s.BgAt(32, 16), 0);
  EXPECT_EQ(s.BgAt(27, 19), 7);
  EXPECT_EQ(s.BgAt(28, 19), 0);
  EXPECT_EQ(s.cursorCol, 27);
  EXPECT_EQ(s.cursorRow, 6);
}

TEST(KivtunerRuler, EveryFieldHasItsHelpScreen) {
  ProgramDir dir;
  NewConfig(dir);
  ExpectHelpOnEveryField(dir, kRulerPick, 7, "Ruler and Textify Filter");
}

// A ruler of 255 characters whose pieces can be told apart: a, b, c, d, e and f.
std::string LetteredRuler() {
  return Copies(50, 'a') + Copies(50, 'b') + Copies(50, 'c') + Copies(50, 'd') + Copies(50, 'e') +
         Copies(5, 'f');
}

TEST(KivtunerRuler, RestoreInThePiece1BringsBackTheDefaultRuler) {
  ProgramDir dir;
  const ViewerConfigRecord fresh = NewConfig(dir);
  ViewerConfigRecord start = fresh;
  start.Ruler = LetteredRuler();
  for (const char* script :
       {"{Enter}restore{Tab}zzz{F10}{Esc}Y", "{Enter}{Right}{Right}ReStOrE{F10}{Esc}Y"}) {
    StartOn(dir, start, kRulerPick);
    headless::RunResult result = RunKiv(dir, script);
    EXPECT_FALSE(result.scriptUsedUp);
    EXPECT_EQ(ReadConfig(dir).Ruler.str(), fresh.Ruler.str()) << script;
  }
  // The word elsewhere is ruler text.
  StartOn(dir, start, kRulerPick);
  RunKiv(dir, "{Enter}{Tab}RESTORE{F10}{Esc}Y");
  EXPECT_EQ(ReadConfig(dir).Ruler.str(),
            SubText(LetteredRuler(), 1, 50) + "RESTORE" + SubText(LetteredRuler(), 58, 255));
}

TEST(KivtunerRuler, EveryPieceKeepsItsColumnsSoTheRulerHas255Characters) {
  ProgramDir dir;
  ViewerConfigRecord start = NewConfig(dir);
  start.Ruler = LetteredRuler();
  StartOn(dir, start, kRulerPick);
  // Piece 1 shortened to 10 characters, piece 6 to one.
  RunKiv(dir, "{Enter}{Alt-D}0123456789{Shift-Tab}{Shift-Tab}{Alt-D}x");
  EXPECT_EQ(Kept().Cells(6, 27, 76), "0123456789" + Copies(40, '_')) << Kept().Text();
  EXPECT_EQ(Kept().Cells(16, 27, 31), "x____");

  RunKiv(dir, "{Enter}{Alt-D}0123456789{Shift-Tab}{Shift-Tab}{Alt-D}x{F10}{Esc}Y");
  const std::string ruler = ReadConfig(dir).Ruler.str();
  EXPECT_EQ(ruler, "0123456789" + Copies(40, ' ') + SubText(LetteredRuler(), 51, 250) + "x    ");
  EXPECT_EQ(ruler.size(), 255u);

  // A short ruler from elsewhere comes back at full length.
  start.Ruler = "123456789012345678901234567890123456789012345678901234567890";
  StartOn(dir, start, kRulerPick);
  RunKiv(dir, "{Enter}{F10}{Esc}Y");
  EXPECT_EQ(ReadConfig(dir).Ruler.str(), start.Ruler.str() + Copies(195, ' '));
}

TEST(KivtunerRuler, TextifyFilterIsEnglishOnlyForEAndInternationalOtherwise) {
  ProgramDir dir;
  ViewerConfigRecord start = NewConfig(dir);
  const struct {
    uint8_t before;
    const char* shown;
    const char* typed;
    uint8_t after;
  } cases[] = {
      {0, "E", "i", 1}, {1, "I", "e", 0}, {0, "E", "X", 1}, {0, "E", "{Alt-D}", 1}, {1, "I", "", 1},
  };
  for (const auto& c : cases) {
    start.ITXTFY = c.before;
    StartOn(dir, start, kRulerPick);
    // The textify field is the last: Shift-Tab from the first goes round to it.
    RunKiv(dir, "{Enter}");
    EXPECT_EQ(Kept().CharAt(27, 19), *c.shown) << c.typed;
    RunKiv(dir, std::string("{Enter}{Shift-Tab}") + c.typed + "{F10}{Esc}Y");
    EXPECT_EQ(ReadConfig(dir).ITXTFY, c.after) << c.typed;
  }
}

// ---- Bottom Line and End of File Setup ----

TEST(KivtunerBottomLine, Layout) {
  ProgramDir dir;
  StartOn(dir, NewConfig(dir), kBottomLinePick);
  headless::RunResult result = RunKiv(dir, "{Enter}");
  ASSERT_TRUE(result.scriptUsedUp);
  const KeptScreen& s = Kept();
  const std::string v = "│";
  const std::string bars = Line(22, "─");
  const std::string tens = Line(9, "─");
  const std::string cross = "├" + bars + Line(5, ("┼" + tens).c_str()) + "┤";
  const std::string part2 = "   " + v + std::string(15, ' ') + "Part 2                 Esc = Quit" +
                            "   F10 = Menu " + std::string(10, '_') + v;
  auto part1 = [&v](const char* label, const std::string& text) {
    return "   " + v + label + " " + text + std::string(10, '_') + v;
  };
  const std::string expected[25] = {
      std::string(23, ' ') + "Bottom Line and End of File Setup",
      "",
      "   The two parts should total up to 80 characters after all {123} symbols are",
      "   translated. The ticks are placed every 10 characters as a measuring guide.",
      "   Press Alt-T to translate {123} symbols.   Press Alt-A to view ASCII chart.",
      "",
      "   ┌" + bars + Line(5, ("┬" + tens).c_str()) + "┐",
      part1(" Top of File   Part 1",
            "  ↓ ←→" + std::string(7, ' ') + "PgDn  Home End" + std::string(13, ' ')),
      part2,
      "   " + cross,
      part1(" Middle        Part 1", " ↑↓ ←→  PgUp PgDn  Home End" + std::string(13, ' ')),
      part2,
      "   " + cross,
      part1(" End of File   Part 1", " ↑  ←→  PgUp       Home    " + std::string(13, ' ')),
      part2,
      "   " + cross,
      part1(" Entire File   Part 1", " (Entire file displayed)   " + std::string(13, ' ')),
      part2,
      "   ├" + bars + Line(3, ("┼" + tens).c_str()) + Line(2, ("┴" + tens).c_str()) + "┘",
      "   " + v + " End of File Marker    END OF FILE _______" + v,
      "   └" + bars + Line(2, ("┴" + tens).c_str()) + "┘",
      "",
      "   Stop scrolling at end? N",
      "",
      " ←→=Edit  ↑↓=Change fields  F1=Explain  Esc=Cancel  AltA=ASCII Chart  F10=Done",
  };
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(Trimmed(s.Row(row)), expected[row - 1]) << "row " << row << "\n" << s.Text();
  // The three lines of advice are green, the rest of the text light green; the parts lie in
  // columns 27 to 76, the ticks over columns 27, 37, ... 67 measuring them in tens.
  for (int row : {3, 4, 5}) EXPECT_EQ(s.FgAt(10, row), 2) << row;
  EXPECT_EQ(s.FgAt(4, 7), 10);
  EXPECT_EQ(s.CharAt(27, 7), 194);
  EXPECT_EQ(s.CharAt(67, 10), 197);
  EXPECT_EQ(s.CharAt(77, 7), 191);
  EXPECT_EQ(s.BgAt(27, 8), 1);
  EXPECT_EQ(s.BgAt(76, 8), 1);
  for (int row : {9, 11, 12, 14, 15, 17, 18}) {
    EXPECT_EQ(s.BgAt(27, row), 7) << row;
    EXPECT_EQ(s.BgAt(76, row), 7) << row;
  }
  EXPECT_EQ(s.BgAt(46, 20), 7);
  EXPECT_EQ(s.BgAt(47, 20), 0);
  EXPECT_EQ(s.BgAt(27, 23), 7);
  EXPECT_EQ(s.cursorCol, 27);
  EXPECT_EQ(s.cursorRow, 8);
}

TEST(KivtunerBottomLine, EveryFieldHasItsHelpScreenAndAltAShowsTheAsciiChart) {
  ProgramDir dir;
  NewConfig(dir);
  ExpectHelpOnEveryField(dir, kBottomLinePick, 10, "Bottom Line and End of File Setup");
  ExpectAsciiChartAndBack(dir, "Bottom Line", 27, 9);
}

TEST(KivtunerBottomLine, AltTTranslatesOnTheSpotAndReopensOnTheSameField) {
  ProgramDir dir;
  ViewerConfigRecord start = NewConfig(dir);
  StartOn(dir, start, kBottomLinePick);
  // Stop scrolling set to Y first: Alt-T shows the record's N again. Then {27} over the start
  // of part 2 of the middle line.
  const std::string keys = "{Enter}{Shift-Tab}Y{Tab}{Tab}{Tab}{Tab}{{}27}{Alt-T}";
  RunKiv(dir, keys);
  const KeptScreen& s = Kept();
  EXPECT_EQ(s.Row(1).find("Bottom Line and End of File Setup"), 23u) << s.Text();
  EXPECT_EQ(s.CharAt(27, 12), 27);
  EXPECT_EQ(s.Cells(12, 28, 40), std::string(12, ' ') + "E");
  EXPECT_EQ(s.Cells(12, 63, 76), " " + Copies(13, '_')) << "one character shorter";
  EXPECT_EQ(s.BgAt(27, 12), 1) << "the form reopened on the field of the Alt-T";
  EXPECT_EQ(s.BgAt(27, 8), 7);
  EXPECT_EQ(s.cursorCol, 27);
  EXPECT_EQ(s.cursorRow, 12);
  EXPECT_EQ(s.CharAt(27, 23), 'N');

  // The translated part is kept through the next pass and stored as it stands.
  RunKiv(dir, keys + "{Down}x{F10}{Esc}Y");
  const std::string templ = BottomLineTemplate();
  ViewerConfigRecord expected = start;
  expected.LastMainPick = kBottomLinePick;
  expected.BLMID = SubText(templ, 1, 40) + '\x1b' + SubText(templ, 45, 80);
  expected.BLEND = "x" + SubText(start.BLEND.str(), 2, 80);
  EXPECT_TRUE(SavedAs(dir, expected));
}

TEST(KivtunerBottomLine, PartsJoinAsTheyAreAndAreCutAt80) {
  ProgramDir dir;
  ViewerConfigRecord start = NewConfig(dir);
  StartOn(dir, start, kBottomLinePick);
  RunKiv(dir, "{Enter}{Alt-D}" + Copies(50, 'a') + "{Tab}{Alt-D}" + Copies(50, 'b') +
                  "{Tab}{Alt-D}ab{Tab}{Alt-D}{{}99}{F10}{Esc}Y");
  ViewerConfigRecord saved = ReadConfig(dir);
  EXPECT_EQ(saved.BLTOP.str(), Copies(50, 'a') + Copies(30, 'b'));
  EXPECT_EQ(saved.BLMID.str(), "abc") << "no blanks put between the parts";
}

TEST(KivtunerBottomLine, RestoreInPart1OfTheTopLineRestoresEveryLineAndTheMarker) {
  ProgramDir dir;
  const ViewerConfigRecord fresh = NewConfig(dir);
  ViewerConfigRecord start = fresh;
  start.BLTOP = Copies(80, 't');
  start.BLMID = Copies(80, 'm');
  start.BLEND = Copies(80, 'e');
  start.BLALL = Copies(80, 'a');
  start.EOFMRK = "[eof]";
  start.STOPBT = 0;
  StartOn(dir, start, kBottomLinePick);
  RunKiv(dir, "{Enter}{Right}restore{Tab}{Tab}zz{Shift-Tab}{Shift-Tab}{Shift-Tab}Y{F10}{Esc}Y");
  ViewerConfigRecord expected = fresh;
  expected.LastMainPick = kBottomLinePick;
  expected.STOPBT = 1;
  EXPECT_TRUE(SavedAs(dir, expected));

  // In any other part the word is text.
  StartOn(dir, start, kBottomLinePick);
  RunKiv(dir, "{Enter}{Tab}{Tab}RESTORE{F10}{Esc}Y");
  EXPECT_EQ(ReadConfig(dir).BLMID.str(), "RESTORE" + Copies(73, 'm'));
  EXPECT_EQ(ReadConfig(dir).BLTOP.str(), start.BLTOP.str());
}

TEST(KivtunerBottomLine, TheMarkerIsTranslatedAndABadGroupWarnedAboutAndKept) {
  ProgramDir dir;
  StartOn(dir, NewConfig(dir), kBottomLinePick);
  // The marker is field 9: two fields back from the first.
  const std::string keys = "{Enter}{Shift-Tab}{Shift-Tab}{Alt-D}{{}42}END{{}x}{F10}";
  RunKiv(dir, keys);
  EXPECT_NE(Kept().Text().find("\"x\" is not a valid ASCII value"), std::string::npos)
      << Kept().Text();
  RunKiv(dir, keys + "{Wait 1000} {Esc}Y");
  EXPECT_EQ(ReadConfig(dir).EOFMRK.str(), "*END{x}");
}

TEST(KivtunerBottomLine, StopScrollingIsYesOnlyForY) {
  ProgramDir dir;
  ViewerConfigRecord start = NewConfig(dir);
  const struct {
    uint8_t before;
    const char* typed;
    uint8_t after;
  } cases[] = {{1, "X", 0}, {0, "y", 1}, {1, "n", 0}, {1, "{Alt-D}", 0}, {1, "", 1}};
  for (const auto& c : cases) {
    start.STOPBT = c.before;
    StartOn(dir, start, kBottomLinePick);
    RunKiv(dir, std::string("{Enter}{Shift-Tab}") + c.typed + "{F10}{Esc}Y");
    EXPECT_EQ(ReadConfig(dir).STOPBT, c.after) << c.typed;
  }
}

TEST(KivtunerBottomLine, EscAfterAnAltTPassAsksWhenSomethingWasTyped) {
  ProgramDir dir;
  StartOn(dir, NewConfig(dir), kBottomLinePick);
  RunKiv(dir, "{Enter}x{Alt-T}{Esc}");
  EXPECT_NE(Kept().Text().find("ABANDON CHANGES?"), std::string::npos) << Kept().Text();

  // Nothing typed: the pass alone is no change.
  RunKiv(dir, "{Enter}{Alt-T}{Esc}");
  EXPECT_EQ(Kept().Text().find("ABANDON CHANGES?"), std::string::npos) << Kept().Text();
  EXPECT_NE(Kept().Text().find("Leave KivTuner"), std::string::npos) << Kept().Text();
}

TEST(KivtunerBottomLine, NothingReachesTheRecordBeforeF10) {
  ProgramDir dir;
  ViewerConfigRecord start = NewConfig(dir);
  start.LastMainPick = kBottomLinePick;
  start.EOFMRK.data[19] = 'z';  // behind the text: kept as read
  const char* scripts[] = {
      // What was typed before an Alt-T pass is still to be abandoned after it.
      "{Enter}{{}27}{Alt-T}{Esc}{Wait 1000}Y{Esc}",
      "{Enter}abc{Esc}{Wait 1000}Y{Esc}",
      "{Enter}{F10}{Esc}",
  };
  for (const char* script : scripts) {
    WriteConfig(dir, start);
    headless::RunResult result = RunKiv(dir, script);
    EXPECT_FALSE(result.scriptUsedUp) << script << "\n" << Kept().Text();
    EXPECT_TRUE(SavedAs(dir, start)) << script;
  }
}

}  // namespace
