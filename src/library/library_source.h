// The text source of a screen library (UTF-8) and its compiled form, the index and text files
// in their exact bytes: compiling, dumping a library back to its source, and listing it.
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
  int line = 0;  // 1-based line of the source (or index record of a library); 0: no line
  std::string message;
  bool fatal = true;  // false: a warning, the library is still written
};

// Compiles a source, one library, line by line:
//   @screen CODE    starts a screen: 1 to 8 characters without blanks, stored in upper case;
//                   the line colour goes back to 0
//   @title TEXT     the screen's title, exactly one, before its body (TEXT kept exactly)
//   @color N        line colour 0 to 10 of the body lines that follow
//   ;text           a comment
//   @@text          a body line "@text"
//   anything else   a body line, kept exactly; an empty line is an empty body line
// Lines end in LF (CR LF too). Empty lines before the first screen belong to none and are
// skipped. Returns false when a fatal problem was found; problems lists every problem, warnings
// included.
bool CompileLibrarySource(const std::string& source, LibraryFiles& files,
                          std::vector<SourceProblem>& problems);

// The source that compiles back into exactly these files. False, with the index record it is
// about, when the files are no library or hold something no source gives (a body line
// starting with ";", a code in lower case, bytes behind a line...).
bool DumpLibrarySource(const LibraryFiles& files, std::string& source, SourceProblem& problem);

// One line a screen: code, LineCount, BodyWidth, BlankLines. False when the index file ends in
// a partial record.
bool ListLibrary(const std::vector<uint8_t>& index, std::string& listing, SourceProblem& problem);

// A problem as the compiler reports it: "FILE:LINE: message", "warning: " before the message
// of a warning, no LINE when the problem has none.
std::string ProblemText(const std::string& file, const SourceProblem& problem);
