// A fixed set of random sources for the library-source fuzz target: any source that compiles
// dumps to one that compiles back to the same files.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "../../../fuzz/library_roundtrip.h"

namespace {

TEST(LibrarySourceFuzz, RandomSourcesThatCompileDumpBackToTheSameBytes) {
  std::mt19937 random(437);
  // Mostly what a source may hold, whole directives among the pieces, and now and then a
  // piece that fails it, so that many of the sources compile and the rest fail in many places.
  const char* const pieces[] = {"\n@color 3\n",
                                "\n@color 10\n",
                                "@@",
                                ";",
                                "\n",
                                "\n",
                                "\r\n",
                                "A",
                                "b",
                                " ",
                                " ",
                                "1",
                                "10",
                                "é",
                                "░",
                                "x;y",
                                "@title x"};
  const std::string faults[] = {"\t",       "@",       "\xFF",    "\r",
                                "@screen ", "@title ", "@color ", std::string(1, '\0')};
  int compiled = 0;
  for (int n = 0; n < 300; ++n) {
    std::string source = "@screen S" + std::to_string(n) + "\n@title T\n";
    const int count = static_cast<int>(random() % 60);
    for (int i = 0; i < count; ++i) {
      const uint32_t pick = random() % 100;
      if (pick < 3) {
        source += "\n@screen S" + std::to_string(n) + "_" + std::to_string(i) + "\n@title t\n";
      } else if (pick < 5) {
        source += faults[random() % std::size(faults)];
      } else {
        source += pieces[random() % std::size(pieces)];
      }
    }
    LibraryFiles files;
    std::vector<SourceProblem> problems;
    compiled += CompileLibrarySource(source, files, problems) ? 1 : 0;
    EXPECT_EQ(library_roundtrip::RunSource(reinterpret_cast<const uint8_t*>(source.data()),
                                           source.size()),
              "")
        << source;
  }
  EXPECT_GT(compiled, 60) << "too few of the sources compile to check the dump";
}

}  // namespace
