// A search of its own over a directory of storm files, to hold the program's search against:
// its own reading of the lines (getline, commas, strtof), its own test of the squares.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace kirvo::test {

// The storm files of the directory, sorted, that came within the square around (latitude,
// longitude) and had a wind above `minWind` anywhere.
inline std::vector<std::string> independentMatches(const std::filesystem::path& dir, float latitude,
                                                   float longitude, float radius, int minWind) {
  std::vector<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(dir))
    names.push_back(entry.path().filename());
  std::sort(names.begin(), names.end());
  std::vector<std::string> matches;
  for (const std::string& name : names) {
    std::ifstream in(dir / name);
    bool near = false, strong = false;
    for (std::string line; std::getline(in, line);) {
      std::stringstream fields(line);
      std::vector<std::string> f;
      for (std::string field; std::getline(fields, field, ',');) f.push_back(field);
      if (f.size() < 6) continue;
      float lat = std::strtof(f[2].c_str(), nullptr), lon = std::strtof(f[3].c_str(), nullptr);
      near = near || (std::abs(lat - latitude) < radius && std::abs(lon - longitude) < radius);
      strong = strong || std::atoi(f[4].c_str()) > minWind;
    }
    if (near && strong) matches.push_back(name);
  }
  return matches;
}

}  // namespace kirvo::test
