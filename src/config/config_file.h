// Where KIV.CFG is looked for, loading and completing the configuration, saving it safely,
// the snapshot that tells whether it changed, and the screen settings it applies.
#pragma once

#include <array>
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
// Reads KIV.CFG from the current (or /C) place, else the home directory, into ViewerConfig as
// it lies there; false, with the defaults of SetConfigDefaults, when neither holds a whole
// record. CfgDir is where a save then goes.
bool ReadConfig();
// An empty escape definition gets the Epson FX one, and any empty bottom line all of them.
void CompleteConfig();
// Reads KIV.CFG from the current (or /C) place, else the home directory, else makes the
// defaults; then the colour link, the /O codes, the Epson FX and bottom-line completion and,
// with applyScreen, the screen settings. Never fails.
bool LoadConfig(bool applyScreen);
// Writes ViewerConfig to KIV.CFG where it was found, never destroying the old copy; a failure
// shows the "Can not write to" warning and sets PendingExitCode to 60.
void SaveConfig();
// Puts MONO and LINES into effect: the text mode, the colour map and the row offset.
void ApplyScreenSettings();
void TakeConfigSnapshot();
// True when ViewerConfig differs from the snapshot in any byte.
bool ConfigChanged();

// The whole configuration subsystem back to its start: the record, the file state and the
// escape-definition texts.
void ResetConfig();
