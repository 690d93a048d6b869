// The library compiler's source rules, its error reports, and the round trip through the
// decompiler.
#include "library/library_source.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/library_format.h"
#include "library_fixture.h"

namespace {

struct Compiled {
  bool ok = false;
  LibraryFiles files;
  std::vector<SourceProblem> problems;

  size_t Screens() const { return files.index.size() / kIndexRecordSize; }
  IndexRecord Entry(size_t i) const { return DecodeIndexRecord(files.index.data() + i * 16); }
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

TEST(LibrarySource, ScreensBecomeIndexEntriesAndTextRecords) {
  Compiled c = Compile(
      "; a comment\n"
      "\n"
      "@help Getting help\n"
      "%1 Yellow words\n"
      "\n"
      "plain text\n"
      "%3\n"
      "\\@not a screen\n"
      "\n"
      "\n"
      "@NEXT\r\n"
      "last line\r\n");
  ASSERT_TRUE(c.ok) << c.problems[0].message;
  ASSERT_EQ(c.Screens(), 2u);

  IndexRecord help = c.Entry(0);
  EXPECT_EQ(help.Code.str(), "HELP");  // stored codes are upper case
  EXPECT_EQ(help.FirstRecord, 0);
  EXPECT_EQ(help.LineCount, 6);  // the title and five body lines; trailing empty lines dropped
  EXPECT_EQ(help.BodyWidth, 13);
  EXPECT_EQ(help.BlankLines, 2);  // the plain empty line and the coloured one

  struct Line {
    int color;
    std::string text;
  };
  const Line expected[] = {
      {0, "Getting help"}, {1, "Yellow words"}, {0, ""}, {0, "plain text"}, {3, ""},
      {0, "@not a screen"}};
  for (size_t i = 0; i < std::size(expected); ++i) {
    EXPECT_EQ(c.Record(i).LineColor, expected[i].color) << i;
    EXPECT_EQ(c.Record(i).LineText.str(), expected[i].text) << i;
  }

  IndexRecord next = c.Entry(1);
  EXPECT_EQ(next.Code.str(), "NEXT");
  EXPECT_EQ(next.FirstRecord, 6);
  EXPECT_EQ(next.LineCount, 2);
  EXPECT_EQ(c.Record(6).LineText.str(), "");           // no title
  EXPECT_EQ(c.Record(7).LineText.str(), "last line");  // CR LF line ends
  EXPECT_EQ(c.files.text.size(), 8 * kTextRecordSize);
}

TEST(LibrarySource, TextIsStoredInCodePage437) {
  Compiled c = Compile("@X ┌─┐\n%2 café ░\n");
  ASSERT_TRUE(c.ok);
  EXPECT_EQ(c.Record(0).LineText.str(), "\xDA\xC4\xBF");
  EXPECT_EQ(c.Record(1).LineText.str(), "caf\x82 \xB0");
}

TEST(LibrarySource, AnEmptyLineAtTheEndIsKeptWhenWrittenWithABackslash) {
  Compiled c = Compile("@X\nfirst\n\\\n\n");
  ASSERT_TRUE(c.ok);
  EXPECT_EQ(c.Entry(0).LineCount, 3);
  EXPECT_EQ(c.Entry(0).BlankLines, 1);
}

TEST(LibrarySource, ProblemsNameTheirLine) {
  struct Case {
    std::string source;
    int line;
    std::string words;  // part of the message
  } cases[] = {
      {"@TOOLONGCODE x\nline\n", 1, "longer than 8"},
      {"@ title\nline\n", 1, "needs a code"},
      {"@X\n" + std::string(77, 'a') + "\n", 2, "77 characters"},
      {"@X " + std::string(77, 'a') + "\nline\n", 1, "title is 77"},
      {"@X\nprice 5 €\n", 2, "cannot show"},
      {"@X\na\ttab\n", 2, "cannot show"},
      {"@X\nbad \xFF byte\n", 2, "not UTF-8"},
      {"text first\n@X\nline\n", 1, "before the first screen"},
      {"@X\nline\n@x\nline\n", 3, "used by an earlier screen"},
      {"@X\n%11 too bright\n", 2, "0 to 10"},
      {"@X\n%2text\n", 2, "0 to 10"},
      {"@X\n%\n", 2, "0 to 10"},
      {"@X Title only\n\n@Y\nline\n", 1, "has no lines"},
      {"; nothing\n", 1, "no screen"},
  };
  for (const Case& c : cases) {
    Compiled got = Compile(c.source);
    EXPECT_FALSE(got.ok) << c.source;
    ASSERT_FALSE(got.problems.empty()) << c.source;
    EXPECT_EQ(got.problems[0].line, c.line) << c.source;
    EXPECT_NE(got.problems[0].message.find(c.words), std::string::npos)
        << c.source << " gave: " << got.problems[0].message;
  }
}

TEST(LibrarySource, TooManyLinesForA25RowScreenIsOnlyAWarning) {
  Compiled c = Compile(library_test::NumberedScreen("TALL", 30));
  EXPECT_TRUE(c.ok);
  ASSERT_EQ(c.problems.size(), 1u);
  EXPECT_FALSE(c.problems[0].fatal);
  EXPECT_EQ(c.Entry(0).LineCount, 31);

  EXPECT_FALSE(Compile(library_test::NumberedScreen("HUGE", 255)).ok);  // LineCount is a byte
}

TEST(LibrarySource, DecompiledSourceCompilesToTheSameBytes) {
  std::string demo = library_test::ReadBytes(TEST_SOURCE_DIR "/examples/DEMO.txt");
  const std::string tricky =
      "@EDGES  leading blank in the title\n"
      "\\@at\n\\%at\n\\;semi\n\\\\back\n"
      "\n"
      "%4\n"
      "\\\n"
      "\n"
      "@E2\n"
      "middle\n\n\nend\n";
  for (const std::string& source : {demo, tricky}) {
    Compiled first = Compile(source);
    ASSERT_TRUE(first.ok);
    std::string back, message;
    ASSERT_TRUE(DecompileLibrary(first.files, back, message)) << message;
    Compiled second = Compile(back);
    ASSERT_TRUE(second.ok) << back;
    EXPECT_EQ(second.files.index, first.files.index) << back;
    EXPECT_EQ(second.files.text, first.files.text) << back;
  }
}

TEST(LibrarySource, DecompilerRefusesFilesThatAreNotALibrary) {
  Compiled c = Compile("@X\nline\n");
  std::string source, message;
  LibraryFiles partial = c.files;
  partial.index.pop_back();
  EXPECT_FALSE(DecompileLibrary(partial, source, message));
  EXPECT_NE(message.find("partial"), std::string::npos);

  LibraryFiles cut = c.files;
  cut.text.resize(kTextRecordSize);
  EXPECT_FALSE(DecompileLibrary(cut, source, message));
  EXPECT_NE(message.find("past the end"), std::string::npos);
}

}  // namespace
