// The knots of the map projection: 5-degree steps and their map coordinates. Entries 0-15 are
// longitudes (degrees west, x), 16-25 latitudes (degrees north, y); between knots the
// projection is linear.
#pragma once

#include <array>
#include <cstdint>

namespace kirvo {

struct ProjectionKnot {
  int16_t degrees;
  int16_t coordinate;
};

inline constexpr std::array<ProjectionKnot, 26> ProjectionKnots = {{
    {40, 455},  {45, 417},  {50, 380}, {55, 344}, {60, 309}, {65, 275}, {70, 242},
    {75, 210},  {80, 180},  {85, 150}, {90, 117}, {95, 83},  {100, 47}, {105, 11},
    {110, -25}, {115, -61}, {0, 233},  {5, 210},  {10, 185}, {15, 158}, {20, 125},
    {25, 90},   {30, 50},   {35, 8},   {40, -38}, {45, -86},
}};

}  // namespace kirvo
