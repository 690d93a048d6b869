// The text source of a screen library (UTF-8) and its compiled form, the index and text files
// in their exact bytes; used by the library compiler and its round trip.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// A screen library's two files as bytes.
struct LibraryFiles {
  std::vector<uint8_t> index;  // .MVI
  std::vector<uint8_t> text;   // .MVT
};

struct SourceProblem {
  int line = 0;  // 1-based line of the source
  std::string message;
  bool fatal = true;  // false: a warning, the library is still written
};

// Compiles a source text:
//   ; comment                 (only in column 1)
//   @CODE Title text          starts a screen; the code is upper-cased, at most 8 characters
//   %N text                   a body line in line colour N (0 to 10)
//   any other text            a body line in line colour 0 (the current colour)
//   \text                     a body line that is taken literally (for text starting @ % ; \)
//   (empty line)              an empty body line; empty lines at the end of a screen are dropped
// Returns false when a fatal problem was found; problems lists all of them.
bool CompileLibrarySource(const std::string& source, LibraryFiles& files,
                          std::vector<SourceProblem>& problems);
// The source that compiles back into these files; false (with a message) when they are not
// a library.
bool DecompileLibrary(const LibraryFiles& files, std::string& source, std::string& message);
