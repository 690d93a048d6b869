// The two options every Linux program answers, --help and --version, ahead of the program's
// own command line, and the suite's version they print.
#pragma once

#include <string>
#include <vector>

enum class GnuOption { None, Help, Version };

// The first parameter that is exactly "--help" or "--version"; None when there is none.
GnuOption GnuOptionOf(const std::vector<std::string>& params);
// "NAME VERSION" with the version of the suite, without a line end.
std::string GnuVersionLine(const std::string& name);

// For a program on the PC services, as its first step: when its command line holds --help or
// --version, writes the usage text or the version line to standard output as plain lines and
// ends the program with exit code 0, before anything else starts (no screen, no terminal
// needed). Otherwise it returns and the program runs as usual.
void AnswerGnuOptions(const std::string& name, const std::string& usage);
