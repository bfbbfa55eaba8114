#include "import/besttrack.h"

#include <cctype>
#include <charconv>

#include "import/fields.h"
#include "model/trackmath.h"
#include "platform/calendar.h"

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
  thread_local std::vector<std::string_view> f;
  splitFields(line, f);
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
  s.year = digitsValue(id.substr(4));
  s.pointCount = *count;
  return s;
}

std::optional<BestTrackPoint> parseBestTrackPoint(std::string_view line, std::string* why) {
  // Only the first eight fields are read: the wind radii after them are left unsplit.
  thread_local std::vector<std::string_view> f;
  splitFields(line, f, 8);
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
  p.year = digitsValue(date.substr(0, 4));
  p.month = digitsValue(date.substr(4, 2));
  p.day = digitsValue(date.substr(6, 2));
  if (!isRealDate(p.year, p.month, p.day)) {
    fail(why, "date \"" + std::string(date) + "\" does not exist");
    return std::nullopt;
  }
  if (time.size() != 4 || !allDigits(time)) {
    fail(why, "time \"" + std::string(time) + "\" is not HHMM");
    return std::nullopt;
  }
  p.hour = digitsValue(time.substr(0, 2));
  p.minute = digitsValue(time.substr(2, 2));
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
  setStatus(p, f[3]);
  return p;
}

void BestTrackParser::report(int line, std::string message) {
  problem_({line, std::move(message)});
}

void BestTrackParser::closeOrphans() {
  if (orphanFirst_ == 0) return;
  std::string lines = orphanFirst_ == orphanLast_ ? "line " + std::to_string(orphanFirst_)
                                                  : "lines " + std::to_string(orphanFirst_) + "-" +
                                                        std::to_string(orphanLast_);
  report(orphanFirst_,
         std::to_string(orphans_) + " points without a storm header skipped (" + lines + ")");
  skippedLines_ += orphans_;
  orphanFirst_ = orphanLast_ = orphans_ = 0;
}

void BestTrackParser::closeStorm() {
  if (!current_) return;
  if (linesInStorm_ != current_->pointCount) {
    report(current_->line, "storm " + current_->id + ": header gives " +
                               std::to_string(current_->pointCount) + " points, " +
                               std::to_string(linesInStorm_) + " found");
    ++warnings_;
  }
  if (current_->pointsLeftOut > 0) {
    report(current_->line, "storm " + current_->id + ": " +
                               std::to_string(current_->pointsLeftOut) + " points past the first " +
                               std::to_string(kMaxHeldPoints) + " not read");
    ++warnings_;
  }
  BestTrackStorm done = std::move(*current_);
  current_.reset();
  storm_(std::move(done));
}

void BestTrackParser::line(int lineNo, std::string_view line) {
  if (std::isalpha(static_cast<unsigned char>(line.front()))) {
    closeStorm();
    closeOrphans();
    std::optional<BestTrackStorm> storm = parseBestTrackHeader(line, &why_);
    if (!storm) {
      report(lineNo, "malformed storm header: " + why_);
      ++skippedLines_;
      return;
    }
    storm->line = lineNo;
    current_ = std::move(*storm);
    linesInStorm_ = 0;
    orphanFirst_ = 0;
    return;
  }
  if (current_) ++linesInStorm_;
  std::optional<BestTrackPoint> point = parseBestTrackPoint(line, &why_);
  if (!point) {
    report(lineNo, "malformed point: " + why_);
    ++skippedLines_;
    return;
  }
  point->line = lineNo;
  if (current_) {
    if (current_->points.size() < static_cast<size_t>(kMaxHeldPoints))
      current_->points.push_back(*point);
    else
      ++current_->pointsLeftOut;
  } else {
    if (orphanFirst_ == 0) orphanFirst_ = lineNo;
    orphanLast_ = lineNo;
    ++orphans_;
  }
}

void BestTrackParser::finish() {
  closeStorm();
  closeOrphans();
}

BestTrack parseBestTrack(std::string_view text) {
  BestTrack bt;
  BestTrackParser parser([&](BestTrackStorm&& s) { bt.storms.push_back(std::move(s)); },
                         [&](BestTrackProblem&& p) { bt.problems.push_back(std::move(p)); });
  forEachLine(text, [&](int number, std::string_view line) { parser.line(number, line); });
  parser.finish();
  bt.skippedLines = parser.skippedLines();
  bt.warnings = parser.warnings();
  return bt;
}

}  // namespace kirvo
