// A fixed set of inputs for the configuration-loading fuzz target, so its rules hold in every
// run, and the /O codes that a new record's completion once threw away.
#include <gtest/gtest.h>

#include <filesystem>
#include <random>
#include <string>

#include "../../../fuzz/config_load.h"
#include "config/viewer_config.h"
#include "config_run.h"

namespace {

namespace fs = std::filesystem;

std::string RunInput(const std::string& line, const std::string& file) {
  const std::string input = std::string(1, static_cast<char>(line.size())) + line + file;
  return config_load::RunInput(reinterpret_cast<const uint8_t*>(input.data()), input.size());
}

// The default record before its completion, to start the inputs from.
std::string NewRecord() {
  ViewerConfigRecord record;
  SetConfigDefaults();
  record = ViewerConfig;
  return std::string(reinterpret_cast<const char*>(ConfigBytes(record)), kViewerConfigSize);
}

TEST(ConfigLoadFuzz, ChosenInputsKeepTheRules) {
  const std::string record = NewRecord();
  std::string noDefinition = record;
  noDefinition[1095] = 0;  // PESName's length: an empty escape definition
  const struct {
    std::string line, file;
  } cases[] = {
      {"", ""},
      {"/O,MONO,Y,LINES,43", record},
      {"/O,PRTESC,4", ""},
      {"/O;BLTOP;{27}x;BLMID;;EOFMRK;END", record.substr(0, 1000)},
      {"/O|PESNAM|", noDefinition},
      {"/O,LINES,1000", record},  // a value the code cannot take ends the run
      {"/O,NOSUCH,1", record},
      {"/CSUB /O,PRTESC,@", record + "behind the record"},
      {"/C. /C.. /O", std::string(kViewerConfigSize, '\xFF')},
  };
  for (const auto& c : cases) EXPECT_EQ(RunInput(c.line, c.file), "") << c.line;
  fs::remove_all(config_load::Scratch());
}

TEST(ConfigLoadFuzz, RandomInputsKeepTheRules) {
  std::mt19937 random(1693);
  const std::string record = NewRecord();
  const char* const pieces[] = {"/O",    "/C",     ",", ";",  " ",    "MONO", "LINES",  "PRTESC",
                                "BLTOP", "PESNAM", "Y", "43", "{27}", "X",    "EOFMRK", "MVRGTX"};
  for (int n = 0; n < 60; ++n) {
    std::string line;
    const int count = static_cast<int>(random() % 12);
    for (int i = 0; i < count; ++i) line += pieces[random() % std::size(pieces)];
    std::string file = random() % 4 == 0 ? std::string() : record;
    for (int i = 0, changes = static_cast<int>(random() % 40); i < changes && !file.empty(); ++i)
      file[random() % file.size()] = static_cast<char>(random());
    EXPECT_EQ(RunInput(line.substr(0, 255), file), "") << line;
  }
  fs::remove_all(config_load::Scratch());
}

// With no KIV.CFG anywhere the new record lacks an escape definition and bottom lines until
// it is completed; an /O code for them must still count.
TEST(LoadConfig, OptionCodesHoldOnANewRecord) {
  const fs::path dir = fs::temp_directory_path() / ("NEWCFG" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "HOME");
  headless::Options options;
  options.currentDir = dir.string();
  options.programPath = (dir / "HOME" / "KIVTUNER").string();
  options.params = {"/O,PRTESC,4,BLTOP,TOP,EOFMRK,END"};
  config_test::RunConfig([] { LoadConfig(false); }, options);
  fs::remove_all(dir);
  EXPECT_EQ(ViewerConfig.PRTESC, '4');
  EXPECT_EQ(ViewerConfig.BLTOP, "TOP");
  EXPECT_EQ(ViewerConfig.EOFMRK, "END");
  EXPECT_EQ(ViewerConfig.PESName, "Epson FX (Default)") << "the rest is still completed";
  EXPECT_FALSE(ViewerConfig.BLMID.empty());
}

}  // namespace
