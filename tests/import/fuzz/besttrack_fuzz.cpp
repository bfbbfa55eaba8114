// Random bytes as a best-track input, deck or HURDAT2: every storm read is cut to the map and
// written, and a deck's points must come out once per time, in time order. The same bytes read
// as a storm file give the times that --update compares. What the importer writes must read
// back whole: every point it wrote, none passed over.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "import/bdeck.h"
#include "import/importer.h"
#include "import/mapreach.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace kirvo;
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  bool deck = looksLikeBDeck(bytes);
  BestTrack track = deck ? parseBDeck(bytes) : parseBestTrack(bytes);
  for (const BestTrackStorm& s : track.storms) {
    const std::vector<BestTrackPoint> kept = keepMapReach(s.points);
    const std::string written = stormFileText(kept);
    StormFileReader back(written);
    size_t n = 0;
    while (back.next()) ++n;
    if (n != kept.size() || back.skipped() != 0) __builtin_trap();
    for (size_t i = 1; deck && i < s.points.size(); ++i)
      if (timeOrder(s.points[i - 1]) >= timeOrder(s.points[i])) __builtin_trap();
  }
  StormFileReader reader(bytes);
  while (auto point = reader.next()) (void)storedTimeOrder(*point, 2030);
  return 0;
}
