// The fill points of the land areas: one map point inside each area, filled in index order
// with the area's colour, bounded by the coastline colour.
#pragma once

#include <array>
#include <cstdint>

namespace kirvo {

inline constexpr int kLandSeeds = 131;

struct LandSeed {
  int16_t x = 0;
  int16_t y = 0;
  int16_t colour = 0;
};

// Entries 1 to 131 (index 0 unused). The colours are set by the graphics set-up of each map.
using LandSeeds = std::array<LandSeed, kLandSeeds + 1>;

// The built-in points, colours still 0.
LandSeeds builtInLandSeeds();

enum class SeedPalette { EgaVga, Cga };
// The fill colour of seed i (1-131) in the given kind of mode.
int16_t landSeedColour(int i, SeedPalette palette);
// Sets every seed's colour for the kind of mode.
void setLandSeedColours(LandSeeds& seeds, SeedPalette palette);

}  // namespace kirvo
