// Random bytes as a forecast file: a file read is written again (in tenths of a degree, as the
// importer writes it) and what is written reads back as written; its hourly track, cone and
// wind outlook are computed as the map and the summary would.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "model/forecast.h"
#include "model/forecastmath.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kirvo;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  ForecastRead read = readForecast(bytes);
  if (!read.forecast) return 0;
  const Forecast& f = *read.forecast;
  const std::string written = forecastFileText(f);
  ForecastRead back = readForecast(written);
  if (!back.forecast || forecastFileText(*back.forecast) != written) __builtin_trap();
  for (const ForecastTrack& t : f.tracks) {
    (void)hourlyForecast(t);
    (void)windOutlook(t, 29.8, 95.4);
  }
  if (const ForecastTrack* official = f.official()) (void)coneOutline(*official, f.advisory.year);
  Settings s;
  s.timeZone = "EDT";
  (void)advisoryLine(f, s);
  (void)windArrivalLine(f, s);
  return 0;
}
