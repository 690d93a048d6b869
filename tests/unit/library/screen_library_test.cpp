// Opening a screen library, loading its index, finding screens and loading their text, with
// the notices and stops for damaged or missing files.
#include "library/screen_library.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "../support/file_faults.h"
#include "library_fixture.h"
#include "runtime/errors.h"

namespace {

using library_test::MakeLibrary;
using library_test::NumberedScreen;
using library_test::RowHas;
using library_test::RunInDir;
using library_test::ScratchDir;

TEST(OpenLibrary, DirectoryIsNormalisedAndNamesAreFoundWhateverTheirCase) {
  ScratchDir dir;
  std::filesystem::create_directories(dir / "sub/lib");
  // Files on disk in small letters; the library asks for them in capitals.
  MakeLibrary(dir / "sub/lib", "demo", NumberedScreen("A", 1));
  // A second copy in the current directory serves the case with an empty directory name.
  MakeLibrary(dir.str(), "demo", NumberedScreen("A", 1));
  // Blanks around the parts and a trailing separator are dropped, and both kinds of slash become a
  // backslash. The stored name is in capitals although the directories on disk are in small
  // letters, so the open has to match them regardless of case.
  struct Case {
    std::string dir, root, indexName;
  } cases[] = {
      {"sub/lib", "demo", "SUB\\LIB\\DEMO.MVI"},
      {" sub / lib\\ ", "Demo", "SUB\\LIB\\DEMO.MVI"},
      {"", "demo", "DEMO.MVI"},
  };
  for (const Case& c : cases) {
    bool opened = false;
    std::string indexName, textName;
    auto result = RunInDir(dir.str(), "", [&] {
      opened = OpenLibrary(c.dir, c.root);
      indexName = ScreenLibrary.IndexName;
      textName = ScreenLibrary.TextName;
    });
    EXPECT_TRUE(opened) << c.dir;
    EXPECT_EQ(indexName, c.indexName);
    // The two names differ in their last letter alone: DEMO.MVI and DEMO.MVT.
    EXPECT_EQ(textName, c.indexName.substr(0, c.indexName.size() - 1) + "T");
  }
}

TEST(OpenLibrary, LongNamesAreUsedWhole) {
  ScratchDir dir;
  // Directory parts well over eight characters and a root of 15 letters: cutting a part to the DOS
  // length would miss the files.
  std::string deep = "a-directory-name-that-is-rather-long/and-another-one-below-it/third";
  std::filesystem::create_directories(dir / deep);
  MakeLibrary(dir / deep, "LONGLIBRARYNAME", NumberedScreen("A", 1));
  bool opened = false;
  RunInDir(dir.str(), "", [&] { opened = OpenLibrary(deep, "longlibraryname"); });
  EXPECT_TRUE(opened);
}

// Library files that are no plain files (a named pipe some program holds open, a device of
// endless bytes) cannot be opened: the open notice at once, never a wait or an endless index.
TEST(OpenLibrary, FilesThatAreNoPlainFilesGiveTheOpenNotice) {
  ScratchDir dir;
  // TEXT keeps its good index, so its open gets as far as the text file and fails there. The
  // regular file has to be removed first, because mkfifo refuses a name that exists.
  MakeLibrary(dir.str(), "TEXT", NumberedScreen("A", 1));
  std::filesystem::remove(dir / "TEXT.MVT");
  ASSERT_EQ(mkfifo((dir / "PIPE.MVI").c_str(), 0600), 0);
  ASSERT_EQ(mkfifo((dir / "TEXT.MVT").c_str(), 0600), 0);
  // Opening a pipe for reading and writing does not block on Linux, and it leaves the pipe with a
  // writer. A reader would then neither fail nor see an end of file, but wait for bytes that never
  // come.
  const int holders[] = {open((dir / "PIPE.MVI").c_str(), O_RDWR),
                         open((dir / "TEXT.MVT").c_str(), O_RDWR)};
  // Reading /dev/zero never reaches an end, so taking it for an index would load records without
  // end.
  std::filesystem::create_symlink("/dev/zero", dir / "ZERO.MVI");
  struct Case {
    std::string root, message;
  } cases[] = {{"PIPE", "Can not open PIPE.MVI"},
               {"ZERO", "Can not open ZERO.MVI"},
               {"TEXT", "Can not open TEXT.MVT"}};
  for (const Case& c : cases) {
    // The same open is run twice, first under a time limit. The ASSERT after it leaves the test if
    // the open hangs, before the second, unlimited run could hang too. Inside this loop the name
    // hides the system's open().
    const auto open = [&] { RunInDir(dir.str(), "{Wait 50} ", [&] { OpenLibrary("", c.root); }); };
    ASSERT_TRUE(fault_test::EndsWithin(open, 3000)) << c.root << ": the open waited";
    bool opened = true;
    // The script waits and then presses the space bar, the one key that answers the notice.
    auto result = RunInDir(dir.str(), "{Wait 50} ", [&] { opened = OpenLibrary("", c.root); });
    EXPECT_FALSE(result.scriptUsedUp) << "the notice waits for one key";
    EXPECT_FALSE(opened);
    EXPECT_TRUE(RowHas(10, c.message)) << headless::Dump();
    EXPECT_TRUE(RowHas(12, "File access denied")) << headless::Dump();
  }
  // The pipes must stay held through all the cases, so they are closed after the loop.
  for (int fd : holders) close(fd);
}

TEST(OpenLibrary, AMissingFileGivesTheOpenNoticeAndLeavesTheLibraryClosed) {
  ScratchDir dir;
  MakeLibrary(dir.str(), "HALF", NumberedScreen("A", 1));
  // HALF has an index but no text file, so the failure comes after the index has been opened.
  std::filesystem::remove(dir / "HALF.MVT");
  struct Case {
    std::string root, message;
  } cases[] = {{"NONE", "Can not open NONE.MVI"}, {"HALF", "Can not open HALF.MVT"}};
  for (const Case& c : cases) {
    bool opened = true, anyFileOpen = true;
    auto result = RunInDir(dir.str(), "{Wait 50} ", [&] {
      opened = OpenLibrary("", c.root);
      // Both flags matter: in the HALF case the index file, already open, has to be closed again
      // when the text file fails.
      anyFileOpen = ScreenLibrary.IndexFileOpen || ScreenLibrary.TextFileOpen;
    });
    EXPECT_FALSE(result.scriptUsedUp) << "the notice waits for one key";
    EXPECT_FALSE(opened);
    EXPECT_FALSE(anyFileOpen);
    EXPECT_TRUE(RowHas(10, c.message)) << headless::Dump();
    EXPECT_TRUE(RowHas(12, "File not found")) << headless::Dump();
    EXPECT_EQ(headless::FgAt(40, 10), 14);
    EXPECT_EQ(headless::BgAt(40, 10), 4);
  }
}

TEST(OpenLibrary, EmptyIndexOpensButShowingEndsTheProgram) {
  ScratchDir dir;
  // Zero bytes are a whole number of records, so this index loads with no entries and no error.
  library_test::WriteBytes(dir / "EMPTY.MVI", "");
  library_test::WriteBytes(dir / "EMPTY.MVT", "");
  bool opened = false;
  auto result = RunInDir(dir.str(), "", [&] {
    // opened is stored before ShowScreen ends the program, so its value can still be checked after
    // the run.
    opened = OpenLibrary("", "EMPTY");
    ShowScreen("ANY");
  });
  EXPECT_TRUE(opened);
  EXPECT_EQ(result.exitCode, 255);
  EXPECT_NE(headless::Dump().find("Program error: FMVX-SNO"), std::string::npos);
  EXPECT_NE(headless::Dump().find("MVx not open"), std::string::npos);

  // The same stop when the run has not called OpenLibrary at all.
  result = RunInDir(dir.str(), "", [&] { ShowScreen("ANY"); });
  EXPECT_EQ(result.exitCode, 255) << "showing with no library open";
}

TEST(OpenLibrary, IndexEndingInAPartialRecordStopsWithTheIoError) {
  ScratchDir dir;
  LibraryFiles files =
      MakeLibrary(dir.str(), "PART", NumberedScreen("A", 1) + NumberedScreen("B", 1));
  std::string index = library_test::Bytes(files.index);
  // 23 bytes: record A whole and the first 7 bytes of record B. The program ends inside
  // OpenLibrary with exit code 100 instead of going on with one entry.
  library_test::WriteBytes(dir / "PART.MVI", index.substr(0, 16 + 7));
  auto result = RunInDir(dir.str(), "", [&] { OpenLibrary("", "PART"); });
  EXPECT_EQ(result.exitCode, 100);
}

TEST(OpenLibrary, ShortOfMemoryTheIndexLoadsWhatFits) {
  ScratchDir dir;
  std::string source;
  for (const char* code : {"A", "B", "C", "D", "E"}) source += NumberedScreen(code, 1);
  MakeLibrary(dir.str(), "MANY", source);
  bool opened = false;
  size_t loaded = 0;
  bool lastFound = true;
  auto result = RunInDir(dir.str(), "{Wait 50} ", [&] {
    // Room for three index nodes above the reserve.
    ScreenLibrary.MemoryPool = kMemoryReserveBytes + 3 * kIndexNodeBytes;
    opened = OpenLibrary("", "MANY");
    loaded = ScreenLibrary.IndexCount;
    lastFound = FindScreen("E");
  });
  // Running short is a notice and not a failure: the library stays open with the entries it has.
  EXPECT_TRUE(opened);
  EXPECT_EQ(loaded, 3u);
  EXPECT_FALSE(lastFound);
  EXPECT_TRUE(RowHas(10, "Not enough memory to load all text screen indices"));
  EXPECT_TRUE(RowHas(12, "Some screens will NOT be displayable"));
}

// Short of memory, the notice comes before the end of the file is looked at: a partial record
// behind the entries that fit is never reached.
TEST(OpenLibrary, ShortOfMemoryAPartialRecordBehindIsNotReached) {
  ScratchDir dir;
  std::string source;
  for (const char* code : {"A", "B", "C", "D"}) source += NumberedScreen(code, 1);
  LibraryFiles files = MakeLibrary(dir.str(), "CUT", source);
  // Seven extra bytes after four whole records, too few for a fifth.
  library_test::WriteBytes(dir / "CUT.MVI", library_test::Bytes(files.index) + "partial");
  struct Case {
    size_t room;  // index nodes above the reserve
    int exitCode;
    size_t loaded;
  } cases[] = {{2, 0, 2}, {4, 0, 4}, {5, 100, 0}};
  for (const Case& c : cases) {
    size_t loaded = 0;
    auto result = RunInDir(dir.str(), "{Wait 50} ", [&] {
      ScreenLibrary.MemoryPool = kMemoryReserveBytes + c.room * kIndexNodeBytes;
      OpenLibrary("", "CUT");
      loaded = ScreenLibrary.IndexCount;
    });
    EXPECT_EQ(result.exitCode, c.exitCode) << c.room;
    // With exit code 100 the run ended inside OpenLibrary, so loaded was not set and there is no
    // notice to look for.
    if (c.exitCode == 0) {
      EXPECT_EQ(loaded, c.loaded) << c.room;
      EXPECT_TRUE(RowHas(10, "Not enough memory to load all text screen indices")) << c.room;
    }
  }
}

// The index is searched in blocks of records; entries on both sides of a block's end and the
// last of a long index are found, and an entry the memory budget left out is not.
TEST(FindScreen, AnEntryIsFoundWhereverItStandsInALongIndex) {
  ScratchDir dir;
  // One compiled screen provides the text file and a valid record, which serves as the pattern for
  // the long index.
  LibraryFiles files = MakeLibrary(dir.str(), "LONG", NumberedScreen("X", 1));
  IndexRecord entry = DecodeIndexRecord(files.index.data());
  std::string index;
  const int count = 9000;
  for (int i = 0; i < count; ++i) {
    // Just the code changes from record to record; the other fields stay those of X, so all
    // entries point to the same text.
    entry.Code = "S" + std::to_string(i);
    uint8_t bytes[kIndexRecordSize];
    EncodeIndexRecord(entry, bytes);
    index.append(reinterpret_cast<const char*>(bytes), kIndexRecordSize);
  }
  library_test::WriteBytes(dir / "LONG.MVI", index);
  struct Case {
    std::string code;
    int entry;
  } cases[] = {{"S0", 0}, {"S4095", 4095}, {"S4096", 4096}, {"S8999", 8999}, {"S9000", -1}};
  // S4095 and S4096 stand on the two sides of a block's end, S8999 is the last record, and S9000
  // is one past it.
  for (const Case& c : cases) {
    // -2 is neither a record number nor the -1 of "not found", so a run that never reached the
    // assignment shows up.
    int current = -2;
    std::string code;
    RunInDir(dir.str(), "", [&] {
      OpenLibrary("", "LONG");
      FindScreen(c.code);
      current = ScreenLibrary.Current;
      // Entry is read only when something was found. Comparing its code shows that the record was
      // fetched along with its number.
      code = current >= 0 ? ScreenLibrary.Entry.Code.str() : "";
    });
    EXPECT_EQ(current, c.entry) << c.code;
    if (c.entry >= 0) {
      EXPECT_EQ(code, c.code);
    }
  }
  int current = -2;
  RunInDir(dir.str(), "{Wait 50} ", [&] {
    // The budget holds S0 to S4095. S4097 is in the file, but the search must stop at the loaded
    // count and not at the end of the file.
    ScreenLibrary.MemoryPool = kMemoryReserveBytes + 4096 * kIndexNodeBytes;
    OpenLibrary("", "LONG");
    FindScreen("S4097");
    current = ScreenLibrary.Current;
  });
  EXPECT_EQ(current, -1) << "beyond the entries that fit";
}

TEST(FindScreen, CodesAreUpperCasedCutToEightAndTheFirstMatchWins) {
  ScratchDir dir;
  // The edits below rely on the record layout: 16 bytes each, the length of the code in byte 0 and
  // its characters from byte 1. Record n therefore starts at n * 16.
  LibraryFiles files = MakeLibrary(dir.str(), "CODES",
                                   NumberedScreen("ABCDEFGH", 1) + NumberedScreen("TWICE", 1) +
                                       NumberedScreen("SMALL", 1) + NumberedScreen("TWICE2", 1));
  // Make the second TWICE a real duplicate, and store SMALL in small letters.
  std::string index = library_test::Bytes(files.index);
  // The explicit count of 6 carries the zero byte along, which covers the "2" of TWICE2. The
  // length byte set next completes the duplicate.
  index.replace(3 * 16 + 1, 6, "TWICE\0", 6);
  index[3 * 16] = 5;
  index.replace(2 * 16 + 1, 5, "small");
  // A damaged length byte above 8 counts as 8: ABCDEFGH stored with length 200 after a
  // first copy whose length is 7.
  index += index.substr(0, 16);
  index[0] = 7;
  index[4 * 16] = static_cast<char>(200);
  library_test::WriteBytes(dir / "CODES.MVI", index);

  // "AbCdEfGhIJ" is cut to ABCDEFGH and finds record 4, and "twice" gives 1, not the duplicate at
  // 3. The wanted code is put in capitals but the stored one is not, so the entry stored as
  // "small" cannot be found in either spelling.
  struct Case {
    std::string code;
    int entry;  // -1: not found
  } cases[] = {{"abcdefgh", 4}, {"AbCdEfGhIJ", 4}, {"ABCDEFG", 0}, {"twice", 1},
               {"SMALL", -1},   {"small", -1},     {"", -1}};
  for (const Case& c : cases) {
    int current = -2;
    bool found = false;
    RunInDir(dir.str(), "", [&] {
      OpenLibrary("", "CODES");
      found = FindScreen(c.code);
      current = ScreenLibrary.Current;
    });
    EXPECT_EQ(found, c.entry >= 0) << c.code;
    EXPECT_EQ(current, c.entry) << c.code;
  }
}

TEST(LoadScreenText, LoadsTheRecordsUnscrambled) {
  ScratchDir dir;
  // ONE takes up three records with its title, so TWO's text does not begin at the start of the
  // file. The é is two bytes in this UTF-8 source and one byte, 0x82, in code page 437.
  MakeLibrary(dir.str(), "TXT",
              NumberedScreen("ONE", 2) + "@screen TWO\n@title Second\n@color 3\ncafé\n");
  std::vector<std::string> lines;
  int color = -1;
  RunInDir(dir.str(), "", [&] {
    OpenLibrary("", "TXT");
    // FindScreen must come first, since LoadScreenText takes no argument and loads the entry found
    // last.
    FindScreen("TWO");
    LoadScreenText();
    for (const TextRecord& record : ScreenLibrary.Text) lines.push_back(record.LineText.str());
    color = ScreenLibrary.Text.back().LineColor;
  });
  // The title is the first record of the text, ahead of the body lines.
  EXPECT_EQ(lines, (std::vector<std::string>{"Second", "caf\x82"}));
  EXPECT_EQ(color, 3);
}

// Index entries patched to break the format in one way each.
TEST(LoadScreenText, ScreensThatCannotBeLoadedWholeAreReported) {
  ScratchDir dir;
  LibraryFiles files = MakeLibrary(dir.str(), "BAD", NumberedScreen("X", 3));
  // The text file holds four records, 0 to 3. Five lines from record 2 would need records 2 to 6:
  // two are read, they are kept and the load counts as done, with a notice. From record 40 nothing
  // can be read, so it fails. A count of 1 or 0 leaves no body line and is refused without a
  // notice.
  struct Case {
    const char* what;
    int32_t firstRecord;
    int lineCount;
    bool loaded;
    std::string notice;  // "" when there is none
  } cases[] = {
      {"title only", 0, 1, false, ""},
      {"no records", 0, 0, false, ""},
      {"reaching past the end, two lines read", 2, 5, true, "Can not read BAD.MVT"},
      {"starting past the end", 40, 2, false, "Can not read BAD.MVT"},
      {"negative record number", -1, 2, false, "Can not seek BAD.MVT"},
  };
  for (const Case& c : cases) {
    IndexRecord entry = DecodeIndexRecord(files.index.data());
    entry.FirstRecord = c.firstRecord;
    entry.LineCount = static_cast<uint8_t>(c.lineCount);
    uint8_t bytes[kIndexRecordSize];
    EncodeIndexRecord(entry, bytes);
    // The index alone is rewritten, with one patched entry; BAD.MVT stays as compiled.
    library_test::WriteBytes(dir / "BAD.MVI", std::string(bytes, bytes + 16));
    // Starts as the opposite of the expected result, so a call that never happened cannot pass.
    bool loaded = !c.loaded;
    auto result = RunInDir(dir.str(), "{Wait 50} ", [&] {
      OpenLibrary("", "BAD");
      FindScreen("X");
      loaded = LoadScreenText();
    });
    EXPECT_EQ(loaded, c.loaded) << c.what;
    if (c.notice.empty()) {
      EXPECT_EQ(headless::Dump().find("Can not"), std::string::npos) << c.what;
    } else {
      EXPECT_TRUE(RowHas(10, c.notice)) << c.what << "\n" << headless::Dump();
    }
  }
}

TEST(LoadScreenText, ShortOfMemoryTheLinesLoadedSoFarAreKept) {
  ScratchDir dir;
  MakeLibrary(dir.str(), "MEM", NumberedScreen("X", 5));
  size_t lines = 0;
  bool loaded = false;
  RunInDir(dir.str(), "{Wait 50} ", [&] {
    // Index and text draw on the same pool: one node for X, then three text nodes. The screen has
    // six records, so the title and the first two lines fit.
    ScreenLibrary.MemoryPool = kMemoryReserveBytes + kIndexNodeBytes + 3 * kTextNodeBytes;
    OpenLibrary("", "MEM");
    FindScreen("X");
    loaded = LoadScreenText();
    lines = ScreenLibrary.Text.size();
  });
  // A text cut short still counts as loaded, so the part that fits can be shown.
  EXPECT_TRUE(loaded);
  EXPECT_EQ(lines, 3u);
  EXPECT_TRUE(RowHas(10, "Not enough memory to load all text"));
  EXPECT_TRUE(RowHas(12, "Some text will be missing"));
}

TEST(CloseLibrary, ReleasesEverythingAndMayBeCalledTwice) {
  ScratchDir dir;
  MakeLibrary(dir.str(), "C", NumberedScreen("X", 1));
  // Both values start as the wrong answer, so the run itself has to set them.
  bool open = true;
  size_t entries = 1;
  RunInDir(dir.str(), "", [&] {
    // Closing is also tried before any library has been opened, and then twice in a row after a
    // real open.
    CloseLibrary();
    OpenLibrary("", "C");
    CloseLibrary();
    CloseLibrary();
    open = ScreenLibrary.TextFileOpen || ScreenLibrary.IndexFileOpen;
    entries = ScreenLibrary.IndexCount;
  });
  EXPECT_FALSE(open);
  EXPECT_EQ(entries, 0u);
}

}  // namespace
