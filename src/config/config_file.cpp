// Where KIV.CFG is looked for, loading and completing the configuration, saving it safely,
// the snapshot that tells whether it changed, and the screen settings it applies.
#include "config/config_file.h"

#include <algorithm>

#include "config/config_merge.h"
#include "config/escape_defs.h"
#include "config/option_codes.h"
#include "dialogs/prompts.h"
#include "platform/platform.h"
#include "runtime/errors.h"
#include "runtime/options.h"
#include "runtime/startup.h"
#include "screen/screen.h"
#include "screen/window_kit.h"
#include "text/strings.h"

ConfigFileState ConfigFile;

namespace {

constexpr int kSaveFailCode = 60;
// The folder of the user's own settings directory: ${XDG_CONFIG_HOME:-$HOME/.config}/kiv.
constexpr const char* kUserConfigFolder = "kiv";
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
  ConfigFileOpen = IoOk(pc::DosOpen(ConfigPath(), pc::OpenMode::Read, handle));
  ConfigFile.handle = ConfigFileOpen ? handle : -1;
  return ConfigFileOpen;
}

namespace {

// Where a new file goes when none was found: beside the program as the located place says,
// unless that directory takes no new file (an installed program's); then into the user's own
// settings directory, which the save makes.
void LocateNewConfig(const std::string& userDir) {
  std::string option;
  if (ConfigOption(option) || userDir.empty() || pc::DosDirWritable(CfgDir)) return;
  CfgDir = userDir;
}

// Whether this run may write the file at path (it exists): the save would replace it.
bool ConfigWritable(const std::string& path) {
  int handle = -1;
  if (pc::DosOpen(path, pc::OpenMode::ReadWrite, handle) != pc::kDosOk) return false;
  pc::DosClose(handle);
  return true;
}

// One whole record from the file at path; false when it holds none.
bool ReadRecordAt(const std::string& path, ViewerConfigRecord& record) {
  int handle = -1;
  if (pc::DosOpen(path, pc::OpenMode::Read, handle) != pc::kDosOk) return false;
  size_t got = 0;
  const bool whole =
      pc::DosRead(handle, ConfigBytes(record), kViewerConfigSize, got) == pc::kDosOk &&
      got == kViewerConfigSize;
  pc::DosClose(handle);
  return whole;
}

}  // namespace

