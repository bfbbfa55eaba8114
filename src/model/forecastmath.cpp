#include "model/forecastmath.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "model/trackmath.h"

namespace kirvo {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRad = kPi / 180;

struct ConeTable {
  int season;
  std::array<double, 8> radii;  // at 12, 24, 36, 48, 60, 72, 96 and 120 hours
};
constexpr std::array<double, 8> kConeHours = {12, 24, 36, 48, 60, 72, 96, 120};
// The Atlantic two-thirds probability circles the forecasters published, by season. The 2015
// table gave no 60-hour circle: it stands halfway between 48 and 72 hours.
constexpr ConeTable kConeTables[] = {
    {2015, {32, 52, 71, 90, 106, 122, 170, 225}},
    {2023, {26, 39, 53, 67, 81, 99, 145, 205}},
};

double lerp(double a, double b, double f) {
  return a + (b - a) * f;
}

std::string two(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}

// The time shown: GMT moved by the zone's hours.
ForecastTime shown(long long minutes, const std::string& timeZone) {
  return timeOfMinutes(minutes + timeZoneOffset(timeZone) * 60LL);
}

std::string upperName(const std::string& s) {
  std::string u = s;
  for (char& c : u)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return u;
}

}  // namespace

std::vector<ForecastHour> hourlyForecast(const ForecastTrack& t) {
  std::vector<ForecastHour> out;
  if (t.points.empty()) return out;
  auto at = [](const ForecastPoint& p) {
    ForecastHour h;
    h.hour = p.tau;
    h.latitude = p.latitude;
    h.longitude = p.longitude;
    for (size_t q = 0; q < 4; ++q) h.r34[q] = p.radii[q];
    return h;
  };
  out.push_back(at(t.points.front()));
  for (size_t i = 1; i < t.points.size(); ++i) {
    const ForecastHour a = at(t.points[i - 1]), b = at(t.points[i]);
    for (double hour = std::floor(a.hour) + 1; hour < b.hour; ++hour) {
      const double f = (hour - a.hour) / (b.hour - a.hour);
      ForecastHour h;
      h.hour = hour;
      h.latitude = lerp(a.latitude, b.latitude, f);
      h.longitude = lerp(a.longitude, b.longitude, f);
      for (size_t q = 0; q < 4; ++q) h.r34[q] = lerp(a.r34[q], b.r34[q], f);
      out.push_back(h);
    }
    out.push_back(b);
  }
  return out;
}

double coneRadiusNm(int season, double hour) {
  const ConeTable* table = &kConeTables[0];
  for (const ConeTable& t : kConeTables)
    if (t.season <= season) table = &t;
  if (hour <= 0) return 0;
  double before = 0, radius = 0;
  for (size_t i = 0; i < kConeHours.size(); ++i) {
    if (hour <= kConeHours[i])
      return lerp(radius, table->radii[i], (hour - before) / (kConeHours[i] - before));
    before = kConeHours[i];
    radius = table->radii[i];
  }
  return radius;
}

double distanceNm(double lat1, double lon1, double lat2, double lon2) {
  const double p1 = lat1 * kRad, p2 = lat2 * kRad, dl = (lon2 - lon1) * kRad;
  const double a = std::sin((p2 - p1) / 2) * std::sin((p2 - p1) / 2) +
                   std::cos(p1) * std::cos(p2) * std::sin(dl / 2) * std::sin(dl / 2);
  return 2 * kEarthRadiusNm * std::asin(std::min(1.0, std::sqrt(a)));
}

double bearingDegrees(double lat1, double lon1, double lat2, double lon2) {
  // Longitudes west positive: eastwards is the way they fall.
  const double p1 = lat1 * kRad, p2 = lat2 * kRad, dl = (lon1 - lon2) * kRad;
  const double y = std::sin(dl) * std::cos(p2);
  const double x = std::cos(p1) * std::sin(p2) - std::sin(p1) * std::cos(p2) * std::cos(dl);
  const double b = std::atan2(y, x) / kRad;
  return b < 0 ? b + 360 : b;
}

std::array<double, 2> destination(double lat, double lon, double bearing, double nm) {
  const double d = nm / kEarthRadiusNm, th = bearing * kRad, p1 = lat * kRad;
  const double p2 =
      std::asin(std::sin(p1) * std::cos(d) + std::cos(p1) * std::sin(d) * std::cos(th));
  const double east = std::atan2(std::sin(th) * std::sin(d) * std::cos(p1),
                                 std::cos(d) - std::sin(p1) * std::sin(p2));
  return {p2 / kRad, lon - east / kRad};
}

double quadrantRadius(const std::array<double, 4>& r34, double bearing) {
  const int q = std::clamp(static_cast<int>(std::fmod(bearing + 360, 360) / 90), 0, 3);
  return r34[static_cast<size_t>(q)];
}

std::optional<WindOutlook> windOutlook(const ForecastTrack& t, double latitude, double longitude) {
  const std::vector<ForecastHour> hours = hourlyForecast(t);
  if (hours.empty()) return std::nullopt;
  WindOutlook w;
  w.closestNm = -1;
  for (const ForecastHour& h : hours) {
    const double d = distanceNm(h.latitude, h.longitude, latitude, longitude);
    if (w.closestNm < 0 || d < w.closestNm) {
      w.closestNm = d;
      w.closestHour = h.hour;
    }
    const double r =
        quadrantRadius(h.r34, bearingDegrees(h.latitude, h.longitude, latitude, longitude));
    if (!w.arrivalHour && r > 0 && d <= r) w.arrivalHour = h.hour;
  }
  return w;
}

