/*
 * Checks the projection: west longitude is positive, so x grows as longitude falls, and y grows
 * southward.
 */
#include "map/projection.h"

#include <gtest/gtest.h>

#include <cmath>

namespace kirvo {
namespace {

TEST(ProjectToMap, KnotTableAndOutOfRangeValues) {
  struct Case {
    float lat, lon;
    MapPoint want;
  };
  // Past 0, 40 the point still moves, from 455, 233 to 457, 236; NaN lands on the point of 45,
  // 115.
  for (Case c : {Case{29.77f, 95.37f, {81, 52}},
                 {25, 80, {180, 90}},
                 {12.3f, 61.7f, {298, 173}},
                 {0, 40, {455, 233}},
                 {45, 115, {-62, -89}},
                 {44.9f, 114.9f, {-60, -85}},
                 {-1, 39, {457, 236}},
                 {45, 50, {380, -89}},
                 {10, 115, {-62, 185}},
                 {NAN, NAN, {-62, -89}}})
    EXPECT_EQ(projectToMap(c.lat, c.lon), c.want) << c.lat << " " << c.lon;
}

}  // namespace
}  // namespace kirvo
