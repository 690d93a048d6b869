// One run's changes put onto KIV.CFG as other runs have left it meanwhile: setting by setting,
// against the record this run started from, so that no run undoes another's changes.
#include "config/config_merge.h"

#include <cstddef>
#include <cstring>

#include "config/config_text.h"

namespace {

bool Same(const ViewerConfigRecord& a, const ViewerConfigRecord& b, const ConfigSettingPlace& at) {
  return std::memcmp(ConfigBytes(a) + at.offset, ConfigBytes(b) + at.offset, at.size) == 0;
}

}  // namespace

ConfigMerge MergeConfig(const ViewerConfigRecord& base, const ViewerConfigRecord& mine,
                        const ViewerConfigRecord& theirs, bool keepMine) {
  ConfigMerge merge;
  merge.record = theirs;
  constexpr size_t kPickAt = offsetof(ViewerConfigRecord, LastMainPick);
  for (const ConfigSettingPlace& place : ConfigSettingPlaces()) {
    const bool pick = place.offset == kPickAt;
    bool takeMine = pick;
    if (!pick && !Same(mine, base, place) && !Same(mine, theirs, place)) {
      const bool conflict = !Same(theirs, base, place);
      if (conflict) merge.conflicts.push_back(place.name);
      takeMine = !conflict || keepMine;
    }
    if (takeMine) {
      std::memcpy(ConfigBytes(merge.record) + place.offset, ConfigBytes(mine) + place.offset,
                  place.size);
    }
  }
  return merge;
}
