// The track store shared by the storm screens and the map, and the list of storm files.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/stormpoint.h"

namespace kirvo {

inline constexpr int16_t kTrackStoreSize = 400;

// Entries 1 to 400 (entry 0 is never used). The current storm occupies 1..trackEnd[1]; map
// slot k (1 to 4) occupies trackEnd[k-1]+1 .. trackEnd[k]-1, one empty entry before the next.
struct StormTrack {
  std::array<StormPoint, kTrackStoreSize + 1> point{};
  std::array<int16_t, 5> trackEnd{};  // trackEnd[0] stays 0
};

// The store entries of map slot k's points, first to last (none when last < first); storms after
// the fourth take slot 4 in turn.
struct TrackSlotPoints {
  int first = 1, last = 0;
};
inline TrackSlotPoints trackSlotPoints(const StormTrack& t, int k) {
  const size_t slot = static_cast<size_t>(std::clamp(k, 1, 4));
  return {std::max(t.trackEnd[slot - 1] + 1, 1),
          std::min(t.trackEnd[slot] - 1, static_cast<int>(kTrackStoreSize))};
}

// Storm file names (12 characters, blank-padded) indexed from 1, sorted by character codes,
// with a parallel table of numbers (tags or order numbers of the screens that use the list).
struct StormFileList {
  std::vector<std::string> names{std::string()};  // entry 0 is never used
  std::vector<int16_t> numbers{0};
  int count = 0;  // every file of the directory, however many
};

}  // namespace kirvo
