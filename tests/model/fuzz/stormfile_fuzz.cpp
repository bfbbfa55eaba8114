// Random bytes as a storm file: every point read is converted both ways, measured against the
// one before it and written again, as the screens would; the line written reads back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/stormpoint.h"
#include "model/trackmath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kirvo;
  static const char* const kZones[] = {"GMT", "CST", "CDT", "EDT", "AST"};
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  StormFileReader reader(bytes);
  std::optional<StormPoint> previous;
  size_t n = 0;
  while (auto point = reader.next()) {
    Settings s;
    s.timeZone = kZones[n % 5];
    s.windUnits = n % 2 ? "MPH" : "Kts";
    s.pressureUnits = n % 3 ? "in" : "mb";
    StormPoint shown = *point;
    toDisplayUnits(s, shown);
    StormPoint stored = shown;
    toStoredUnits(s, stored);
    // The line written reads back as a point that is written the same.
    const std::string line = stormFileLine(*point);
    StormFileReader back(line);
    auto reread = back.next();
    if (!reread || stormFileLine(*reread) != line) __builtin_trap();
    (void)stormFileLine(stored);
    (void)stormCategory(s, shown.wind);
    if (previous) {
      Leg leg = distanceAndHeading(previous->longitude, previous->latitude, shown.longitude,
                                   shown.latitude);
      SpeedAverage avg = startSpeedAverage(previous->date, previous->time);
      (void)forwardSpeed(avg, s, shown.date, shown.time, leg.distance);
    }
    previous = shown;
    ++n;
  }
  if (n + static_cast<size_t>(reader.skipped()) > size) __builtin_trap();
  return 0;
}
