// mvxmake: compiles the text source of a screen library into its index (.MVI) and text
// (.MVT) files, or turns a library back into its source.
#include <cstdio>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "library/library_source.h"

namespace {

constexpr const char* kUsage =
    "usage: mvxmake SOURCE.txt OUTROOT      compile into OUTROOT.MVI and OUTROOT.MVT\n"
    "       mvxmake -d ROOT [OUTPUT.txt]    write the source of ROOT.MVI/.MVT (default: stdout)\n";

bool ReadFile(const std::string& path, std::string& bytes) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  return !in.bad();
}

// Writes beside the target and renames over it, so a failed build never leaves half a file
// where the old one was.
bool WriteFile(const std::string& path, const void* data, size_t size) {
  std::string temp = path + ".tmp";
  {
    std::ofstream out(temp, std::ios::binary | std::ios::trunc);
    out.write(static_cast<const char*>(data), static_cast<std::streamsize>(size));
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

int Compile(const std::string& sourcePath, const std::string& root) {
  std::string source;
  if (!ReadFile(sourcePath, source)) {
    std::cerr << "mvxmake: cannot read " << sourcePath << "\n";
    return 1;
  }
  LibraryFiles files;
  std::vector<SourceProblem> problems;
  bool ok = CompileLibrarySource(source, files, problems);
  for (const SourceProblem& p : problems)
    std::cerr << sourcePath << ":" << p.line << ": " << (p.fatal ? "error: " : "warning: ")
              << p.message << "\n";
  if (!ok) return 1;
  if (!WriteFile(root + ".MVI", files.index.data(), files.index.size()) ||
      !WriteFile(root + ".MVT", files.text.data(), files.text.size())) {
    std::cerr << "mvxmake: cannot write " << root << ".MVI/.MVT\n";
    return 1;
  }
  return 0;
}

int Decompile(const std::string& root, const std::string& outputPath) {
  std::string index, text;
  if (!ReadFile(root + ".MVI", index) || !ReadFile(root + ".MVT", text)) {
    std::cerr << "mvxmake: cannot read " << root << ".MVI and " << root << ".MVT\n";
    return 1;
  }
  LibraryFiles files{{index.begin(), index.end()}, {text.begin(), text.end()}};
  std::string source, message;
  if (!DecompileLibrary(files, source, message)) {
    std::cerr << "mvxmake: " << root << ": " << message << "\n";
    return 1;
  }
  if (outputPath.empty()) {
    std::cout << source;
    return std::cout.good() ? 0 : 1;
  }
  if (!WriteFile(outputPath, source.data(), source.size())) {
    std::cerr << "mvxmake: cannot write " << outputPath << "\n";
    return 1;
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (args.size() >= 2 && args.size() <= 3 && args[0] == "-d")
    return Decompile(args[1], args.size() == 3 ? args[2] : "");
  if (args.size() == 2 && args[0] != "-d") return Compile(args[0], args[1]);
  std::cerr << kUsage;
  return 2;
}
