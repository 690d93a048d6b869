// A leaving run's changes put onto KIV.CFG as another run left it: setting by setting against
// the record the run started from, whole settings only, the remembered pick always the run's.
#include "config/config_merge.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "../support/config_records.h"
#include "config/viewer_config.h"

namespace {

using config_test::Bytes;
using config_test::RandomRecord;

// One setting of each kind as the three records hold it: a flag, a text, a colour (four bytes
// of one setting) and the remembered main-menu pick.
struct Side {
  uint8_t mono;
  const char* find;
  uint8_t colourFg, monoFg;
  uint8_t pick;
};

ViewerConfigRecord RecordOf(const Side& side) {
  ViewerConfigRecord record{};
  record.MONO = side.mono;
  record.FINDTX = side.find;
  record.Colors[MVRGTX].colorFg = side.colourFg;
  record.Colors[MVRGTX].monoFg = side.monoFg;
  record.LastMainPick = side.pick;
  return record;
}

TEST(MergeConfig, EachSettingTakesTheSideThatChangedItAndBothChangedAsksWhich) {
  const Side base = {0, "ABC", 1, 1, 1};
  const struct Case {
    const char* what;
    Side mine, theirs;
    bool keepMine;
    Side result;
    std::vector<std::string> conflicts;
  } cases[] = {
      {"nobody changed anything", base, base, true, base, {}},
      {"only this run changed", {1, "MINE", 2, 1, 1}, base, false, {1, "MINE", 2, 1, 1}, {}},
      {"only the other run changed", base, {1, "FILE", 2, 1, 1}, false, {1, "FILE", 2, 1, 1}, {}},
      {"each changed other settings",
       {1, "ABC", 1, 1, 1},
       {0, "FILE", 1, 1, 1},
       true,
       {1, "FILE", 1, 1, 1},
       {}},
      {"both changed alike",
       {1, "SAME", 1, 1, 1},
       {1, "SAME", 1, 1, 1},
       false,
       {1, "SAME", 1, 1, 1},
       {}},
      {"both changed differently, this run's kept",
       {2, "MINE", 1, 1, 1},
       {1, "FILE", 1, 1, 1},
       true,
       {2, "MINE", 1, 1, 1},
       {"MONO", "FINDTX"}},
      {"both changed differently, the file's kept",
       {2, "MINE", 1, 1, 1},
       {1, "FILE", 1, 1, 1},
       false,
       {1, "FILE", 1, 1, 1},
       {"MONO", "FINDTX"}},
      // A text is one setting: changes to different characters of it are not mixed into a
      // text that neither run wrote ("XBD").
      {"a text changed in different places",
       {0, "ABD", 1, 1, 1},
       {0, "XBC", 1, 1, 1},
       true,
       {0, "ABD", 1, 1, 1},
       {"FINDTX"}},
      {"a text changed in different places, the file's kept",
       {0, "ABD", 1, 1, 1},
       {0, "XBC", 1, 1, 1},
       false,
       {0, "XBC", 1, 1, 1},
       {"FINDTX"}},
      // So is a colour, for colour and monochrome screens at once.
      {"a colour changed for each kind of screen",
       {0, "ABC", 5, 1, 1},
       {0, "ABC", 1, 7, 1},
       false,
       {0, "ABC", 1, 7, 1},
       {"MVRGTX"}},
      // The pick is this run's own: never a question, never the file's.
      {"the pick", {0, "ABC", 1, 1, 9}, {0, "ABC", 1, 1, 4}, false, {0, "ABC", 1, 1, 9}, {}},
      {"the pick of a run that kept its first", base, {0, "ABC", 1, 1, 4}, false, base, {}},
  };
  for (const Case& c : cases) {
    const ConfigMerge merge =
        MergeConfig(RecordOf(base), RecordOf(c.mine), RecordOf(c.theirs), c.keepMine);
    EXPECT_EQ(Bytes(merge.record), Bytes(RecordOf(c.result))) << c.what;
    EXPECT_EQ(merge.conflicts, c.conflicts) << c.what;
  }
}

// Every byte of the record belongs to a setting: a change to any of them, a reserved byte or
// one past a text's end included, reaches the file, and so does any other run's.
TEST(MergeConfig, EveryByteOfEitherSideIsCarried) {
  const ViewerConfigRecord base = RandomRecord(1), other = RandomRecord(2);
  const ConfigMerge mine = MergeConfig(base, other, base, false);
  EXPECT_EQ(Bytes(mine.record), Bytes(other));
  EXPECT_TRUE(mine.conflicts.empty());

  ViewerConfigRecord theirs = other;
  theirs.LastMainPick = base.LastMainPick;
  const ConfigMerge file = MergeConfig(base, base, other, true);
  EXPECT_EQ(Bytes(file.record), Bytes(theirs));
  EXPECT_TRUE(file.conflicts.empty());
}

}  // namespace
