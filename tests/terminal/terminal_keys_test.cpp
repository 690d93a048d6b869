// The running terminal's own key strings: each terminal database entry's keys decode to their
// PC keys, ahead of the built-in sequences where those need no byte string of theirs.
#include "platform/terminal/terminal_keys.h"

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

// The terminal database's declarations come last: they define macros with common names.
#include <term.h>

namespace {

using pc::terminal::DecodeTerminalBytes;
using pc::terminal::KeyClash;
using pc::terminal::KeyString;
using pc::terminal::TermInput;

// Loads an entry of the terminal database as the program loads the running terminal's. False
// when the database lacks it.
bool LoadEntry(const std::string& type, bool& reports) {
  int error = 0;
  if (setupterm(type.c_str(), -1, &error) != 0) return false;
  const char* mouse = tigetstr("kmous");
  reports = mouse != nullptr && mouse != reinterpret_cast<char*>(-1) && *mouse != '\0';
  return true;
}

void UnloadEntry() {
  del_curterm(cur_term);
}

std::vector<KeyString> OwnKeysOf(const std::string& type) {
  bool reports = false;
  if (!LoadEntry(type, reports)) return {};
  std::vector<KeyString> own = pc::terminal::ReadOwnKeyStrings(reports);
  UnloadEntry();
  return own;
}

std::vector<uint16_t> Keys(const std::vector<TermInput>& inputs) {
  std::vector<uint16_t> keys;
  for (const TermInput& in : inputs)
    if (in.kind == TermInput::Key) keys.push_back(in.key);
  return keys;
}

TEST(TerminalKeys, TheLinuxConsoleAndVt100DecodeByTheirOwnEntries) {
  struct Case {
    const char* type;
    const char* key;
    std::string bytes;
    uint16_t keystroke;
  };
  const std::vector<Case> cases = {
      {"linux", "Shift-Tab (kcbt), not Alt-Tab", "\x1b\t", 0x0F00},
      {"linux", "F1", "\x1b[[A", 0x3B00},
      {"linux", "Home", "\x1b[1~", 0x4700},
      {"linux", "Del", "\x1b[3~", 0x5300},
      {"vt100", "F1", "\x1bOP", 0x3B00},
      {"vt100", "F5", "\x1bOt", 0x3F00},
      {"vt100", "F6", "\x1bOu", 0x4000},
      {"vt100", "F7", "\x1bOv", 0x4100},
      {"vt100", "F8", "\x1bOl", 0x4200},
      {"vt100", "F9", "\x1bOw", 0x4300},
      {"vt100", "F10", "\x1bOx", 0x4400},
      {"vt100", "Up", "\x1bOA", 0x4800},
      // What an entry does not name keeps its built-in meaning.
      {"vt100", "keypad 0", "\x1bOp", 0x0B30},
      {"vt100", "Alt-Tab", "\x1b\t", 0xA500},
      {"linux", "Alt-A",
       "\x1b"
       "a",
       0x1E00},
      {"linux", "Backspace", "\x7f", 0x0E08},
  };
  for (const Case& c : cases) {
    const std::vector<KeyString> own = OwnKeysOf(c.type);
    ASSERT_FALSE(own.empty()) << c.type << " is not in the terminal database";
    EXPECT_EQ(Keys(DecodeTerminalBytes(c.bytes, true, own)), std::vector<uint16_t>{c.keystroke})
        << c.type << " " << c.key;
  }
}

TEST(TerminalKeys, TheBuiltInSequencesWinWhereTheyNeedTheBytes) {
  struct Case {
    const char* name;
    std::string bytes;
    bool reports;
    KeyClash clash;
  };
  const std::vector<Case> cases = {
      {"sun's and cons25's Delete, Backspace everywhere", "\x7f", false, KeyClash::Character},
      {"a control character", "\x08", false, KeyClash::Character},
      {"Esc alone", "\x1b", false, KeyClash::Character},
      {"Alt with a letter",
       "\x1b"
       "d",
       false, KeyClash::AltKey},
      {"Alt with a digit",
       "\x1b"
       "1",
       false, KeyClash::AltKey},
      {"the start of every cursor key", "\x1b[", false, KeyClash::Introducer},
      {"cons25's F1 where the mouse reports", "\x1b[M", true, KeyClash::Report},
      {"cons25's F3 where the focus reports", "\x1b[O", true, KeyClash::Report},
      {"a longer string over the start of a mouse report", "\x1b[<1~", true, KeyClash::Report},
      {"the start of pasted text", "\x1b[200~", false, KeyClash::Report},
      // The capability wins here.
      {"cons25's F1, no mouse reports", "\x1b[M", false, KeyClash::None},
      {"the Linux console's Shift-Tab over Alt-Tab, which no screen can use", "\x1b\t", true,
       KeyClash::None},
      {"vt52's Up over Alt-Shift-A (Alt-A stays Esc a)",
       "\x1b"
       "A",
       false, KeyClash::None},
      {"cons25's F4 over st's Delete", "\x1b[P", true, KeyClash::None},
      {"sun's F1", "\x1b[224z", true, KeyClash::None},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pc::terminal::ClashOf(c.bytes, c.reports), c.clash) << c.name;

  // Where two capabilities send the same bytes, the first one read has them.
  const std::vector<KeyString> own = pc::terminal::OwnKeyStrings(
      [](const char* name) {
        const std::string n = name;
        return n == "kf1" || n == "khome" ? std::string("\x1b[H") : std::string();
      },
      false);
  ASSERT_EQ(own.size(), 1u);
  EXPECT_EQ(own[0].key, pc::terminal::PcKey::F1);
}

// Runs body in a child process and returns what it wrote. The library keeps some of the entries
// it loads for the life of the process: loading hundreds of them stays out of the test's own.
std::string InChild(const std::function<std::string()>& body) {
  int fds[2];
  if (pipe(fds) != 0) return "no pipe";
  const pid_t pid = fork();
  if (pid == 0) {
    close(fds[0]);
    const std::string out = body();
    for (size_t done = 0; done < out.size();) {
      const ssize_t n = write(fds[1], out.data() + done, out.size() - done);
      if (n <= 0) break;
      done += static_cast<size_t>(n);
    }
    _exit(0);
  }
  close(fds[1]);
  std::string out;
  char buffer[4096];
  for (ssize_t n; (n = read(fds[0], buffer, sizeof buffer)) > 0;)
    out.append(buffer, static_cast<size_t>(n));
  close(fds[0]);
  int status = 0;
  waitpid(pid, &status, 0);
  return out;
}

// Every entry of the terminal database installed here: each key capability read that has no
// clash decodes to its own key, one key and nothing else.
TEST(TerminalKeys, EveryInstalledEntrysKeysDecodeToTheirKeys) {
  std::set<std::string> types;
  for (const char* dir : {"/etc/terminfo", "/lib/terminfo", "/usr/share/terminfo"}) {
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(dir, error);
         !error && it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      if (it->is_regular_file(error) && it->path().parent_path().filename().string().size() <= 2)
        types.insert(it->path().filename().string());
    }
  }
  ASSERT_TRUE(types.contains("linux") && types.contains("vt100")) << "no terminal database found";
  const std::string report = InChild([&] {
    std::string wrong;
    int checked = 0;
    for (const std::string& type : types) {
      bool reports = false;
      if (!LoadEntry(type, reports)) continue;
      const std::vector<KeyString> own = pc::terminal::ReadOwnKeyStrings(reports);
      for (const pc::terminal::KeyCapability& c : pc::terminal::KeyCapabilities()) {
        const char* s = tigetstr(c.name);
        if (s == nullptr || s == reinterpret_cast<char*>(-1) || *s == '\0') continue;
        const std::string bytes = s;
        if (pc::terminal::ClashOf(bytes, reports) != KeyClash::None) continue;
        bool ownKey = false;  // not given to an earlier capability with the same bytes
        for (const KeyString& k : own) ownKey = ownKey || (k.bytes == bytes && k.key == c.key);
        if (!ownKey) continue;
        ++checked;
        const std::vector<uint16_t> keys = Keys(DecodeTerminalBytes(bytes, true, own));
        if (keys != std::vector<uint16_t>{pc::terminal::BiosKey(c.key, c.mods)})
          wrong += type + " " + c.name + "\n";
      }
      UnloadEntry();
    }
    return wrong + "checked " + std::to_string(checked);
  });
  const size_t at = report.rfind("checked ");
  ASSERT_NE(at, std::string::npos) << report;
  EXPECT_EQ(report.substr(0, at), "") << "entries and capabilities that decode to another key";
  EXPECT_GT(std::atoi(report.c_str() + at + 8), 0) << "no key capability was checked";
}

}  // namespace
