#include "map/projection.h"

#include <cmath>

#include "map/projectionknots.h"

namespace kirvo {

namespace {

// Interpolates between the knots first..last-1 (degrees ascending, 5 apart), in single
// precision as the table was made.
int16_t interpolate(float degrees, size_t first, size_t last) {
  for (size_t i = first; i < last; ++i) {
    const ProjectionKnot& a = ProjectionKnots[i];
    const ProjectionKnot& b = ProjectionKnots[i + 1];
    if (static_cast<float>(a.degrees) <= degrees && degrees < static_cast<float>(b.degrees)) {
      float step = (degrees - static_cast<float>(a.degrees)) *
                   static_cast<float>(a.coordinate - b.coordinate) /
                   static_cast<float>(b.degrees - a.degrees);
      return static_cast<int16_t>(a.coordinate - static_cast<int>(std::floor(step)));
    }
  }
  return 0;  // not reached: the callers keep degrees inside the knots
}

double interpolatePlane(double degrees, size_t first, size_t last) {
  size_t i = first;
  while (i + 1 < last && degrees >= ProjectionKnots[i + 1].degrees) ++i;
  const ProjectionKnot& a = ProjectionKnots[i];
  const ProjectionKnot& b = ProjectionKnots[i + 1];
  return a.coordinate + (degrees - a.degrees) * (b.coordinate - a.coordinate) /
                            static_cast<double>(b.degrees - a.degrees);
}

}  // namespace

PlanePoint projectToPlane(double latitude, double longitude) {
  return {interpolatePlane(longitude, 0, 15), interpolatePlane(latitude, 16, 25)};
}

MapPoint projectToMap(float latitude, float longitude) {
  MapPoint p;
  // Written so that a value that is not a number counts as off the map.
  if (!(longitude < 115.0f)) {
    p.x = -62;
  } else if (longitude < 40.0f) {
    p.x = 457;
  } else {
    p.x = interpolate(longitude, 0, 15);
  }
  if (!(latitude < 45.0f)) {
    p.y = -89;
  } else if (latitude < 0.0f) {
    p.y = 236;
  } else {
    p.y = interpolate(latitude, 16, 25);
  }
  return p;
}

}  // namespace kirvo
