// The criteria of the storm-matching search and the fixed lists its screens show.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace kirvo {

// Radii are entered in statute miles and held in degrees of this many miles. The matching
// has its own figure; the track computations use theirs.
inline constexpr float kMatchMilesPerDegree = 69.171f;
// 100 miles, the radius of a new search.
inline constexpr float kStartRadius = 1.4459f;

// The search options, numbered as the screens number them.
namespace matchoption {
constexpr int Years = 1;
constexpr int StormLocation = 2;
constexpr int Season = 3;
constexpr int CityLocation = 4;
constexpr int Strength = 5;
}  // namespace matchoption

// Where the strength must be reached.
namespace strengthplace {
constexpr int16_t Anywhere = 1;
constexpr int16_t StormSquare = 2;
constexpr int16_t CitySquare = 3;
}  // namespace strengthplace

struct MatchCriteria {
  std::array<int16_t, 5> matchOptions{};  // options 1-5 at 0-4; non-zero: used
  std::string startYear = "00";           // two digits, compared as text
  std::string endYear;
  float stormLatitude = 0;           // degrees north
  float stormLongitude = 0;          // degrees west
  float stormRadius = kStartRadius;  // half-width of the square, degrees
  std::string seasonName;            // "EARLY", "MID  ", "LATE "
  std::string seasonStart;           // "mm/dd"
  std::string seasonEnd;
  float cityRadius = kStartRadius;
  int16_t minWind = 0;        // a point counts when its wind is greater
  int16_t strengthPlace = 0;  // a strengthplace:: value; any other never matches

  bool uses(int option) const { return matchOptions[static_cast<size_t>(option - 1)] != 0; }
};

struct Season {
  const char* name;
  const char* start;  // first day, "mm/dd"
  const char* end;    // last day
};
inline constexpr std::array<Season, 3> kSeasons = {{
    {"EARLY", "05/01", "07/15"},
    {"MID  ", "07/16", "09/20"},
    {"LATE ", "09/21", "11/30"},
}};

// The season whose days (bounds included, compared as text) hold the first five characters of
// the date; nullptr for a date in none.
const Season* seasonOf(std::string_view date);

inline const std::array<std::string, 5> kSearchOptions = {
    "Years of Occurrence ", "Storm Location      ", "Time of Season      ", "Track-to City Loc.  ",
    "Storm Strength      "};

struct Strength {
  const char* name;
  int16_t minWind;
};
inline constexpr std::array<Strength, 7> kStrengths = {{
    {"Tropical Depression", 0},
    {"Tropical Storm", 34},
    {"Cat. I Hurricane", 64},
    {"Cat. II Hurricane", 82},
    {"Cat. III Hurricane", 95},
    {"Cat. IV Hurricane", 113},
    {"Cat. V Hurricane", 135},
}};
// The threshold of strength item 1-7; 0 for no choice.
int16_t minWindOf(int choice);

inline const std::array<std::string, 3> kStrengthPlaces = {
    " Anywhere Along Track ", " At Storm Location Only ", " At Track-to Location Only "};

inline const std::array<std::string, 2> kFirstQuestion = {"       CURRENT        ",
                                                          "         NEW          "};

// Miles shown for a radius in degrees, and degrees held for miles entered.
inline float radiusMiles(float degrees) {
  return degrees * kMatchMilesPerDegree;
}
inline float radiusDegrees(float miles) {
  return miles / kMatchMilesPerDegree;
}

}  // namespace kirvo
