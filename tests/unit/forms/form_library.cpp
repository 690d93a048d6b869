// A small screen library written for the help tests of the form engine.
#include <cstdint>
#include <fstream>
#include <string>
#include <utility>
#include <vector>

#include "form_run.h"
#include "library/library_format.h"

namespace form_test {

// Writes one index record per screen and stores the screens' lines back to back in the text file,
// where FirstRecord and LineCount find them again. Both files close on return, so a library can be
// opened right afterwards.
void WriteLibrary(const std::string& hostDir, const std::string& root,
                  const std::vector<std::pair<std::string, std::vector<std::string>>>& screens) {
  std::ofstream index(hostDir + "/" + root + ".MVI", std::ios::binary);
  std::ofstream text(hostDir + "/" + root + ".MVT", std::ios::binary);
  // Runs on across screens: after a first screen of two lines, the second starts at record 2.
  int32_t next = 0;
  for (const auto& [code, body] : screens) {
    IndexRecord entry;
    entry.Code = code;
    entry.FirstRecord = next;
    entry.LineCount = static_cast<uint8_t>(body.size());
    // Starts at 1 because body[0] is the title, which LineCount includes but BodyWidth does not.
    for (size_t i = 1; i < body.size(); ++i)
      if (body[i].size() > entry.BodyWidth) entry.BodyWidth = static_cast<uint8_t>(body[i].size());
    uint8_t bytes[kIndexRecordSize];
    EncodeIndexRecord(entry, bytes);
    index.write(reinterpret_cast<const char*>(bytes), sizeof bytes);
    for (const std::string& line : body) {
      TextRecord record;
      record.LineColor = 7;
      record.LineText = line;
      ScrambleText(record);
      uint8_t rec[kTextRecordSize];
      EncodeTextRecord(record, rec);
      text.write(reinterpret_cast<const char*>(rec), sizeof rec);
      ++next;
    }
  }
}

}  // namespace form_test
