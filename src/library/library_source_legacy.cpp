// Transitional: the compiler of the first source format of screen libraries, kept until the
// sources written in it are converted (see library_source_legacy.h).
#include "library/library_source_legacy.h"

#include <algorithm>
#include <set>
#include <string_view>

#include "frame/strings.h"
#include "library/library_format.h"
#include "platform/cp437.h"

namespace {

// Body rows that fit the frame of a 25-row screen.
constexpr int kBodyRowsOn25 = 21;

// A screen as parsed, held until the whole source is read. The line is that of its "@" line, for
// checks that can only run at the end. Body texts are already scrambled, so taking their emptiness
// and width relies on scrambling keeping the length.
struct Screen {
  int line = 0;
  std::string code;
  std::string title;
  std::vector<TextRecord> body;
};

// Converts one source line to code page 437; false when a character has no code page 437
// form or the bytes are not UTF-8.
bool ToCp437(std::string_view utf8, std::string& out, std::string& bad) {
  out.clear();
  size_t pos = 0;
  while (pos < utf8.size()) {
    // Utf8Next moves pos past the character, so its start is kept for quoting its bytes in the
    // message.
    size_t at = pos;
    char32_t cp = 0;
    if (!pc::Utf8Next(utf8, pos, cp)) {
      bad = "bytes that are not UTF-8";
      return false;
    }
    int byte = pc::Cp437FromCodePoint(cp);
    // Control characters 1 to 31 are refused even if the conversion has a byte for them; code
    // point 0 passes this test.
    if (byte < 0 || cp == U'\t' || (cp < 32 && cp != 0)) {
      bad = "\"" + std::string(utf8.substr(at, pos - at)) + "\", which a screen cannot show";
      return false;
    }
    out.push_back(static_cast<char>(byte));
  }
  return true;
}

TextRecord MakeRecord(int color, const std::string& text) {
  TextRecord record;
  record.LineColor = static_cast<uint8_t>(color);
  record.LineText = text;
  ScrambleText(record);
  return record;
}

void Append(std::vector<uint8_t>& out, const TextRecord& record) {
  uint8_t bytes[kTextRecordSize];
  EncodeTextRecord(record, bytes);
  out.insert(out.end(), bytes, bytes + kTextRecordSize);
}

bool IsEmptyBodyLine(const TextRecord& record) {
  return record.LineText.empty();
}

}  // namespace

