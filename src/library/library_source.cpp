// The text source of a screen library and its compiled form: compiling a source into the
// index and text files, dumping a library back into its source, and listing its screens.
#include "library/library_source.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string_view>

#include "library/library_format.h"
#include "platform/cp437.h"
#include "text/strings.h"

namespace {

// Body rows that fit the frame of a 25-row screen.
constexpr int kBodyRowsOn25 = 21;
// LineCount is a byte and counts the title too.
constexpr int kBodyLinesMax = 254;

// A screen as gathered from the source, before its counts are known. The body records are already
// scrambled; the title is still plain code page 437 text.
struct Screen {
  int line = 0;  // of its "@screen"
  std::string code;
  int titleLine = 0;  // 0 while the screen has no title
  std::string title;
  std::vector<TextRecord> body;
  bool refusedBody = false;  // a body line had an error: the screen is not without lines
};

// Converts one source text to code page 437; false when a character has no code page 437
// form, is a control character, or the bytes are not UTF-8.
bool ToCp437(std::string_view utf8, std::string& out, std::string& bad) {
  out.clear();
  size_t pos = 0;
  while (pos < utf8.size()) {
    // Utf8Next moves pos past the character, so its start is kept for quoting the whole sequence
    // in the message.
    size_t at = pos;
    char32_t cp = 0;
    if (!pc::Utf8Next(utf8, pos, cp)) {
      bad = "bytes that are not UTF-8";
      return false;
    }
    int byte = pc::Cp437FromCodePoint(cp);
    if (byte < 0 || cp < 32 || cp == 127) {
      if (cp == U'\t') {
        bad = "a tab, which a screen cannot show";
      } else if (cp < 32 || cp == 127) {
        bad = "a control character, which a screen cannot show";
      } else {
        bad = "\"" + std::string(utf8.substr(at, pos - at)) + "\", which code page 437 lacks";
      }
      return false;
    }
    out.push_back(static_cast<char>(byte));
  }
  return true;
}

// Only blanks go. A tab stays in the text and is refused later, by the conversion or by the digit
// test of a colour.
std::string_view TrimBlanks(std::string_view text) {
  while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
  while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
  return text;
}

// The lines of a source without their line ends; a last line needs no LF.
std::vector<std::string_view> SourceLines(std::string_view source) {
  if (source.substr(0, 3) == "\xEF\xBB\xBF") source.remove_prefix(3);  // a byte order mark
  std::vector<std::string_view> lines;
  size_t start = 0;
  // An LF ends a line and does not start another: "a\n\n" gives two lines, "a" and an empty one.
  while (start < source.size()) {
    size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    std::string_view line = source.substr(start, end - start);
    // One CR is dropped, so both kinds of line end compile alike. A further CR stays and is
    // refused as a control character.
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    lines.push_back(line);
    start = end + 1;
  }
  return lines;
}

// The directive word of a line "@word argument" ("" for any other line) and its argument,
// everything after the first blank.
std::string_view DirectiveWord(std::string_view line, std::string_view& argument) {
  // "@color 7" gives "color" and "7". Blanks after the first stay in the argument, so a title can
  // begin with blanks. A lone "@" and a line with "@@" both give "", and the caller has to tell
  // them apart.
  argument = {};
  if (line.size() < 2 || line[0] != '@' || line[1] == '@') return {};
  size_t blank = line.find(' ');
  if (blank != std::string_view::npos) argument = line.substr(blank + 1);
  return line.substr(1, blank == std::string_view::npos ? std::string_view::npos : blank - 1);
}

TextRecord MakeRecord(int color, const std::string& text) {
  TextRecord record;
  record.LineColor = static_cast<uint8_t>(color);
  record.LineText = text;
  // The text must be in place first, since the scrambler covers just the stored length.
  ScrambleText(record);
  return record;
}

void Append(std::vector<uint8_t>& out, const TextRecord& record) {
  uint8_t bytes[kTextRecordSize];
  EncodeTextRecord(record, bytes);
  out.insert(out.end(), bytes, bytes + kTextRecordSize);
}

std::string Quoted(const std::string& cp437) {
  return "\"" + Cp437ToUtf8(cp437) + "\"";
}

// Writes the screens into the two files, with their counts computed.
void WriteScreens(const std::vector<Screen>& screens, LibraryFiles& files) {
  // The number of text records written so far, titles included. Screens of 3 and 5 body lines
  // start at records 0 and 4 and leave it at 10.
  int32_t next = 0;
  for (const Screen& screen : screens) {
    int bodyLines = static_cast<int>(screen.body.size());
    IndexRecord entry;
    entry.Code = screen.code;
    entry.FirstRecord = next;
    // The cast loses nothing: the compiler refuses more than 254 body lines before it comes here.
    entry.LineCount = static_cast<uint8_t>(bodyLines + 1);
    int width = 0, blanks = 0;
    for (const TextRecord& record : screen.body) {
      // Scrambling changes characters and not their number, so width and blank lines can be
      // counted on the scrambled records.
      width = std::max<int>(width, static_cast<int>(record.LineText.size()));
      if (record.LineText.empty()) ++blanks;
    }
    entry.BodyWidth = static_cast<uint8_t>(width);
    entry.BlankLines = static_cast<uint8_t>(blanks);
    uint8_t bytes[kIndexRecordSize];
    EncodeIndexRecord(entry, bytes);
    files.index.insert(files.index.end(), bytes, bytes + kIndexRecordSize);

    // The title is scrambled here, with colour 0. The body lines were scrambled when they were
    // read; a second pass would turn them back into plain text.
    Append(files.text, MakeRecord(0, screen.title));
    for (const TextRecord& record : screen.body) Append(files.text, record);
    next += bodyLines + 1;
  }
}

}  // namespace

