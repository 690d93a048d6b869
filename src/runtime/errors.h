// Error notices, fatal errors, texts for DOS and I/O result codes, and checked file steps.
#pragma once

#include <cstdint>
#include <string>

#include "text/text_file.h"

// The result code of the last file step that tests its outcome (0 = success).
extern int16_t LastError;

// The text for a DOS or I/O result code, at most 80 characters. It only reads: the code is
// kept in LastError by the step that produced it (IoOk).
std::string ErrorText(int code);
// The text for LastError.
std::string LastErrorText();
// "Can not " + verb + " " + file name; a one-letter verb expands ("o" open, "w" write to ...).
std::string CanNotText(const std::string& verb, const std::string& fileName);

// A full page with the message in yellow on red and the detail line; returns after a key.
void ErrorNotice(const std::string& message, const std::string& detail);
// Message, detail, a "CRASH" trace entry, a 3-second pause, then the end with exitCode.
[[noreturn]] void FatalError(uint8_t exitCode, const std::string& message,
                             const std::string& detail, bool newPage);
// An internal fault: "Program error: " + code, exit code 255.
[[noreturn]] void ProgramError(const std::string& code, const std::string& detail);

// Takes the result of the file step just done, keeps it in LastError; true when it is 0.
bool IoOk(int code);
// A directory search matching entries of every kind; the result goes to LastError.
bool FileExists(const std::string& name);
// Opens a text file for reading (always read-only); the result goes to LastError.
bool OpenTextForRead(TextFile& file, const std::string& name, bool readOnly);
// The next line that is not a comment (";" first); false at the end or on a read error.
bool ReadDataLine(TextFile& file, std::string& line);

// Puts the error state back to its start (LastError 0).
void ResetErrors();
