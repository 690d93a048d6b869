// The library compiler's source rules and problems, the dump back to a source that compiles
// to the same bytes, and the listing of a library's screens.
#include "library/library_source.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "library/library_format.h"
#include "library_fixture.h"

namespace {

// What one compile gave. Warnings land in problems too, so a filled list does not mean that ok is
// false.
struct Compiled {
  bool ok = false;
  LibraryFiles files;
  std::vector<SourceProblem> problems;

  size_t Screens() const { return files.index.size() / kIndexRecordSize; }
  // Does not check i, so a test compares Screens() with what it expects before it asks for
  // entries.
  IndexRecord Entry(size_t i) const {
    return DecodeIndexRecord(files.index.data() + i * kIndexRecordSize);
  }
  // Counts n through the whole text file, not within a screen; a screen's own records start at its
  // FirstRecord. The stored text is scrambled, and scrambling it a second time makes it readable.
  TextRecord Record(size_t n) const {
    TextRecord record = DecodeTextRecord(files.text.data() + n * kTextRecordSize);
    ScrambleText(record);
    return record;
  }
};

Compiled Compile(const std::string& source) {
  Compiled c;
  c.ok = CompileLibrarySource(source, c.files, c.problems);
  return c;
}

// The errors among the problems, warnings left out.
std::vector<SourceProblem> Errors(const Compiled& c) {
  std::vector<SourceProblem> errors;
  for (const SourceProblem& p : c.problems)
    if (p.fatal) errors.push_back(p);
  return errors;
}

// Every rule of the source at least once: comments, empty lines before the first screen,
// a title kept with its blanks, colours that hold until the next @color or @screen, "@@",
// lines that look like directives only further in, code page 437 glyphs, CR LF line ends,
// and empty lines at the end of a screen and of the file.
const std::string kEveryFeature =
    "; a comment\n"
    "\n"
    "@screen help\n"
    "; comments may stand anywhere\n"
    "@color 4\n"
    "@title  Getting help \n"
    "red, before the title's colour would matter\n"
    "@color 1\n"
    "Yellow words\n"
    "\n"
    "@@screen is not a screen\n"
    "@@\n"
    " ;not a comment\n"
    "a;b @title c\n"
    "@color 0\n"
    "┌─┐ café ░ ☺ ⌂\n"
    "\n"
    "\n"
    "@screen NEXT\r\n"
    "@title\r\n"
    "   \r\n"
    "last line\r\n"
    "@screen e3\n"
    "@title Title only\n"
    "@screen TAIL\n"
    "@title T\n"
    "x\n"
    "\n";

// Follows one source into both files: first the index entry of each screen, then the text records
// of the first two screens one by one.
TEST(LibrarySource, ScreensBecomeIndexEntriesAndTextRecords) {
  Compiled c = Compile(kEveryFeature);
  ASSERT_TRUE(c.ok) << c.problems[0].message;
  ASSERT_EQ(c.Screens(), 4u);

  // LineCount includes the title, so HELP has 1 + 10 = 11 records and NEXT starts at record 11, E3
  // at 11 + 3 = 14 and TAIL at 15. The width and the empty lines come from the body alone: E3 has
  // a title of ten characters and width 0, and the empty title of NEXT is not counted as an empty
  // line. Codes are stored in upper case.
  struct Entry {
    std::string code;
    int first, lineCount, bodyWidth, blankLines;
  } entries[] = {
      {"HELP", 0, 11, 43, 3},  // three empty lines: the middle one and the two at the end
      {"NEXT", 11, 3, 9, 0},   // "   " is not empty
      {"E3", 14, 1, 0, 0},
      {"TAIL", 15, 3, 1, 1},  // the empty line before the end of the file
  };
  for (size_t i = 0; i < std::size(entries); ++i) {
    IndexRecord entry = c.Entry(i);
    EXPECT_EQ(entry.Code.str(), entries[i].code) << i;
    EXPECT_EQ(entry.FirstRecord, entries[i].first) << i;
    EXPECT_EQ(entry.LineCount, entries[i].lineCount) << i;
    EXPECT_EQ(entry.BodyWidth, entries[i].bodyWidth) << i;
    EXPECT_EQ(entry.BlankLines, entries[i].blankLines) << i;
  }

  struct Line {
    int color;
    std::string text;
  };
  // These are records 0 to 13, the 11 of HELP and the 3 of NEXT. Only one blank after "@title" is
  // dropped, so the title keeps its other blanks. The title has colour 0 although "@color 4"
  // stands before it, and that colour then applies to the first body line. An empty line takes the
  // colour in force, here 1. Each glyph becomes a single byte, so "é" is stored as 82 hex.
  const Line expected[] = {
      {0, " Getting help "},
      {4, "red, before the title's colour would matter"},
      {1, "Yellow words"},
      {1, ""},
      {1, "@screen is not a screen"},
      {1, "@"},
      {1, " ;not a comment"},
      {1, "a;b @title c"},
      {0, "\xDA\xC4\xBF caf\x82 \xB0 \x01 \x7F"},
      {0, ""},
      {0, ""},
      {0, ""},  // NEXT: no title, and the colour back to 0
      {0, "   "},
      {0, "last line"},
  };
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(c.Record(i).LineColor, expected[i].color) << i;
    EXPECT_EQ(c.Record(i).LineText.str(), expected[i].text) << i;
  }
  // 11 + 3 + 1 + 3 records, which also covers the two screens not compared line by line.
  EXPECT_EQ(c.files.text.size(), 18 * kTextRecordSize);

