// The track store shared by the storm screens and the map, and the list of storm files.
#pragma once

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

// Storm file names (12 characters, blank-padded) indexed from 1, sorted by character codes,
// with a parallel table of numbers (tags or order numbers of the screens that use the list).
struct StormFileList {
  std::vector<std::string> names{std::string()};  // entry 0 is never used
  std::vector<int16_t> numbers{0};
  int count = 0;  // every file of the directory, however many
};

}  // namespace kirvo
