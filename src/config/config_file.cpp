// Where KIV.CFG is looked for, loading and completing the configuration, saving it safely,
// the snapshot that tells whether it changed, and the screen settings it applies.
#include "config/config_file.h"

#include <algorithm>

#include "config/escape_defs.h"
#include "config/option_codes.h"
#include "runtime/errors.h"
#include "runtime/options.h"
#include "runtime/startup.h"
#include "text/strings.h"
#include "platform/platform.h"
#include "dialogs/prompts.h"
#include "screen/screen.h"
#include "screen/window_kit.h"

ConfigFileState ConfigFile;

namespace {

constexpr int kSaveFailCode = 60;
constexpr int kEightByEightFont = 256;

}  // namespace

void CompleteConfig() {
  const ViewerConfigRecord& c = ViewerConfig;
  if (c.PESName.empty()) SetEpsonDefaults();
  if (c.BLTOP.empty() || c.BLMID.empty() || c.BLEND.empty() || c.BLALL.empty()) {
    SetBottomLineDefaults();
  }
}

bool ConfigOption(std::string& value) {
  value.clear();
  OptionValue(UpperText(JoinParams(1)), 'c', true, false, "", "", value);
  value = StripChar(value, 'A', ' ');
  if (value.empty()) return false;
  // "/" is a separator as good as "\", so the directory part is found either way.
  for (char& c : value) {
    if (c == '/') c = '\\';
  }
  if (value.find('.') == std::string::npos) value += ".CFG";
  return true;
}

void LocateConfig(const std::string& dir) {
  std::string option;
  if (ConfigOption(option)) {
    if (!CfgDirChanged) CfgDir = DirOf(option);
    CfgName = NameOf(option);
  } else {
    CfgDir = dir;
    CfgName = "KIV.CFG";
  }
  if (CfgDir.empty()) CfgDir = pc::CurrentDir();
}

std::string ConfigPath() {
  return NormalizeDir(CfgDir, true) + CfgName;
}

void CloseConfig() {
  if (!ConfigFileOpen) return;
  pc::DosClose(ConfigFile.handle);
  ConfigFile.handle = -1;
  ConfigFileOpen = false;
}

bool OpenConfig(const std::string& dir) {
  CloseConfig();
  LocateConfig(dir);
  int handle = -1;
  ConfigFileOpen = IoOk(pc::DosOpen(ConfigPath(), pc::OpenMode::ReadWrite, handle));
  ConfigFile.handle = ConfigFileOpen ? handle : -1;
  return ConfigFileOpen;
}

bool ReadConfig() {
  if (!OpenConfig("")) OpenConfig(HomeDir);
  bool loaded = false;
  if (ConfigFileOpen) {
    // A short file is no configuration: the record comes whole or not at all.
    ViewerConfigRecord record;
    if (IoOk(pc::DosReadExact(ConfigFile.handle, ConfigBytes(record), kViewerConfigSize))) {
      ViewerConfig = record;
      loaded = true;
    }
  }
  if (!loaded) SetConfigDefaults();
  CloseConfig();
  return loaded;
}

bool LoadConfig(bool applyScreen) {
  ReadConfig();
  SyncColorTable();
  // The record is completed before the /O codes as well, so that a code given for a part the
  // record lacked (a new record has no escape definition and no bottom lines) is not lost to
  // the completion; after them again, for a code that emptied such a part.
  CompleteConfig();
  ApplyOptionCodes();
  CompleteConfig();
  if (applyScreen) ApplyScreenSettings();
  return true;
}

void SaveConfig() {
  LocateConfig(CfgDir);
  const std::string path = ConfigPath();
  const int result = pc::DosReplaceFile(path, ConfigBytes(ViewerConfig), kViewerConfigSize);
  IoFailCode = kSaveFailCode;
  int code = PendingExitCode;
  CheckIoError(result, "w", path, code);
  PendingExitCode = static_cast<uint8_t>(code);
  IoFailCode = 255;
}

void ApplyScreenSettings() {
  const int mode = pc::VideoMode();
  const int base = mode >= kEightByEightFont ? mode - kEightByEightFont : mode;
  switch (ViewerConfig.LINES) {
    case 0:
      pc::SetVideoMode(mode);
      break;
    case 25:
      pc::SetVideoMode(base);
      break;
    case 43:
    case 50:
      pc::SetVideoMode(base + kEightByEightFont);
      break;
    default:
      break;
  }
  if (ViewerConfig.MONO != 0 || !ColorScreen) {
    SetMonoColors();
  } else {
    SetColorColors();
  }
  RowOffset = ScrRowOffsetFor(WinScreenRows());
}

void TakeConfigSnapshot() {
  const uint8_t* bytes = ConfigBytes(ViewerConfig);
  std::copy(bytes, bytes + kViewerConfigSize, ConfigSnapshot.begin());
}

bool ConfigChanged() {
  return !BytesEqual(ConfigBytes(ViewerConfig), ConfigSnapshot.data(), kViewerConfigSize);
}

void ResetConfig() {
  ResetViewerConfig();
  ResetEscapeDefText();
  // A file left open by an earlier run was closed with that run.
  ConfigFile = ConfigFileState{};
}
