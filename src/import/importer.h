// kirvo-import: best-track history into storm files, one file per storm.
#pragma once

#include <iosfwd>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "import/besttrack.h"
#include "model/stormpoint.h"

namespace kirvo {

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

// The point as a storm file holds it: "mm/dd/yy", "hh:mm", GMT, knots, millibars.
StormPoint toStormPoint(const BestTrackPoint& p);

// The time of a point of a storm file, in the order of timeOrder, or nullopt when its date
// ("mm/dd/yy") or time ("hh:mm", blanks before the numbers allowed) cannot be read. The
// two-digit year is taken as the one nearest to `season`.
std::optional<long long> storedTimeOrder(const StormPoint& stored, int season);

// The bytes of a storm file for these points.
std::string stormFileText(const std::vector<BestTrackPoint>& points);

// True when the options take this storm (years, basins, ids, named only).
bool selected(const BestTrackStorm& storm, const ImportOptions& options);

// Writes the storm files of the parsed best track (a HURDAT2 history or a deck); problems go to
// `err`, one line each, prefixed with the input file's name and line for problems of the input.
ImportSummary importBestTrack(const BestTrack& track, const ImportOptions& options,
                              std::ostream& out, std::ostream& err);

// The whole command: arguments without the program name. Returns the exit status: 0 when every
// selected storm was written or lay outside the map, 1 when something was skipped or reported,
// 2 for a usage error or an input that cannot be read.
int importMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err);

extern const char* const kImportUsage;

}  // namespace kirvo
