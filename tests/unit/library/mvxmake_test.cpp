// mvxmake as the build and its users run it: the command line, the files it writes, what it
// prints, its problem reports and exit codes.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "library_fixture.h"

namespace {

using library_test::ReadBytes;
using library_test::ScratchDir;
using library_test::WriteBytes;

// TEST_BINARY_DIR is joined to the path as a neighbouring literal, so the build must define it as
// a quoted string.
const std::string kMvxmake = TEST_BINARY_DIR "/bin/mvxmake";

// exitCode stays -1 for a run that did not exit normally, a value no test here expects.
struct Ran {
  int exitCode = -1;
  std::string out, err;
};

// Runs mvxmake in dir with these arguments (quoted by the caller where needed).
Ran RunMvxmake(const ScratchDir& dir, const std::string& args) {
  // The cd comes first, so relative names in args and both output files land in the scratch
  // directory. args goes to the shell unquoted, which lets one string carry several arguments.
  std::string command =
      "cd '" + dir.str() + "' && '" + kMvxmake + "' " + args + " >out.txt 2>err.txt";
  int status = std::system(command.c_str());
  Ran ran;
  // std::system returns a wait status, not the exit code, and WEXITSTATUS has a meaning only when
  // WIFEXITED holds.
  ran.exitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  ran.out = ReadBytes(dir / "out.txt");
  ran.err = ReadBytes(dir / "err.txt");
  return ran;
}

class Mvxmake : public testing::Test {
 protected:
  void SetUp() override {
    // The unit tests of a sanitizer build come without the tools.
    if (!std::filesystem::exists(kMvxmake)) GTEST_SKIP() << kMvxmake << " is not built";
  }
  ScratchDir dir;
};

TEST_F(Mvxmake, CompilesIntoRootInAnyDirectoryAndDumpsAndListsIt) {
  const std::string source =
      "@screen one\n@title First\n@color 2\nline\n\n@screen TWO\n@title\nx\n";
  WriteBytes(dir / "lib.txt", source);
  std::filesystem::create_directory(dir / "out");
  Ran compiled = RunMvxmake(dir, "lib.txt out/LIB");
  EXPECT_EQ(compiled.exitCode, 0) << compiled.err;
  EXPECT_EQ(compiled.err, "");
  LibraryFiles files;
  std::vector<SourceProblem> problems;
  // The same source is compiled in this process to get the expected bytes, so the test holds no
  // copy of the file format.
  ASSERT_TRUE(CompileLibrarySource(source, files, problems));
  EXPECT_EQ(ReadBytes(dir / "out/LIB.MVI"), library_test::Bytes(files.index));
  EXPECT_EQ(ReadBytes(dir / "out/LIB.MVT"), library_test::Bytes(files.text));

  Ran dumped = RunMvxmake(dir, "--dump out/LIB");
  EXPECT_EQ(dumped.exitCode, 0);
  // The dump differs from the source in one place: the screen name "one" comes back in capitals.
  EXPECT_EQ(dumped.out, "@screen ONE\n@title First\n@color 2\nline\n\n@screen TWO\n@title\nx\n");

  Ran listed = RunMvxmake(dir, "--list out/LIB");
  EXPECT_EQ(listed.exitCode, 0);
  // ONE has 3 lines with its title, a widest body line of 4 and 1 empty line. The title "First" is
  // longer but does not count for the width, and TWO's empty title does not count as an empty
  // line.
  EXPECT_EQ(listed.out, "ONE        3   4   1\nTWO        2   1   0\n");
}

TEST_F(Mvxmake, ProblemsGoToStandardErrorAsFileLineMessage) {
  WriteBytes(dir / "bad.txt", "@screen A\n@title T\n@color 12\nline\n");
  Ran bad = RunMvxmake(dir, "bad.txt LIB");
  EXPECT_EQ(bad.exitCode, 1);
  EXPECT_EQ(bad.err, "bad.txt:3: a line colour is a number 0 to 10: \"@color N\"\n");
  // A source with an error must leave neither file behind.
  EXPECT_FALSE(std::filesystem::exists(dir / "LIB.MVI"));
  EXPECT_FALSE(std::filesystem::exists(dir / "LIB.MVT"));

  // 22 body lines are one more than the 21 rows of a 25-row frame: a warning, so the exit code is
  // 0 and the files are written.
  WriteBytes(dir / "tall.txt", library_test::NumberedScreen("TALL", 22));
  Ran tall = RunMvxmake(dir, "tall.txt LIB");
  EXPECT_EQ(tall.exitCode, 0);
  EXPECT_EQ(tall.err.rfind("tall.txt:1: warning: ", 0), 0u) << tall.err;
  EXPECT_TRUE(std::filesystem::exists(dir / "LIB.MVT"));

  Ran missing = RunMvxmake(dir, "--dump NONE");
  EXPECT_EQ(missing.exitCode, 1);
  EXPECT_EQ(missing.err.rfind("NONE.MVI: cannot read", 0), 0u) << missing.err;
  EXPECT_EQ(missing.out, "");

  // 20 bytes are one whole 16-byte record and 4 bytes of a second, hence the 2 in the message.
  WriteBytes(dir / "CUT.MVI", std::string(20, 'x'));
  Ran cut = RunMvxmake(dir, "--list CUT");
  EXPECT_EQ(cut.exitCode, 1);
  EXPECT_EQ(cut.err, "CUT.MVI:2: the index file ends in a partial record\n");
}

TEST_F(Mvxmake, HelpAndBadCommandLines) {
  Ran help = RunMvxmake(dir, "--help");
  EXPECT_EQ(help.exitCode, 0);
  EXPECT_NE(help.out.find("mvxmake --dump ROOT"), std::string::npos);
  // In turn: nothing, a source without a root, an unknown option with the argument count of a
  // compile, an option without its root, and one argument too many.
  for (const char* args : {"", "only.txt", "-d LIB", "--dump", "a b c"}) {
    Ran ran = RunMvxmake(dir, args);
    EXPECT_EQ(ran.exitCode, 1) << args;
    EXPECT_NE(ran.err.find("usage:"), std::string::npos) << args;
  }
}

}  // namespace
