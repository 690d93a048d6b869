// The terminal's input modes the full screen sets for the key decoder and the mouse driver,
// each with the bytes that set and reset it; how the terminal is asked what they (and its
// cursor shape) were before, and the replies read out of its input, so that every end gives
// them back as they were. Pure: no I/O, so it is checked byte by byte from tables.
#pragma once

#include <array>
#include <chrono>
#include <cstdint>
#include <string>
#include <string_view>

namespace pc::terminal {

enum class ModeGroup : uint8_t {
  Keys,     // what keys and pasted text send
  Reports,  // reports of the mouse and of focus: only where the terminal reports the mouse
};

struct InputMode {
  int number;            // the DEC private mode (CSI ? n h, CSI ? n l); 0 for a capability pair
  const char* setCap;    // number 0: the terminal database's strings that set and reset it
  const char* resetCap;  //
  bool set;              // the full screen sets it; else it is only given back at the end
  ModeGroup group;
};

// In the order they are set; they are given back in the reverse order.
inline constexpr std::array<InputMode, 9> kInputModes = {{
    // Keypad transmit, as curses programs set it: the cursor and editing keys then send what
    // the terminal database names (st sends Delete as CSI P without it). Not asked for: every
    // end leaves it, as curses programs do.
    {0, "smkx", "rmkx", true, ModeGroup::Keys},
    // Meta and Alt with a key send Esc before it, as the key decoder reads Alt-letters, rather
    // than the key's code with the eighth bit set (stock xterm's way).
    {1036, nullptr, nullptr, true, ModeGroup::Keys},
    {1039, nullptr, nullptr, true, ModeGroup::Keys},
    // Pasted text comes between two markers, so its line breaks are not Enter.
    {2004, nullptr, nullptr, true, ModeGroup::Keys},
    // The mouse: normal and button-event tracking are not set, but setting any-motion
    // tracking ends them (xterm keeps one tracking mode), so they are given back too.
    {1000, nullptr, nullptr, false, ModeGroup::Reports},
    {1002, nullptr, nullptr, false, ModeGroup::Reports},
    // Every motion, in the SGR form that has no limit on the column.
    {1003, nullptr, nullptr, true, ModeGroup::Reports},
    {1006, nullptr, nullptr, true, ModeGroup::Reports},
    // Focus in and out: a button whose release never comes (the terminal's own menu took it)
    // ends when the window loses the focus.
    {1004, nullptr, nullptr, true, ModeGroup::Reports},
}};

// What the terminal said it had before the full screen changed it.
enum class ModeWas : uint8_t { Unknown, Set, Reset };
struct TerminalModes {
  std::array<ModeWas, kInputModes.size()> modes{};
  int cursorShape = -1;  // DECSCUSR's number, -1 when not known
};

// Looks a capability up in the terminal database (without padding); "" when it has none.
using CapabilityLookup = std::string (*)(const char* name);

// The questions, sent before anything is set: DECRQM for every mode of a number (the reports
// only with reports), DECRQSS for the cursor shape with cursorShape, and the primary device
// attributes last, which every terminal answers and answers in order, so its reply says that
// no other reply is coming.
std::string ModeQueries(bool reports, bool cursorShape);
// What sets the full screen's modes of one group.
std::string ModesOn(ModeGroup group, CapabilityLookup capability);
// What gives one group back as the terminal had it: a mode it said was set is set again,
// every other (reset, unknown to the terminal, not answered) is reset, the state every
// terminal starts in.
std::string ModesBack(ModeGroup group, const TerminalModes& was, CapabilityLookup capability);

// Takes the replies to ModeQueries out of what the terminal sends, so that none reaches the
// program as keys, and notes what they say. While replies are awaited, a start of input that
// may be a reply's (down to a lone Esc) is held until the rest comes; after that, bytes pass
// as they come.
class ReplyReader {
 public:
  using Clock = std::chrono::steady_clock;
  // How long replies are awaited after the questions went out; a terminal that answers does
  // so well within it.
  static constexpr std::chrono::milliseconds kReplyWait{1000};

  // The questions went out at `now`.
  void Expect(Clock::time_point now);
  // The input with the replies taken out.
  std::string Take(std::string_view bytes, Clock::time_point now);
  bool Awaiting(Clock::time_point now) const { return awaiting_ && now < deadline_; }
  // Bytes held as the start of a reply, and when they are to be taken as input after all.
  bool Holding() const { return !held_.empty(); }
  Clock::time_point HoldUntil() const { return deadline_; }
  std::string Release();
  const TerminalModes& Modes() const { return modes_; }
  // A reply changed Modes() since the last call.
  bool TakeNews();

 private:
  bool Note(std::string_view reply);
  bool awaiting_ = false;
  Clock::time_point deadline_{};
  std::string held_;
  TerminalModes modes_;
  bool news_ = false;
};

}  // namespace pc::terminal
