// Text, path and memory operations: fitting, centring, upper-casing, stripping, paths.
#include "text/strings.h"

#include <gtest/gtest.h>

#include <climits>

#include "../support/run_body.h"

namespace {

std::string Blanks(int n) {
  return std::string(static_cast<size_t>(n), ' ');
}
std::string Digits(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += static_cast<char>('0' + i % 10);
  return s;
}

TEST(PadText, FitsTextIntoExactWidth) {
  struct Case {
    std::string text;
    int width;
    int fill;
    std::string expected;
  } cases[] = {
      {"ABCDEFGHIJ", 4, ' ', "ABCD"}, {"ABCDEFGHIJ", 0, ' ', ""}, {"AB", 5, '.', "AB..."},
      {"", 3, 250, "\xFA\xFA\xFA"},   {"ABC", 3, '*', "ABC"},
  };
  // A long text loses its end and a short one is filled on the right. The fill is an int, so a
  // byte above 127 such as 250 can be given as a plain number.
  for (const Case& c : cases) EXPECT_EQ(PadText(c.text, c.width, c.fill), c.expected) << c.text;
}

TEST(CenterText, PutsOddLeftoverOnTheRightAndCutsBothEnds) {
  const std::string ten = Digits(10), eleven = Digits(11), long84 = Digits(84);
  EXPECT_EQ(CenterText(ten, 80, ' '), Blanks(35) + ten + Blanks(35));
  // 80 - 11 leaves 69 blanks, of which 34 go left and 35 right.
  EXPECT_EQ(CenterText(eleven, 80, ' '), Blanks(34) + eleven + Blanks(35));
  // The surplus of 84 - 80 = 4 is cut two from each end, where PadText would take all four from
  // the end.
  EXPECT_EQ(CenterText(long84, 80, ' '), long84.substr(2, 80));  // characters 3 to 82
  EXPECT_EQ(CenterText("AB", 5, '-'), "-AB--");
  EXPECT_EQ(CenterText("AB", 0, '-'), "");
}

TEST(UpperText, CapitalisesLettersAndSevenAccentedOnes) {
  // These are code page 437 bytes. The accented pairs keep no fixed distance, as 0x87 to 0x80 and
  // 0xA4 to 0xA5 show, so the step of 32 that serves a to z cannot map them.
  const std::string small = "az\x87\x84\x82\x91\x94\x81\xA4";
  const std::string capital = "AZ\x80\x8E\x90\x92\x99\x9A\xA5";
  EXPECT_EQ(UpperText(small), capital);
  // Other accented letters (a acute 160, e grave 138) and the rest stay.
  EXPECT_EQ(UpperText("\xA0\x8A{1}~"), "\xA0\x8A{1}~");
  // PEEKMVX's copy knows only a to z.
  EXPECT_EQ(UpperTextAZ(small), "AZ\x87\x84\x82\x91\x94\x81\xA4");
}

TEST(StripChar, RemovesRunsAtTheEndsOrEverywhere) {
  struct Case {
    char mode;
    std::string expected;
  } cases[] =
      {
          {'L', "AxxBx  x"},   {'R', "xxAxxBx  "},  {'B', "AxxBx  "},
          {'A', "AB  "},       {'l', "AxxBx  x"},   {'a', "AB  "},
          {'Q', "xxAxxBx  x"}, {'M', "xxAxxBx  x"},  // only RADIXER's copy knows runs
      };
  // Mode R takes just the last x, since the blank before it ends the run; A takes all six and
  // leaves the two blanks. An unknown mode changes nothing.
  for (const Case& c : cases) {
    EXPECT_EQ(StripChar("xxAxxBx  x", c.mode, 'x'), c.expected) << c.mode;
  }
  // When the whole text is the stripped character, the scan has to stop where the text ends.
  EXPECT_EQ(StripChar("xxxx", 'L', 'x'), "");
  EXPECT_EQ(StripChar("xxxx", 'B', 'x'), "");
}

TEST(SubText, ClampsPositionsToTheText) {
  struct Case {
    std::string text;
    int from, to;
    std::string expected;
  } cases[] = {
      {"ABCDEF", 0, 3, "ABC"}, {"ABCDEF", -7, 1, "A"}, {"ABCDEF", 4, 99, "DEF"},
      {"ABCDEF", 5, 2, ""},    {"ABCDEF", 7, 9, ""},   {"", 1, 5, ""},
      {"ABCDEF", 3, 3, "C"},
  };
  // Positions count from 1 and both ends are included. A low start is raised to 1 and a high end
  // lowered to the length, so -7..1 gives "A" and 4..99 gives "DEF"; a start after the end or past
  // the text gives nothing.
  for (const Case& c : cases) {
    EXPECT_EQ(SubText(c.text, c.from, c.to), c.expected) << c.from << ".." << c.to;
  }
}

TEST(NormalizeDir, UpperCaseBackslashesAndTheTrailingBackslashAsAsked) {
  struct Case {
    std::string dir;
    bool trailing;
    std::string expected;
  } cases[] = {
      {"", false, ""},
      {"", true, ""},
      {"   ", true, ""},
      {" c:/kiv/ cfg/ ", false, "C:\\KIV\\CFG"},
      {" c:/kiv/ cfg", true, "C:\\KIV\\CFG\\"},
      {"C:\\", false, "C:"},
      {"d\x84t", true, "D\x8ET\\"},
      {"\\", true, "\\"},
  };
  // Blanks go everywhere, also inside, so three blanks count as empty, and an empty text gets no
  // backslash even when one is asked for. A backslash already there is not doubled, and without
  // the flag even a drive's root loses it.
  for (const Case& c : cases) {
    EXPECT_EQ(NormalizeDir(c.dir, c.trailing), c.expected) << "'" << c.dir << "'";
  }
}

TEST(BytesEqual, ComparesOnlyTheFirstCountBytes) {
  const char a[] = "ABCDEF";
  const char b[] = "ABCxyz";
  EXPECT_TRUE(BytesEqual(a, b, 0));
  EXPECT_TRUE(BytesEqual("1", "2", 0));
  EXPECT_TRUE(BytesEqual(a, b, 3));
  // The first difference is the fourth byte, D against x, so 4 is the smallest count that fails.
  EXPECT_FALSE(BytesEqual(a, b, 4));
}

TEST(NumberAndRealText, NoBlanksAndTheAskedDecimals) {
  EXPECT_EQ(NumberText(0), "0");
  EXPECT_EQ(NumberText(-42), "-42");
  // The lowest 32-bit value has no positive counterpart, so negating it before writing the digits
  // would overflow.
  EXPECT_EQ(NumberText(INT32_MIN), "-2147483648");
  EXPECT_EQ(RealText(3.14159, 2), "3.14");
  EXPECT_EQ(RealText(12.5, 3), "12.500");
  EXPECT_EQ(RealText(-7.0, 0), "-7");
  // 31 digits, the point and 2 decimals make 34. Only the length is compared, since a double
  // cannot hold 1e30 exactly.
  EXPECT_EQ(RealText(1e30, 2).size(), 34u);  // wider than the field: every digit kept
}

TEST(RepeatAndAppend, CountZeroAndTheFullString) {
  EXPECT_EQ(RepeatChar(0, 'x'), "");
  EXPECT_EQ(RepeatChar(3, 196), "\xC4\xC4\xC4");
  EXPECT_EQ(AppendChar("ab", 'c'), "abc");
  // 255 is the largest length that a one-byte count can hold.
  const std::string full(255, 'x');
  EXPECT_EQ(AppendChar(full, 'y'), full);  // a full string takes no more
}

TEST(PathParts, DirectoryAndNameOfDosPaths) {
  struct Case {
    std::string path, dir, name;
  } cases[] = {
      {"C:\\KIV\\KIV.CFG", "C:\\KIV\\", "KIV.CFG"},
      {"C:KIV.CFG", "C:", "KIV.CFG"},
      {"KIV.CFG", "", "KIV.CFG"},
      {"C:\\KIV\\", "C:\\KIV\\", ""},
      {"c:/kiv/kiv.cfg", "c:/kiv/", "kiv.cfg"},
      // Host names may be longer than 8.3; they are never cut, since a cut name is another file.
      {"C:\\A VERY LONG DIRECTORY NAME\\A LONG FILE NAME.TEXT", "C:\\A VERY LONG DIRECTORY NAME\\",
       "A LONG FILE NAME.TEXT"},
  };
  // The directory keeps its closing backslash, slash or colon, so the two parts joined give the
  // path again, with case and slashes as they came.
  for (const Case& c : cases) {
    EXPECT_EQ(DirOf(c.path), c.dir) << c.path;
    EXPECT_EQ(NameOf(c.path), c.name) << c.path;
  }
}

TEST(JoinParams, FromTheGivenNumberWithOneBlankAndAtMost132) {
  headless::Options options;
  options.params = {"first", "two", "three", std::string(140, 'x')};
  std::string fromTwo, fromFour, beyond;
  // The parameters are given to the run through its options, so JoinParams is called inside the
  // body and the results are carried out by reference.
  frame_test::RunBare(
      [&] {
        fromTwo = JoinParams(2);
        fromFour = JoinParams(4);
        beyond = JoinParams(5);
      },
      options);
  // "two three " takes 10 characters, which leaves room for 122 of the 140 x.
  EXPECT_EQ(fromTwo, "two three " + std::string(122, 'x'));
  EXPECT_EQ(fromFour, std::string(132, 'x'));
  EXPECT_EQ(beyond, "");
}

TEST(PString, KeepsTheRecordLayoutAndCutsToItsCapacity) {
  PString<5> field;
  EXPECT_EQ(field.str(), "");
  field = std::string("ABCDEFGH");
  EXPECT_EQ(field.len, 5);
  EXPECT_EQ(field.str(), "ABCDE");
  // The field held ABCDE before, so this assignment must clear the last three bytes for the
  // comparison below to hold.
  field = "XY";
  EXPECT_EQ(std::string(field), "XY");
  // Unused bytes are zeroed, so equal texts give equal records byte for byte.
  PString<5> other("XY");
  EXPECT_TRUE(BytesEqual(&field, &other, sizeof field));

  // A damaged length byte never reads beyond the field.
  unsigned char raw[6] = {200, 'a', 'b', 'c', 'd', 'e'};
  PString<5> loaded;
  // Copying raw bytes goes around the cut made on assignment, so the length byte really is 200 and
  // str() has to limit it to the capacity of 5.
  std::memcpy(&loaded, raw, sizeof raw);
  EXPECT_EQ(loaded.str(), "abcde");
}

}  // namespace
