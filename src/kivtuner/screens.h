// The settings screens that the main menu opens; each edits ViewerConfig and returns to it.
#pragma once

// The form engine's settings for every settings screen: frame, colours, keys, status line.
void SetFormSettings();

// General settings.
void StartUpSettingsScreen();
void DefaultCopySettingsScreen();
void ConfigDirScreen();
// Screen settings.
void ColorMenu();
void RulerScreen();
void BottomLineScreen();
// Printer settings.
void PrinterSetupsScreen();
void EscapeFilterScreen();
