// The debug trace: entries for abnormal ends in DEBUG.TXT of the home directory, optionally
// shown on the bottom row until a key is pressed.
#pragma once

#include <string>

// One entry: tag padded to 8 with character 176, then 176, the text and 176.
void DebugTrace(const std::string& tag, const std::string& text);
// Closes the trace file if an entry opened it; the exit step calls it.
void CloseDebugTrace();
// PEEKMVX shows entries unless VXDB is "Y"; the other programs only when it is "Y".
void SetDebugTraceShownByDefault(bool shown);
// Back to the start state: no file open, entries shown only when VXDB is "Y".
void ResetDebugTrace();
