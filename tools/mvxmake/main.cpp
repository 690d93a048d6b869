// mvxmake: compiles the text source of a screen library into its index (.MVI) and text
// (.MVT) files, prints a library back as its source, or lists its screens.
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "library/library_source.h"
#include "runtime/gnu_options.h"

namespace {

// Printed to standard output with exit code 0 for --help, and to standard error with exit code 1
// when the arguments fit no form.
constexpr const char* kUsage =
    "usage: mvxmake SOURCE ROOT   compile SOURCE into ROOT.MVI and ROOT.MVT\n"
    "       mvxmake --dump ROOT   print the source of ROOT.MVI and ROOT.MVT\n"
    "       mvxmake --list ROOT   a line a screen: code, lines, width, blank lines\n"
    "       mvxmake --help        this text\n"
    "       mvxmake --version     the name and version\n"
    "ROOT may include a directory. Problems go to standard error as\n"
    "FILE:LINE: message; the exit code is then 1.\n";

int Fail(const std::string& file, const std::string& message) {
  std::cerr << ProblemText(file, {0, message, true}) << "\n";
  return 1;
}

bool ReadFile(const std::string& path, std::vector<uint8_t>& bytes, std::string& why) {
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    // errno has to be read straight after the failed open, before another library call can change
    // it.
    why = std::strerror(errno);
    return false;
  }
  // Stream buffer iterators copy the raw bytes, white space included. An empty file gives an empty
  // vector and still counts as success.
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  if (in.bad()) {
    why = "read error";
    return false;
  }
  return true;
}

// Writes beside the target and renames over it, so a failed build never leaves half a file
// where the old one was.
bool WriteFile(const std::string& path, const std::vector<uint8_t>& bytes) {
  // The temporary name differs only in its ending, so both names share a directory and the rename
  // needs no copy between file systems.
  std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
    // Closing flushes the last buffered bytes, so a full disk shows in the test below. That test
    // also catches a failed open or write.
    out.close();
    if (!out) {
      std::remove(temp.c_str());
      return false;
    }
  }
  if (std::rename(temp.c_str(), path.c_str()) != 0) {
    std::remove(temp.c_str());
    return false;
  }
  return true;
}

// Both outputs are built in memory first, so a source that fails to compile leaves the existing
// library untouched.
int Compile(const std::string& sourcePath, const std::string& root) {
  std::vector<uint8_t> bytes;
  std::string why;
  if (!ReadFile(sourcePath, bytes, why)) return Fail(sourcePath, "cannot read: " + why);
  LibraryFiles files;
  std::vector<SourceProblem> problems;
  bool ok = CompileLibrarySource(std::string(bytes.begin(), bytes.end()), files, problems);
  // Printed before the result is tested, so problems that did not stop the compile are shown too.
  for (const SourceProblem& p : problems) std::cerr << ProblemText(sourcePath, p) << "\n";
  if (!ok) return 1;
  // The extension is appended to ROOT as given: "lib/DEMO" becomes "lib/DEMO.MVI", then
  // "lib/DEMO.MVT".
  for (const auto& [ext, data] : {std::pair{".MVI", &files.index}, std::pair{".MVT", &files.text}})
    if (!WriteFile(root + ext, *data)) return Fail(root + ext, "cannot write");
  return 0;
}

int Dump(const std::string& root) {
  LibraryFiles files;
  std::string why;
  if (!ReadFile(root + ".MVI", files.index, why)) return Fail(root + ".MVI", "cannot read: " + why);
  if (!ReadFile(root + ".MVT", files.text, why)) return Fail(root + ".MVT", "cannot read: " + why);
  std::string source;
  SourceProblem problem;
  if (!DumpLibrarySource(files, source, problem)) {
    std::cerr << ProblemText(root + ".MVI", problem) << "\n";
    return 1;
  }
  // The flush pushes the text out now, so that a closed pipe or full disk is seen by good() on the
  // next line.
  std::cout << source << std::flush;
  return std::cout.good() ? 0 : Fail("standard output", "cannot write");
}

// Needs the index alone; a missing .MVT file does not matter here.
int List(const std::string& root) {
  std::vector<uint8_t> index;
  std::string why;
  if (!ReadFile(root + ".MVI", index, why)) return Fail(root + ".MVI", "cannot read: " + why);
  std::string listing;
  SourceProblem problem;
  if (!ListLibrary(index, listing, problem)) {
    std::cerr << ProblemText(root + ".MVI", problem) << "\n";
    return 1;
  }
  std::cout << listing << std::flush;
  return std::cout.good() ? 0 : Fail("standard output", "cannot write");
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  // The short form is rewritten only when it stands alone, so the switch below has one spelling to
  // handle.
  if (args.size() == 1 && args[0] == "-h") args[0] = "--help";
  switch (GnuOptionOf(args)) {
    case GnuOption::Help:
      std::cout << kUsage;
      return 0;
    case GnuOption::Version:
      std::cout << GnuVersionLine("mvxmake") << "\n";
      return 0;
    case GnuOption::None:
      break;
  }
  if (args.size() == 2 && args[0] == "--dump") return Dump(args[1]);
  if (args.size() == 2 && args[0] == "--list") return List(args[1]);
  // rfind with position 0 tests just the first character. A mistyped option such as "--dmp"
  // therefore ends in the usage text and is not opened as a source file.
  if (args.size() == 2 && args[0].rfind('-', 0) != 0) return Compile(args[0], args[1]);
  std::cerr << kUsage;
  return 1;
}
