// KIVTUNER run from a script: --set, --get, --dump and --load on KIV.CFG, with no screen and
// no question.
#include "kivtuner/script_options.h"

#include <cstring>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "config/config_file.h"
#include "config/config_text.h"
#include "config/option_codes.h"
#include "config/viewer_config.h"
#include "dialogs/prompts.h"
#include "platform/platform.h"
#include "runtime/errors.h"
#include "text/strings.h"

namespace {

constexpr int kWrongExit = 255;
constexpr int kWriteFailExit = 60;
constexpr size_t kCodeLength = 6;  // an /O code is looked up by its first six characters

enum class Action { None, Set, Get, Dump, Load, Codes };

struct ScriptCall {
  Action action = Action::None;
  std::string option;                    // as typed, for messages
  std::vector<std::string> args;         // the words after it
  std::vector<std::string> optionWords;  // /C before it, for the configuration's own search
  bool changedOnly = false;
  std::string file;
};

Action ActionOf(const char* word) {
  if (std::strcmp(word, "--set") == 0) return Action::Set;
  if (std::strcmp(word, "--get") == 0) return Action::Get;
  if (std::strcmp(word, "--dump") == 0) return Action::Dump;
  if (std::strcmp(word, "--load") == 0) return Action::Load;
  if (std::strcmp(word, "--codes") == 0) return Action::Codes;
  return Action::None;
}

[[noreturn]] void Refuse(const std::string& message) {
  pc::ErrorLine("kivtuner: " + message);
  pc::Exit(kWrongExit);
}

// The line of an unknown code and the codes there are, as the /O listing words it.
[[noreturn]] void UnknownCode(const std::string& code) {
  pc::ErrorLine("KIV: Unrecognized /O code \"" + code + "\"");
  pc::ErrorLine("Valid /O codes are:");
  std::string line;
  for (int i = 0; i < kOptionCodes; ++i) {
    line += PadText(OptionCodeTable[i].code, 6, ' ');
    if ((i + 1) % 11 == 0 || i + 1 == kOptionCodes) {
      pc::ErrorLine(StripChar(line, 'R', ' '));
      line.clear();
    } else {
      line += ' ';
    }
  }
  pc::Exit(kWrongExit);
}

int CodeIndex(const std::string& typed) {
  const std::string code = CutText(UpperText(typed), kCodeLength);
  if (code.empty()) Refuse("no /O code in \"" + typed + "\"");
  const int index = OptionCodeIndex(code);
  if (index < 0) UnknownCode(code);
  return index;
}

// Words before the script option are the program's own options; only /C has a meaning here.
ScriptCall ParseCall() {
  ScriptCall call;
  const int count = pc::ParamCount();
  for (int i = 1; i <= count; ++i) {
    const std::string word = pc::ParamStr(i);
    if (call.action == Action::None) {
      call.action = ActionOf(word.c_str());
      if (call.action != Action::None) {
        call.option = word;
      } else if (word.size() >= 2 && word[0] == '/' && (word[1] == 'C' || word[1] == 'c')) {
        call.optionWords.push_back(word);
      } else {
        Refuse("\"" + word + "\" before the script option (only /C may stand there)");
      }
    } else if (ActionOf(word.c_str()) != Action::None) {
      Refuse("one of --set, --get, --dump and --load at a time");
    } else {
      call.args.push_back(word);
    }
  }
  switch (call.action) {
    case Action::Set:
    case Action::Get:
      if (call.args.empty()) Refuse(call.option + " needs at least one code");
      break;
    case Action::Dump: {
      size_t at = 0;
      if (at < call.args.size() && call.args[at] == "--changed") {
        call.changedOnly = true;
        ++at;
      }
      if (at < call.args.size()) call.file = call.args[at++];
      if (at < call.args.size()) Refuse("--dump takes one file, not \"" + call.args[at] + "\"");
      break;
    }
    case Action::Load:
      if (call.args.size() != 1) Refuse("--load takes one file");
      call.file = call.args[0];
      break;
    case Action::Codes:
      if (!call.args.empty()) Refuse("--codes takes no words, not \"" + call.args[0] + "\"");
      break;
    case Action::None:
      break;
  }
  return call;
}

// The record as KIV.CFG holds it, or the one a new KIV.CFG would get; CfgDir is where a save
// goes, as in a full-screen run.
ViewerConfigRecord FoundRecord() {
  if (!ReadConfig()) LoadConfig(false);
  return ViewerConfig;
}

// Ends the run, letting go of KIV.CFG's lock first.
[[noreturn]] void EndScript(int code) {
  UnlockConfig();
  pc::Exit(code);
}

[[noreturn]] void SaveAndEnd() {
  SaveConfig();
  EndScript(PendingExitCode);
}

// Takes the lock of KIV.CFG where the save goes and reads it (with read) under the lock, so
// that no other run's change falls between reading and replacing it. A file that appeared or
// went meanwhile can move the save to another place; its lock is taken then. Ends with 60
// when another run keeps the lock.
void ReadLocked(void (*read)()) {
  constexpr int kPlaceTries = 3;
  read();
  for (int tries = 1;; ++tries) {
    if (!LockConfig()) pc::Exit(PendingExitCode);
    read();
    LocateConfig(CfgDir);
    if (ConfigPath() == LockedConfigPath() || tries == kPlaceTries) return;
  }
}

// Reports a failed write the way the save does, and ends with 60.
void CheckWrite(int result, const std::string& name) {
  IoFailCode = kWriteFailExit;
  int code = 0;
  if (CheckIoError(result, "w", name, code)) pc::Exit(code);
  IoFailCode = kWrongExit;
}

void WriteOut(const std::string& text, const std::string& file) {
  if (file.empty() || file == "-") {
    CheckWrite(pc::StdOutWrite(text), "standard output");
  } else {
    CheckWrite(pc::DosReplaceFile(file, text.data(), text.size()), file);
  }
}

[[noreturn]] void SetCodes(const ScriptCall& call) {
  // Every pair names a code before anything is read or locked.
  std::vector<std::pair<int, std::string>> pairs;
  for (const std::string& pair : call.args) {
    const size_t equals = pair.find('=');
    if (equals == std::string::npos) Refuse("--set takes CODE=VALUE, not \"" + pair + "\"");
    pairs.emplace_back(CodeIndex(pair.substr(0, equals)), pair.substr(equals + 1));
  }
  // The record as the full-screen run has it when its menu opens: completed, /O applied.
  ReadLocked([] { LoadConfig(false); });
  for (const auto& [index, value] : pairs) {
    const OptionStore stored = StoreOptionValue(ViewerConfig, index, value, true);
    if (!stored.error.empty()) {
      pc::ErrorLine(stored.error);
      if (!stored.detail.empty()) pc::ErrorLine(stored.detail);
      EndScript(kWrongExit);
    }
    // In a full-screen run the group would stay in the text after a warning; from a script
    // nobody sees the warning, so nothing is saved.
    if (!stored.badGroups.empty()) {
      pc::ErrorLine("\"" + stored.badGroups[0] + "\" is not a valid ASCII value");
      EndScript(kWrongExit);
    }
  }
  CompleteConfig();
  SaveAndEnd();
}

[[noreturn]] void GetCodes(const ScriptCall& call) {
  std::vector<int> indexes;
  for (const std::string& code : call.args) indexes.push_back(CodeIndex(code));
  const ViewerConfigRecord record = FoundRecord();
  std::string out;
  for (int index : indexes) out += ConfigSettingText(record, index) + "\n";
  WriteOut(out, "");
  pc::Exit(0);
}

std::string ReadWhole(const std::string& file) {
  int handle = -1;
  int result = pc::DosOpen(file, pc::OpenMode::Read, handle);
  std::string text;
  if (IoOk(result)) {
    char buffer[4096];
    size_t got = 0;
    do {
      result = pc::DosRead(handle, buffer, sizeof buffer, got);
      text.append(buffer, got);
    } while (IoOk(result) && got > 0);
    pc::DosClose(handle);
  }
  int code = 0;
  if (CheckIoError(result, handle < 0 ? "o" : "r", file, code)) pc::Exit(kWrongExit);
  return text;
}

[[noreturn]] void LoadText(const ScriptCall& call) {
  const std::string text = ReadWhole(call.file);
  ReadLocked([] { ViewerConfig = FoundRecord(); });
  ViewerConfigRecord record = ViewerConfig;
  ConfigTextError error;
  if (!ConfigFromText(text, record, error)) {
    pc::ErrorLine(call.file + ":" + std::to_string(error.line) + ": " + error.message);
    EndScript(kWrongExit);
  }
  ViewerConfig = record;
  SaveAndEnd();
}

// The codes, one a line in table order, each followed by the values it takes where they are
// few: what the shell's completion offers, read from the program so that the two agree.
[[noreturn]] void ListCodes() {
  std::string out;
  for (const OptionCode& entry : OptionCodeTable) {
    out += entry.code;
    if (entry.kind == OptionKind::YesNo) out += " Y N";
    // The line counts the screen settings put into effect; any other number means 0.
    if (std::string_view(entry.code) == "LINES") out += " 0 25 43 50";
    out += '\n';
  }
  WriteOut(out, "");
  pc::Exit(0);
}

}  // namespace

bool IsScriptCall(int argc, char** argv) {
  for (int i = 1; i < argc; ++i) {
    if (ActionOf(argv[i]) != Action::None) return true;
  }
  return false;
}

bool ScriptOptionsGiven() {
  for (int i = 1; i <= pc::ParamCount(); ++i) {
    if (ActionOf(pc::ParamStr(i).c_str()) != Action::None) return true;
  }
  return false;
}

void RunScriptOptions() {
  // Messages go to standard error and nothing waits for a key.
  BoxesAsLines = true;
  pc::SetLineMode(true);
  const ScriptCall call = ParseCall();
  // The configuration's own search sees /C alone: a value or file name holding "/c" or "/o"
  // is not an option.
  pc::SetParams(call.optionWords);
  switch (call.action) {
    case Action::Set:
      SetCodes(call);
    case Action::Get:
      GetCodes(call);
    case Action::Dump:
      WriteOut(ConfigToText(FoundRecord(), call.changedOnly), call.file);
      pc::Exit(0);
    case Action::Load:
      LoadText(call);
    case Action::Codes:
      ListCodes();
    case Action::None:
      break;
  }
  Refuse("no script option");
}
