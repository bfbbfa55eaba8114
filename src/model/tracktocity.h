// The city that distances and arrival times are reckoned against.
#pragma once

#include <cstdint>
#include <string>

namespace kirvo {

struct TrackToCity {
  float latitude = 29.77f;           // degrees north
  float longitude = 95.37f;          // degrees west, positive
  std::string name = "Houston, TX";  // beginning with "NONE" means no city
  int16_t mapX = 81;                 // the city's map position, worked out when it was chosen
  int16_t mapY = 52;
  bool operator==(const TrackToCity&) const = default;
};

}  // namespace kirvo
