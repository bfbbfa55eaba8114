// A best-track history (HURDAT2) or an ATCF b-deck read straight into the export, as
// kirvo-import reads it: every storm with its four-digit years, ATCF id and point status.
#pragma once

#include <functional>
#include <optional>
#include <set>
#include <string>

#include "export/stormfeatures.h"

namespace kirvo {

struct BestTrackChoice {
  std::optional<int> fromYear, toYear;  // seasons, both ends included
  std::set<std::string> basins;         // "AL"; empty takes all
  std::set<std::string> storms;         // ATCF ids; empty takes all
  bool mapReachOnly = false;            // only the points within the map's reach
};

// True when the input is such a file rather than a storm file (NAME.'YY) or a directory.
bool isBestTrackInput(const std::string& path);

// Reads the file and hands on each chosen storm with the storm file name kirvo-import would
// give it; each problem of the input goes to `problem` as "FILE:LINE: ...". False, with the
// reason in `error`, when the file cannot be read at all; `cutShort` when it could not be read
// to its end (the storms before are handed on).
bool readBestTrackInput(const std::string& path, const BestTrackChoice& choice,
                        const std::function<void(const std::string&, BestTrackSource&&)>& storm,
                        const std::function<void(const std::string&)>& problem, std::string& error,
                        bool& cutShort);

}  // namespace kirvo
