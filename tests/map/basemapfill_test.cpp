// The land fills of the base map stay inside the coastline: the frame and coastline drawn in
// colour 3 and every seed filled in index order bounded by colour 3, as the map screens do.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "map/coastline.h"
#include "map/landseeds.h"
#include "map/projection.h"
#include "platform/framebuffer.h"
#include "platform/headless/png.h"
#include "platform/painter.h"
#include "platform/palette.h"

namespace kirvo {
namespace {

struct View {
  const char* name;
  double left, top, right, bottom;
  // Seeds whose point falls on a shore or border pixel at this scale, among several seeds of a
  // small country: they fill nothing, and their land is filled from its other seeds.
  std::vector<int> onALine;
};

const View kFull{"FULL", -61, -88, 456, 235, {106}};
const View kGulf{"GULF", 0, 0, 320, 200, {106}};
const View kEast{"EAST", 126, -78, 446, 122, {}};

void drawFilledMap(Framebuffer& f, const View& v, const LandSeeds& seeds,
                   std::vector<int>* seedColourAfter = nullptr) {
  CoastlineTable t = builtInCoastline();
  Painter p(f);
  p.clear();
  p.setWindow(v.left, v.top, v.right, v.bottom);
  p.box(-61, -86, 455, 233, 3);
  for (int i = 2; i <= kCoastlineEntries; ++i) {
    if (CoastlineTable::isSeparator(t.X[i], t.Y[i])) i += 2;
    p.line(t.X[i - 1], t.Y[i - 1], t.X[i], t.Y[i], 3);
  }
  for (int i = 1; i <= kLandSeeds; ++i) p.paint(seeds[i].x, seeds[i].y, seeds[i].colour, 3);
  if (seedColourAfter) {
    seedColourAfter->assign(kLandSeeds + 1, -1);
    for (int i = 1; i <= kLandSeeds; ++i) (*seedColourAfter)[i] = p.point(seeds[i].x, seeds[i].y);
  }
}

struct SeaPoint {
  float latitude, longitude;
  const char* name;
};

constexpr SeaPoint kSea[] = {
    {25, 90, "Gulf of Mexico"},    {15, 75, "Caribbean"},
    {30, 60, "Atlantic"},          {20, 45, "central Atlantic"},
    {10, 100, "Pacific"},          {35, 70, "off Cape Hatteras"},
    {12, 80, "western Caribbean"}, {22, 62, "east of the Antilles"},
};

void PrintTo(const View& v, std::ostream* os) {
  *os << v.name;
}

class BaseMapFill : public ::testing::TestWithParam<View> {};

TEST_P(BaseMapFill, EverySeedFillsItsOwnLandAndTheSeaStaysClear) {
  const View& v = GetParam();
  LandSeeds seeds = builtInLandSeeds();
  setLandSeedColours(seeds, SeedPalette::EgaVga);
  Framebuffer f(640, 480);
  std::vector<int> after;
  drawFilledMap(f, v, seeds, &after);
  Painter p(f);
  p.setWindow(v.left, v.top, v.right, v.bottom);
  for (const SeaPoint& s : kSea) {
    MapPoint m = projectToMap(s.latitude, s.longitude);
    int c = p.point(m.x, m.y);
    if (c >= 0) {
      EXPECT_EQ(c, 0) << s.name;
    }
  }
  for (int i = 1; i <= kLandSeeds; ++i) {
    if (after[i] < 0) continue;  // outside this view
    bool onALine = std::find(v.onALine.begin(), v.onALine.end(), i) != v.onALine.end();
    EXPECT_EQ(after[i], onALine ? 3 : seeds[i].colour)
        << "seed " << i << " (" << seeds[i].x << ", " << seeds[i].y << ")";
  }
  if (const char* dir = std::getenv("KIRVO_MAP_PNG")) {
    Palette16 pal = defaultPalette();
    RgbImage img{f.width(), f.height(), {}};
    for (uint8_t px : f.pixels()) {
      Rgb c = pal[px];
      img.rgb.insert(img.rgb.end(), {c.r, c.g, c.b});
    }
    writePng(std::string(dir) + "/basemap-" + v.name + ".png", img);
  }
}

INSTANTIATE_TEST_SUITE_P(Views, BaseMapFill, ::testing::Values(kFull, kGulf, kEast),
                         [](const auto& view) { return std::string(view.param.name); });

TEST(BaseMapFill, CgaColoursStayInsideTooAtTheFullView) {
  LandSeeds seeds = builtInLandSeeds();
  setLandSeedColours(seeds, SeedPalette::Cga);
  Framebuffer f(640, 480);
  drawFilledMap(f, kFull, seeds);
  Painter p(f);
  p.setWindow(kFull.left, kFull.top, kFull.right, kFull.bottom);
  for (const SeaPoint& s : kSea) {
    MapPoint m = projectToMap(s.latitude, s.longitude);
    EXPECT_EQ(p.point(m.x, m.y), 0) << s.name;
  }
}

}  // namespace
}  // namespace kirvo
