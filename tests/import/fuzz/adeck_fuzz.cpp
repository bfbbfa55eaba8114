// Random bytes as an a-deck: a deck read without problems gives a forecast whose file reads
// back the same.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "import/adeck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kirvo;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  (void)looksLikeADeck(bytes);
  ADeck deck = parseADeck(bytes, {"HWRF"});
  if (!deck.problems.empty()) return 0;
  ForecastRead back = readForecast(forecastFileText(deck.forecast));
  if (!back.forecast || !(*back.forecast == deck.forecast)) __builtin_trap();
  return 0;
}
