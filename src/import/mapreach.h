// Which best-track points a storm file keeps: those over the map, and the neighbours that lead
// into and out of it, so the drawn track enters and leaves the map at its edge.
#pragma once

#include <vector>

#include "import/besttrack.h"

namespace kirvo {

// The map's reach: 0 to 45 degrees north, 40 to 115 degrees west, edges included.
constexpr float kMapSouth = 0, kMapNorth = 45, kMapEast = 40, kMapWest = 115;

bool inMapReach(float latitude, float longitudeWest);

// The points over the map, each with the point before it and the point after it; empty when no
// point is over the map. The order is kept.
std::vector<BestTrackPoint> keepMapReach(const std::vector<BestTrackPoint>& points);

}  // namespace kirvo
