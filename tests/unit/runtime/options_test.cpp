// Command-line option values: finding the option, quoted values, defaults, switches, the
// allowed list and its fatal message.
#include "runtime/options.h"

#include <gtest/gtest.h>

#include <string>

#include "../support/run_body.h"

namespace {

// The first six fields are passed to OptionValue in this order, and the last two are what it must
// give back.
struct OptionCase {
  std::string text;
  char letter;
  bool upper;
  bool isSwitch;
  std::string allowed;
  std::string defaultValue;
  std::string result;
  // Also true when the option is absent but a default stands in for it: /x with DEF gives true. A
  // switch gives false there, although its result is still DEF.
  bool found;
};

TEST(OptionValue, FindsAndReadsValues) {
  // A value is cut to 80 characters, so the xyz put after these is lost.
  const std::string eighty(80, 'v');
  const OptionCase cases[] = {
      {"/cx.cfg", 'c', false, false, "", "", "x.cfg", true},
      {"/Cd:\\conf\\x", 'c', false, false, "", "", "d:\\conf\\x", true},  // capital letter
      {"/cone /Ctwo", 'C', false, false, "", "", "two", true},  // the letter as asked first
      {"/ca /cb", 'c', false, false, "", "", "a", true},        // the first occurrence
      {"/c\"my dir\\a.b\" /o", 'c', false, false, "", "", "my dir\\a.b", true},
      {"/c\"say \"\"hi\"\"\"", 'c', false, false, "", "", "say \"hi\"", true},
      {"/c\"open to the end", 'c', false, false, "", "", "open to the end", true},
      {"/c" + eighty + "xyz", 'c', false, false, "", "", eighty, true},
      {"/cabc", 'c', true, false, "", "", "ABC", true},
      {"x:/config/kiv", 'c', false, false, "", "", "onfig/kiv", true},  // no word boundaries
      // Defaults and switches.
      {"/x", 'c', false, false, "", "DEF", "DEF", true},
      {"/x", 'c', false, true, "", "DEF", "DEF", false},
      {"/x", 'c', false, false, "", "", "", false},
      {"/c /x", 'c', false, false, "", "DEF", "DEF", true},  // empty value takes the default
      {"/c", 'c', false, true, "", "DEF", "", true},         // a switch never does
      {"/c /x", 'c', false, true, "", "", "", true},
      {"/cdef", 'c', true, false, "", "x", "DEF", true},
      // Allowed lists.
      {"/yyes", 'y', true, false, "YN", "", "Y", true},
      {"/Yn", 'y', true, false, "YN", "", "N", true},
      {"/x", 'y', true, false, "YN", "n", "N", true},  // the default is checked too
      {"/y", 'y', true, true, "YN", "", "", true},     // a bare switch stands
  };
  for (const OptionCase& c : cases) {
    // A result still reading "unset" would show a path that never writes it, and it must be
    // written even when nothing is found.
    std::string result = "unset";
    const bool found =
        OptionValue(c.text, c.letter, c.upper, c.isSwitch, c.allowed, c.defaultValue, result);
    EXPECT_EQ(result, c.result) << c.text;
    EXPECT_EQ(found, c.found) << c.text;
  }
}

// After 99 blanks the slash is character 100 and the letter falls outside. After 97 the letter is
// character 99, so the value keeps only its x, character 100.
TEST(OptionValue, LooksOnlyAtTheFirstHundredCharacters) {
  std::string result;
  EXPECT_FALSE(OptionValue(std::string(99, ' ') + "/cx", 'c', false, false, "", "", result));
  EXPECT_TRUE(OptionValue(std::string(97, ' ') + "/cxyz", 'c', false, false, "", "", result));
  EXPECT_EQ(result, "x");
}

struct BadValueCase {
  std::string text;
  std::string allowed;
};

// With upper set, the value is judged by its first capital: /yes has the value "es", so E is
// looked up, and /Yq gives Q. A bare /y that is no switch and has no default is refused too.
TEST(OptionValue, AValueOutsideTheListEndsTheProgram) {
  const BadValueCase cases[] = {{"/yes", "YN"}, {"/Yq", "YN"}, {"/y", "YN"}};
  for (const BadValueCase& c : cases) {
    auto run = frame_test::RunStarted([&] {
      std::string result;
      OptionValue(c.text, 'y', true, false, c.allowed, "", result);
    });
    EXPECT_EQ(run.exitCode, 255) << c.text;
    // The rows are joined, so the checks do not depend on where the message stands.
    std::string screen;
    for (int row = 1; row <= headless::Rows(); ++row) screen += headless::RowText(row) + "\n";
    EXPECT_NE(screen.find(" Invalid /Y value "), std::string::npos) << screen;
    EXPECT_NE(screen.find("Must be one of the following:  YN"), std::string::npos) << screen;
  }
}

}  // namespace
