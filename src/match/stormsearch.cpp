#include "match/stormsearch.h"

#include <cmath>
#include <limits>
#include <string>

#include "model/stormfile.h"
#include "model/stormpoint.h"
#include "model/trackmath.h"
#include "platform/text.h"

namespace kirvo {

namespace {

// Strictly inside the square of half-width `radius` degrees around the centre (degrees of
// latitude and of longitude alike).
bool inSquare(const StormPoint& p, float latitude, float longitude, float radius) {
  return longitude - radius < p.longitude && p.longitude < longitude + radius &&
         latitude - radius < p.latitude && p.latitude < latitude + radius;
}

// True when no point can lie strictly inside the square: no float between its edges as
// inSquare computes them (a radius of 0 or less, a centre that is not a number).
bool emptySquare(float latitude, float longitude, float radius) {
  auto emptyRange = [radius](float centre) {
    float low = centre - radius, high = centre + radius;
    return !(low < high) || !(std::nextafter(low, high) < high);
  };
  return emptyRange(latitude) || emptyRange(longitude);
}

}  // namespace

bool canMatchAnyPoint(const MatchCriteria& c, const Settings& s) {
  const bool stormEmpty = emptySquare(c.stormLatitude, c.stormLongitude, c.stormRadius);
  const bool cityEmpty = emptySquare(s.trackToCity.latitude, s.trackToCity.longitude, c.cityRadius);
  if (c.uses(matchoption::StormLocation) && stormEmpty) return false;
  if (c.uses(matchoption::CityLocation) && cityEmpty) return false;
  if (c.uses(matchoption::Season) && !(c.seasonStart < c.seasonEnd)) return false;
  if (c.uses(matchoption::Strength)) {
    if (c.minWind >= std::numeric_limits<int16_t>::max()) return false;
    switch (c.strengthPlace) {
      case strengthplace::Anywhere:
        break;
      case strengthplace::StormSquare:
        if (stormEmpty) return false;
        break;
      case strengthplace::CitySquare:
        if (cityEmpty) return false;
        break;
      default:
        return false;
    }
  }
  return true;
}

bool yearsMatch(const MatchCriteria& c, std::string_view fileName) {
  size_t apostrophe = fileName.find('\'');
  std::string_view yy = apostrophe == std::string_view::npos ? std::string_view()
                                                             : fileName.substr(apostrophe + 1, 2);
  return yy >= c.startYear && yy <= c.endYear;
}

bool pointsMatch(const MatchCriteria& c, const Settings& s, std::string_view data) {
  const bool useStorm = c.uses(matchoption::StormLocation);
  const bool useSeason = c.uses(matchoption::Season);
  const bool useCity = c.uses(matchoption::CityLocation);
  const bool useStrength = c.uses(matchoption::Strength);
  const float cityLatitude = s.trackToCity.latitude;
  const float cityLongitude = s.trackToCity.longitude;
  // A criterion not used counts as met.
  bool storm = !useStorm, season = !useSeason, city = !useCity, strength = !useStrength;
  StormFileReader reader(data);
  while (!(storm && season && city && strength)) {
    auto point = reader.next();
    if (!point) return false;
    StormPoint& p = *point;
    if (useSeason) toDisplayUnits(s, p);
    if (!storm) storm = inSquare(p, c.stormLatitude, c.stormLongitude, c.stormRadius);
    if (!season) season = p.date > c.seasonStart && p.date < c.seasonEnd;
    if (!city) city = inSquare(p, cityLatitude, cityLongitude, c.cityRadius);
    if (!strength && c.minWind < p.wind) {
      switch (c.strengthPlace) {
        case strengthplace::Anywhere:
          strength = true;
          break;
        case strengthplace::StormSquare:
          strength = inSquare(p, c.stormLatitude, c.stormLongitude, c.stormRadius);
          break;
        case strengthplace::CitySquare:
          strength = inSquare(p, cityLatitude, cityLongitude, c.cityRadius);
          break;
      }
    }
  }
  // Every used criterion is met; the rest of the file cannot change that.
  return true;
}

int findMatchingStorms(const DosFiles& files, const Settings& s, const MatchCriteria& c,
                       StormFileList& list, const SearchProgress& progress) {
  const bool readPoints = c.uses(matchoption::StormLocation) || c.uses(matchoption::Season) ||
                          c.uses(matchoption::CityLocation) || c.uses(matchoption::Strength);
  // Criteria no point can meet leave every file out unread.
  const bool anyMatch = !readPoints || canMatchAnyPoint(c, s);
  // The directory is found once; each file is then opened by the exact name it was listed by,
  // into one buffer for them all.
  const DosFiles dir(files.resolve(s.stormFilesPath));
  std::string data, path;
  int m = 0;
  const int n = list.count;
  for (int i = 1; i <= n; ++i) {
    if (progress) progress(i, n, m);
    const std::string& name = list.names[static_cast<size_t>(i)];
    if (!anyMatch) continue;
    if (c.uses(matchoption::Years) && !yearsMatch(c, name)) continue;
    if (readPoints) {
      path.assign(withoutTrailingBlanks(name));
      if (!dir.readInto(path, data) || !pointsMatch(c, s, data)) continue;
    }
    ++m;
    if (m != i) list.names[static_cast<size_t>(m)] = name;
  }
  list.count = m;
  return list.count;
}

}  // namespace kirvo
