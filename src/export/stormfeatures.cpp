#include "export/stormfeatures.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "model/settings.h"
#include "model/trackmath.h"
#include "platform/calendar.h"
#include "platform/text.h"

namespace kirvo {

namespace {

// The stored units: what a storm file holds is what the model's rules take.
const Settings& storedUnits() {
  static const Settings s = [] {
    Settings u;
    u.timeZone = "GMT";
    u.windUnits = "Kts";
    u.pressureUnits = "mb";
    return u;
  }();
  return s;
}

// A single-precision value as the decimal number it was written as (27.3, not 27.2999992).
double decimal(float v) {
  char buf[32];
  auto end = std::to_chars(buf, buf + sizeof buf, v).ptr;
  double d = 0;
  std::from_chars(buf, end, d);
  return d;
}

// Digits of a field with blanks before them allowed (" 7" is 7); -1 when there are none.
int number(std::string_view text) {
  size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  if (i == text.size()) return -1;
  int n = 0;
  for (; i < text.size(); ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    n = n * 10 + (text[i] - '0');
  }
  return n;
}

// Values go into a feature one by one, the empty ones as nothing (GCC 12 sees uninitialised
// strings in copies of the variant).
template <typename T>
void put(std::vector<FieldValue>& values, const std::optional<T>& v) {
  if (v)
    values.emplace_back(std::in_place_type<T>, *v);
  else
    values.emplace_back();
}
template <typename T>
void put(std::vector<FieldValue>& values, const T& v) {
  values.emplace_back(std::in_place_type<T>, v);
}
// A pressure: 0 is none recorded.
void putPressure(std::vector<FieldValue>& values, double mb) {
  if (mb > 0)
    values.emplace_back(std::in_place_type<double>, mb);
  else
    values.emplace_back();
}

}  // namespace

const std::vector<LayerDef>& exportLayers() {
  using K = FieldKind;
  static const std::vector<LayerDef> layers = {
      {"points",
       GeometryKind::Point,
       {{"storm", K::Text},
        {"name", K::Text},
        {"year", K::Integer},
        {"time", K::DateTime},
        {"lat", K::Real},
        {"lon", K::Real},
        {"wind_kt", K::Integer},
        {"wind_mph", K::Integer},
        {"pressure_mb", K::Real},
        {"category", K::Text},
        {"point", K::Integer}}},
      {"tracks",
       GeometryKind::Line,
       {{"storm", K::Text},
        {"name", K::Text},
        {"year", K::Integer},
        {"start", K::DateTime},
        {"end", K::DateTime},
        {"points", K::Integer},
        {"max_wind_kt", K::Integer},
        {"min_pressure_mb", K::Real},
        {"max_category", K::Text}}},
  };
  return layers;
}

std::string stormNameOf(const std::string& fileName) {
  const size_t mark = fileName.rfind(".'");
  return std::string(withoutTrailingBlanks(fileName.substr(0, mark)));
}

std::optional<int> stormYearOf(const std::string& fileName, int centuryFrom) {
  const size_t mark = fileName.rfind(".'");
  if (mark == std::string::npos) return std::nullopt;
  const std::string yy(withoutTrailingBlanks(fileName.substr(mark + 2)));
  if (yy.size() != 2) return std::nullopt;
  const int y = number(yy);
  if (y < 0) return std::nullopt;
  return yearWithCentury(y, centuryFrom);
}

std::optional<std::string> isoTime(const StormPoint& p, int centuryFrom) {
  const std::string& d = p.date;
  const std::string& t = p.time;
  const auto date = exactDateFields(d);
  if (!date || t.size() != 5 || t[2] != ':') return std::nullopt;
  const int hour = number(t.substr(0, 2)), minute = number(t.substr(3, 2));
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return std::nullopt;
  const int year = yearWithCentury(date->year, centuryFrom);
  if (!isRealDate(year, date->month, date->day)) return std::nullopt;
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:00Z", year, date->month, date->day, hour,
                minute);
  return std::string(buf);
}

std::string categoryCode(int16_t windKnots) {
  const int level = stormCategoryLevel(storedUnits(), windKnots);
  if (level < 0) return "TD";
  if (level == 0) return "TS";
  return std::to_string(level);
}

StormFeatures stormFeatures(const std::string& fileName, const std::vector<StormPoint>& stored,
                            int centuryFrom) {
  StormFeatures f;
  const std::string storm(withoutTrailingBlanks(fileName));
  const std::string name = stormNameOf(storm);
  std::optional<int> year = stormYearOf(storm, centuryFrom);
  if (!year && !stored.empty()) {
    const int yy =
        number(stored.front().date.substr(std::min<size_t>(6, stored.front().date.size())));
    if (yy >= 0 && yy < 100) year = yearWithCentury(yy, centuryFrom);
  }

  std::optional<std::string> first, last;
  int16_t maxWind = 0;
  double minPressure = 0;
  Feature line;
  for (size_t i = 0; i < stored.size(); ++i) {
    const StormPoint& p = stored[i];
    const auto time = isoTime(p, centuryFrom);
    if (!time)
      f.problems.push_back("point " + std::to_string(i + 1) + ": \"" + p.date + "\" \"" + p.time +
                           "\" is not a date and time; its time is left empty");
    if (i == 0) first = time;
    last = time;
    const double lat = decimal(p.latitude);
    // Storm files hold degrees west as positive numbers; a GIS counts west as negative.
    const double lon = p.longitude == 0 ? 0.0 : -decimal(p.longitude);
    const double pressure = p.pressure > 0 ? decimal(p.pressure) : 0;
    if (pressure > 0 && (minPressure == 0 || pressure < minPressure)) minPressure = pressure;
    if (i == 0 || p.wind > maxWind) maxWind = p.wind;
    Feature point;
    point.lonLat = {{lon, lat}};
    std::vector<FieldValue>& v = point.values;
    put(v, storm);
    put(v, name);
    put(v, year);
    put(v, time);
    put(v, lat);
    put(v, lon);
    put(v, static_cast<int>(p.wind));
    put(v, static_cast<int>(windInMph(p.wind, storedUnits().windUnits)));
    putPressure(v, pressure);
    put(v, categoryCode(p.wind));
    put(v, static_cast<int>(i + 1));
    f.points.push_back(std::move(point));
    line.lonLat.emplace_back(lon, lat);
  }
  if (stored.empty()) {
    f.warnings.push_back("no points, nothing exported");
  } else if (stored.size() == 1) {
    f.warnings.push_back("one point only: exported as a point, with no track line");
  } else {
    std::vector<FieldValue>& v = line.values;
    put(v, storm);
    put(v, name);
    put(v, year);
    put(v, first);
    put(v, last);
    put(v, static_cast<int>(stored.size()));
    put(v, static_cast<int>(maxWind));
    putPressure(v, minPressure);
    put(v, categoryCode(maxWind));
    f.track = std::move(line);
  }
  return f;
}

}  // namespace kirvo
