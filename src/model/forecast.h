// The official forecast of a storm, kept beside its storm file: the latest advisory's forecast
// positions and wind radii, and the tracks of other techniques of the same advisory. Plain text,
// CR LF lines, GMT, degrees north and west, knots, millibars, nautical miles:
//   "ADVISORY","09/26/2024","03:00"
//   "OFCL",12,"09/26/2024","15:00",27.3,84.5,120,942,130,120,80,100,70,60,40,50,40,35,25,30
// with per forecast hour the technique, TAU, valid date and time, latitude, longitude, wind,
// pressure (0 when not given) and the 34-, 50- and 64-knot radii of the NE, SE, SW and NW
// quadrants (0 when not given).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "model/settings.h"
#include "platform/dosfiles.h"

namespace kirvo {

// A moment in GMT.
struct ForecastTime {
  int year = 0, month = 0, day = 0, hour = 0, minute = 0;
  bool operator==(const ForecastTime&) const = default;
};

// Minutes since 1970-01-01 00:00 GMT, for ordering and arithmetic.
long long minutesOf(const ForecastTime& t);
ForecastTime timeOfMinutes(long long minutes);

// The radii in order: 34 kt NE, SE, SW, NW; 50 kt NE .. NW; 64 kt NE .. NW.
using WindRadii = std::array<int, 12>;
inline constexpr std::array<int, 3> kRadiiThresholds = {34, 50, 64};

struct ForecastPoint {
  int tau = 0;  // hours after the advisory
  ForecastTime valid;
  float latitude = 0;   // degrees north
  float longitude = 0;  // degrees west, positive
  int wind = 0;         // knots
  int pressure = 0;     // millibars, 0 when not given
  WindRadii radii{};    // nautical miles, 0 when not given
  bool operator==(const ForecastPoint&) const = default;
};

struct ForecastTrack {
  std::string technique;              // "OFCL", or an aid such as "HWRF"
  std::vector<ForecastPoint> points;  // by TAU
  bool operator==(const ForecastTrack&) const = default;
};

struct Forecast {
  ForecastTime advisory;
  std::vector<ForecastTrack> tracks;  // the official one first
  bool operator==(const Forecast&) const = default;
  // The official track, or null when the forecast holds none.
  const ForecastTrack* official() const;
};

// The bytes of the forecast file.
std::string forecastFileText(const Forecast& f);

struct ForecastRead {
  std::optional<Forecast> forecast;
  int line = 0;     // of the first fault when there is no forecast
  std::string why;  // what is wrong with it
};

// Reads a forecast file whole: any line that cannot be read fails the whole file.
ForecastRead readForecast(std::string_view text);

// The forecast file of a storm file: "HELENE.'24" gives "HELENE.F24", a name the storm file
// list's "*.'*" never takes.
std::string forecastFileName(std::string_view stormFileName);

// The forecast of the storm file (a name of the storm file list), read from beside it; nullopt
// when there is none or it cannot be read.
std::optional<Forecast> loadForecast(const DosFiles& files, const Settings& s,
                                     std::string_view stormFileName);

}  // namespace kirvo
