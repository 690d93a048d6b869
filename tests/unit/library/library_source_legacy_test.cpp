// Transitional: sources in the first format (no "@screen" line) still compile, to the same
// bytes as their form with @screen, @title and @color. Goes away with that format.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "library/library_source.h"

namespace {

LibraryFiles Compiled(const std::string& source) {
  LibraryFiles files;
  std::vector<SourceProblem> problems;
  EXPECT_TRUE(CompileLibrarySource(source, files, problems)) << source;
  return files;
}

TEST(LegacyLibrarySource, CompilesLikeItsNewForm) {
  LibraryFiles old = Compiled("; old\n\n@help  Title\n%1 yellow\n\n\\@at\n%3\nplain\n\n\n@B\nx\n");
  LibraryFiles now = Compiled(
      "@screen help\n@title  Title\n@color 1\nyellow\n@color 0\n\n@@at\n@color 3\n\n@color 0\n"
      "plain\n@screen B\n@title\nx\n");
  EXPECT_EQ(old.index, now.index);
  EXPECT_EQ(old.text, now.text);
}

}  // namespace
