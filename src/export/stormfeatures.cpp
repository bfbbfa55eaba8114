#include "export/stormfeatures.h"

#include <algorithm>
#include <charconv>
#include <cstdio>

#include "model/settings.h"
#include "model/trackmath.h"
#include "platform/calendar.h"
#include "platform/numtext.h"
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

// "1980-08-03T18:00:00Z", as "%04d-%02d-%02dT%02d:%02d:00Z" gives it (a year past 9999 in
// full): every point has one, and snprintf costs more than the rest of the point.
std::string isoText(int year, int month, int day, int hour, int minute) {
  if (year < 0 || year > 9999 || month < 0 || month > 99 || day < 0 || day > 99 || hour < 0 ||
      hour > 99 || minute < 0 || minute > 99) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "%04d-%02d-%02dT%02d:%02d:00Z", year, month, day, hour, minute);
    return buf;
  }
  std::string t = "0000-00-00T00:00:00Z";
  auto two = [&](size_t at, int v) {
    t[at] = static_cast<char>('0' + v / 10);
    t[at + 1] = static_cast<char>('0' + v % 10);
  };
  two(0, year / 100);
  two(2, year % 100);
  two(5, month);
  two(8, day);
  two(11, hour);
  two(14, minute);
  return t;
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

const std::vector<FeatureStyle>& categoryStyles() {
  // The Saffir-Simpson scale's usual colours, from blue for a depression to red for a 5.
  static const std::vector<FeatureStyle> styles = {
      {"TD", "5EBAFF"}, {"TS", "00FAF4"}, {"1", "FFFFCC"}, {"2", "FFE775"},
      {"3", "FFC140"},  {"4", "FF8F20"},  {"5", "FF6060"}};
  return styles;
}

