// The arithmetic of a forecast: its positions hour by hour, the cone's probability circles,
// great-circle distances in nautical miles, and when tropical-storm-force winds reach a place.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "model/forecast.h"
#include "model/settings.h"
#include "model/stormpoint.h"

namespace kirvo {

inline constexpr double kEarthRadiusNm = 3440.065;
inline constexpr double kStatuteMilesPerNm = 1.150779;

// A forecast position between forecast hours, linear in latitude, longitude and radii.
struct ForecastHour {
  double hour = 0;              // after the advisory
  double latitude = 0;          // degrees north
  double longitude = 0;         // degrees west, positive
  std::array<double, 4> r34{};  // 34-knot radii NE, SE, SW, NW, nautical miles
};

// From the track's first forecast hour to its last, every hour (the forecast hours that fall
// between whole hours, such as a TAU of 3, included where they are).
std::vector<ForecastHour> hourlyForecast(const ForecastTrack& t);

// The radius of the two-thirds probability circle `hour` hours after the advisory for a
// season: the table of the latest season not after it (the earliest for earlier seasons),
// linear between its hours, 0 at the advisory and the last radius past 120 hours.
double coneRadiusNm(int season, double hour);

// Great-circle distance and the initial bearing (degrees clockwise from north) between two
// positions, longitudes west positive.
double distanceNm(double lat1, double lon1, double lat2, double lon2);
double bearingDegrees(double lat1, double lon1, double lat2, double lon2);
// The position `nm` nautical miles from a position along a bearing.
std::array<double, 2> destination(double lat, double lon, double bearing, double nm);

// The 34-knot radius of the quadrant a bearing from the centre falls in.
double quadrantRadius(const std::array<double, 4>& r34, double bearing);

struct WindOutlook {
  std::optional<double> arrivalHour;  // the first hour the 34-knot radii reach the place
  double closestNm = 0;               // the centre's closest approach over the forecast
  double closestHour = 0;
};
// For the place, over the hourly positions; nullopt for a track without points.
std::optional<WindOutlook> windOutlook(const ForecastTrack& t, double latitude, double longitude);

// The outline of the cone, the area the circles sweep along the official track: its
// positions (latitude north, longitude west) in order around it, the first repeated at the
// end. Along each side the points where each hour's circle touches the envelope of the
// circles, round the last circle ahead of the track.
std::vector<std::array<double, 2>> coneOutline(const ForecastTrack& official, int season);

// True when the forecast is not older than the storm's last point (shown units: its time zone,
// a two-digit year), so the map, the plot and the summary show it.
bool forecastIsCurrent(const Forecast& f, const StormPoint& lastPoint, const std::string& timeZone);

// "2 AM THU", "1:30 PM FRI": the time `minutes` (GMT, minutesOf) in the time zone shown.
std::string forecastLabel(long long minutes, const std::string& timeZone);
// "09/06 06:00" in the time zone shown.
std::string forecastShortTime(long long minutes, const std::string& timeZone);

// The message lines of the finished map for the first storm with a forecast: the advisory
// ("ADVISORY 09/25 02:00 EDT"), and, when the radii reach the track-to city, the arrival and
// the closest approach ("TS WINDS AT HOUSTON, TX 09/06 06:00 CDT, CLOSEST 35 MI 09/06 18:00";
// empty otherwise), in the wind units' miles (MI, or NM with knots).
std::string advisoryLine(const Forecast& f, const Settings& s);
std::string windArrivalLine(const Forecast& f, const Settings& s);

}  // namespace kirvo
