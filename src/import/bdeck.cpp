#include "import/bdeck.h"

#include <algorithm>
#include <cctype>
#include <map>

#include "import/fields.h"
#include "import/stormnames.h"
#include "platform/calendar.h"
#include "platform/text.h"

namespace kirvo {

namespace {

using namespace bestfields;

// Field numbers of the layout, counted from 0.
enum Field {
  kBasin = 0,
  kNumber = 1,
  kDateHour = 2,
  kMinutes = 3,
  kTech = 4,
  kTau = 5,
  kLatitude = 6,
  kLongitude = 7,
  kWind = 8,
  kPressure = 9,
  kStatus = 10,
  kName = 27,
};

bool allAlnum(std::string_view s) {
  for (char c : s)
    if (!std::isalnum(static_cast<unsigned char>(c))) return false;
  return !s.empty();
}

enum class LineKind { Point, NotBest, Malformed };

struct DeckLine {
  std::string storm;  // basin and number, "AL09"
  BestTrackPoint point;
  std::string name;
};

LineKind parseDeckLine(std::string_view line, DeckLine& d, std::string* why) {
  std::vector<std::string_view> f = splitFields(line);
  auto bad = [&](std::string message) {
    fail(why, std::move(message));
    return LineKind::Malformed;
  };
  if (f.size() <= kTau) {
    return bad("a deck line needs at least 6 fields (basin to TAU), found " +
               std::to_string(f.size()));
  }
  if (!isBasin(f[kBasin]))
    return bad("basin \"" + std::string(f[kBasin]) + "\" is not two letters");
  if (f[kNumber].size() != 2 || !allAlnum(f[kNumber])) {
    return bad("storm number \"" + std::string(f[kNumber]) + "\" is not two characters like 09");
  }
  std::string_view dh = f[kDateHour];
  if (dh.size() != 10 || !allDigits(dh)) {
    return bad("date and hour \"" + std::string(dh) + "\" is not YYYYMMDDHH");
  }
  BestTrackPoint& p = d.point;
  p.year = digitsValue(dh.substr(0, 4));
  p.month = digitsValue(dh.substr(4, 2));
  p.day = digitsValue(dh.substr(6, 2));
  p.hour = digitsValue(dh.substr(8, 2));
  if (!isRealDate(p.year, p.month, p.day) || p.hour > 23) {
    return bad("date and hour \"" + std::string(dh) + "\" does not exist");
  }
  if (upper(f[kTech]) != "BEST") return LineKind::NotBest;
  std::optional<int> tau = integerField(f[kTau]);
  if (!tau) return bad("TAU \"" + std::string(f[kTau]) + "\" is not a number");
  if (*tau != 0) return LineKind::NotBest;
  // For best track, field 4 holds the minutes of a time off the hour (a special advisory).
  std::string_view minutes = f[kMinutes];
  if (!minutes.empty()) {
    std::optional<int> m = allDigits(minutes) ? integerField(minutes) : std::nullopt;
    if (!m || *m > 59) return bad("minutes \"" + std::string(minutes) + "\" are not 00 to 59");
    p.minute = *m;
  }
  if (f.size() <= kPressure) {
    return bad("a best-track line needs at least 10 fields (basin to MSLP), found " +
               std::to_string(f.size()));
  }
  std::optional<float> lat = tenthsField(f[kLatitude], 'N', 'S', 900);
  if (!lat) return bad("latitude \"" + std::string(f[kLatitude]) + "\" is not like 205N");
  std::optional<float> lon = tenthsField(f[kLongitude], 'W', 'E', 1800);
  if (!lon) return bad("longitude \"" + std::string(f[kLongitude]) + "\" is not like 862W");
  p.latitude = *lat;
  p.longitude = *lon;
  std::optional<int> wind = integerField(f[kWind]);
  if (!wind || *wind < 0 || *wind > 999) {
    return bad("wind \"" + std::string(f[kWind]) + "\" is not a number of knots");
  }
  p.wind = static_cast<int16_t>(*wind);
  std::optional<int> pressure = integerField(f[kPressure]);
  if (!pressure || *pressure < 0 || *pressure > 9999) {
    return bad("pressure \"" + std::string(f[kPressure]) + "\" is not a number of millibars");
  }
  p.pressure = static_cast<float>(*pressure);  // 0 when missing, as the storm files hold it
  if (f.size() > kStatus) setStatus(p, f[kStatus]);
  d.storm = upper(f[kBasin]) + upper(f[kNumber]);
  d.name = f.size() > kName ? std::string(f[kName]) : "";
  return LineKind::Point;
}

// A name the storm file can be named by: not missing, and not the mark of a disturbance that
// is only watched.
bool realName(std::string_view name) {
  std::string u = upper(name);
  return !isUnnamed(u) && u != "INVEST" && u != "NONAME";
}

bool samePoint(const BestTrackPoint& a, const BestTrackPoint& b) {
  return a.latitude == b.latitude && a.longitude == b.longitude && a.wind == b.wind &&
         a.pressure == b.pressure;
}

}  // namespace

bool looksLikeBDeck(std::string_view text) {
  int seen = 0;
  std::optional<bool> deck;
  forEachLine(text, [&](int, std::string_view line) {
    if (deck || seen >= 5) return;
    ++seen;
    std::vector<std::string_view> f = splitFields(line);
    if (f[0].size() == 8) {
      deck = false;
    } else if (f.size() > kDateHour && isBasin(f[kBasin]) && f[kDateHour].size() == 10 &&
               allDigits(f[kDateHour])) {
      deck = true;
    }
  });
  return deck.value_or(false);
}

struct BDeckParser::Held {
  BestTrack bt;
  std::vector<DeckLine> lines;
  int leftOut = 0;  // point lines past kMaxHeldPoints
  std::string why;
};

BDeckParser::BDeckParser() : held_(std::make_unique<Held>()) {}
BDeckParser::~BDeckParser() = default;

void BDeckParser::line(int number, std::string_view line) {
  Held& h = *held_;
  DeckLine d;
  switch (parseDeckLine(line, d, &h.why)) {
    case LineKind::Malformed:
      // Only the first are listed: the messages of a deck of bad lines would fill the memory.
      // The problems found at the end sort after them, so the list shown is the same.
      if (h.bt.problems.size() < static_cast<size_t>(kMaxListedProblems))
        h.bt.problems.push_back({number, "malformed deck line: " + h.why});
      ++h.bt.skippedLines;
      return;
    case LineKind::NotBest:
      return;
    case LineKind::Point:
      break;
  }
  d.point.line = number;
  // The lines of one time for its other wind radii follow each other: the same point again.
  if (!h.lines.empty()) {
    const DeckLine& last = h.lines.back();
    if (last.storm == d.storm && last.name == d.name &&
        timeOrder(last.point) == timeOrder(d.point) && samePoint(last.point, d.point))
      return;
  }
  if (h.lines.size() >= static_cast<size_t>(kMaxHeldPoints)) {
    ++h.leftOut;
    return;
  }
  h.lines.push_back(std::move(d));
}

BestTrack parseBDeck(std::string_view text) {
  BDeckParser parser;
  forEachLine(text, [&](int number, std::string_view line) { parser.line(number, line); });
  return parser.finish();
}

BestTrack BDeckParser::finish() {
  Held& h = *held_;
  BestTrack& bt = h.bt;
  std::vector<DeckLine>& lines = h.lines;
  if (h.leftOut > 0) {
    bt.problems.push_back({0, std::to_string(h.leftOut) + " point lines past the first " +
                                  std::to_string(kMaxHeldPoints) + " not read"});
    ++bt.warnings;
  }
  if (lines.empty()) {
    bt.problems.push_back({0, "no best-track point in the deck (a BEST line at TAU 0)"});
    ++bt.warnings;
    return std::move(bt);
  }

  // The deck's storm is the one most of its lines give; the first of them on a tie.
  std::map<std::string, int> count;
  for (const DeckLine& d : lines) ++count[d.storm];
  std::string storm = lines.front().storm;
  for (const DeckLine& d : lines)
    if (count[d.storm] > count[storm]) storm = d.storm;

  BestTrackStorm s;
  std::map<long long, size_t> byTime;  // -> index in s.points
  std::vector<std::string> names;      // in the order the deck first gives them
  for (const DeckLine& d : lines) {
    if (d.storm != storm) {
      bt.problems.push_back(
          {d.point.line, "a line of storm " + d.storm + " in the deck of " + storm + ", skipped"});
      ++bt.skippedLines;
      continue;
    }
    std::string name = std::string(trim(d.name));
    if (realName(name)) {
      std::string u = upper(name);
      std::erase(names, u);
      names.push_back(u);
    }
    auto [at, fresh] = byTime.emplace(timeOrder(d.point), s.points.size());
    if (fresh) {
      s.points.push_back(d.point);
      continue;
    }
    // A line for another wind radius repeats the point; one that does not is reported.
    const BestTrackPoint& first = s.points[at->second];
    if (!samePoint(first, d.point)) {
      bt.problems.push_back({d.point.line, "the time of line " + std::to_string(first.line) +
                                               " with another position or intensity; line " +
                                               std::to_string(first.line) + " kept"});
      ++bt.warnings;
    }
  }
  std::stable_sort(
      s.points.begin(), s.points.end(),
      [](const BestTrackPoint& a, const BestTrackPoint& b) { return timeOrder(a) < timeOrder(b); });
  s.year = s.points.front().year;
  s.id = storm + std::to_string(s.year);
  s.name = names.empty() ? "UNNAMED" : names.back();
  if (!names.empty()) names.pop_back();
  s.earlierNames = names;
  s.pointCount = static_cast<int>(s.points.size());
  s.line = lines.front().point.line;
  if (s.basin() != "AL") {
    bt.notes.push_back({s.line, "storm " + s.id + " is of the " + s.basin() +
                                    " basin; the map covers the Atlantic side only, and the "
                                    "points beyond it are left out"});
  }
  bt.storms.push_back(std::move(s));
  std::stable_sort(
      bt.problems.begin(), bt.problems.end(),
      [](const BestTrackProblem& a, const BestTrackProblem& b) { return a.line < b.line; });
  return std::move(bt);
}

}  // namespace kirvo