  // The title-only screen is written, with a warning that it is never shown.
  ASSERT_EQ(c.problems.size(), 1u);
  EXPECT_FALSE(c.problems[0].fatal);
  // The warning names the line of the "@screen" directive, here that of e3.
  EXPECT_EQ(c.problems[0].line, 23);
  EXPECT_NE(c.problems[0].message.find("never shown"), std::string::npos);
}

// Each source is refused with a first error on the given line. A fault in one line is reported
// there, but a missing title is reported on the "@screen" line, and so is a screen with too many
// lines.
TEST(LibrarySource, BadSourcesAreRejectedWithTheirLine) {
  const std::string screen = "@screen X\n@title T\n";  // lines 1 and 2
  // Some limits the table pins down: codes are compared without regard to case, so "x" repeats
  // "X". An empty line before "@title" already counts as body text. Length is measured in
  // characters, not bytes: 38 + 1 + 38 with an "é" in the middle is 77, one over the 76 a record
  // holds. With 255 body lines the title would make 256, more than the one byte of LineCount can
  // hold, hence at most 254.
  struct Case {
    std::string source;
    int line;
    std::string words;  // part of the message
  } cases[] = {
      {"@screen\n@title T\nline\n", 1, "needs a code"},
      {"@screen   \n@title T\nline\n", 1, "needs a code"},
      {"@screen A B\n@title T\nline\n", 1, "holds a blank"},
      {"@screen TOOLONGCO\n@title T\nline\n", 1, "longer than 8"},
      {"@screen €\n@title T\nline\n", 1, "code page 437 lacks"},
      {screen + "line\n@screen x\n@title U\nline\n", 4, "used by the screen on line 1"},
      {screen + "@title U\nline\n", 3, "a second title"},
      {"@screen X\nline\n@title T\n", 2, "before the title"},
      {"@screen X\n\n@title T\nline\n", 2, "before the title"},
      {"@screen X\nline\n", 1, "has no title"},
      {"text\n@screen X\n@title T\nline\n", 1, "before the first \"@screen\""},
      {"@title T\n@screen X\n@title T\nline\n", 1, "title before the first"},
      {"@color 2\n@screen X\n@title T\nline\n", 1, "colour before the first"},
      {screen + "@color 11\nline\n", 3, "0 to 10"},
      {screen + "@color -1\nline\n", 3, "0 to 10"},
      {screen + "@color\nline\n", 3, "0 to 10"},
      {screen + "@color 2x\nline\n", 3, "0 to 10"},
      {screen + "@colour 2\nline\n", 3, "\"@colour\" is not"},
      {screen + "@ screen\nline\n", 3, "written with \"@@\""},
      {screen + "@\nline\n", 3, "written with \"@@\""},
      {screen + std::string(77, 'a') + "\n", 3, "77 characters long"},
      {screen + std::string(38, 'e') + "é" + std::string(38, 'e') + "\n", 3, "77 characters"},
      {"@screen X\n@title " + std::string(77, 'a') + "\nline\n", 2, "the title is 77"},
      {screen + "price 5 €\n", 3, "code page 437 lacks"},
      {screen + "a\ttab\n", 3, "a tab"},
      {screen + "bell\x07\n", 3, "control character"},
      {screen + "bad \xFF byte\n", 3, "not UTF-8"},
      {library_test::NumberedScreen("BIG", 255), 1, "at most 254"},
  };
  for (const Case& c : cases) {
    Compiled got = Compile(c.source);
    EXPECT_FALSE(got.ok) << c.source;
    // A refused source leaves both files empty, not filled up to the error.
    EXPECT_TRUE(got.files.index.empty() && got.files.text.empty()) << c.source;
    std::vector<SourceProblem> errors = Errors(got);
    // Has to stop the test here, since the checks below read errors[0].
    ASSERT_FALSE(errors.empty()) << c.source;
    EXPECT_EQ(errors[0].line, c.line) << c.source;
    EXPECT_NE(errors[0].message.find(c.words), std::string::npos)
        << c.source << " gave: " << errors[0].message;
    // A refused line is no missing line: the error comes without warnings it caused.
    EXPECT_EQ(got.problems.size(), errors.size())
        << c.source << " also warned: " << got.problems.back().message;
  }
}

