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

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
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
}

// A value is read as a command-line argument is: a character the code page lacks becomes "?",
// so a variable that is set never reads as empty or as a shorter value.
std::string GetEnv(const std::string& name) {
  for (const auto& [key, value] : Platform.env)
    if (key == name) return ArgToCp437(value);
  for (const auto& [key, value] : Platform.env)
    if (SameNameIgnoringCase(key, name)) return ArgToCp437(value);
  return "";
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
