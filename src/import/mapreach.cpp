#include "import/mapreach.h"

namespace kirvo {

bool inMapReach(float latitude, float longitudeWest) {
  return latitude >= kMapSouth && latitude <= kMapNorth && longitudeWest >= kMapEast &&
         longitudeWest <= kMapWest;
}

std::vector<BestTrackPoint> keepMapReach(const std::vector<BestTrackPoint>& points) {
  auto over = [&](size_t i) {
    return i < points.size() && inMapReach(points[i].latitude, points[i].longitude);
  };
  std::vector<BestTrackPoint> kept;
  for (size_t i = 0; i < points.size(); ++i) {
    if (over(i) || (i > 0 && over(i - 1)) || over(i + 1)) kept.push_back(points[i]);
  }
  return kept;
}

}  // namespace kirvo