// Reads the whole source and gathers every problem before deciding, so one run reports them all.
// files is filled only on success and is empty otherwise. problems is not cleared: entries already
// in it are sorted in with the new ones, and a fatal one among them fails the compile.
bool CompileLibrarySource(const std::string& source, LibraryFiles& files,
                          std::vector<SourceProblem>& problems) {
  files = LibraryFiles{};
  std::vector<std::string_view> lines = SourceLines(source);

  std::vector<Screen> screens;
  std::map<std::string, int> codeLines;  // code to the line of its screen
  int color = 0;
  auto problem = [&](int line, const std::string& message, bool fatal = true) {
    problems.push_back({line, message, fatal});
  };
  auto convert = [&](int line, std::string_view text, const char* what, std::string& out) {
    std::string bad;
    if (!ToCp437(text, out, bad)) {
      problem(line, std::string(what) + " holds " + bad);
      return false;
    }
    // Measured after the conversion, where a character is one byte; the UTF-8 form of a line that
    // fits may be longer than 76 bytes.
    if (out.size() > kLineTextMax) {
      problem(line, std::string(what) + " is " + std::to_string(out.size()) +
                        " characters long; at most 76 fit");
      return false;
    }
    return true;
  };

  for (size_t i = 0; i < lines.size(); ++i) {
    const int lineNo = static_cast<int>(i) + 1;
    std::string_view raw = lines[i];
    // Once a screen is open an empty line is a body line, also when it stands just before the next
    // "@screen".
    if (raw.empty() && screens.empty()) continue;  // before the first screen: nobody's line
    // A comment needs its ";" in the first column; after a blank it is body text. There is no way
    // to write a body line that starts with ";".
    if (!raw.empty() && raw[0] == ';') continue;

    std::string_view argument;
    std::string_view word = DirectiveWord(raw, argument);
    if (word == "screen") {
      std::string_view given = TrimBlanks(argument);
      std::string code;
      // A colour lasts until the next screen and not beyond it. DumpLibrarySource counts on this
      // when it leaves out "@color 0" at the start of a screen.
      color = 0;
      if (given.empty()) {
        problem(lineNo, "a screen needs a code: \"@screen CODE\"");
      } else if (given.find(' ') != std::string_view::npos) {
        problem(lineNo, "the code \"" + std::string(given) + "\" holds a blank");
      } else if (convert(lineNo, given, "the code", code) &&
                 code.size() > static_cast<size_t>(kScreenCodeMax)) {
        problem(lineNo, "the code \"" + std::string(given) + "\" is longer than 8 characters");
      }
      // Upper case comes before the lookup, so "menu" and "MENU" clash as the same code.
      code = UpperText(code);
      if (!code.empty()) {
        // emplace keeps the first entry, so a third use of a code is also reported against the
        // line of the first.
        auto [at, fresh] = codeLines.emplace(code, lineNo);
        if (!fresh)
          problem(lineNo, "the code " + Quoted(code) + " is used by the screen on line " +
                              std::to_string(at->second));
      }
      // A screen with a faulty code is added too. Its title and body lines are then checked as its
      // own and not laid to the screen before.
      screens.push_back({lineNo, code, 0, "", {}});
      continue;
    }
    if (word == "title") {
      if (screens.empty()) {
        problem(lineNo, "a title before the first \"@screen\"");
        continue;
      }
      Screen& screen = screens.back();
      // The line number is tested and not the text, since a title may be empty.
      if (screen.titleLine != 0) {
        problem(lineNo, "a second title for the screen of line " + std::to_string(screen.line) +
                            " (the first is on line " + std::to_string(screen.titleLine) + ")");
        continue;
      }
      if (!screen.body.empty()) {
        problem(lineNo, "the title comes after body lines; it goes before them");
        continue;
      }
      // Set before the conversion, so a title that is refused does not make the body lines after
      // it count as lines without a title.
      screen.titleLine = lineNo;
      convert(lineNo, argument, "the title", screen.title);
      continue;
    }
    if (word == "color") {
      std::string_view number = TrimBlanks(argument);
      // Two digits at most keep std::stoi within range, and the test below calls it only when this
      // one holds. "07" is taken as 7; "11" passes here and is refused there.
      bool digits =
          !number.empty() && number.size() <= 2 &&
          std::all_of(number.begin(), number.end(), [](char c) { return c >= '0' && c <= '9'; });
      if (!digits || std::stoi(std::string(number)) > kLineColorMax) {
        problem(lineNo, "a line colour is a number 0 to 10: \"@color N\"");
      } else if (screens.empty()) {
        problem(lineNo, "a line colour before the first \"@screen\"");
      } else {
        color = std::stoi(std::string(number));
      }
      continue;
    }
    // The known directives have left the loop body by now, so any other single "@" is an error, a
    // lone "@" included. "@@" goes on as a body line and loses its first "@".
    if (!raw.empty() && raw[0] == '@' && raw.substr(0, 2) != "@@") {
      problem(lineNo, "\"@" + std::string(word) +
                          "\" is not @screen, @title or @color; a body line starting with \"@\" "
                          "is written with \"@@\"");
      continue;
    }

    // A body line.
    std::string_view text = raw.substr(0, 2) == "@@" ? raw.substr(1) : raw;
    if (screens.empty()) {
      problem(lineNo, "a body line before the first \"@screen\"");
      continue;
    }
    Screen& screen = screens.back();
    if (screen.titleLine == 0) {
      problem(lineNo, "a body line before the title of its screen (\"@title TEXT\")");
      // Remembered so that a title further down does not bring the warning about a screen without
      // body lines on top of this error.
      screen.refusedBody = true;
      continue;
    }
    std::string line;
    if (convert(lineNo, text, "the line", line)) {
      // The record takes the colour in force at this line; a later "@color" does not change it.
      screen.body.push_back(MakeRecord(color, line));
    } else {
      screen.refusedBody = true;
    }
  }

  // Wider than the 32 bits of FirstRecord, so the sum can pass INT32_MAX and be compared with it.
  int64_t records = 0;
  for (const Screen& screen : screens) {
    std::string name = screen.code.empty() ? "the screen" : "the screen " + Quoted(screen.code);
    int bodyLines = static_cast<int>(screen.body.size());
    if (screen.titleLine == 0) {
      problem(screen.line, name + " has no title (\"@title TEXT\")");
    } else if (bodyLines == 0 && !screen.refusedBody) {
      problem(screen.line, name + " has no body lines: it is never shown", false);
    }
    // 254 body lines and the title make 255, the most LineCount can hold. The limit is tested
    // before the 21 rows, so a screen gets the error or the warning, not both.
    if (bodyLines > kBodyLinesMax) {
      problem(screen.line, name + " has " + std::to_string(bodyLines) + " body lines; at most " +
                               std::to_string(kBodyLinesMax) + " fit in a library");
    } else if (bodyLines > kBodyRowsOn25) {
      problem(screen.line,
              name + " has " + std::to_string(bodyLines) +
                  " body lines: it fits only taller screens (21 fit on 25 rows)",
              false);
    }
    records += bodyLines + 1;
  }
  if (records > INT32_MAX) problem(static_cast<int>(lines.size()), "the library is too large");
  // The problems of whole screens were added last but carry the line of their "@screen"; sorting
  // puts them there. Being stable, it leaves problems of one line in the order they were found.
  std::stable_sort(problems.begin(), problems.end(),
                   [](const SourceProblem& a, const SourceProblem& b) { return a.line < b.line; });

  // Warnings alone do not stop the library from being written.
  for (const SourceProblem& p : problems)
    if (p.fatal) return false;
  WriteScreens(screens, files);
  return true;
}

