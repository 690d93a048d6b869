// The keys the terminal database names for the running terminal, handed to the key decoder
// ahead of its built-in sequences.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/key_decoder.h"

namespace pc::terminal {

// A key capability of the terminal database and the PC key it names.
struct KeyCapability {
  const char* name;  // kf1, khome ...
  PcKey key;
  unsigned mods;
};
// Those read: kcbt, kf1 to kf10, khome, kend, kich1, kdch1, kpp, knp and the four arrows.
const std::vector<KeyCapability>& KeyCapabilities();

// Why a capability's bytes stay with the built-in sequences.
enum class KeyClash {
  None,        // the capability's key wins
  Character,   // one byte, or not begun by Esc: every character is a key of its own
  AltKey,      // Esc with a lower-case letter or a digit: an Alt key the screens use
  Introducer,  // Esc [ or Esc O alone, which begin every cursor and function key
  Report,      // the start of a report: the mouse's, the focus's, pasted text's marks
};

// Whether a capability's bytes give way to a key the built-in sequences need. reports: the
// terminal sends xterm's mouse and focus reports.
KeyClash ClashOf(std::string_view bytes, bool reports);

// The key strings for the decoder from the capabilities' bytes (capability(name) gives "" for
// one the entry lacks): every capability without a clash, the first read where two send the
// same bytes.
std::vector<KeyString> OwnKeyStrings(const std::function<std::string(const char*)>& capability,
                                     bool reports);

// The same from the terminal database entry loaded for the running terminal.
std::vector<KeyString> ReadOwnKeyStrings(bool reports);

}  // namespace pc::terminal
