// From latitude and longitude to the map plane, by the knot table.
#pragma once

#include <cstdint>

namespace kirvo {

struct MapPoint {
  int16_t x = 0;  // eastwards
  int16_t y = 0;  // southwards
  bool operator==(const MapPoint&) const = default;
};

// Latitude in degrees north, longitude in degrees west (positive). Positions off the map land
// just outside its frame: x -62 west of 115 W, 457 east of 40 W, y -89 north of 45 N, 236
// south of the equator.
MapPoint projectToMap(float latitude, float longitude);

// The same knots without rounding, and carried on past the outer ones: where a shape drawn
// across the map (a forecast cone) falls.
struct PlanePoint {
  double x = 0, y = 0;
};
PlanePoint projectToPlane(double latitude, double longitude);

}  // namespace kirvo
