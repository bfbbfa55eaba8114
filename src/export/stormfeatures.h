// A storm file's points as map features: one point feature per observation and one line
// through them all, with the fields a GIS shows. Pure: points in, features out.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/stormpoint.h"
#include "platform/featurefile.h"

namespace kirvo {

inline constexpr size_t kPointsLayer = 0;
inline constexpr size_t kTracksLayer = 1;

// The two layers, "points" and "tracks", and their fields in order.
const std::vector<LayerDef>& exportLayers();

// The storm's name and four-digit year from its file name ("ALLEN.'80" gives ALLEN and 1980):
// a two-digit year is 19yy, or 20yy when below centuryFrom.
std::string stormNameOf(const std::string& fileName);
std::optional<int> stormYearOf(const std::string& fileName, int centuryFrom);

// The time of a stored point (GMT "mm/dd/yy", "hh:mm") in ISO 8601, "1980-08-03T18:00:00Z", or
// nullopt when it is not a real date and time.
std::optional<std::string> isoTime(const StormPoint& stored, int centuryFrom);

// The short Saffir-Simpson class of a wind in knots: "TD", "TS", "1" to "5".
std::string categoryCode(int16_t windKnots);

struct StormFeatures {
  std::vector<Feature> points;
  std::optional<Feature> track;       // none for a storm of fewer than two points
  std::vector<std::string> problems;  // parts of the file that could not be read
  std::vector<std::string> warnings;  // exported, but worth saying
};

// The features of one storm file, its points in stored units (GMT, knots, millibars) in the
// order of the file.
StormFeatures stormFeatures(const std::string& fileName, const std::vector<StormPoint>& stored,
                            int centuryFrom);

}  // namespace kirvo