bool ReadConfig() {
  // The current directory (or the /C place), the user's own directory, the home directory.
  const std::string userDir = pc::UserConfigDir(kUserConfigFolder);
  bool found = OpenConfig("");
  if (!found && !userDir.empty()) found = OpenConfig(userDir);
  if (!found && !OpenConfig(HomeDir)) LocateNewConfig(userDir);
  bool loaded = false;
  ConfigFile.ShortPath.clear();
  ConfigFile.ShortBytes.clear();
  ConfigFile.ReadPath.clear();
  if (ConfigFileOpen) {
    // A short file is no configuration: the record comes whole or not at all. Its bytes are
    // kept, so that saving the defaults over it does not lose them (see SaveConfig).
    ViewerConfigRecord record;
    size_t got = 0;
    if (IoOk(pc::DosRead(ConfigFile.handle, ConfigBytes(record), kViewerConfigSize, got))) {
      if (got == kViewerConfigSize) {
        ViewerConfig = record;
        loaded = true;
        ConfigFile.ReadPath = ConfigPath();
      } else {
        IoOk(pc::kDosReadPastEnd);
        ConfigFile.ShortPath = ConfigPath();
        ConfigFile.ShortBytes.assign(reinterpret_cast<const char*>(ConfigBytes(record)), got);
      }
    }
  }
  if (!loaded) SetConfigDefaults();
  const bool besideProgram =
      ConfigFileOpen && NormalizeDir(CfgDir, true) == NormalizeDir(HomeDir, true);
  CloseConfig();
  // An installed program's own KIV.CFG holds the site's settings for every user: one who may
  // not write it keeps their own in their directory, starting from the site's.
  std::string option;
  if (besideProgram && !userDir.empty() && !ConfigOption(option) && !ConfigWritable(ConfigPath())) {
    CfgDir = userDir;
  }
  ConfigFile.ReadRecord = ViewerConfig;
  ConfigFile.StartPath = ConfigPath();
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

std::string ConfigBackupPath(const std::string& path) {
  const std::string name = NameOf(path);
  const size_t dot = name.rfind('.');
  return DirOf(path) + name.substr(0, dot) + ".BAK";
}

bool ShortConfigFile(std::string& path, size_t& size, std::string& backup) {
  if (ConfigFile.ShortPath.empty()) return false;
  path = ConfigFile.ShortPath;
  size = ConfigFile.ShortBytes.size();
  backup = ConfigBackupPath(path);
  return true;
}

namespace {

// Writes ViewerConfig where a save goes: the DOS result, and the file it concerns.
int WriteConfig(std::string& file) {
  LocateConfig(CfgDir);
  const std::string path = ConfigPath();
  file = path;
  // The directory that could not be made says why the file cannot be written there.
  const std::string userDir = pc::UserConfigDir(kUserConfigFolder);
  if (!userDir.empty() && CfgDir == userDir) {
    const int made = pc::MakeUserConfigDir(kUserConfigFolder);
    if (made != pc::kDosOk) return made;
  }
  // The first save over a file too short to load keeps its bytes beside it; where they cannot
  // be kept, the file is not written over either.
  if (!ConfigFile.ShortPath.empty() && ConfigFile.ShortPath == path) {
    file = ConfigBackupPath(path);
    const std::string& bytes = ConfigFile.ShortBytes;
    const int kept = pc::DosReplaceCopy(path, file, bytes.data(), bytes.size());
    if (kept != pc::kDosOk) return kept;
    ConfigFile.ShortPath.clear();
    ConfigFile.ShortBytes.clear();
  }
  file = path;
  return pc::DosReplaceFile(path, ConfigBytes(ViewerConfig), kViewerConfigSize);
}

// The warning of a failed save, and the exit code it leaves.
void ReportSave(int result, const std::string& file) {
  IoFailCode = kSaveFailCode;
  int code = PendingExitCode;
  CheckIoError(result, "w", file, code);
  PendingExitCode = static_cast<uint8_t>(code);
  IoFailCode = 255;
}

}  // namespace

void SaveConfig() {
  std::string file;
  const int result = WriteConfig(file);
  ReportSave(result, file);
}

bool LockConfig() {
  UnlockConfig();
  LocateConfig(CfgDir);
  // The lock lies beside the file, in the directory the save makes when it is the user's own.
  if (CfgDir == pc::UserConfigDir(kUserConfigFolder)) pc::MakeUserConfigDir(kUserConfigFolder);
  ConfigFile.LockPath = ConfigPath();
  const int result = pc::DosLockFile(ConfigFile.LockPath, ConfigFile.lockHandle);
  if (result != pc::kDosLockViolation) return true;  // any other fault is the save's to report
  ShowError(CanNotText("w", ConfigFile.LockPath),
            "Another run of KIVTUNER holds its lock: nothing was written");
  PendingExitCode = kSaveFailCode;
  return false;
}

void UnlockConfig() {
  pc::DosUnlockFile(ConfigFile.lockHandle);
  ConfigFile.lockHandle = -1;
}

std::string LockedConfigPath() {
  return ConfigFile.LockPath;
}

namespace {

// Whether the save goes to the file this run's settings were read for.
bool SavesWhereRead() {
  LocateConfig(CfgDir);
  return ConfigPath() == ConfigFile.StartPath;
}

// KIV.CFG as it is now where the save goes; else the file the settings came from (a site's
// beside the program), else, with neither holding a record, the record as this run read it.
ViewerConfigRecord ConfigAsItIsNow() {
  ViewerConfigRecord record;
  if (ReadRecordAt(ConfigPath(), record)) return record;
  if (!ConfigFile.ReadPath.empty() && ReadRecordAt(ConfigFile.ReadPath, record)) return record;
  return ConfigFile.ReadRecord;
}

}  // namespace

std::vector<std::string> ConfigConflicts() {
  if (!SavesWhereRead()) return {};
  return MergeConfig(ConfigFile.ReadRecord, ViewerConfig, ConfigAsItIsNow(), true).conflicts;
}

void SaveConfigMerged(bool keepMine) {
  if (!LockConfig()) return;
  if (SavesWhereRead()) {
    ViewerConfig =
        MergeConfig(ConfigFile.ReadRecord, ViewerConfig, ConfigAsItIsNow(), keepMine).record;
  }
  std::string file;
  const int result = WriteConfig(file);
  // Let go before a warning, which waits for the user while other runs wait for the lock.
  UnlockConfig();
  ReportSave(result, file);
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
  // A file left open by an earlier run was closed with that run; a lock it kept goes now.
  UnlockConfig();
  ConfigFile = ConfigFileState{};
}
