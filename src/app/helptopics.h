// Help topics: the first help record of each screen's page.
#pragma once

#include <cstdint>

namespace kirvo::topic {

constexpr int16_t MainMenu = 41;
constexpr int16_t Configuration = 61;
constexpr int16_t NewStorm = 181;
constexpr int16_t StormUtilities = 201;
constexpr int16_t Matching = 221;
constexpr int16_t Map = 281;
constexpr int16_t TrackToCity = 341;

}  // namespace kirvo::topic
