// KIVTUNER's help library as the build makes it: every screen code the program can show is in
// it, read with the program's own library reader, and every screen fits a 25-row screen.
#include <gtest/gtest.h>

#include <set>

#include "forms/form.h"
#include "kivtuner_fixture.h"
#include "library/screen_library.h"
#include "runtime/startup.h"
#include "screen/keyboard.h"
#include "screen/screen.h"
#include "screen/window_kit.h"

namespace kiv_test {
namespace {

const fs::path kBuiltLibrary = fs::path(TEST_BINARY_DIR) / "bin" / "KIVTUNER";

// The library the build put beside the program, installed in the scratch tree instead of one
// compiled from the source.
class BuiltLibrary : public KivtunerTest {
 protected:
  void SetUp() override {
    KivtunerTest::SetUp();
    if (!fs::exists(kBuiltLibrary.string() + ".MVI") ||
        !fs::exists(kBuiltLibrary.string() + ".MVT"))
      GTEST_SKIP() << "the help library has not been built (build the default target)";
    for (const char* ext : {".MVI", ".MVT"})
      fs::copy_file(kBuiltLibrary.string() + ext, bin() / (std::string("KIVTUNER") + ext),
                    fs::copy_options::overwrite_existing);
  }

  // The help codes of the fields of the form that keys open, and its screen-help code, as the
  // program set them up: the run ends while the form waits for a key.
  std::set<std::string> FormCodes(const std::string& keys) {
    auto result = Run({keys});
    EXPECT_TRUE(result.scriptUsedUp);
    EXPECT_EQ(result.waitedIn, "KeyWaiting");
    EXPECT_GT(Form.MaxInputFields, 0) << keys << "\n" << headless::Dump();
    std::set<std::string> codes(Form.HelpCodes.begin(), Form.HelpCodes.end());
    if (!Form.ScreenHelpCode.empty()) codes.insert(Form.ScreenHelpCode);
    codes.erase("");
    return codes;
  }
};

// What the library reader finds for one code: the screen's lines, the title first; empty when
// the code is not in the library.
std::vector<std::string> ScreenLines(const std::string& dir, const std::string& code) {
  static std::string libraryDir, wanted;
  static std::vector<std::string> lines;
  libraryDir = dir;
  wanted = code;
  lines.clear();
  headless::Options options;
  headless::Run(
      [] {
        ResetScreenLibrary();
        pc::OnExit(nullptr);
        if (!OpenLibrary(libraryDir, "KIVTUNER")) return;
        if (FindScreen(wanted) && LoadScreenText())
          for (const TextRecord& record : ScreenLibrary.Text) lines.push_back(record.LineText);
        CloseLibrary();
      },
      options);
  return lines;
}

TEST_F(BuiltLibrary, EveryCodeTheProgramShowsIsInIt) {
  std::set<std::string> codes;
  // The forms of the main menu, with their per-field help and the Alt-A chart.
  for (int pick : {4, 5, 6, 9, 10, 12, 13}) {
    const std::set<std::string> form = FormCodes(Open(pick));
    EXPECT_FALSE(form.empty()) << pick;
    codes.insert(form.begin(), form.end());
  }
  // Each of the three colour screens shows the colour chart on F1, not a help screen.
  for (int pick : {3, 4, 5}) EXPECT_TRUE(FormCodes(OpenColor(pick)).empty()) << pick;
  EXPECT_EQ(codes.size(), 27u) << "26 field help screens and the ASCII chart";

  const std::string dir = DosOf(bin()) + "\\";
  for (const std::string& code : codes) {
    const std::vector<std::string> lines = ScreenLines(dir, code);
    EXPECT_GE(lines.size(), 2u) << code << " is not in the library";
  }

  // The help picks of the two menus show their screens.
  struct HelpPick {
    std::string keys, code;
  } picks[] = {{Open(1), "KIVTUNER"}, {Open(2), "CUSTOMIZ"}, {OpenColor(1), "COLORSET"}};
  for (const HelpPick& p : picks) {
    auto result = Run({p.keys});
    ASSERT_TRUE(result.scriptUsedUp);
    ASSERT_GE(ScreenLibrary.Current, 0) << p.code << " was not found";
    EXPECT_EQ(ScreenLibrary.Entry.Code.str(), p.code);
    EXPECT_NE(Row(25).find("Press a key to continue"), std::string::npos) << headless::Dump();
  }
}

TEST_F(BuiltLibrary, FieldHelpAndTheChartShowFromTheForms) {
  auto result = Run({Open(5) + ToField(7) + "{F1}"});
  ASSERT_TRUE(result.scriptUsedUp);
  EXPECT_NE(Row(1).find("Default Copy-To File"), std::string::npos) << headless::Dump();
  // A key goes back to the form as it was.
  result = Run({Open(5) + ToField(7) + "{F1} "});
  ASSERT_TRUE(result.scriptUsedUp);
  EXPECT_NE(Row(1).find("Default Copy Settings"), std::string::npos) << headless::Dump();

  result = Run({Open(13) + "{Alt-A}"});
  ASSERT_TRUE(result.scriptUsedUp);
  EXPECT_NE(Row(1).find("ASCII Chart"), std::string::npos) << headless::Dump();
}

TEST_F(BuiltLibrary, TheUsingScreenNamesTheStandInsForF10AndF1AndTheClicks) {
  auto result = Run({Open(1)});
  ASSERT_TRUE(result.scriptUsedUp);
  EXPECT_TRUE(Shows("Ctrl-S works as F10 and Ctrl-G as F1")) << headless::Dump();
  EXPECT_TRUE(Shows("or a click, choose a screen"));
}

// Every place KIV.CFG is read from, the user's own directory among them, and the file that
// may be read but not written.
TEST_F(BuiltLibrary, TheUsingScreenNamesWhereKivCfgIsReadAndWritten) {
  ASSERT_TRUE(Run({Open(1)}).scriptUsedUp);
  for (const char* text : {"the /C place", "the current directory", "~/.config/kiv/",
                           "KivTuner's directory", "is not saved over"})
    EXPECT_TRUE(Shows(text)) << text << "\n" << headless::Dump();
}

TEST_F(BuiltLibrary, EveryScreenFitsATwentyFiveRowScreen) {
  const std::string index = ReadFile(kBuiltLibrary.string() + ".MVI");
  ASSERT_EQ(index.size() % 16, 0u);
  ASSERT_GE(index.size() / 16, 30u);
  for (size_t at = 0; at < index.size(); at += 16) {
    const IndexRecord entry = DecodeIndexRecord(reinterpret_cast<const uint8_t*>(&index[at]));
    // The title and at most 21 body lines fit between the frame lines.
    EXPECT_LE(entry.LineCount, 22) << entry.Code.str();
    EXPECT_GE(entry.LineCount, 2) << entry.Code.str();
    EXPECT_LE(entry.BodyWidth, 76) << entry.Code.str();
  }
}

TEST_F(BuiltLibrary, TheAsciiChartHoldsEveryCharacterUnderItsCodes) {
  const std::vector<std::string> lines = ScreenLines(DosOf(bin()) + "\\", "ASCII");
  ASSERT_GE(lines.size(), 21u);
  // Rows of 16 characters: the row's first code in decimal and in hex, then each character
  // under its column's heading.
  int found = 0;
  for (const std::string& line : lines) {
    int first = -1;
    unsigned hex = 0;
    if (std::sscanf(line.c_str(), "%d %x", &first, &hex) != 2 || first % 16 != 0) continue;
    ASSERT_EQ(static_cast<int>(hex), first) << line;
    ASSERT_GE(line.size(), 12u + 4 * 15);
    for (int col = 0; col < 16; ++col) {
      const int code = first + col;
      const uint8_t shown = static_cast<uint8_t>(line[12 + 4 * col]);
      EXPECT_EQ(shown, code == 0 ? ' ' : code) << "code " << code;
    }
    ++found;
  }
  EXPECT_EQ(found, 16);
}

}  // namespace
}  // namespace kiv_test
