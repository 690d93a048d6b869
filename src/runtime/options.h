// Command-line option values: "/" + letter + a word or a quoted text, with a default, upper
// case and a list of allowed characters.
#pragma once

#include <string>

// Finds "/" + letter (else "/" + the capital letter) in text (at most 100 characters) and takes
// its value: up to the next blank, or a quoted text in which a doubled quote stands for one; at
// most 80 characters. A missing or empty value becomes defaultValue, unless isSwitch (an option
// that may stand alone), which keeps it empty and never uses the default. With upperCase the
// value is upper-cased. A non-empty allowed list cuts the value to its first character, which
// must be in the list, or the program ends: "Invalid /X value". True when the value is not
// empty or isSwitch is set and the option was found or had no default to fall back on.
bool OptionValue(const std::string& text, char letter, bool upperCase, bool isSwitch,
                 const std::string& allowed, const std::string& defaultIn, std::string& result);
