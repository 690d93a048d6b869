// Code page 437 and UTF-8: the one table that the terminal, text files and the library
// compiler share, so a byte looks the same everywhere it is shown.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace pc {

// The Unicode character a code page 437 byte shows as: 0 is a blank, 1 to 31 and 127 are
// their PC glyphs (smileys, arrows, the house), the rest the standard mapping.
char32_t Cp437CodePoint(uint8_t byte);
// The same as UTF-8 (one to three bytes).
std::string_view Cp437Glyph(uint8_t byte);
// The byte that shows a Unicode character, or -1 when code page 437 has none. Characters
// below 128 are their own byte, so control characters pass through unchanged.
int Cp437FromCodePoint(char32_t cp);

// Whole texts. Utf8ToCp437 drops characters that have no code page 437 form and bytes that
// are not valid UTF-8.
std::string Cp437ToUtf8(const std::string& text);
std::string Utf8ToCp437(const std::string& text);
// A command-line argument: UTF-8 when it is valid UTF-8, else ISO 8859-1 bytes. A character
// that code page 437 lacks becomes "?" rather than vanishing, so an argument is never taken
// for a shorter one (or for none at all).
std::string ArgToCp437(const std::string& arg);
// Whether ArgToCp437 puts a "?" for a character of the argument.
bool Cp437Lacks(const std::string& arg);

// Reads one character from UTF-8 at pos and moves pos past it; false (and pos moved by one)
// on a byte that does not start a valid sequence.
bool Utf8Next(std::string_view text, size_t& pos, char32_t& cp);
void AppendUtf8(std::string& out, char32_t cp);

}  // namespace pc

// Callers outside the platform use the conversions by their plain names.
using pc::Cp437ToUtf8;
using pc::Utf8ToCp437;
