// DOS services of the run: parameters, environment, the program's path, the current directory.
#include "platform/cp437.h"
#include "platform/state.h"

namespace pc {

namespace {

// ASCII letters only: the host locale's case rules (a Turkish dotless i) must not decide
// whether "NullDir" is set.
char AsciiUpper(char c) {
  return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

bool SameNameIgnoringCase(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (AsciiUpper(a[i]) != AsciiUpper(b[i])) return false;
  return true;
}

}  // namespace

int ParamCount() {
  return static_cast<int>(Platform.params.size());
}

std::string ParamStr(int index) {
  if (index == 0) return ProgramPath();
  if (index < 1 || index > ParamCount()) return "";
  return Platform.params[index - 1];
}

void SetParams(const std::vector<std::string>& params) {
  Platform.params = params;
  Platform.hostParams.clear();  // the new words have no host form of their own
}

// A value is read as a command-line argument is: a character the code page lacks becomes "?",
// so a variable that is set never reads as empty or as a shorter value.
std::string GetEnv(const std::string& name) {
  std::string_view found;
  bool any = false;
  VisitEnv([&](std::string_view key, std::string_view value) {
    if (key != name) return false;
    found = value;
    return any = true;
  });
  if (!any) {
    VisitEnv([&](std::string_view key, std::string_view value) {
      if (!SameNameIgnoringCase(key, name)) return false;
      found = value;
      return any = true;
    });
  }
  return any ? ArgToCp437(std::string(found)) : "";
}

std::string ParamHostStr(int index) {
  if (index < 1 || index > ParamCount()) return "";
  if (static_cast<size_t>(index) <= Platform.hostParams.size())
    return Platform.hostParams[index - 1];
  return Cp437ToUtf8(Platform.params[index - 1]);
}

bool ParamLacksCodePage(int index) {
  if (index < 1 || static_cast<size_t>(index) > Platform.hostParams.size()) return false;
  return Cp437Lacks(Platform.hostParams[index - 1]);
}

std::string ProgramPath() {
  return Platform.programPath.empty() ? "" : DosPathOf(Platform.programPath);
}

std::string CurrentDir() {
  return DosPathOf(RunDir());
}

std::string HostCurrentDir() {
  return RunDir();
}

}  // namespace pc
