#include "import/mapreach.h"

#include <gtest/gtest.h>

namespace kirvo {
namespace {

std::vector<BestTrackPoint> track(const std::vector<std::pair<float, float>>& positions) {
  std::vector<BestTrackPoint> points;
  int line = 0;
  for (auto [lat, lon] : positions) {
    BestTrackPoint p;
    p.latitude = lat;
    p.longitude = lon;
    p.line = ++line;
    points.push_back(p);
  }
  return points;
}

std::vector<int> keptLines(const std::vector<BestTrackPoint>& points) {
  std::vector<int> lines;
  for (const BestTrackPoint& p : keepMapReach(points)) lines.push_back(p.line);
  return lines;
}

TEST(MapReach, EdgesBelongToTheMap) {
  EXPECT_TRUE(inMapReach(0, 40));
  EXPECT_TRUE(inMapReach(45, 115));
  EXPECT_TRUE(inMapReach(25, 80));
  EXPECT_FALSE(inMapReach(-0.1f, 80));
  EXPECT_FALSE(inMapReach(45.1f, 80));
  EXPECT_FALSE(inMapReach(25, 39.9f));
  EXPECT_FALSE(inMapReach(25, 115.1f));
  EXPECT_FALSE(inMapReach(25, -80));  // 80 E
}

TEST(MapReach, KeepsThePointsLeadingInAndOut) {
  struct Case {
    const char* what;
    std::vector<std::pair<float, float>> positions;
    std::vector<int> kept;
  };
  const Case cases[] = {
      {"all over the map", {{10, 50}, {12, 55}, {14, 60}}, {1, 2, 3}},
      {"never over the map", {{10, 20}, {12, 30}, {50, 60}}, {}},
      {"enters from the east", {{10, 30}, {10, 35}, {10, 38}, {11, 41}, {12, 45}}, {3, 4, 5}},
      {"leaves to the north", {{40, 70}, {44, 65}, {46, 60}, {48, 55}, {50, 50}}, {1, 2, 3}},
      {"crosses the map", {{10, 30}, {10, 41}, {20, 60}, {47, 60}, {50, 50}}, {1, 2, 3, 4}},
      {"leaves and comes back",
       {{40, 70}, {46, 65}, {48, 60}, {50, 55}, {46, 60}, {44, 62}},
       {1, 2, 5, 6}},
      {"one point outside between two inside", {{44, 70}, {46, 65}, {44, 60}}, {1, 2, 3}},
      {"a single point", {{22.2f, 97.6f}}, {1}},
      {"no points", {}, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(keptLines(track(c.positions)), c.kept) << c.what;
}

}  // namespace
}  // namespace kirvo
