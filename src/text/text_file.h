// A text file read line by line through the DOS file services, lines ending in LF or CR LF.
#pragma once

#include <string>

struct TextFile {
  int handle = -1;
  std::string buffer;  // bytes read ahead of the line being taken
  size_t next = 0;     // index in buffer of the next unread byte
  bool atEnd = false;  // the file has no more bytes behind the buffer
};

// Opens for reading; returns the DOS code (0 on success).
int TextOpen(TextFile& file, const std::string& name);
// True when no bytes are left to read (reads ahead when the buffer is used up).
bool TextEof(TextFile& file, int& code);
// Reads one line of at most 255 characters (longer lines are cut, the rest skipped) without
// its line end. Returns the DOS code; 100 at the end of the file.
int TextReadLine(TextFile& file, std::string& line);
void TextClose(TextFile& file);
