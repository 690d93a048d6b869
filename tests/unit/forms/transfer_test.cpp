// Moving values between the configuration and the field texts, both ways, and the record left
// alone by a cancelled form.
#include <gtest/gtest.h>

#include <string>

#include "form_run.h"
#include "forms/form.h"
#include "text/strings.h"

namespace {

// The transfers look only at TransferToForm; this sets it for one call.
struct Direction {
  // Sets the global direction flag for as long as this object lives, so each case below declares
  // one before it calls a transfer.
  explicit Direction(bool toForm) { TransferToForm = toForm; }
  // Goes back to true whatever the flag held before, so two of these must not be nested: the end
  // of an inner one would also undo an outer false.
  ~Direction() { TransferToForm = true; }
};

// Value 0 picks the first character of "NY" and 1 the second; 7 lies past both and still shows
// "Y". The text starts as "?" so that a transfer that wrote nothing would fail.
TEST(Transfer, ChoiceToTheForm) {
  for (auto [value, text] : {std::pair<int, std::string>{0, "N"}, {1, "Y"}, {7, "Y"}}) {
    Direction toForm(true);
    uint8_t v = static_cast<uint8_t>(value);
    std::string t = "?";
    IO_XferChoice(v, t, "NY", 0);
    EXPECT_EQ(t, text) << value;
    // Showing a value must not tidy it: 7 stays 7 in the record and does not become 1.
    EXPECT_EQ(v, value);
  }
}

TEST(Transfer, ChoiceBack) {
  struct Case {
    std::string text;
    int defaultValue;
    int stored;
  };
  // Text that matches neither choice stores the default, so "X" gives 0 or 1 as told. The match is
  // by case, which is why "y" falls to the default 0, while "YES" counts as "Y".
  for (const Case& c : {Case{"Y", 0, 1}, Case{"N", 1, 0}, Case{"X", 0, 0}, Case{"X", 1, 1},
                        Case{"", 1, 1}, Case{"y", 0, 0}, Case{"YES", 0, 1}}) {
    Direction back(false);
    uint8_t v = 99;
    std::string t = c.text;
    IO_XferChoice(v, t, "NY", static_cast<uint8_t>(c.defaultValue));
    EXPECT_EQ(v, c.stored) << "\"" << c.text << "\" default " << c.defaultValue;
  }
}

TEST(Transfer, ByteToTheForm) {
  for (auto [value, text] : {std::pair<int, std::string>{0, "0"}, {43, "43"}, {255, "255"}}) {
    Direction toForm(true);
    uint8_t v = static_cast<uint8_t>(value);
    std::string t;
    IO_XferByte(v, t, 0, 0);
    EXPECT_EQ(t, text);
  }
}

TEST(Transfer, ByteBack) {
  struct Case {
    std::string text;
    int low, high;
    int stored;
  };
  // Low and high 0, 0 set no range, and a number too large for a byte then stops at 255. Text that
  // is not wholly a number counts as 0, so "1A" gives 0 and not 1. A real range is applied after
  // that: in 1..9 the empty text becomes 0 and then 1, and "300" ends at 9.
  const Case cases[] = {
      {"43", 0, 0, 43},
      {"300", 0, 0, 255},
      {"-5", 0, 0, 0},
      {"1A", 0, 0, 0},
      {"", 0, 0, 0},
      {"255", 0, 0, 255},
      {" 7", 0, 0, 7},
      {"0", 1, 9, 1},
      {"12", 1, 9, 9},
      {"5", 1, 9, 5},
      {"", 1, 9, 1},
      {"300", 1, 9, 9},
      {"0", 9, 1, 0},  // low not below high: no clamping
      {"99999999999999", 0, 0, 255},
  };
  for (const Case& c : cases) {
    Direction back(false);
    // No case expects 77, so a transfer that left the value alone would show up.
    uint8_t v = 77;
    std::string t = c.text;
    IO_XferByte(v, t, static_cast<uint8_t>(c.low), static_cast<uint8_t>(c.high));
    EXPECT_EQ(v, c.stored) << "\"" << c.text << "\" in " << c.low << ".." << c.high;
  }
}

TEST(Transfer, String) {
  std::string value = "old";
  std::string text;
  {
    Direction toForm(true);
    IO_XferString(value, text, true);
  }
  EXPECT_EQ(text, "old");

  struct Case {
    std::string text;
    bool always;
    std::string stored;
  };
  // The flag matters only for an empty text: with true it replaces "old", with false "old" stays.
  for (const Case& c : {Case{"new", true, "new"}, Case{"", true, ""}, Case{"new", false, "new"},
                        Case{"", false, "old"}}) {
    Direction back(false);
    std::string v = "old";
    std::string t = c.text;
    IO_XferString(v, t, c.always);
    EXPECT_EQ(v, c.stored) << "\"" << c.text << "\" always " << c.always;
  }
}

TEST(Transfer, StringIntoARecordFieldIsCutToItsCapacity) {
  PString<5> field = "abc";
  std::string text;
  {
    Direction toForm(true);
    IO_XferString(field, text, true);
  }
  EXPECT_EQ(text, "abc");
  Direction back(false);
  text = "abcdefgh";
  IO_XferString(field, text, true);
  EXPECT_EQ(field.str(), "abcde");
}

TEST(Transfer, OneOf) {
  {
    Direction toForm(true);
    PString<1> value;
    std::string text;
    IO_XferOneOf(value, text, "123456789", "1");
    EXPECT_EQ(text, "1");  // an empty stored value shows the default
    // The default goes into the record as well as the text, even in this direction.
    EXPECT_EQ(value.str(), "1");
    value = "7";
    IO_XferOneOf(value, text, "123456789", "1");
    EXPECT_EQ(text, "7");
  }
  struct Case {
    std::string text;
    std::string stored;
  };
  // A text outside the allowed characters stores the default "1"; the 9 held before is lost
  // although it was allowed.
  for (const Case& c : {Case{"0", "1"}, Case{"", "1"}, Case{"5", "5"}, Case{"X", "1"}}) {
    Direction back(false);
    PString<1> value = "9";
    std::string t = c.text;
    IO_XferOneOf(value, t, "123456789", "1");
    EXPECT_EQ(value.str(), c.stored) << "\"" << c.text << "\"";
  }
  Direction back(false);
  PString<1> copyTo = "F";
  std::string t = "X";
  IO_XferOneOf(copyTo, t, "PF", "P");
  EXPECT_EQ(copyTo.str(), "P");
  // The field text is corrected along with the record, so the two agree afterwards.
  EXPECT_EQ(t, "P");
}

// A screen's transfer routine over a small record, run as the screens run theirs.
struct Record {
  uint8_t mono = 0;
  uint8_t lines = 25;
  PString<20> find = "abc";
} record;
// Kept outside Screen() so that a test can still read what was typed after the form has closed.
std::string monoText, linesText, findText;

// One routine serves both directions, with the flag deciding which way the three values move.
void Transfer() {
  IO_XferChoice(record.mono, monoText, "NY", 0);
  IO_XferByte(record.lines, linesText, 0, 0);
  IO_XferString(record.find, findText, true);
}

bool ok;
// The first transfer fills the texts before the fields are defined on them. The second runs only
// after an accepted edit, which is what keeps a cancelled form away from the record.
void Screen() {
  F10Accepts = true;
  IO_StartForm("Settings", 1, false);
  Transfer();
  IO_AddText("Mono _");
  IO_AddText("Lines __");
  IO_AddText("Find ____________________");
  IO_SetFields(3);
  // The column is that of the first underscore in the matching line: 6 behind "Mono ", 7 behind
  // "Lines ". The lengths 1, 2 and 20 match the underscores.
  IO_DefineField(-1, -1, 6, 1, monoText, 1, '!', "");
  IO_DefineField(-1, -1, 7, 2, linesText, 2, '9', "");
  IO_DefineField(-1, -1, 6, 3, findText, 20, '!', "");
  ok = IO_Edit();
  if (ok) Transfer();
}

TEST(Transfer, AcceptedFormStoresTheFields) {
  record = Record();
  // The typed "y" ends up as 1 only because the field turns it into "Y"; the transfer itself would
  // take "y" for the default 0.
  form_test::RunForm(Screen, "y{Tab}43{Tab}xyz{F10}");
  EXPECT_TRUE(ok);
  EXPECT_EQ(record.mono, 1);
  EXPECT_EQ(record.lines, 43);
  EXPECT_EQ(record.find.str(), "XYZ");
}

TEST(Transfer, CancelledFormLeavesTheRecordAlone) {
  record = Record();
  auto result = form_test::RunForm(Screen, "y{Tab}43{Tab}xyz{Esc}{Wait 1000}Y");
  EXPECT_FALSE(result.scriptUsedUp) << headless::Dump();
  EXPECT_FALSE(ok);
  EXPECT_EQ(findText, "XYZ");  // the field was edited ...
  EXPECT_EQ(record.mono, 0);   // ... but nothing went back
  EXPECT_EQ(record.lines, 25);
  EXPECT_EQ(record.find.str(), "abc");
}

}  // namespace
