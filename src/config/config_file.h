// Where KIV.CFG is looked for, loading and completing the configuration, saving it safely,
// the snapshot that tells whether it changed, and the screen settings it applies.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "config/viewer_config.h"

struct ConfigFileState {
  // Directory of the configuration file, as last worked out or as set on the configuration
  // directory screen. Neither it nor CfgName is ever cut: a cut path names another file.
  std::string CfgDir;
  std::string CfgName = "KIV.CFG";  // name and extension
  bool CfgDirChanged = false;       // the user chose the directory; /C no longer decides it
  bool ConfigFileOpen = false;
  int handle = -1;
  std::array<uint8_t, kViewerConfigSize> ConfigSnapshot{};
  uint8_t PendingExitCode = 0;  // what KIVTUNER ends with: 60 after a failed save
  // A file found too short to be a configuration: its path (as ConfigPath gives it) and its
  // bytes, kept beside it by the first save over it; empty once kept, or when none was found.
  std::string ShortPath;
  std::string ShortBytes;
};
extern ConfigFileState ConfigFile;

// The names the rest of the programs use.
inline std::string& CfgDir = ConfigFile.CfgDir;
inline std::string& CfgName = ConfigFile.CfgName;
inline bool& CfgDirChanged = ConfigFile.CfgDirChanged;
inline bool& ConfigFileOpen = ConfigFile.ConfigFileOpen;
inline std::array<uint8_t, kViewerConfigSize>& ConfigSnapshot = ConfigFile.ConfigSnapshot;
inline uint8_t& PendingExitCode = ConfigFile.PendingExitCode;

// The /C option of the command line: its value upper-cased, without blanks, with ".CFG" added
// when it has no "."; false when it is not given or empty.
bool ConfigOption(std::string& value);
// CfgDir and CfgName from dir and the /C option; an empty directory is the current one.
void LocateConfig(const std::string& dir);
// CfgDir as a directory prefix followed by CfgName.
std::string ConfigPath();
// Closes the file if open, locates it from dir and opens it for reading and writing.
bool OpenConfig(const std::string& dir);
void CloseConfig();
// Reads KIV.CFG from the current (or /C) place, else the user's own settings directory, else
// the home directory, into ViewerConfig as it lies there; false, with the defaults of
// SetConfigDefaults, when none holds a whole record. CfgDir is where a save then goes.
bool ReadConfig();
// An empty escape definition gets the Epson FX one, and any empty bottom line all of them.
void CompleteConfig();
// Reads KIV.CFG from the current (or /C) place, else the user's own settings directory
// (${XDG_CONFIG_HOME:-$HOME/.config}/kiv), else the home directory, else makes the defaults,
// to be saved in the home directory or, where that takes no new file, in the user's
// directory; then the colour link, the /O codes, the Epson FX and bottom-line completion
// and, with applyScreen, the screen settings. Never fails.
bool LoadConfig(bool applyScreen);
// Writes ViewerConfig to KIV.CFG where it was found, never destroying the old copy; a failure
// shows the "Can not write to" warning and sets PendingExitCode to 60. Over a file that was
// too short to load, the first save first keeps that file's bytes as its backup (below).
void SaveConfig();
// The backup of a configuration file: the same name with the extension ".BAK", beside it.
std::string ConfigBackupPath(const std::string& path);
// The file LoadConfig found too short to be a configuration (and so took the defaults for),
// until a save has kept its bytes: its path, its size and the path of its backup.
bool ShortConfigFile(std::string& path, size_t& size, std::string& backup);
// Puts MONO and LINES into effect: the text mode, the colour map and the row offset.
void ApplyScreenSettings();
void TakeConfigSnapshot();
// True when ViewerConfig differs from the snapshot in any byte.
bool ConfigChanged();

// The whole configuration subsystem back to its start: the record, the file state and the
// escape-definition texts.
void ResetConfig();
