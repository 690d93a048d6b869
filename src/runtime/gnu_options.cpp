// The two options every Linux program answers, --help and --version, ahead of the program's
// own command line, and the suite's version they print.
#include "runtime/gnu_options.h"

#include "platform/platform.h"

// The project's version in CMakeLists.txt; a build of its own that needs none (the fuzz
// targets) goes without.
#ifndef SUITE_VERSION
#define SUITE_VERSION "unversioned"
#endif

GnuOption GnuOptionOf(const std::vector<std::string>& params) {
  for (const std::string& p : params) {
    if (p == "--help") return GnuOption::Help;
    if (p == "--version") return GnuOption::Version;
  }
  return GnuOption::None;
}

std::string GnuVersionLine(const std::string& name) {
  return name + " " + SUITE_VERSION;
}

void AnswerGnuOptions(const std::string& name, const std::string& usage) {
  std::vector<std::string> params;
  for (int i = 1; i <= pc::ParamCount(); ++i) params.push_back(pc::ParamStr(i));
  const GnuOption option = GnuOptionOf(params);
  if (option == GnuOption::None) return;
  // Lines on standard output in the terminal's own colours: the start attribute selects no
  // colour of its own, so the text is the same on a terminal, in a pipe and in a file.
  pc::SetLineMode(true);
  pc::ConSetAttr(pc::StartAttribute());
  pc::ConWrite(option == GnuOption::Help ? usage : GnuVersionLine(name) + "\n");
  pc::Exit(0);
}
