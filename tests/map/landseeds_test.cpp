/*
 * Checks the built-in seed table by spot values. The points are compared first, with colour 0 in
 * each entry read. Then comes the colour picked by index for either palette, and last the colours
 * written into the table itself.
 */
#include "map/landseeds.h"

#include <gtest/gtest.h>

namespace kirvo {
namespace {

TEST(LandSeeds, PointsInIndexOrder) {
  LandSeeds s = builtInLandSeeds();
  struct Case {
    int i;
    int16_t x, y;
  };
  for (Case c : {Case{1, 150, 1},
                 {8, -28, 40},
                 {17, 100, -30},
                 {39, 208, -85},
                 {59, 236, 128},
                 {60, 236, 128},
                 {85, 275, 32},
                 {119, 380, 228},
                 {131, 364, 213}}) {
    EXPECT_EQ(s[c.i].x, c.x) << c.i;
    EXPECT_EQ(s[c.i].y, c.y) << c.i;
    EXPECT_EQ(s[c.i].colour, 0) << c.i;
  }
}

TEST(LandSeeds, ColoursByIndexRange) {
  struct Case {
    int i;
    int16_t egaVga, cga;
  };
  // Many cases are neighbours across a colour change: 17 and 18 go from 3 to 7 for EGA and VGA and
  // from 3 to 1 for CGA.
  for (Case c :
       {Case{1, 3, 3}, {17, 3, 3},   {18, 7, 1},   {36, 7, 1},   {37, 15, 1},  {40, 9, 1},
        {52, 7, 1},    {53, 3, 1},   {57, 7, 1},   {58, 10, 1},  {62, 7, 1},   {63, 11, 1},
        {75, 7, 1},    {76, 14, 1},  {84, 15, 1},  {85, 12, 1},  {86, 3, 1},   {90, 3, 1},
        {91, 13, 1},   {95, 8, 1},   {100, 15, 1}, {101, 14, 1}, {105, 11, 1}, {110, 15, 1},
        {114, 13, 1},  {120, 14, 1}, {124, 15, 1}, {127, 15, 1}, {128, 3, 1},  {131, 3, 1}}) {
    EXPECT_EQ(landSeedColour(c.i, SeedPalette::EgaVga), c.egaVga) << c.i;
    EXPECT_EQ(landSeedColour(c.i, SeedPalette::Cga), c.cga) << c.i;
  }
  LandSeeds s = builtInLandSeeds();
  setLandSeedColours(s, SeedPalette::EgaVga);
  EXPECT_EQ(s[85].colour, 12);
  // Colouring the same table twice must replace the first palette's colours, not keep them: entry
  // 85 goes from 12 to 1.
  setLandSeedColours(s, SeedPalette::Cga);
  EXPECT_EQ(s[85].colour, 1);
  EXPECT_EQ(s[2].colour, 3);
}

}  // namespace
}  // namespace kirvo