// Works in two passes: the first collects screens and reports problems line by line, the second
// checks them against each other and writes both files. A problem does not stop either pass, so
// one run reports as many as it can. New problems are appended to whatever the caller's list
// holds.
bool CompileLegacyLibrarySource(const std::string& source, LibraryFiles& files,
                                std::vector<SourceProblem>& problems) {
  files = LibraryFiles{};
  std::vector<Screen> screens;
  std::vector<int> trailingEmpty;  // source lines of the current screen's trailing empty lines
  auto problem = [&](int line, const std::string& message, bool fatal = true) {
    problems.push_back({line, message, fatal});
  };
  auto endScreen = [&] {
    if (screens.empty()) return;
    auto& body = screens.back().body;
    // Both conditions are needed: an empty record written as "\" or "%5" is not in trailingEmpty
    // and stays. A body of "\" and two plain empty lines loses two records and keeps the first.
    while (!body.empty() && IsEmptyBodyLine(body.back()) && !trailingEmpty.empty()) {
      body.pop_back();
      trailingEmpty.pop_back();
    }
    trailingEmpty.clear();
  };

  size_t start = 0;
  int lineNo = 0;
  while (start < source.size()) {
    size_t end = source.find('\n', start);
    if (end == std::string::npos) end = source.size();
    std::string_view raw(source.data() + start, end - start);
    // At the last line this steps past the end and stops the loop, so a final LF adds no empty
    // line.
    start = end + 1;
    ++lineNo;
    if (!raw.empty() && raw.back() == '\r') raw.remove_suffix(1);
    // Skipped before anything else, so a comment among trailing empty lines does not make them
    // count as body.
    if (!raw.empty() && raw[0] == ';') continue;

    if (!raw.empty() && raw[0] == '@') {
      endScreen();
      std::string_view rest = raw.substr(1);
      // Only the first blank separates: "@AB  X" has the title " X".
      size_t blank = rest.find(' ');
      std::string code, title, bad;
      if (!ToCp437(rest.substr(0, blank), code, bad)) problem(lineNo, "the code holds " + bad);
      std::string_view titleText = blank == std::string_view::npos ? "" : rest.substr(blank + 1);
      if (!ToCp437(titleText, title, bad)) problem(lineNo, "the title holds " + bad);
      code = UpperText(code);
      if (code.empty()) problem(lineNo, "a screen needs a code after \"@\"");
      if (code.size() > kScreenCodeMax)
        problem(lineNo, "the code \"" + code + "\" is longer than 8 characters");
      if (title.size() > kLineTextMax)
        problem(lineNo, "the title is " + std::to_string(title.size()) +
                            " characters long; at most 76 fit");
      // Added even when its code or title is faulty, so that the lines below still have a screen
      // to belong to.
      screens.push_back({lineNo, code, title, {}});
      continue;
    }

    if (screens.empty()) {
      if (!raw.empty()) problem(lineNo, "text before the first screen (a line \"@CODE Title\")");
      continue;
    }

    int color = 0;
    std::string_view text = raw;
    if (!raw.empty() && raw[0] == '\\') {
      // One backslash goes and the rest is literal: "\@x" gives "@x", "\\x" gives "\x".
      text = raw.substr(1);
    } else if (!raw.empty() && raw[0] == '%') {
      // Ends just behind the number: for "%10 Hi" it is 3, the number is "10" and the text "Hi".
      size_t digits = 1;
      while (digits < raw.size() && raw[digits] >= '0' && raw[digits] <= '9') ++digits;
      std::string_view number = raw.substr(1, digits - 1);
      bool blankOrEnd = digits == raw.size() || raw[digits] == ' ';
      // The length tests must come before stoi, which throws on an empty or far too long number.
      if (number.empty() || number.size() > 2 || !blankOrEnd ||
          std::stoi(std::string(number)) > kLineColorMax) {
        problem(lineNo, "a line colour is \"%\" and a number 0 to 10, then a blank and the text");
        continue;
      }
      color = std::stoi(std::string(number));
      text = digits == raw.size() ? "" : raw.substr(digits + 1);
    }
    std::string line, bad;
    if (!ToCp437(text, line, bad)) {
      problem(lineNo, "the line holds " + bad);
      continue;
    }
    // Measured after conversion, when each character is one byte.
    if (line.size() > kLineTextMax) {
      problem(lineNo,
              "the line is " + std::to_string(line.size()) + " characters long; at most 76 fit");
      continue;
    }
    // Only plain empty lines count as separators that the end of a screen drops.
    if (raw.empty()) {
      trailingEmpty.push_back(lineNo);
    } else {
      trailingEmpty.clear();
    }
    screens.back().body.push_back(MakeRecord(color, line));
  }
  // The last screen has no "@" line after it to trim its empty lines.
  endScreen();

  std::set<std::string> codes;
  // Number of the next text record, in 64 bits so that the limit can be tested before narrowing.
  // Bodies of 3 and 5 lines start their screens at 0 and 4 and leave 10.
  int64_t next = 0;
  for (const Screen& screen : screens) {
    // Codes are already in upper case, so "@abc" and "@ABC" clash.
    if (!codes.insert(screen.code).second)
      problem(screen.line, "the code \"" + screen.code + "\" is used by an earlier screen");
    int bodyLines = static_cast<int>(screen.body.size());
    if (bodyLines == 0) problem(screen.line, "the screen \"" + screen.code + "\" has no lines");
    if (bodyLines + 1 > 255)
      problem(screen.line, "the screen \"" + screen.code + "\" has more than 254 lines");
    else if (bodyLines > kBodyRowsOn25)
      problem(screen.line,
              "the screen \"" + screen.code + "\" has " + std::to_string(bodyLines) +
                  " lines; only 21 fit on a 25-row screen",
              false);
    if (next + bodyLines + 1 > INT32_MAX) problem(screen.line, "the library is too large");

    IndexRecord entry;
    entry.Code = screen.code;
    entry.FirstRecord = static_cast<int32_t>(next);
    // Counts the title too. The cap keeps the byte from wrapping for a body already reported as
    // too long.
    entry.LineCount = static_cast<uint8_t>(std::min(bodyLines + 1, 255));
    int width = 0, blanks = 0;
    for (const TextRecord& record : screen.body) {
      width = std::max<int>(width, static_cast<int>(record.LineText.size()));
      if (record.LineText.empty()) ++blanks;
    }
    entry.BodyWidth = static_cast<uint8_t>(width);
    entry.BlankLines = static_cast<uint8_t>(std::min(blanks, 255));
    uint8_t bytes[kIndexRecordSize];
    EncodeIndexRecord(entry, bytes);
    files.index.insert(files.index.end(), bytes, bytes + kIndexRecordSize);

    // The title must come first: the reader takes record 0 of a screen as its title.
    Append(files.text, MakeRecord(0, screen.title));
    for (const TextRecord& record : screen.body) Append(files.text, record);
    next += bodyLines + 1;
  }
  if (screens.empty()) problem(lineNo, "the source holds no screen (a line \"@CODE Title\")");

  // Warnings alone still succeed. On failure the files may be partly filled and must not be used.
  for (const SourceProblem& p : problems)
    if (p.fatal) return false;
  return true;
}