// Checks and writes out one index entry after another, then compiles the result and compares it
// byte for byte with the library. A true result for a library with screens therefore means that
// the source gives back the same two files. On failure source may hold the screens written so far,
// and problem.line is the number of an index record, or 0 when no single one is to blame.
bool DumpLibrarySource(const LibraryFiles& files, std::string& source, SourceProblem& problem) {
  source.clear();
  problem = {};
  size_t entries = files.index.size() / kIndexRecordSize;
  if (files.index.size() % kIndexRecordSize != 0) {
    problem = {static_cast<int>(entries) + 1, "the index file ends in a partial record"};
    return false;
  }
  // A partial record at the end is not counted, so no entry may reach into it.
  size_t records = files.text.size() / kTextRecordSize;
  for (size_t n = 0; n < entries; ++n) {
    const int recordNo = static_cast<int>(n) + 1;
    IndexRecord entry = DecodeIndexRecord(files.index.data() + n * kIndexRecordSize);
    std::string code = entry.Code.str();
    std::string name = "the screen " + Quoted(code);
    auto refuse = [&](const std::string& message) {
      problem = {recordNo, name + " " + message};
      return false;
    };
    if (code.empty() || code.find(' ') != std::string::npos || code.find('\0') != std::string::npos)
      return refuse("has a code no source gives (empty, or with a blank)");
    // The compiler turns codes into upper case, so this one would come back changed.
    if (UpperText(code) != code) return refuse("has a code in lower case, which no source gives");
    if (entry.LineCount == 0) return refuse("has no title record");
    // The sign is tested before the cast, which would turn a negative number into a huge one. This
    // check keeps the reads below inside the text file.
    if (entry.FirstRecord < 0 || static_cast<size_t>(entry.FirstRecord) + entry.LineCount > records)
      return refuse("reaches past the end of the text file");

    // The colour the compiler has after "@screen". A "@color" line is written only where it
    // changes: colours 0, 3, 3, 0 give "@color 3" before the second line and "@color 0" before the
    // fourth.
    int color = 0;
    for (int i = 0; i < entry.LineCount; ++i) {
      size_t offset = (static_cast<size_t>(entry.FirstRecord) + i) * kTextRecordSize;
      TextRecord record = DecodeTextRecord(files.text.data() + offset);
      ScrambleText(record);
      std::string text = Cp437ToUtf8(record.LineText.str());
      // The first record is the title. Its colour is not looked at here; the compiler writes 0, so
      // another value shows in the comparison at the end.
      if (i == 0) {
        source += "@screen " + Cp437ToUtf8(code) + "\n";
        source += text.empty() ? "@title\n" : "@title " + text + "\n";
        continue;
      }
      if (record.LineColor > kLineColorMax)
        return refuse("has line " + std::to_string(i) + " in colour " +
                      std::to_string(record.LineColor) + "; a source gives 0 to 10");
      if (record.LineColor != color) {
        color = record.LineColor;
        source += "@color " + std::to_string(color) + "\n";
      }
      // The compiler would skip such a line, and the screen would lose it without a message.
      if (!text.empty() && text[0] == ';')
        return refuse("has line " + std::to_string(i) +
                      " starting with \";\", which a source can only give as a comment");
      // A leading "@" is doubled, which the compiler undoes: "@home" is written as "@@home".
      source += (!text.empty() && text[0] == '@' ? "@" : "") + text + "\n";
    }
  }
  if (entries == 0) return true;

  // Whatever the source cannot say (records shared or out of order, a title colour, bytes
  // behind a line, counts that do not match the lines) shows up when it is compiled again.
  LibraryFiles again;
  std::vector<SourceProblem> ignored;
  // Two entries with the same code fail here, for one. The problems found are dropped because
  // their line numbers belong to the generated source, which the caller's files do not have.
  if (!CompileLibrarySource(source, again, ignored)) {
    problem = {0, "the library cannot be written as a source"};
    return false;
  }
  if (again.index == files.index && again.text == files.text) return true;
  // The files differ; this looks for the first screen to blame.
  for (size_t n = 0; n < entries; ++n) {
    const uint8_t* mine = files.index.data() + n * kIndexRecordSize;
    const uint8_t* theirs = again.index.data() + n * kIndexRecordSize;
    IndexRecord entry = DecodeIndexRecord(mine);
    size_t first = static_cast<size_t>(entry.FirstRecord) * kTextRecordSize;
    size_t firstAgain =
        static_cast<size_t>(DecodeIndexRecord(theirs).FirstRecord) * kTextRecordSize;
    size_t length = entry.LineCount * kTextRecordSize;
    // The index records are compared first. Only when they are equal are the texts looked at, and
    // then both have the same LineCount, so length holds for both ranges.
    if (!std::equal(mine, mine + kIndexRecordSize, theirs) ||
        !std::equal(files.text.begin() + static_cast<std::ptrdiff_t>(first),
                    files.text.begin() + static_cast<std::ptrdiff_t>(first + length),
                    again.text.begin() + static_cast<std::ptrdiff_t>(firstAgain))) {
      problem = {static_cast<int>(n) + 1,
                 "the screen " + Quoted(entry.Code.str()) +
                     " holds bytes that no source gives (records out of order or shared, a title "
                     "colour, bytes behind a line, or counts that do not match its lines)"};
      return false;
    }
  }
  // Every screen matches, so the difference lies in text that no index entry covers.
  problem = {0, "the text file holds records that no screen uses"};
  return false;
}

