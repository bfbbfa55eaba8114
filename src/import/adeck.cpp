#include "import/adeck.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>

#include "import/fields.h"
#include "import/stormnames.h"
#include "platform/calendar.h"
#include "platform/newfiles.h"
#include "platform/text.h"

namespace kirvo {

namespace {

using namespace bestfields;
namespace fs = std::filesystem;

enum Field {
  kBasin = 0,
  kNumber = 1,
  kDateHour = 2,
  kTech = 4,
  kTau = 5,
  kLatitude = 6,
  kLongitude = 7,
  kWind = 8,
  kPressure = 9,
  kRad = 11,
  kWindCode = 12,
  kRadius1 = 13,
  kName = 27,
};

bool isStormNumber(std::string_view s) {
  return s.size() == 2 && std::isalnum(static_cast<unsigned char>(s[0])) &&
         std::isalnum(static_cast<unsigned char>(s[1]));
}

// "2024092603", or "202409261730" for a special advisory off the hour.
std::optional<ForecastTime> dateHour(std::string_view s) {
  if ((s.size() != 10 && s.size() != 12) || !allDigits(s)) return std::nullopt;
  ForecastTime t{digitsValue(s.substr(0, 4)), digitsValue(s.substr(4, 2)),
                 digitsValue(s.substr(6, 2)), digitsValue(s.substr(8, 2)),
                 s.size() == 12 ? digitsValue(s.substr(10, 2)) : 0};
  if (t.month < 1 || t.month > 12 || t.day < 1 || t.day > daysInMonth(t.year, t.month) ||
      t.hour > 23 || t.minute > 59)
    return std::nullopt;
  return t;
}

bool realName(std::string_view name) {
  std::string u = upper(name);
  return !isUnnamed(u) && u != "INVEST" && u != "NONAME";
}

struct KeptLine {
  int line;
  std::string tech;
  long long advisory;  // minutes
  ForecastTime advisoryTime;
  std::vector<std::string> fields;
};

// The forecast hour of one technique's lines of one advisory: the lines of its thresholds
// merged. Returns "" or what is wrong.
std::string mergeLine(const KeptLine& k, bool official, ForecastPoint& p, bool first,
                      std::set<int>& thresholds) {
  const std::vector<std::string>& f = k.fields;
  auto field = [&](size_t i) -> std::string_view {
    return i < f.size() ? std::string_view(f[i]) : std::string_view();
  };
  const int need = official ? kPressure + 1 : kLongitude + 1;
  if (static_cast<int>(f.size()) < need) {
    return "a " + k.tech + " line needs at least " + std::to_string(need) + " fields, found " +
           std::to_string(f.size());
  }
  std::optional<float> lat = tenthsField(field(kLatitude), 'N', 'S', 900);
  if (!lat) return "latitude \"" + std::string(field(kLatitude)) + "\" is not like 205N";
  std::optional<float> lon = tenthsField(field(kLongitude), 'W', 'E', 1800);
  if (!lon) return "longitude \"" + std::string(field(kLongitude)) + "\" is not like 862W";
  int wind = 0, pressure = 0;
  if (!field(kWind).empty() || official) {
    std::optional<int> w = integerField(field(kWind));
    if (!w || *w < 0 || *w > 999)
      return "wind \"" + std::string(field(kWind)) + "\" is not a number of knots";
    wind = *w;
  }
  if (!field(kPressure).empty()) {
    std::optional<int> mb = integerField(field(kPressure));
    if (!mb || *mb < 0 || *mb > 9999)
      return "pressure \"" + std::string(field(kPressure)) + "\" is not a number of millibars";
    pressure = *mb;
  }
  if (first) {
    p.latitude = *lat;
    p.longitude = *lon;
    p.wind = wind;
    p.pressure = pressure;
  } else if (p.latitude != *lat || p.longitude != *lon || p.wind != wind) {
    return "another position or wind for TAU " + std::to_string(p.tau) + " than the line before it";
  }
  std::string_view rad = field(kRad);
  if (rad.empty() || rad == "0") return "";
  std::optional<int> threshold = integerField(rad);
  auto at = threshold ? std::find(kRadiiThresholds.begin(), kRadiiThresholds.end(), *threshold)
                      : kRadiiThresholds.end();
  if (at == kRadiiThresholds.end())
    return "wind radius threshold \"" + std::string(rad) + "\" is not 34, 50 or 64";
  if (!thresholds.insert(*threshold).second)
    return "a second line of the " + std::string(rad) + "-knot radii for TAU " +
           std::to_string(p.tau);
  const size_t base = static_cast<size_t>(at - kRadiiThresholds.begin()) * 4;
  std::string code = upper(field(kWindCode));
  int radii[4] = {};
  for (size_t q = 0; q < 4; ++q) {
    std::string_view r = field(kRadius1 + q);
    std::optional<int> v =
        r.empty() && code == "AAA" && q > 0 ? std::optional<int>(0) : integerField(r);
    if (!v || *v < 0 || *v > 9999)
      return "wind radius \"" + std::string(r) + "\" is not a number of nautical miles";
    radii[q] = *v;
  }
  if (code == "AAA") {
    for (size_t q = 0; q < 4; ++q) p.radii[base + q] = radii[0];
  } else if (code == "NEQ") {
    for (size_t q = 0; q < 4; ++q) p.radii[base + q] = radii[q];
  } else {
    return "wind radius code \"" + std::string(field(kWindCode)) + "\" is not NEQ or AAA";
  }
  return "";
}

std::string timeText(const ForecastTime& t) {
  auto two = [](int v) { return std::string(1, char('0' + v / 10)) + char('0' + v % 10); };
  return two(t.month) + "/" + two(t.day) + "/" + std::to_string(t.year) + " " + two(t.hour) + ":" +
         two(t.minute) + " GMT";
}

}  // namespace

bool looksLikeADeck(std::string_view text) {
  int seen = 0;
  std::optional<bool> adeck;
  forEachLine(text, [&](int, std::string_view line) {
    if (adeck || seen >= 5) return;
    ++seen;
    std::vector<std::string_view> f = splitFields(line);
    if (f.size() > kTech && isBasin(f[kBasin]) && dateHour(f[kDateHour]))
      adeck = upper(f[kTech]) != "BEST";
    else if (!f.empty() && f[0].size() == 8)
      adeck = false;
  });
  return adeck.value_or(false);
}

ADeck parseADeck(std::string_view text, const std::vector<std::string>& aids) {
  ADeck d;
  std::set<std::string> wanted(aids.begin(), aids.end());
  std::vector<KeptLine> kept;
  std::map<std::string, int> stormLines;
  std::string storm;
  std::vector<std::string> names;
  std::optional<ForecastTime> first;
  long long latest = -1;
  ForecastTime latestTime;
  int lines = 0;
  forEachLine(text, [&](int number, std::string_view line) {
    ++lines;
    std::vector<std::string_view> f = splitFields(line);
    auto bad = [&](std::string why) {
      d.problems.push_back({number, "malformed a-deck line: " + why});
    };
    if (f.size() <= kTau) {
      return bad("a deck line needs at least 6 fields (basin to TAU), found " +
                 std::to_string(f.size()));
    }
    if (!isBasin(f[kBasin]))
      return bad("basin \"" + std::string(f[kBasin]) + "\" is not two letters");
    if (!isStormNumber(f[kNumber]))
      return bad("storm number \"" + std::string(f[kNumber]) + "\" is not two characters like 09");
    std::optional<ForecastTime> t = dateHour(f[kDateHour]);
    if (!t) {
      return bad("date and hour \"" + std::string(f[kDateHour]) +
                 "\" is not a YYYYMMDDHH that exists");
    }
    std::string tech = upper(f[kTech]);
    if (tech.empty() || tech.size() > 8)
      return bad("technique \"" + tech + "\" is not 1 to 8 characters");
    std::optional<int> tau = integerField(f[kTau]);
    if (!tau || *tau < -240 || *tau > 240)
      return bad("TAU \"" + std::string(f[kTau]) + "\" is not a number of hours");
    std::string id = upper(f[kBasin]) + upper(f[kNumber]);
    if (storm.empty()) storm = id;
    if (id != storm) {
      d.problems.push_back({number, "a line of storm " + id + " in the deck of " + storm});
      return;
    }
    if (!first || minutesOf(*t) < minutesOf(*first)) first = t;
    if (f.size() > kName) {
      std::string name(trim(f[kName]));
      if (realName(name)) {
        std::string u = upper(name);
        std::erase(names, u);
        names.push_back(u);
      }
    }
    const bool official = tech == "OFCL";
    if (!official && !wanted.count(tech)) return;
    if (*tau < 0) return;
    KeptLine k{number, tech, minutesOf(*t), *t, {}};
    for (std::string_view v : f) k.fields.emplace_back(v);
    // Every advisory's lines are read through, not only the latest's.
    ForecastPoint scratch;
    std::set<int> thresholds;
    if (std::string why = mergeLine(k, official, scratch, true, thresholds); !why.empty())
      return bad(why);
    if (official && k.advisory > latest) {
      latest = k.advisory;
      latestTime = *t;
    }
    kept.push_back(std::move(k));
  });
  if (!d.problems.empty()) return d;
  if (lines == 0) {
    d.problems.push_back({0, "the deck is empty"});
    return d;
  }
  if (latest < 0) {
    d.problems.push_back({0, "no official forecast in the deck (no OFCL line)"});
    return d;
  }
  d.year = first->year;
  d.id = storm + std::to_string(d.year);
  d.name = names.empty() ? "UNNAMED" : names.back();
  if (!names.empty()) names.pop_back();
  d.earlierNames = names;
  d.forecast.advisory = latestTime;

  std::vector<std::string> order = {"OFCL"};
  for (const std::string& a : aids)
    if (a != "OFCL" && std::find(order.begin(), order.end(), a) == order.end()) order.push_back(a);
  for (const std::string& tech : order) {
    ForecastTrack track{tech, {}};
    std::map<int, std::pair<ForecastPoint, std::set<int>>> hours;
    for (const KeptLine& k : kept) {
      if (k.tech != tech || k.advisory != latest) continue;
      int tau = *integerField(k.fields[kTau]);
      auto [at, fresh] = hours.try_emplace(tau);
      ForecastPoint& p = at->second.first;
      if (fresh) {
        p.tau = tau;
        p.valid = timeOfMinutes(latest + tau * 60LL);
      }
      std::string why = mergeLine(k, tech == "OFCL", p, fresh, at->second.second);
      if (!why.empty()) d.problems.push_back({k.line, "malformed a-deck line: " + why});
    }
    if (hours.empty()) {
      d.problems.push_back({0, "no " + tech + " line for the advisory of " + timeText(latestTime)});
      continue;
    }
    for (auto& [tau, h] : hours) track.points.push_back(h.first);
    d.forecast.tracks.push_back(std::move(track));
  }
  std::stable_sort(
      d.problems.begin(), d.problems.end(),
      [](const BestTrackProblem& a, const BestTrackProblem& b) { return a.line < b.line; });
  return d;
}

int importADeck(const ImportOptions& o, std::string_view text, std::ostream& out,
                std::ostream& err) {
  std::vector<std::string> aids;
  for (const std::string& a : o.aids) aids.push_back(upper(a));
  ADeck d = parseADeck(text, aids);
  if (!d.problems.empty()) {
    for (const BestTrackProblem& p : d.problems)
      err << o.input << (p.line > 0 ? ":" + std::to_string(p.line) : "") << ": " << p.message
          << "\n";
    err << "kirvo-import: " << o.input << ": no forecast written\n";
    return 1;
  }
  const fs::path dir(o.outputDir);
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    err << "kirvo-import: " << o.outputDir << " is no directory; a forecast goes beside the "
        << "storm file of its storm\n";
    return 1;
  }
  StormFileNamer namer;
  for (const auto& [id, name] : o.names) namer.giveName(id, name);
  const std::string file = namer.fileNameFor(d.id, d.name, d.year);
  // The program finds its files without regard to case.
  std::map<std::string, std::string> byUpper;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    byUpper.emplace(upper(name), name);
  }
  auto storm = byUpper.find(upper(file));
  if (storm == byUpper.end()) {
    err << o.input << ": no storm file " << (dir / file).string() << " for storm " << d.id;
    for (const std::string& earlier : d.earlierNames) {
      auto old = byUpper.find(upper(importFileName(cleanStormName(earlier), d.year)));
      if (old != byUpper.end())
        err << " (" << old->second << " holds it under an earlier name: import its b-deck again)";
    }
    err << "; import the storm's b-deck first. No forecast written\n";
    return 1;
  }
  const fs::path target = dir / forecastFileName(storm->second);
  auto existing = byUpper.find(upper(target.filename().string()));
  const bool exists = existing != byUpper.end();
  if (exists) {
    std::optional<std::string> bytes = readPlainFile(target);
    ForecastRead held = bytes ? readForecast(*bytes) : ForecastRead{};
    if (held.forecast) {
      if (minutesOf(held.forecast->advisory) > minutesOf(d.forecast.advisory)) {
        err << target.string() << ": holds the advisory of " << timeText(held.forecast->advisory)
            << ", newer than the deck's latest (" << timeText(d.forecast.advisory)
            << "); kept, no forecast written\n";
        return 1;
      }
    } else {
      err << target.string() << ": cannot be read as a forecast"
          << (held.line > 0 ? " (line " + std::to_string(held.line) + ": " + held.why + ")" : "")
          << "; replaced\n";
    }
  }
  Written w =
      writeThroughTemporary(target, forecastFileText(d.forecast), exists, kImportTemporaryMark);
  if (w != Written::Yes) {
    err << target.string()
        << (w == Written::Taken ? ": made by another program meanwhile, kept"
                                : ": cannot be written")
        << "; no forecast written\n";
    return 1;
  }
  const ForecastTrack& official = d.forecast.tracks.front();
  out << "kirvo-import: forecast of " << storm->second << " (" << d.id << "), advisory "
      << timeText(d.forecast.advisory) << ", " << official.points.size()
      << " forecast hours to TAU " << official.points.back().tau;
  for (size_t i = 1; i < d.forecast.tracks.size(); ++i)
    out << (i == 1 ? "; aids " : ", ") << d.forecast.tracks[i].technique;
  out << ", written to " << target.string() << "\n";
  return 0;
}

}  // namespace kirvo
