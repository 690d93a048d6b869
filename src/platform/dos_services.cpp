// DOS services of the run: parameters, environment, the program's path, the current directory.
#include <cctype>

#include "platform/cp437.h"
#include "platform/state.h"

namespace pc {

namespace {

bool SameNameIgnoringCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (std::toupper(static_cast<unsigned char>(a[i])) !=
        std::toupper(static_cast<unsigned char>(b[i])))
      return false;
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

std::string GetEnv(const std::string& name) {
  for (const auto& [key, value] : Platform.env)
    if (key == name) return Utf8ToCp437(value);
  for (const auto& [key, value] : Platform.env)
    if (SameNameIgnoringCase(key, name)) return Utf8ToCp437(value);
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
