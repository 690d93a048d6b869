// Where KIV.CFG is looked for, loading and completing the configuration, saving it safely,
// the snapshot that tells whether it changed, and the screen settings it applies.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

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
  // The record as the last search read it (the defaults when it found none), the file it came
  // from ("" for none) and where a save was then to go: what a leaving save merges against.
  ViewerConfigRecord ReadRecord{};
  std::string ReadPath;
  std::string StartPath;
  int lockHandle = -1;   // the lock of the file a save goes to, while held
  std::string LockPath;  // that file, as ConfigPath gave it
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
// Closes the file if open, locates it from dir and opens it for reading. A file that may be
// read but not written is found all the same: the save then says it cannot write it.
bool OpenConfig(const std::string& dir);
void CloseConfig();
// Reads KIV.CFG from the current (or /C) place, else the user's own settings directory, else
// the home directory, into ViewerConfig as it lies there; false, with the defaults of
// SetConfigDefaults, when none holds a whole record. CfgDir is where a save then goes: where
// it was found, except that a KIV.CFG beside the program that this user may not write holds a
// site's settings, which the user's first save puts into the user's own directory.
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
// Takes the lock of the file a save writes (as SaveConfig locates it), so that one run at a
// time reads, changes and replaces it; waits a few seconds for another run that holds it,
// then shows the "Can not write to" warning saying so, sets PendingExitCode to 60 and returns
// false. Held until UnlockConfig (or the next ResetConfig).
bool LockConfig();
void UnlockConfig();
// The file the lock was last taken for, as ConfigPath gives it.
std::string LockedConfigPath();
// The settings that this run and another both changed since this run read KIV.CFG, to
// different values, as the file is now (see MergeConfig); none where the save goes elsewhere.
std::vector<std::string> ConfigConflicts();
// The save of a run that leaves: under the lock, this run's changes since it read KIV.CFG are
// put onto the file as it is now (keepMine decides the settings both changed), so that what
// another run changed meanwhile stays; then written as SaveConfig writes. A file elsewhere
// (another directory chosen) gets the whole record.
void SaveConfigMerged(bool keepMine);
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
