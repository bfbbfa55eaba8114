// Random bytes as the city file: a file that reads is written again as the own-city form
// writes it, and that text reads back as the same twenty entries and is written the same.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "model/cityfile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kirvo;
  CityFileRead first = parseCityFile(std::string_view(reinterpret_cast<const char*>(data), size));
  if (!first.problem.empty()) return 0;
  const std::string written = cityFileText(first.cities);
  CityFileRead again = parseCityFile(written);
  if (!again.problem.empty()) __builtin_trap();
  if (cityFileText(again.cities) != written) __builtin_trap();
  for (size_t i = 0; i < again.cities.size(); ++i)
    if (cityNamed(again.cities, again.cities[i].name) == 0) __builtin_trap();
  return 0;
}
