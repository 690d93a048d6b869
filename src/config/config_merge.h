// One run's changes put onto KIV.CFG as other runs have left it meanwhile: setting by setting,
// against the record this run started from, so that no run undoes another's changes.
#pragma once

#include <string>
#include <vector>

#include "config/viewer_config.h"

struct ConfigMerge {
  ViewerConfigRecord record;
  // The settings (by the names the text gives them) that both changed, to different values.
  std::vector<std::string> conflicts;
};

// base is the record as this run read it, mine the record it holds now, theirs the file as it
// is now. Each setting (a whole setting, never a part of one) that this run left as it was
// takes theirs; one that it changed takes mine where theirs is still the base's or the same as
// mine; one that both changed differently is a conflict and takes mine when keepMine, else
// theirs. The remembered main-menu pick is this run's own and always mine.
ConfigMerge MergeConfig(const ViewerConfigRecord& base, const ViewerConfigRecord& mine,
                        const ViewerConfigRecord& theirs, bool keepMine);
