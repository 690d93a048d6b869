// KIVTUNER's printer screens as whole runs from the main menu: the printer setups and the
// escape-sequence filter, keys in and KIV.CFG bytes out, and how each screen looks.
#include <gtest/gtest.h>

#include <initializer_list>
#include <string>

#include "kivtuner_screens_run.h"
#include "text/strings.h"

namespace {

using namespace kivscreens_test;

// A terminator list as the record holds it: one byte a value.
std::string Bytes(std::initializer_list<int> values) {
  // The list is built byte by byte because a terminator may be 0, and a string made from a plain C
  // literal would end there. A value above 127, such as 200, keeps its bit pattern in the char.
  std::string bytes;
  for (int v : values) bytes += static_cast<char>(v);
  return bytes;
}

// A definition unlike the Epson FX one in every part.
ViewerConfigRecord WithOwnDefinition(ViewerConfigRecord c) {
  // The record came in by value, so the caller's copy stays as it was. The name has lower-case
  // letters so that upper-casing shows in the saved file.
  c.PESName = "My Printer";
  c.PRTESC = 28;
  c.PESTermi = Bytes({0, 1, 2, 3, 27, 5, 6, 200});
  // Lengths run 0 to 9 over and over, so each one still fits the single character that a row field
  // has for a byte.
  for (int i = 0; i < 256; ++i) c.PESSufLn[i] = static_cast<uint8_t>(i % 10);
  return c;
}

// ---- Printer Setups ----

TEST(KivtunerPrinterSetups, Layout) {
  ProgramDir dir;
  StartOn(dir, NewConfig(dir), kPrinterSetupsPick);
  // The keys run out while the form is open. scriptUsedUp therefore means the program was still
  // waiting for a key, and the kept screen is the form itself.
  headless::RunResult result = RunKiv(dir, "{Enter}");
  ASSERT_TRUE(result.scriptUsedUp);
  const KeptScreen& s = Kept();
  // The frame and label take 31 columns, so each field starts at column 32. The long fields are 40
  // wide and end at column 71, which is why column 72 is checked for the black background further
  // down.
  const std::string setup[3] = {
      "│               Printer Number ",
      "│        Start-of-Print String ________________________________________        │",
      "│           Setup Instructions Align printer to top of page____________        │"};
  const std::string rest[2] = {
      "│                              and make sure it is online______________        │",
      "│          End-of-Print String ________________________________________        │"};
  const std::string empty = "│" + std::string(78, ' ') + "│";
  EXPECT_EQ(s.Row(1), std::string(33, ' ') + "Printer Setups" + std::string(33, ' '));
  EXPECT_EQ(s.Row(2), "┌" + Line(78, "─") + "┐") << s.Text();
  for (int row : {3, 4, 10, 16, 22, 23}) EXPECT_EQ(s.Row(row), empty) << row << s.Text();
  for (int k = 0; k < 3; ++k) {
    // Each setup takes five rows with an empty one after it, so the blocks start at rows 5, 11 and
    // 17, and rows 10, 16 and 22 stay empty.
    const int top = 5 + 6 * k;
    EXPECT_EQ(s.Row(top),
              setup[0] + std::to_string(k + 1) + "   LPT[1] to LPT[9]" + std::string(28, ' ') + "│")
        << s.Text();
    EXPECT_EQ(s.Row(top + 1), setup[1]);
    EXPECT_EQ(s.Row(top + 2), setup[2]);
    EXPECT_EQ(s.Row(top + 3), rest[0]);
    EXPECT_EQ(s.Row(top + 4), rest[1]);
  }
  // A frame character is three bytes in UTF-8, so the first three bytes are just the corner in
  // column 1.
  EXPECT_EQ(s.Row(24).substr(0, 3), "└");
  EXPECT_EQ(s.Row(25),
            " ← → = Edit   ↑ ↓ = Change fields    F1 = Explain    Esc = Cancel    F10 = Done ");
  // The first printer number is current, every other field waits in its own colours, over
  // the "_" of its label line.
  EXPECT_EQ(s.FgAt(32, 5), 15);
  EXPECT_EQ(s.BgAt(32, 5), 1);
  EXPECT_EQ(s.cursorCol, 32);
  EXPECT_EQ(s.cursorRow, 5);
  // Rows 6 to 9 are the text fields of the first setup, row 12 is the start string of the second
  // and row 21 the end string of the third.
  for (int row : {6, 7, 8, 9, 12, 21}) {
    EXPECT_EQ(s.FgAt(32, row), 1) << row;
    EXPECT_EQ(s.BgAt(32, row), 7) << row;
    EXPECT_EQ(s.BgAt(71, row), 7) << row;
    EXPECT_EQ(s.BgAt(72, row), 0) << row;
  }
  EXPECT_EQ(s.FgAt(20, 6), 10) << "text lines are light green";
  EXPECT_EQ(s.FgAt(1, 1), 15);
  EXPECT_EQ(s.BgAt(1, 1), 1);
  EXPECT_EQ(s.BgAt(1, 25), 1);
}

// A setup has five fields, so four tabs lead from its start string to the next setup's printer
// number. In the script "{{}" types a single brace, so the field receives {27}E.
TEST(KivtunerPrinterSetups, PrinterNumberZeroMarksASetupUnusedAndStringsStayAsTyped) {
  ProgramDir dir;
  ViewerConfigRecord start = NewConfig(dir);
  start.Printer[2].PR = "";  // setup C not in use
  StartOn(dir, start, kPrinterSetupsPick);
  // Setup A's start string, then setup B's printer number; setup C is accepted as it was.
  headless::RunResult result = RunKiv(dir, "{Enter}{Tab}{{}27}E{Tab}{Tab}{Tab}{Tab}0{F10}{Esc}Y");
  // The run ends by itself: F10 accepts the form, Esc leaves the menu and Y answers the save
  // question. A script that was used up would mean the program still wanted a key.
  EXPECT_EQ(result.exitCode, 0);
  EXPECT_FALSE(result.scriptUsedUp);

  ViewerConfigRecord expected = start;
  expected.LastMainPick = kPrinterSetupsPick;
  expected.Printer[0].SET = "{27}E";
  // The typed 0 is stored as an empty printer number, the same form that setup C had from the
  // start.
  expected.Printer[1].PR = "";
  EXPECT_TRUE(SavedAs(dir, expected));
  // Five characters prove that the text was kept as typed. Had {27} been turned into its byte, the
  // size would be 2.
  EXPECT_EQ(ReadConfig(dir).Printer[0].SET.size(), 5u);
}

TEST(KivtunerPrinterSetups, AcceptingWithoutEditsOrCancellingChangesNothing) {
  ProgramDir dir;
  ViewerConfigRecord start = NewConfig(dir);
  start.LastMainPick = kPrinterSetupsPick;
  // Bytes behind a text belong to whoever wrote the file last; they must survive.
  start.Printer[0].SET.data[10] = 'x';
  // The default second instruction line has 26 characters, so the byte at 39 lies well behind its
  // end and can only survive if the field is not rewritten.
  start.Printer[1].IN2.data[39] = 'y';
  const struct {
    const char* what;
    const char* script;
  } cases[] = {
      {"accepted unchanged", "{Enter}{F10}{Esc}"},
      {"cancelled after edits", "{Enter}{Tab}abc{Esc}{Wait 1000}Y{Esc}"},
  };
  for (const auto& c : cases) {
    // Each case starts from a freshly written file, so a wrong save in one cannot spoil the next.
    WriteConfig(dir, start);
    headless::RunResult result = RunKiv(dir, c.script);
    // Without changes there is no save question, which would wait for an answer.
    EXPECT_FALSE(result.scriptUsedUp) << c.what << "\n" << Kept().Text();
    EXPECT_TRUE(SavedAs(dir, start)) << c.what;
  }
}

TEST(KivtunerPrinterSetups, EveryFieldHasItsHelpScreen) {
  ProgramDir dir;
  NewConfig(dir);
  // Three setups of five fields each make 15.
  ExpectHelpOnEveryField(dir, kPrinterSetupsPick, 15, "Printer Setups");
}

// ---- Escape-sequence filter ----

TEST(KivtunerEscapeFilter, Layout) {
  ProgramDir dir;
  StartOn(dir, NewConfig(dir), kEscapeFilterPick);
  headless::RunResult result = RunKiv(dir, "{Enter}");
  ASSERT_TRUE(result.scriptUsedUp);
  const KeptScreen& s = Kept();
  const std::string top = " ┌" + Line(11, "─") + "┐ ";
  // Unlike the top line, this one has no blank at its end, because the rows are compared trimmed
  // and rows 19 and 23 hold nothing more. Text added to it therefore starts in column 15, one
  // before the field: in row 15 the first blank is column 15, the second is byte 64, and the first
  // 2 belongs to byte 65.
  const std::string bottom = " └" + Line(11, "─") + "┘";
  const std::string expected[25] = {
      "               Printer Escape Sequence Definitions for Filtering",
      "",
      "  Printer Name Epson FX (Default)__",
      "",
      "Start Sequence 27_",
      "",
      "   Terminators 0" + std::string(63, '_'),
      "",
      top + "0         1         2         3         4         5         6",
      " │  000-063  │ 0123456789012345678901234567890123456789012345678901234567890123",
      bottom + "                                  2        4  2 2   2           3",
      "",
      top + "      7         8         9         0         1         2",
      " │  064-127  │ 4567890123456789012345678901234567890123456789012345678901234567",
      bottom + "  2020    2233 2  222 2 2 33   3  0   32   2  2          2     3",
      "",
      top + "  3         4         5         6         7         8         9",
      " │  128-191  │ 8901234567890123456789012345678901234567890123456789012345678901",
      bottom,
      "",
      top + "        0         1         2         3         4         5",
      " │  192-255  │ 2345678901234567890123456789012345678901234567890123456789012345",
      bottom,
      "",
      " ←→=Edit  ↑↓=Change fields  F1=Explain  Esc=Cancel  AltA=ASCII Chart  F10=Done",
  };
  for (int row = 1; row <= 25; ++row)
    EXPECT_EQ(Trimmed(s.Row(row)), expected[row - 1]) << "row " << row << "\n" << s.Text();
  // The scale is green on black; each row field lies on its block's bottom line from column
  // 16, one character under each byte's digits, with a blank for length 1.
  for (int row : {9, 10, 11, 13, 14, 15, 17, 18, 19, 21, 22, 23}) {
    EXPECT_EQ(s.FgAt(2, row), 2) << row;
    EXPECT_EQ(s.BgAt(2, row), 0) << row;
  }
  for (int row : {11, 15, 19, 23}) {
    EXPECT_EQ(s.BgAt(15, row), 0) << row;
    EXPECT_EQ(s.BgAt(16, row), 7) << row;
    EXPECT_EQ(s.BgAt(79, row), 7) << row;
    EXPECT_EQ(s.BgAt(80, row), 0) << row;
  }
  EXPECT_EQ(s.CharAt(16 + 63, 10), '3') << "byte 63 stands in column 79";
  EXPECT_EQ(s.CharAt(16 + 63, 11), '3') << "and its length, 3, under it";
  // The name field is 20 wide, columns 16 to 35, and is the current one when the form opens. The
  // terminators field reaches from 16 to 79.
  EXPECT_EQ(s.FgAt(16, 3), 15);
  EXPECT_EQ(s.BgAt(16, 3), 1);
  EXPECT_EQ(s.BgAt(35, 3), 1);
  EXPECT_EQ(s.BgAt(36, 3), 0);
  EXPECT_EQ(s.BgAt(79, 7), 7);
  EXPECT_EQ(s.BgAt(80, 7), 0);
}

TEST(KivtunerEscapeFilter, EveryFieldHasItsHelpScreen) {
  ProgramDir dir;
  NewConfig(dir);
  // The seven fields are the name, the start character, the terminators and the four rows of
  // lengths.
  ExpectHelpOnEveryField(dir, kEscapeFilterPick, 7, "Printer Escape Sequence");
}

TEST(KivtunerEscapeFilter, AltAShowsTheAsciiChartAndComesBackToTheForm) {
  ProgramDir dir;
  StartOn(dir, NewConfig(dir), kEscapeFilterPick);
  // The start field.
  ExpectAsciiChartAndBack(dir, "Printer Escape Sequence", 16, 5);
}

TEST(KivtunerEscapeFilter, RowFieldsSetTheLengthsOfTheBytesUnderWhichTheyAreTyped) {
  ProgramDir dir;
  ViewerConfigRecord start = NewConfig(dir);
  start.PESName = "Test";
  // With every length 1 the row fields start out blank, so each digit seen later was typed, except
  // the 5 set for byte 66, which the typed 0 must overwrite.
  for (uint8_t& length : start.PESSufLn) length = 1;
  start.PESSufLn[66] = 5;
  StartOn(dir, start, kEscapeFilterPick);
  // Row 1: "  2" at its start and a 0 in its last column; row 2: a 0 in its third column,
  // under byte 66. The row fields overwrite and are not cleared by typing.
  RunKiv(dir, "{Enter}{Tab}{Tab}{Tab}  2{End}0{Tab}{Right}{Right}0");
  EXPECT_EQ(Kept().Cells(11, 16, 20), "  2  ");
  EXPECT_EQ(Kept().CharAt(79, 11), '0');
  EXPECT_EQ(Kept().Cells(15, 16, 19), "  0 ");
  EXPECT_EQ(Kept().Cells(14, 16, 18), "456") << "the 0 stands under byte 66";

  // The first run stopped inside the form and accepted nothing, so the same keys can be played
  // again from the same file, this time through to the save.
  headless::RunResult result =
      RunKiv(dir, "{Enter}{Tab}{Tab}{Tab}  2{End}0{Tab}{Right}{Right}0{F10}{Esc}Y");
  EXPECT_FALSE(result.scriptUsedUp);
  ViewerConfigRecord expected = start;
  expected.LastMainPick = kEscapeFilterPick;
  expected.PESName = "TEST";
  // Only three lengths change. The blanks typed over bytes 0 and 1 mean length 1, which they had
  // already.
  expected.PESSufLn[2] = 2;
  expected.PESSufLn[63] = 0;
  expected.PESSufLn[66] = 0;
  EXPECT_TRUE(SavedAs(dir, expected));
}

TEST(KivtunerEscapeFilter, AcceptingUnchangedGivesBackTheDefinitionWithItsNameUpperCased) {
  ProgramDir dir;
  const ViewerConfigRecord fresh = NewConfig(dir);
  // The second definition makes the trip harder: its terminators go to text and back, and must
  // keep their order, with 27 before 5, as well as the value 200.
  for (const ViewerConfigRecord& start : {fresh, WithOwnDefinition(fresh)}) {
    StartOn(dir, start, kEscapeFilterPick);
    headless::RunResult result = RunKiv(dir, "{Enter}{F10}{Esc}Y");
    EXPECT_FALSE(result.scriptUsedUp) << Kept().Text();
    ViewerConfigRecord expected = start;
    expected.LastMainPick = kEscapeFilterPick;
    // The name in capitals is a change in itself, so the save question comes and the script needs
    // its Y.
    expected.PESName = UpperText(start.PESName.str());
    EXPECT_TRUE(SavedAs(dir, expected));
  }
}

TEST(KivtunerEscapeFilter, AcceptingAnUpperCaseDefinitionUnchangedKeepsTheFileAsItWas) {
  ProgramDir dir;
  ViewerConfigRecord start = NewConfig(dir);
  start.LastMainPick = kEscapeFilterPick;
  // A name already in capitals leaves nothing to change, so this script has no Y, in contrast to
  // the test before.
  start.PESName = "LASER";
  start.PESTermi = Bytes({0, 13});
  // Bytes behind a text belong to whoever wrote the file last; they must survive.
  start.PESName.data[15] = 'x';
  start.PESTermi.data[30] = 'y';
  WriteConfig(dir, start);
  headless::RunResult result = RunKiv(dir, "{Enter}{F10}{Esc}");
  EXPECT_FALSE(result.scriptUsedUp) << "no save question\n" << Kept().Text();
  EXPECT_TRUE(SavedAs(dir, start));
}

TEST(KivtunerEscapeFilter, TerminatorsAsTyped) {
  ProgramDir dir;
  const ViewerConfigRecord start = NewConfig(dir);
  // Each case pairs the typed text with the bytes saved. A range includes both ends, so 0-3 gives
  // 0, 1, 2, 3. The backward range 10-5 gives 10 and then 5 to 9. A value that is refused is left
  // out and the rest still counts, so "300 5" saves 5. Of 1234 only 123 is kept, and an emptied
  // field saves a single 0.
  const struct {
    const char* typed;
    std::string stored;
    const char* warning;  // the first line of the one warning, or ""
  } cases[] = {
      {"0-3 27", Bytes({0, 1, 2, 3, 27}), ""},
      {"10-5", Bytes({10, 5, 6, 7, 8, 9}), ""},
      {"0 , 13", Bytes({0, 13}), ""},
      {"300 5", Bytes({5}), "\"300\" is not an ASCII value"},
      {"-5", Bytes({5}), "\"\" is not an ASCII value"},
      {"1234", Bytes({123}), ""},
      {"", Bytes({0}), ""},
  };
  for (const auto& c : cases) {
    StartOn(dir, start, kEscapeFilterPick);
    // Typing into the terminators field replaces what it held; Alt-D empties it.
    const std::string open = std::string("{Enter}{Tab}{Tab}") + (*c.typed ? c.typed : "{Alt-D}");
    // The warning is looked at in a run that stops on it. The run below goes through all the keys
    // again, with a wait and a blank to close the warning before leaving.
    if (*c.warning) {
      RunKiv(dir, open + "{F10}");
      EXPECT_NE(Kept().Text().find(c.warning), std::string::npos) << c.typed << Kept().Text();
      EXPECT_NE(Kept().Text().find("Can not be used as a terminator"), std::string::npos);
    }
    headless::RunResult result =
        RunKiv(dir, open + "{F10}" + (*c.warning ? "{Wait 1000} " : "") + "{Esc}Y");
    EXPECT_FALSE(result.scriptUsedUp) << c.typed << Kept().Text();
    EXPECT_EQ(ReadConfig(dir).PESTermi.str(), c.stored) << c.typed;
  }
}

TEST(KivtunerEscapeFilter, AStartCharacterOutsideAByteIsWarnedAboutAndEscAssumed) {
  ProgramDir dir;
  ViewerConfigRecord start = NewConfig(dir);
  // The start value differs from 27, so a saved 27 can only come from the assumed Esc and not from
  // the old record.
  start.PRTESC = 28;
  StartOn(dir, start, kEscapeFilterPick);
  RunKiv(dir, "{Enter}{Tab}300{F10}");
  EXPECT_NE(Kept().Text().find("Invalid start sequence character \"300\""), std::string::npos)
      << Kept().Text();
  EXPECT_NE(Kept().Text().find("027 (Esc) assumed"), std::string::npos);

  RunKiv(dir, "{Enter}{Tab}300{F10}{Wait 1000} {Esc}Y");
  EXPECT_EQ(ReadConfig(dir).PRTESC, 27);
  // The run before saved 27, so the file is written anew. 255 is the highest value a byte can hold
  // and is taken without a warning.
  StartOn(dir, start, kEscapeFilterPick);
  RunKiv(dir, "{Enter}{Tab}255{F10}{Esc}Y");
  EXPECT_EQ(ReadConfig(dir).PRTESC, 255);
}

TEST(KivtunerEscapeFilter, APrinterDefinitionFileIsLoadedFromTheProgramDirectory) {
  ProgramDir dir;
  const ViewerConfigRecord fresh = NewConfig(dir);
  // The file starts with a definition that differs in every part, so each value checked below must
  // have come from the loaded file.
  StartOn(dir, WithOwnDefinition(fresh), kEscapeFilterPick);
  RunKiv(dir, "{Enter}epson.prt{F10}");
  EXPECT_NE(Kept().Text().find("Loading printer definition for Epson FX"), std::string::npos)
      << Kept().Text();

  // Loading closes the form once its message is answered, so a single Esc is enough to leave the
  // menu.
  headless::RunResult result = RunKiv(dir, "{Enter}epson.prt{F10}{Wait 1000} {Esc}Y");
  EXPECT_FALSE(result.scriptUsedUp);
  ViewerConfigRecord saved = ReadConfig(dir);
  EXPECT_EQ(saved.PESName.str(), "EPSON FX");
  EXPECT_EQ(saved.PRTESC, 27);
  // The expected list is one zero byte, which is not the same as an empty list.
  EXPECT_EQ(saved.PESTermi.str(), Bytes({0}));
  // The file holds the Epson FX table that a new configuration gets.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(saved.PESSufLn[i], fresh.PESSufLn[i]) << i;

  // The screen closed; opening it again shows what was loaded.
  RunKiv(dir, "{Enter}");
  EXPECT_EQ(Kept().Cells(3, 16, 35), "EPSON FX____________") << Kept().Text();
}

TEST(KivtunerEscapeFilter, AMissingDefinitionFileIsReportedWithItsPathAndChangesNothing) {
  ProgramDir dir;
  const ViewerConfigRecord start = WithOwnDefinition(NewConfig(dir));
  StartOn(dir, start, kEscapeFilterPick);
  RunKiv(dir, "{Enter}hp.prt{F10}");
  // The program finds its directory in DOS form, upper case.
  std::string dosDir = UpperText("C:" + dir.str());
  // A directory /tmp/x becomes C:\TMP\X here, the form in which the message shows it.
  for (char& c : dosDir) c = c == '/' ? '\\' : c;
  const std::string text = Kept().Text();
  EXPECT_NE(text.find("Can not open " + dosDir + "\\HP.PRT"), std::string::npos) << text;
  EXPECT_NE(text.find("File not found"), std::string::npos) << text;

  headless::RunResult result = RunKiv(dir, "{Enter}hp.prt{F10}{Wait 1000} {Esc}");
  EXPECT_FALSE(result.scriptUsedUp) << "nothing changed, so no save question";
  // Even the name stays "My Printer" in its mixed case: a failed load stops before the
  // upper-casing that an accepted form brings.
  ViewerConfigRecord expected = start;
  expected.LastMainPick = kEscapeFilterPick;
  EXPECT_TRUE(SavedAs(dir, expected));
}

TEST(KivtunerEscapeFilter, AnEmptyNameLoadsTheEpsonFxDefaults) {
  ProgramDir dir;
  const ViewerConfigRecord fresh = NewConfig(dir);
  StartOn(dir, WithOwnDefinition(fresh), kEscapeFilterPick);
  RunKiv(dir, "{Enter}{Alt-D}{F10}");
  EXPECT_NE(Kept().Text().find("Loading default Epson FX definition"), std::string::npos)
      << Kept().Text();

  RunKiv(dir, "{Enter}{Alt-D}{F10}{Wait 1000} {Esc}Y");
  // The whole fresh definition is expected back, its name in mixed case too, so loading the
  // defaults does not upper-case it as accepting the form does.
  ViewerConfigRecord expected = fresh;
  expected.LastMainPick = kEscapeFilterPick;
  EXPECT_TRUE(SavedAs(dir, expected));
}

TEST(KivtunerEscapeFilter, TheNameFieldTakesNoDigitsOrPathCharacters) {
  ProgramDir dir;
  StartOn(dir, NewConfig(dir), kEscapeFilterPick);
  // A refused key beeps and throws away what was typed ahead, so each key comes on its own.
  RunKiv(dir, "{Enter}a{Wait 500}1{Wait 500}\\{Wait 500}/{Wait 500},.:; b");
  // The 1, the backslash and the slash are missing, while the other punctuation and the blank were
  // taken.
  EXPECT_EQ(Kept().Cells(3, 16, 35), "a,.:; b_____________") << Kept().Text();
  int beeps = 0;
  // The log holds other entries as well, so only the tones are counted: one for each of the three
  // refused keys.
  for (const std::string& entry : headless::Log()) beeps += entry == "tone 500" ? 1 : 0;
  EXPECT_EQ(beeps, 3);
}

}  // namespace
