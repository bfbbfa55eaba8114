// The part of the map plane shown on the screen, in map coordinates (x east, y south).
#pragma once

#include <cstdint>

namespace kirvo {

struct MapView {
  int16_t left = -61;
  int16_t top = -88;
  int16_t right = 456;
  int16_t bottom = 235;
  bool operator==(const MapView&) const = default;
};

}  // namespace kirvo