TEST(LibrarySource, EveryProblemIsReportedInLineOrder) {
  Compiled c = Compile("@screen X\n@title T\n@color 12\nok\n@screen x\n@title U\n\ttab\n");
  std::vector<SourceProblem> errors = Errors(c);
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0].line, 3);
  EXPECT_EQ(errors[1].line, 5);
  EXPECT_EQ(errors[2].line, 7);
}

TEST(LibrarySource, MoreThan21BodyLinesIsOnlyAWarning) {
  Compiled c = Compile(library_test::NumberedScreen("TALL", 30));
  EXPECT_TRUE(c.ok);
  ASSERT_EQ(c.problems.size(), 1u);
  EXPECT_FALSE(c.problems[0].fatal);
  EXPECT_EQ(c.problems[0].line, 1);
  EXPECT_NE(c.problems[0].message.find("fits only taller screens"), std::string::npos);
  // The 30 body lines and the title.
  EXPECT_EQ(c.Entry(0).LineCount, 31);

  // 21 body lines are the limit itself and bring no warning.
  EXPECT_TRUE(Compile(library_test::NumberedScreen("FULL", 21)).problems.empty());
}

TEST(LibrarySource, ProblemsReadFileLineMessage) {
  EXPECT_EQ(ProblemText("help/LIB.txt", {12, "the line holds a tab", true}),
            "help/LIB.txt:12: the line holds a tab");
  EXPECT_EQ(ProblemText("LIB.txt", {3, "it fits only taller screens", false}),
            "LIB.txt:3: warning: it fits only taller screens");
  EXPECT_EQ(ProblemText("LIB.MVI", {0, "cannot read", true}), "LIB.MVI: cannot read");
}

// Compares the compiled files and not the two sources, because comments, the case of the codes and
// CR LF line ends are not kept in a library and cannot come back in the dump.
TEST(LibrarySource, TheDumpCompilesBackToTheSameBytes) {
  std::string demo = library_test::ReadBytes(TEST_SOURCE_DIR "/examples/DEMO.txt");
  // ReadBytes gives an empty string for a file it cannot open; this tells a missing example apart
  // from a source that fails to compile.
  ASSERT_FALSE(demo.empty());
  for (const std::string& source : {demo, kEveryFeature}) {
    Compiled first = Compile(source);
    ASSERT_TRUE(first.ok);
    std::string dumped;
    SourceProblem problem;
    ASSERT_TRUE(DumpLibrarySource(first.files, dumped, problem)) << problem.message;
    Compiled second = Compile(dumped);
    ASSERT_TRUE(second.ok) << dumped;
    EXPECT_EQ(second.files.index, first.files.index) << dumped;
    EXPECT_EQ(second.files.text, first.files.text) << dumped;
  }
}

// The "@color 0" in screen B is left out because each screen starts with colour 0 anyway. The line
// "@two" gets its second "@" back, as it would otherwise read as a directive, and the empty line
// at the end stays, since it counts among the screen's records.
TEST(LibrarySource, TheDumpWritesColoursOnlyWhereTheyChange) {
  Compiled c = Compile(
      "@screen A\n@title T\n@color 3\none\n\n@@two\n@color 0\nthree\n"
      "@screen B\n@title\n@color 0\nfour\n\n");
  std::string dumped;
  SourceProblem problem;
  ASSERT_TRUE(DumpLibrarySource(c.files, dumped, problem));
  EXPECT_EQ(dumped,
            "@screen A\n@title T\n@color 3\none\n\n@@two\n@color 0\nthree\n"
            "@screen B\n@title\nfour\n\n");
}

