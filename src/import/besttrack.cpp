#include "import/besttrack.h"

#include <cctype>
#include <charconv>

#include "import/fields.h"
#include "model/trackmath.h"

namespace kirvo {

namespace {

using namespace bestfields;

// "28.0N" or "94.8W": an unsigned decimal number and a hemisphere letter; the value is
// positive for `plus` and negative for `minus`.
std::optional<double> positionField(std::string_view s, char plus, char minus, double limit) {
  if (s.size() < 2) return std::nullopt;
  char hemisphere = static_cast<char>(std::toupper(static_cast<unsigned char>(s.back())));
  if (hemisphere != plus && hemisphere != minus) return std::nullopt;
  s.remove_suffix(1);
  size_t point = s.find('.');
  if (!allDigits(s.substr(0, point))) return std::nullopt;
  if (point != std::string_view::npos && !allDigits(s.substr(point + 1))) return std::nullopt;
  double v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || v > limit) return std::nullopt;
  if (v == 0) return 0.0;
  return hemisphere == plus ? v : -v;
}

// The missing-value marks of the layout: -99 and -999.
bool missingMark(int v) {
  return v == -99 || v == -999;
}

}  // namespace

std::optional<BestTrackStorm> parseBestTrackHeader(std::string_view line, std::string* why) {
  std::vector<std::string_view> f = splitFields(line);
  if (f.size() != 3) {
    fail(why,
         "storm header needs 3 fields (id, name, point count), found " + std::to_string(f.size()));
    return std::nullopt;
  }
  std::string_view id = f[0];
  if (id.size() != 8 || !std::isupper(static_cast<unsigned char>(id[0])) ||
      !std::isupper(static_cast<unsigned char>(id[1])) || !allDigits(id.substr(2))) {
    fail(why, "storm id \"" + std::string(id) + "\" is not of the form AL011900");
    return std::nullopt;
  }
  std::optional<int> count = integerField(f[2]);
  if (!count || *count < 0) {
    fail(why, "point count \"" + std::string(f[2]) + "\" is not a number");
    return std::nullopt;
  }
  BestTrackStorm s;
  s.id = id;
  s.name = f[1];
  s.year = std::stoi(std::string(id.substr(4)));
  s.pointCount = *count;
  return s;
}

std::optional<BestTrackPoint> parseBestTrackPoint(std::string_view line, std::string* why) {
  std::vector<std::string_view> f = splitFields(line);
  if (f.size() < 8) {
    fail(why, "point needs at least 8 fields, found " + std::to_string(f.size()));
    return std::nullopt;
  }
  BestTrackPoint p;
  std::string_view date = f[0], time = f[1];
  if (date.size() != 8 || !allDigits(date)) {
    fail(why, "date \"" + std::string(date) + "\" is not YYYYMMDD");
    return std::nullopt;
  }
  p.year = std::stoi(std::string(date.substr(0, 4)));
  p.month = std::stoi(std::string(date.substr(4, 2)));
  p.day = std::stoi(std::string(date.substr(6, 2)));
  if (p.month < 1 || p.month > 12 || p.day < 1 || p.day > daysInMonth(p.year, p.month)) {
    fail(why, "date \"" + std::string(date) + "\" does not exist");
    return std::nullopt;
  }
  if (time.size() != 4 || !allDigits(time)) {
    fail(why, "time \"" + std::string(time) + "\" is not HHMM");
    return std::nullopt;
  }
  p.hour = std::stoi(std::string(time.substr(0, 2)));
  p.minute = std::stoi(std::string(time.substr(2, 2)));
  if (p.hour > 23 || p.minute > 59) {
    fail(why, "time \"" + std::string(time) + "\" does not exist");
    return std::nullopt;
  }
  std::optional<double> lat = positionField(f[4], 'N', 'S', 90);
  if (!lat) {
    fail(why, "latitude \"" + std::string(f[4]) + "\" is not like 28.0N");
    return std::nullopt;
  }
  // A few published longitudes run on past 180 (359.1W is 0.9E): brought back to -180..180.
  std::optional<double> lon = positionField(f[5], 'W', 'E', 360);
  if (!lon) {
    fail(why, "longitude \"" + std::string(f[5]) + "\" is not like 94.8W");
    return std::nullopt;
  }
  if (*lon > 180) *lon -= 360;
  if (*lon <= -180) *lon += 360;
  p.latitude = static_cast<float>(*lat);
  p.longitude = static_cast<float>(*lon);
  std::optional<int> wind = integerField(f[6]);
  // A storm file holds at most kMaxStoredWind knots; a wind beyond it would be unreadable there.
  if (!wind || (*wind < 0 && !missingMark(*wind)) || *wind > kMaxStoredWind) {
    fail(why, "wind \"" + std::string(f[6]) + "\" is not a number of knots");
    return std::nullopt;
  }
  p.wind = static_cast<int16_t>(*wind < 0 ? 0 : *wind);
  std::optional<int> pressure = integerField(f[7]);
  if (!pressure || (*pressure < 0 && !missingMark(*pressure)) || *pressure > 9999) {
    fail(why, "pressure \"" + std::string(f[7]) + "\" is not a number of millibars");
    return std::nullopt;
  }
  p.pressure = static_cast<float>(*pressure < 0 ? 0 : *pressure);
  return p;
}

BestTrack parseBestTrack(std::string_view text) {
  BestTrack bt;
  BestTrackStorm* current = nullptr;
  int linesInStorm = 0;  // point lines after the header, malformed ones too
  int orphanFirst = 0, orphanLast = 0, orphans = 0;  // points before any good header
  auto report = [&](int line, std::string message) {
    bt.problems.push_back({line, std::move(message)});
  };
  auto closeOrphans = [&] {
    if (orphanFirst == 0) return;
    std::string lines = orphanFirst == orphanLast ? "line " + std::to_string(orphanFirst)
                                                  : "lines " + std::to_string(orphanFirst) + "-" +
                                                        std::to_string(orphanLast);
    report(orphanFirst,
           std::to_string(orphans) + " points without a storm header skipped (" + lines + ")");
    bt.skippedLines += orphans;
    orphanFirst = orphanLast = orphans = 0;
  };
  auto closeStorm = [&] {
    if (current && linesInStorm != current->pointCount) {
      report(current->line, "storm " + current->id + ": header gives " +
                                std::to_string(current->pointCount) + " points, " +
                                std::to_string(linesInStorm) + " found");
      ++bt.warnings;
    }
    current = nullptr;
  };

  forEachLine(text, [&](int lineNo, std::string_view line) {
    std::string why;
    if (std::isalpha(static_cast<unsigned char>(line.front()))) {
      closeStorm();
      closeOrphans();
      std::optional<BestTrackStorm> storm = parseBestTrackHeader(line, &why);
      if (!storm) {
        report(lineNo, "malformed storm header: " + why);
        ++bt.skippedLines;
        return;
      }
      storm->line = lineNo;
      bt.storms.push_back(std::move(*storm));
      current = &bt.storms.back();
      linesInStorm = 0;
      orphanFirst = 0;
      return;
    }
    if (current) ++linesInStorm;
    std::optional<BestTrackPoint> point = parseBestTrackPoint(line, &why);
    if (!point) {
      report(lineNo, "malformed point: " + why);
      ++bt.skippedLines;
      return;
    }
    point->line = lineNo;
    if (current) {
      current->points.push_back(*point);
    } else {
      if (orphanFirst == 0) orphanFirst = lineNo;
      orphanLast = lineNo;
      ++orphans;
    }
  });
  closeStorm();
  closeOrphans();
  return bt;
}

}  // namespace kirvo