// Works from the index alone: the counts are shown as stored and are not checked against the text
// file.
bool ListLibrary(const std::vector<uint8_t>& index, std::string& listing, SourceProblem& problem) {
  listing.clear();
  problem = {};
  size_t entries = index.size() / kIndexRecordSize;
  if (index.size() % kIndexRecordSize != 0) {
    problem = {static_cast<int>(entries) + 1, "the index file ends in a partial record"};
    return false;
  }
  for (size_t n = 0; n < entries; ++n) {
    IndexRecord entry = DecodeIndexRecord(index.data() + n * kIndexRecordSize);
    std::string code = entry.Code.str();
    char counts[32];
    // Each count is a byte, so a line takes 13 characters at most and fits the buffer. Counts of
    // 5, 40 and 1 give "   5  40   1".
    std::snprintf(counts, sizeof counts, " %3d %3d %3d\n", entry.LineCount, entry.BodyWidth,
                  entry.BlankLines);
    // Padded before the conversion, while a character is still one byte; in UTF-8 it may take more
    // and the columns would shift.
    listing += Cp437ToUtf8(PadText(code, kScreenCodeMax, ' ')) + counts;
  }
  return true;
}

std::string ProblemText(const std::string& file, const SourceProblem& problem) {
  std::string text = file + ":";
  if (problem.line > 0) text += std::to_string(problem.line) + ":";
  return text + " " + (problem.fatal ? "" : "warning: ") + problem.message;
}
