// Random byte streams into the terminal key decoder: fed in pieces split anywhere, they must
// decode exactly as the whole stream does, and no keystroke may be 0 (a program reads 0 as "no
// key"). Shared by the fuzz target and the unit test of a fixed set.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/terminal/key_decoder.h"

namespace key_stream {

using pc::terminal::TermInput;

inline bool Same(const TermInput& a, const TermInput& b) {
  if (a.kind != b.kind || a.pasted != b.pasted) return false;
  if (a.kind == TermInput::Key) return a.key == b.key;
  if (a.kind == TermInput::Text) return a.text == b.text;
  if (a.kind == TermInput::Reply) return a.reply == b.reply;
  return a.mouse.button == b.mouse.button && a.mouse.release == b.mouse.release &&
         a.mouse.motion == b.mouse.motion && a.mouse.col == b.mouse.col &&
         a.mouse.row == b.mouse.row;
}

// A terminal's own key strings of the kinds the database gives: over built-in sequences
// (Esc Tab, Esc [ P), one a prefix of another, and ones the built-in table has no meaning for.
inline std::vector<pc::terminal::KeyString> OwnKeys() {
  using pc::terminal::PcKey;
  return {{"\x1b\t", PcKey::Tab, pc::terminal::kModShift},
          {"\x1b[P", PcKey::F4, 0},
          {"\x1b[224z", PcKey::F1, 0},
          {"\x1b[22", PcKey::F2, 0},
          {"\x1bOt", PcKey::F5, 0},
          {"\x1b[[A", PcKey::F1, 0}};
}

// Runs one input: a first byte whose low bit picks UTF-8 (else Latin-1) and whose next bit
// gives the decoder a terminal's own key strings, the lengths of the pieces up to a 0 byte
// (used in turn), then the stream. Returns "" when every rule held, else what broke.
inline std::string RunStream(const uint8_t* data, size_t size) {
  if (size == 0) return "";
  const bool utf8 = (data[0] & 1) != 0;
  const std::vector<pc::terminal::KeyString> own =
      (data[0] & 2) != 0 ? OwnKeys() : std::vector<pc::terminal::KeyString>{};
  size_t i = 1;
  std::vector<size_t> pieces;
  while (i < size && data[i] != 0 && pieces.size() < 64) pieces.push_back(data[i++] % 16 + 1);
  if (i < size) ++i;  // the 0 that ends the split lengths
  const std::string_view stream(reinterpret_cast<const char*>(data + i), size - i);

  const std::vector<TermInput> whole = pc::terminal::DecodeTerminalBytes(stream, utf8, own);
  for (const TermInput& in : whole) {
    if (in.kind == TermInput::Key && in.key == 0) return "keystroke 0";
  }

  pc::terminal::KeyDecoder decoder(utf8, own);
  std::vector<TermInput> split;
  size_t at = 0;
  for (size_t p = 0; at < stream.size(); ++p) {
    const size_t length = pieces.empty() ? 1 : pieces[p % pieces.size()];
    decoder.Feed(stream.substr(at, length), split);
    at += length;
  }
  decoder.Expire(split);
  if (decoder.Pending()) return "bytes still pending after the escape delay";
  if (split.size() != whole.size()) {
    return std::to_string(split.size()) + " inputs split, " + std::to_string(whole.size()) +
           " whole";
  }
  for (size_t k = 0; k < whole.size(); ++k) {
    if (!Same(split[k], whole[k])) return "input " + std::to_string(k) + " differs when split";
  }
  return "";
}

}  // namespace key_stream
