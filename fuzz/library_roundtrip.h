// Random sources into the screen library compiler: nothing may crash, and a source that
// compiles must dump to a source that compiles back to the same two files. Shared by the fuzz
// target and the unit test of a fixed set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "library/library_source.h"

namespace library_roundtrip {

// Runs one source; returns "" when every rule held, else what broke.
inline std::string RunSource(const uint8_t* data, size_t size) {
  const std::string source(reinterpret_cast<const char*>(data), size);
  LibraryFiles first;
  std::vector<SourceProblem> problems;
  if (!CompileLibrarySource(source, first, problems)) return "";
  std::string dumped;
  SourceProblem problem;
  if (!DumpLibrarySource(first, dumped, problem)) {
    return "a compiled library does not dump: " + problem.message;
  }
  LibraryFiles second;
  problems.clear();
  if (!CompileLibrarySource(dumped, second, problems)) {
    return "the dump does not compile: " + (problems.empty() ? "" : problems.front().message);
  }
  if (second.index != first.index) return "the dump compiles to another index";
  if (second.text != first.text) return "the dump compiles to another text file";
  return "";
}

}  // namespace library_roundtrip
