// The screen library reader: opens a library's index and text files, finds a screen by its
// code, loads its text and shows it; one library per program.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "library/library_format.h"

// Memory the library's lists may take. The lists are budgeted in the node sizes of the
// original heap (20 bytes an index entry, 86 a text line) against this pool, which stands for
// the largest free block; 64 MiB holds millions of screens and still stops a damaged index
// file of absurd size from eating the host's memory.
constexpr size_t kLibraryMemoryPool = 64u << 20;
constexpr size_t kMemoryReserveBytes = 2048;
constexpr size_t kIndexNodeBytes = 20;
constexpr size_t kTextNodeBytes = 86;

struct ScreenLibraryState {
  // The index list is the index file itself: its first IndexCount records, in file order,
  // searched where they lie, so a library of a million screens takes no more memory than one
  // of a single screen. The file stays open for that under ScanHandle; the index file in the
  // sense of the flag below is closed once the list is known.
  size_t IndexCount = 0;
  int ScanHandle = -1;
  int Current = -1;              // the number of the entry FindScreen matched; -1 none
  IndexRecord Entry;             // that entry
  std::vector<TextRecord> Text;  // the current screen's records, unscrambled, while shown
  bool IndexFileOpen = false;
  bool TextFileOpen = false;  // the library is open
  int IndexHandle = -1;
  int TextHandle = -1;
  std::string IndexName;  // full names, kept whole since they are used to open the files
  std::string TextName;
  size_t MemoryPool = kLibraryMemoryPool;
  bool CodeUpperAZOnly = false;  // PEEKMVX upper-cases only a to z
  // The name the save dialog offers: the last one entered during this run.
  std::string ScreenFileName = "SCREEN.TXT";
};
extern ScreenLibraryState ScreenLibrary;

// Opens dir + root + ".MVI" and ".MVT" and loads the index; false (after a notice) when a file
// cannot be opened. An empty directory is the current one.
bool OpenLibrary(const std::string& dir, const std::string& root);
// Finds, loads and shows a screen until the user leaves it; false when it is not in the index
// or has fewer than two lines. Ends the program when no library is open.
bool ShowScreen(const std::string& code);
// Closes whichever file is open and releases both lists; harmless when nothing is open.
void CloseLibrary();

// The steps of ShowScreen.
bool FindScreen(const std::string& code);
bool LoadScreenText();
// True when the largest free block exceeds a node of that size by the 2048-byte reserve.
bool MemoryReserve(size_t nodeBytes);

// Closed, lists empty, the save dialog's name back to "SCREEN.TXT".
void ResetScreenLibrary();