// Starts from a library that is in order and damages one thing at a time, so the message can only
// come from that damage.
TEST(LibrarySource, TheDumpRefusesWhatNoSourceGives) {
  // Gives two index records of 16 bytes and four text records: title T, "line", title U and "x".
  const LibraryFiles good = Compile("@screen A\n@title T\nline\n@screen BB\n@title U\nx\n").files;
  // Puts another text into one record and keeps its colour. The decoded text is still scrambled,
  // but it is replaced whole, so only the new text has to be scrambled before it is written back.
  auto textOf = [](LibraryFiles& files, size_t record, const std::string& text) {
    TextRecord r = DecodeTextRecord(files.text.data() + record * kTextRecordSize);
    r.LineText = text;
    ScrambleText(r);
    EncodeTextRecord(r, files.text.data() + record * kTextRecordSize);
  };
  struct Case {
    std::string what;
    // Works on raw bytes. In an index record byte 0 is the length of the code, byte 13 LineCount
    // and byte 14 BodyWidth, so index[16 + 1] is the first letter of "BB". In a text record byte 0
    // is the colour and the characters start at byte 2, so byte 70 lies well behind the four of
    // "line". With three text records left, the second screen, which needs records 2 and 3, runs
    // past the end.
    std::function<void(LibraryFiles&)> damage;
    // Counted from 1; it is 0 when the fault belongs to no single screen, as with a text record
    // left over.
    int line;  // the index record
    std::string words;
  } cases[] = {
      {"partial index", [](LibraryFiles& f) { f.index.pop_back(); }, 2, "partial record"},
      {"cut text", [](LibraryFiles& f) { f.text.resize(3 * kTextRecordSize); }, 2, "past the end"},
      {"lower-case code", [](LibraryFiles& f) { f.index[16 + 1] = 'b'; }, 2, "lower case"},
      {"empty code", [](LibraryFiles& f) { f.index[0] = 0; }, 1, "no source gives"},
      {"no title record", [](LibraryFiles& f) { f.index[13] = 0; }, 1, "no title record"},
      {"colour 11", [](LibraryFiles& f) { f.text[3 * kTextRecordSize] = 11; }, 2, "colour 11"},
      {"comment-like line", [&](LibraryFiles& f) { textOf(f, 1, ";line"); }, 1, "\";\""},
      {"title colour", [](LibraryFiles& f) { f.text[0] = 2; }, 1, "no source gives"},
      {"bytes behind a line", [](LibraryFiles& f) { f.text[kTextRecordSize + 70] = 'z'; }, 1,
       "no source gives"},
      {"wrong width", [](LibraryFiles& f) { f.index[14] = 9; }, 1, "no source gives"},
      {"records no screen uses",
       [](LibraryFiles& f) { f.text.resize(f.text.size() + kTextRecordSize); }, 0,
       "no screen uses"},
  };
  for (const Case& c : cases) {
    // A fresh copy for each case, so that damage does not add up.
    LibraryFiles files = good;
    c.damage(files);
    std::string dumped;
    SourceProblem problem;
    EXPECT_FALSE(DumpLibrarySource(files, dumped, problem)) << c.what;
    EXPECT_EQ(problem.line, c.line) << c.what;
    EXPECT_NE(problem.message.find(c.words), std::string::npos)
        << c.what << " gave: " << problem.message;
  }
}

// The columns after the code are LineCount with the title, BodyWidth and BlankLines. The index
// alone is enough for them; the text file is not passed.
TEST(LibrarySource, TheListingShowsEachScreensCounts) {
  Compiled c = Compile(kEveryFeature);
  std::string listing;
  SourceProblem problem;
  ASSERT_TRUE(ListLibrary(c.files.index, listing, problem));
  EXPECT_EQ(listing,
            "HELP      11  43   3\n"
            "NEXT       3   9   0\n"
            "E3         1   0   0\n"
            "TAIL       3   1   1\n");

  // One byte short of four records leaves three whole ones and 15 bytes, so the problem is
  // reported for record 4.
  std::vector<uint8_t> partial(c.files.index.begin(), c.files.index.end() - 1);
  EXPECT_FALSE(ListLibrary(partial, listing, problem));
  EXPECT_EQ(problem.line, 4);
  EXPECT_NE(problem.message.find("partial record"), std::string::npos);
}

}  // namespace
