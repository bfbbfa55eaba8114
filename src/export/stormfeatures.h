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

// A storm as a best-track history or a deck gives it: four-digit dates, its ATCF id and the
// status of each point (plain values, so that this stays apart from the importer's parsers).
struct BestTrackPointSource {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;  // GMT
  float latitude = 0, longitudeWest = 0;                   // west positive, as stored
  int16_t wind = 0;                                        // knots
  float pressure = 0;                                      // millibars, 0 when none
  std::string status;                                      // "HU", "TS", ... or empty
};
struct BestTrackSource {
  std::string id, name;  // "AL121980", "ALLEN"
  int year = 0;          // the season
  std::vector<BestTrackPointSource> points;
};

// The features of such a storm; `fileName` is the storm file the importer would write it to.
StormFeatures bestTrackFeatures(const std::string& fileName, const BestTrackSource& storm);

// The colours of the categories (TD, TS, 1 to 5).
const std::vector<FeatureStyle>& categoryStyles();

}  // namespace kirvo