std::vector<std::array<double, 2>> coneOutline(const ForecastTrack& official, int season) {
  const std::vector<ForecastHour> hours = hourlyForecast(official);
  std::vector<std::array<double, 2>> left, right;
  if (hours.empty()) return left;
  for (size_t i = 0; i < hours.size(); ++i) {
    const ForecastHour& h = hours[i];
    const double r = coneRadiusNm(season, h.hour);
    // The direction of motion, and how fast the radius grows along it.
    const ForecastHour& a = hours[i == 0 ? 0 : i - 1];
    const ForecastHour& b = hours[i + 1 < hours.size() ? i + 1 : i];
    const double ds = distanceNm(a.latitude, a.longitude, b.latitude, b.longitude);
    if (ds <= 0) continue;
    const double dr = coneRadiusNm(season, b.hour) - coneRadiusNm(season, a.hour);
    // A circle that holds the next one whole touches no envelope.
    if (std::abs(dr) >= ds) continue;
    const double heading = bearingDegrees(a.latitude, a.longitude, b.latitude, b.longitude);
    const double side = std::acos(-dr / ds) / kRad;
    if (r <= 0) {
      left.push_back({h.latitude, h.longitude});
      right.push_back({h.latitude, h.longitude});
      continue;
    }
    left.push_back(destination(h.latitude, h.longitude, heading - side, r));
    right.push_back(destination(h.latitude, h.longitude, heading + side, r));
  }
  // Round the last circle ahead of the track, from its left touching point to its right.
  const ForecastHour& last = hours.back();
  const double r = coneRadiusNm(season, last.hour);
  std::vector<std::array<double, 2>> outline = left;
  if (r > 0 && hours.size() >= 2) {
    const ForecastHour& before = hours[hours.size() - 2];
    const double heading =
        bearingDegrees(before.latitude, before.longitude, last.latitude, last.longitude);
    for (int step = -90; step <= 90; step += 5)
      outline.push_back(destination(last.latitude, last.longitude, heading + step, r));
  }
  outline.insert(outline.end(), right.rbegin(), right.rend());
  if (!outline.empty()) outline.push_back(outline.front());
  return outline;
}

bool forecastIsCurrent(const Forecast& f, const StormPoint& lastPoint,
                       const std::string& timeZone) {
  ForecastTime advisory = shown(minutesOf(f.advisory), timeZone);
  auto digits = [](const std::string& s, size_t at) {
    return s.size() >= at + 2 ? (s[at] - '0') * 10 + (s[at + 1] - '0') : 0;
  };
  const std::array<int, 5> last = {digits(lastPoint.date, 6), digits(lastPoint.date, 0),
                                   digits(lastPoint.date, 3), digits(lastPoint.time, 0),
                                   digits(lastPoint.time, 3)};
  const std::array<int, 5> adv = {advisory.year % 100, advisory.month, advisory.day, advisory.hour,
                                  advisory.minute};
  return adv >= last;
}

std::string forecastLabel(long long minutes, const std::string& timeZone) {
  static constexpr const char* kDays[] = {"THU", "FRI", "SAT", "SUN", "MON", "TUE", "WED"};
  const ForecastTime t = shown(minutes, timeZone);
  const long long days = (minutes + timeZoneOffset(timeZone) * 60LL) / 1440;
  const int hour12 = t.hour % 12 == 0 ? 12 : t.hour % 12;
  std::string text = std::to_string(hour12);
  if (t.minute != 0) text += ":" + two(t.minute);
  text += t.hour < 12 ? " AM " : " PM ";
  // 1 January 1970 was a Thursday.
  return text + kDays[((days % 7) + 7) % 7];
}

std::string forecastShortTime(long long minutes, const std::string& timeZone) {
  const ForecastTime t = shown(minutes, timeZone);
  return two(t.month) + "/" + two(t.day) + " " + two(t.hour) + ":" + two(t.minute);
}

std::string advisoryLine(const Forecast& f, const Settings& s) {
  return "ADVISORY " + forecastShortTime(minutesOf(f.advisory), s.timeZone) + " " + s.timeZone;
}

std::string windArrivalLine(const Forecast& f, const Settings& s) {
  const ForecastTrack* official = f.official();
  const TrackToCity& city = s.trackToCity;
  if (!official || city.name.rfind("NONE", 0) == 0) return "";
  std::optional<WindOutlook> w = windOutlook(*official, city.latitude, city.longitude);
  if (!w || !w->arrivalHour) return "";
  const long long advisory = minutesOf(f.advisory);
  const bool knots = s.windUnits == "Kts";
  const double distance = knots ? w->closestNm : w->closestNm * kStatuteMilesPerNm;
  std::string name = upperName(city.name);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  return "TS WINDS AT " + name + " " +
         forecastShortTime(advisory + std::llround(*w->arrivalHour * 60), s.timeZone) + " " +
         s.timeZone + ", CLOSEST " + std::to_string(std::lround(distance)) +
         (knots ? " NM " : " MI ") +
         forecastShortTime(advisory + std::llround(w->closestHour * 60), s.timeZone);
}

}  // namespace kirvo
