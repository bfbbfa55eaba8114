// A city file for the tests: Houston first, "City k" at latitude 18 + k / 2 and longitude
// 60 + k for entries 2 to 19, and the own city on line 20.
#pragma once

#include <string>

namespace kirvo::test {

inline const std::string kOwnLine = "10.5,50,\"Home Town\"";

// The file with `ownLine` as line 20 (CR LF added).
inline std::string cityFileOf(const std::string& ownLine) {
  std::string text = "29.77,95.37,\"Houston, TX\"\r\n";
  for (int k = 2; k <= 19; ++k) {
    std::string latitude = std::to_string(18 + k / 2);
    if (k % 2) latitude += ".5";
    text += latitude + "," + std::to_string(60 + k) + ",\"City " + std::to_string(k) + "\"\r\n";
  }
  return text + ownLine + "\r\n";
}

}  // namespace kirvo::test
