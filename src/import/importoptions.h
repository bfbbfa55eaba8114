// What a run of kirvo-import is asked to do, and what it did.
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace kirvo {

// The temporaries of the importer: ".NAME.kirvo-import.XXXXXX" beside the file they become.
inline constexpr std::string_view kImportTemporaryMark = ".kirvo-import.";

struct ImportOptions {
  std::string input;                         // the best-track file
  std::string outputDir;                     // where the storm files go; made when missing
  std::optional<int> fromYear, toYear;       // seasons, both ends included
  std::set<std::string> basins;              // "AL", "EP", ...; empty takes all
  std::set<std::string> storms;              // ATCF ids; empty takes all
  std::map<std::string, std::string> names;  // ATCF id -> name for the file
  bool namedOnly = false;                    // leave out storms without a name
  bool force = false;                        // overwrite existing storm files
  bool update = false;                       // append the later points to existing files
  bool verbose = false;                      // one line per file written
  std::vector<std::string> aids;             // a-deck: other techniques kept with the forecast
};

struct ImportSummary {
  int stormsRead = 0;
  int selected = 0;
  int written = 0;
  int outsideMap = 0;    // selected, but no point over the map
  int existing = 0;      // file there already, kept (no --force, no --update)
  int damaged = 0;       // file there already that does not read back whole, kept
  int updated = 0;       // --update: points appended to an existing file
  int appended = 0;      //   how many in all
  int upToDate = 0;      //   existing file already holding every later point
  int failed = 0;        // file could not be written, or no name left
  int skippedLines = 0;  // malformed lines of the input
  int warnings = 0;      // other problems reported
  bool clean() const {
    return existing == 0 && damaged == 0 && failed == 0 && skippedLines == 0 && warnings == 0;
  }
};

// The track store of the program holds 400 points.
inline constexpr size_t kMaxStormPoints = 400;

}  // namespace kirvo
