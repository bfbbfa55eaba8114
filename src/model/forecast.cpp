#include "model/forecast.h"

#include <charconv>
#include <cstdio>

#include "model/stormfile.h"
#include "platform/calendar.h"

namespace kirvo {

namespace {

std::string two(int v) {
  char b[8];
  std::snprintf(b, sizeof b, "%02d", v);
  return b;
}

std::string dateText(const ForecastTime& t) {
  return "\"" + two(t.month) + "/" + two(t.day) + "/" + std::to_string(t.year) + "\",\"" +
         two(t.hour) + ":" + two(t.minute) + "\"";
}

std::string degrees(float v) {
  char b[16];
  std::snprintf(b, sizeof b, "%.1f", static_cast<double>(v));
  return b;
}

// The fields of a line split at its commas, quotes taken off a quoted field.
std::vector<std::string_view> fields(std::string_view line) {
  std::vector<std::string_view> f;
  size_t start = 0;
  for (;;) {
    size_t comma = line.find(',', start);
    std::string_view part = line.substr(start, comma - start);
    if (part.size() >= 2 && part.front() == '"' && part.back() == '"')
      part = part.substr(1, part.size() - 2);
    f.push_back(part);
    if (comma == std::string_view::npos) break;
    start = comma + 1;
  }
  return f;
}

std::optional<int> number(std::string_view s, int low, int high) {
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < low || v > high)
    return std::nullopt;
  return v;
}

std::optional<float> decimal(std::string_view s, double limit) {
  float v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (s.empty() || ec != std::errc() || end != s.data() + s.size() || v < -limit || v > limit)
    return std::nullopt;
  return v;
}

// "mm/dd/yyyy" and "hh:mm".
std::optional<ForecastTime> timeField(std::string_view date, std::string_view time) {
  if (date.size() != 10 || date[2] != '/' || date[5] != '/' || time.size() != 5 || time[2] != ':')
    return std::nullopt;
  auto m = number(date.substr(0, 2), 1, 12), d = number(date.substr(3, 2), 1, 31),
       y = number(date.substr(6, 4), 1000, 9999), h = number(time.substr(0, 2), 0, 23),
       mi = number(time.substr(3, 2), 0, 59);
  if (!m || !d || !y || !h || !mi || *d > daysInMonth(*y, *m)) return std::nullopt;
  return ForecastTime{*y, *m, *d, *h, *mi};
}

}  // namespace

long long minutesOf(const ForecastTime& t) {
  return static_cast<long long>(dayCount(t.year, t.month, t.day)) * 1440 + t.hour * 60 + t.minute;
}

ForecastTime timeOfMinutes(long long minutes) {
  long long days = minutes >= 0 ? minutes / 1440 : -((-minutes + 1439) / 1440);
  const long long rest = minutes - days * 1440;
  const std::chrono::year_month_day date = addDays(1970, 1, 1, static_cast<int>(days));
  const int y = static_cast<int>(date.year());
  const int m = static_cast<int>(static_cast<unsigned>(date.month()));
  const int d = static_cast<int>(static_cast<unsigned>(date.day()));
  return {y, m, d, static_cast<int>(rest / 60), static_cast<int>(rest % 60)};
}

const ForecastTrack* Forecast::official() const {
  for (const ForecastTrack& t : tracks)
    if (t.technique == "OFCL") return &t;
  return nullptr;
}

std::string forecastFileText(const Forecast& f) {
  std::string text = "\"ADVISORY\"," + dateText(f.advisory) + "\r\n";
  for (const ForecastTrack& t : f.tracks) {
    for (const ForecastPoint& p : t.points) {
      text += "\"" + t.technique + "\"," + std::to_string(p.tau) + "," + dateText(p.valid) + "," +
              degrees(p.latitude) + "," + degrees(p.longitude) + "," + std::to_string(p.wind) +
              "," + std::to_string(p.pressure);
      for (int r : p.radii) text += "," + std::to_string(r);
      text += "\r\n";
    }
  }
  return text;
}

ForecastRead readForecast(std::string_view text) {
  ForecastRead r;
  Forecast f;
  int number_ = 0;
  bool header = false;
  auto fault = [&](std::string why) {
    r.line = number_;
    r.why = std::move(why);
    return r;
  };
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find('\n', start);
    if (end == std::string_view::npos) return (++number_, fault("the last line has no line end"));
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++number_;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    std::vector<std::string_view> fl = fields(line);
    if (!header) {
      if (fl.size() != 3 || fl[0] != "ADVISORY")
        return fault("the first line is not \"ADVISORY\",date,time");
      std::optional<ForecastTime> t = timeField(fl[1], fl[2]);
      if (!t) return fault("the advisory's date or time cannot be read");
      f.advisory = *t;
      header = true;
      continue;
    }
    if (fl.size() != 20)
      return fault("a forecast line has 20 fields, this one " + std::to_string(fl.size()));
    const std::string_view tech = fl[0];
    if (tech.empty() || tech.size() > 8) return fault("the technique is not 1 to 8 characters");
    ForecastPoint p;
    std::optional<int> tau = number(fl[1], 0, 240);
    std::optional<ForecastTime> valid = timeField(fl[2], fl[3]);
    std::optional<float> lat = decimal(fl[4], 90), lon = decimal(fl[5], 180);
    std::optional<int> wind = number(fl[6], 0, 999), pressure = number(fl[7], 0, 9999);
    if (!tau || !valid || !lat || !lon || !wind || !pressure)
      return fault("a forecast hour's TAU, time, position, wind or pressure cannot be read");
    p.tau = *tau;
    p.valid = *valid;
    p.latitude = *lat;
    p.longitude = *lon;
    p.wind = *wind;
    p.pressure = *pressure;
    for (size_t i = 0; i < 12; ++i) {
      std::optional<int> radius = number(fl[8 + i], 0, 9999);
      if (!radius) return fault("a wind radius cannot be read");
      p.radii[i] = *radius;
    }
    if (f.tracks.empty() || f.tracks.back().technique != tech)
      f.tracks.push_back({std::string(tech), {}});
    ForecastTrack& t = f.tracks.back();
    if (!t.points.empty() && t.points.back().tau >= p.tau)
      return fault("the forecast hours of a technique are not in order");
    t.points.push_back(p);
  }
  if (!header) return (number_ = 1, fault("the file is empty"));
  r.forecast = std::move(f);
  return r;
}

std::string forecastFileName(std::string_view stormFileName) {
  std::string name(stormFileName);
  while (!name.empty() && name.back() == ' ') name.pop_back();
  size_t mark = name.rfind(".'");
  if (mark == std::string::npos) return name + ".FC";
  name[mark + 1] = 'F';
  return name;
}

std::optional<Forecast> loadForecast(const DosFiles& files, const Settings& s,
                                     std::string_view stormFileName) {
  std::optional<std::string> bytes = files.read(stormFilePath(s, forecastFileName(stormFileName)));
  if (!bytes) return std::nullopt;
  return readForecast(*bytes).forecast;
}

}  // namespace kirvo
