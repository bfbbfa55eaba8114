// The city file kirvocty.dat: twenty lines of latitude, longitude and quoted name; entries 1 to
// 19 are the program's cities, entry 20 the user's own.
#pragma once

#include <array>
#include <string>
#include <string_view>

namespace kirvo {

inline constexpr const char* kCityFileName = "kirvocty.dat";
inline constexpr int kCityCount = 20;
inline constexpr int kOwnCity = 20;

struct CityEntry {
  float latitude = 0;   // degrees north
  float longitude = 0;  // degrees west, positive
  std::string name;
  bool operator==(const CityEntry&) const = default;
};

// The working copy, entry k at index k - 1.
using CityTable = std::array<CityEntry, kCityCount>;

// What reading the file found wrong, in words for the error window; empty when it read well.
struct CityFileRead {
  CityTable cities;
  std::string problem;
};

// Reads the twenty entries as one stream of fields; anything after them is ignored.
CityFileRead parseCityFile(std::string_view data);
// The twenty lines, CR LF after each, names without trailing blanks.
std::string cityFileText(const CityTable& cities);

// The entry (1-20) whose name equals `name` exactly, the last if several do; 0 if none.
int cityNamed(const CityTable& cities, std::string_view name);

// A typed own-city name: leading blanks dropped; "none..." or "None..." becomes "NONE ".
std::string ownCityName(std::string_view typed);

}  // namespace kirvo
