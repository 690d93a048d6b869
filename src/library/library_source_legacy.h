// Transitional: the first source format of screen libraries ("@CODE Title", "%N text",
// "\text"), compiled while sources written in it are converted. Goes away with them.
#pragma once

#include <string>
#include <vector>

#include "library/library_source.h"

// Compiles a source in the first format; CompileLibrarySource hands it every source that has
// no "@screen" line.
bool CompileLegacyLibrarySource(const std::string& source, LibraryFiles& files,
                                std::vector<SourceProblem>& problems);
