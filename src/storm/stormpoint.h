// One observation of a storm.
#pragma once

#include <cstdint>
#include <string>

namespace kirvo {

// In a storm file: GMT, knots, millibars. In memory: the time zone and units of the settings.
struct StormPoint {
  std::string date;     // "mm/dd/yy"
  std::string time;     // "hh:mm", 24-hour clock
  float latitude = 0;   // degrees north
  float longitude = 0;  // degrees west, positive
  int16_t wind = 0;
  float pressure = 0;
  bool operator==(const StormPoint&) const = default;
};

// The line of a storm file for a point already in stored units, CR LF included:
// "08/17/83","18:00",27.3,94.5,100,1013.271
std::string stormFileLine(const StormPoint& stored);

}  // namespace kirvo
