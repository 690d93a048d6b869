// Help from inside a form: the field's help screen on F1, the screen-help key, and the form
// drawn again afterwards with the same field and cursor.
#include <gtest/gtest.h>
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "form_run.h"
#include "forms/form.h"
#include "library/screen_library.h"
#include "platform/platform.h"

using dialog_test::Cells;
using dialog_test::ToneCount;
using form_test::RunForm;

namespace {

std::string LibraryDir() {
  static std::string dir = [] {
    // One scratch folder per process (ctest runs the cases of this file side by side),
    // removed when the process ends.
    std::string d = (std::filesystem::temp_directory_path() / "forms_helpXXXXXX").string();
    if (mkdtemp(d.data()) == nullptr) return std::string();
    static struct Removed {
      std::string dir;
      ~Removed() {
        std::error_code ignored;
        std::filesystem::remove_all(dir, ignored);
      }
    } removed{d};
    form_test::WriteLibrary(d, "FORMHELP",
                            {{"INITFIND", {"Initial Find Text", "The text KIV looks for first."}},
                             {"ASCII", {"ASCII Chart", "0 to 255"}}});
    return d;
  }();
  return dir;
}

bool ok;

void StartUpFormWithHelp() {
  OpenLibrary(pc::DosPathOf(LibraryDir()), "FORMHELP");
  form_test::StartUpForm();
  IO_SetScreenHelp(158, "ASCII");  // Alt-A
  ok = IO_Edit();
}

TEST(FormHelp, F1ShowsTheFieldsScreen) {
  form_test::SetStartUpValues("N", "0", "F", "ABCD");
  auto result = RunForm(StartUpFormWithHelp, "{Shift-Tab}{F1}");
  ASSERT_TRUE(result.scriptUsedUp);
  EXPECT_NE(headless::RowText(1).find("Initial Find Text"), std::string::npos) << headless::Dump();
  EXPECT_NE(form_test::ScreenText().find("The text KIV looks for first."), std::string::npos);
}

TEST(FormHelp, AfterHelpTheFormIsBackOnTheSameFieldAndCursor) {
  form_test::SetStartUpValues("N", "0", "F", "ABCD");
  auto result = RunForm(StartUpFormWithHelp, "{Shift-Tab}{Right}{Right}{F1} ");
  ASSERT_TRUE(result.scriptUsedUp);
  EXPECT_NE(headless::RowText(1).find("Start-Up Settings"), std::string::npos) << headless::Dump();
  EXPECT_EQ(Cells(10, 16, 33), " Force Monochrome ");
  EXPECT_TRUE(dialog_test::ColorsAre(16, 34, 53, 15, 1));  // field 4 is current
  EXPECT_EQ(headless::CursorCol(), 36);
  EXPECT_EQ(headless::CursorRow(), 16);
  EXPECT_TRUE(headless::CursorVisible());

  // The help ended the first-key clearing: typing now inserts into the value.
  RunForm(StartUpFormWithHelp, "{Shift-Tab}{F1} x{F10}");
  EXPECT_TRUE(ok);
  EXPECT_EQ(form_test::find, "XABCD");
}

TEST(FormHelp, ScreenHelpKeyFromAnyField) {
  for (std::string keys : {"{Alt-A}", "{Tab}{Tab}{Alt-A}"}) {
    form_test::SetStartUpValues("N", "0", "F", "");
    auto result = RunForm(StartUpFormWithHelp, keys);
    ASSERT_TRUE(result.scriptUsedUp);
    EXPECT_NE(headless::RowText(1).find("ASCII Chart"), std::string::npos) << keys;
  }
}

TEST(FormHelp, ScreenHelpKeyIsForgottenByTheNextForm) {
  form_test::SetStartUpValues("N", "0", "F", "");
  auto result = RunForm(
      [] {
        OpenLibrary(pc::DosPathOf(LibraryDir()), "FORMHELP");
        form_test::StartUpForm();
        IO_SetScreenHelp(158, "ASCII");
        IO_ResetFields();
        form_test::StartUpForm();  // starts a new form
        ok = IO_Edit();
      },
      "{Alt-A}{Wait 1000}{F10}");
  EXPECT_FALSE(result.scriptUsedUp) << headless::Dump();
  EXPECT_EQ(ToneCount("tone 1500"), 1);
}

TEST(FormHelp, MissingHelpScreenRedrawsTheForm) {
  form_test::SetStartUpValues("N", "0", "F", "");
  auto result = RunForm(StartUpFormWithHelp, "{F1}y{F10}");  // "ForceMon" is not in the library
  EXPECT_FALSE(result.scriptUsedUp) << headless::Dump();
  EXPECT_TRUE(ok);
  EXPECT_EQ(form_test::mono, "Y");
}

}  // namespace