const std::vector<LayerDef>& exportLayers() {
  using K = FieldKind;
  using R = FieldRole;
  static const std::vector<LayerDef> layers = {
      {"points",
       GeometryKind::Point,
       {{"storm", K::Text},
        {"id", K::Text},
        {"name", K::Text},
        {"year", K::Integer},
        {"time", K::DateTime, R::Time},
        {"lat", K::Real},
        {"lon", K::Real},
        {"wind_kt", K::Integer},
        {"wind_mph", K::Integer},
        {"pressure_mb", K::Real},
        {"category", K::Text, R::StyleKey},
        {"status", K::Text},
        {"point", K::Integer}},
       categoryStyles()},
      {"tracks",
       GeometryKind::Line,
       {{"storm", K::Text},
        {"id", K::Text},
        {"name", K::Text},
        {"year", K::Integer},
        {"first_time", K::DateTime, R::TimeBegin},
        {"last_time", K::DateTime, R::TimeEnd},
        {"points", K::Integer},
        {"max_wind_kt", K::Integer},
        {"min_pressure_mb", K::Real},
        {"max_category", K::Text, R::StyleKey}},
       categoryStyles()},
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
  const int y = blankLedDigitsValue(yy);
  if (y < 0) return std::nullopt;
  return yearWithCentury(y, centuryFrom);
}

std::optional<std::string> isoTime(const StormPoint& p, int centuryFrom) {
  const std::string& d = p.date;
  const std::string& t = p.time;
  const auto date = exactDateFields(d);
  if (!date || t.size() != 5 || t[2] != ':') return std::nullopt;
  const int hour = blankLedDigitsValue(t.substr(0, 2)),
            minute = blankLedDigitsValue(t.substr(3, 2));
  if (hour < 0 || hour > 23 || minute < 0 || minute > 59) return std::nullopt;
  const int year = yearWithCentury(date->year, centuryFrom);
  if (!isRealDate(year, date->month, date->day)) return std::nullopt;
  return isoText(year, date->month, date->day, hour, minute);
}

std::string categoryCode(int16_t windKnots) {
  const int level = stormCategoryLevel(storedUnits(), windKnots);
  if (level < 0) return "TD";
  if (level == 0) return "TS";
  return std::to_string(level);
}

namespace {

// A point ready for the layers: position in GIS terms (west negative), time in ISO 8601.
struct ExportPoint {
  double lon = 0, lat = 0;
  std::optional<std::string> time;
  int16_t wind = 0;
  double pressure = 0;  // 0: none recorded
  std::string status;
};

// Who the storm is, for every feature of it.
struct StormLabel {
  std::string storm, id, name;
  std::optional<int> year;
};

StormFeatures featuresOf(const StormLabel& label, const std::vector<ExportPoint>& points) {
  StormFeatures f;
  int16_t maxWind = 0;
  double minPressure = 0;
  Feature line;
  f.points.reserve(points.size());
  line.lonLat.reserve(points.size());
  auto putLabel = [&](std::vector<FieldValue>& v) {
    put(v, label.storm);
    if (label.id.empty())
      v.emplace_back();
    else
      put(v, label.id);
    put(v, label.name);
    put(v, label.year);
  };
  for (size_t i = 0; i < points.size(); ++i) {
    const ExportPoint& p = points[i];
    if (p.pressure > 0 && (minPressure == 0 || p.pressure < minPressure)) minPressure = p.pressure;
    if (i == 0 || p.wind > maxWind) maxWind = p.wind;
    Feature point;
    point.lonLat = {{p.lon, p.lat}};
    std::vector<FieldValue>& v = point.values;
    v.reserve(13);
    putLabel(v);
    put(v, p.time);
    put(v, p.lat);
    put(v, p.lon);
    put(v, static_cast<int>(p.wind));
    put(v, static_cast<int>(windInMph(p.wind, storedUnits().windUnits)));
    putPressure(v, p.pressure);
    put(v, categoryCode(p.wind));
    if (p.status.empty())
      v.emplace_back();
    else
      put(v, p.status);
    put(v, static_cast<int>(i + 1));
    f.points.push_back(std::move(point));
    line.lonLat.emplace_back(p.lon, p.lat);
  }
  if (points.empty()) {
    f.warnings.push_back("no points, nothing exported");
  } else if (points.size() == 1) {
    f.warnings.push_back("one point only: exported as a point, with no track line");
  } else if (std::all_of(line.lonLat.begin(), line.lonLat.end(),
                         [&](const auto& at) { return at == line.lonLat.front(); })) {
    // A line needs two distinct positions to be a line at all (a GIS calls it invalid).
    f.warnings.push_back("every point at one position: exported as points, with no track line");
  } else {
    std::vector<FieldValue>& v = line.values;
    putLabel(v);
    put(v, points.front().time);
    put(v, points.back().time);
    put(v, static_cast<int>(points.size()));
    put(v, static_cast<int>(maxWind));
    putPressure(v, minPressure);
    put(v, categoryCode(maxWind));
    f.track = std::move(line);
  }
  return f;
}

}  // namespace

StormFeatures stormFeatures(const std::string& fileName, const std::vector<StormPoint>& stored,
                            int centuryFrom) {
  StormLabel label;
  label.storm = std::string(withoutTrailingBlanks(fileName));
  label.name = stormNameOf(label.storm);
  label.year = stormYearOf(label.storm, centuryFrom);
  if (!label.year && !stored.empty()) {
    const int yy = blankLedDigitsValue(
        stored.front().date.substr(std::min<size_t>(6, stored.front().date.size())));
    if (yy >= 0 && yy < 100) label.year = yearWithCentury(yy, centuryFrom);
  }
  std::vector<std::string> problems;
  std::vector<ExportPoint> points;
  for (size_t i = 0; i < stored.size(); ++i) {
    const StormPoint& p = stored[i];
    ExportPoint e;
    e.time = isoTime(p, centuryFrom);
    if (!e.time)
      problems.push_back("point " + std::to_string(i + 1) + ": \"" + p.date + "\" \"" + p.time +
                         "\" is not a date and time; its time is left empty");
    e.lat = decimal(p.latitude);
    // Storm files hold degrees west as positive numbers; a GIS counts west as negative.
    e.lon = p.longitude == 0 ? 0.0 : -decimal(p.longitude);
    e.wind = p.wind;
    e.pressure = p.pressure > 0 ? decimal(p.pressure) : 0;
    points.push_back(std::move(e));
  }
  StormFeatures f = featuresOf(label, points);
  f.problems = std::move(problems);
  return f;
}

StormFeatures bestTrackFeatures(const std::string& fileName, const BestTrackSource& storm) {
  StormLabel label;
  label.storm = fileName;
  label.id = storm.id;
  label.name = storm.name;
  label.year = storm.year;
  std::vector<ExportPoint> points;
  points.reserve(storm.points.size());
  for (const BestTrackPointSource& p : storm.points) {
    ExportPoint e;
    e.time = isoText(p.year, p.month, p.day, p.hour, p.minute);
    e.lat = decimal(p.latitude);
    e.lon = p.longitudeWest == 0 ? 0.0 : -decimal(p.longitudeWest);
    e.wind = p.wind;
    e.pressure = p.pressure > 0 ? decimal(p.pressure) : 0;
    e.status = p.status;
    points.push_back(std::move(e));
  }
  return featuresOf(label, points);
}

}  // namespace kirvo
