// The plot file drawn by an independent HP-GL renderer (hp2xx): the picture must have ink
// where the coastline, the grid, the city and the track are.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>

#include "map/coastline.h"
#include "map/projection.h"
#include "platform/headless/png.h"
#include "plotrig.h"
#include "plotter/plotterdialog.h"
#include "support/scenario.h"

namespace kirvo {
namespace {

using test::inked;
using test::inkNear;

std::string shippedStorm(const std::string& file) {
  std::ifstream in(std::string(KIRVO_SOURCE_DIR) + "/data/storms/" + file, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(Hp2xx, AllenOverTheFullMapHasInkWhereTheMapHasIt) {
  test::Scenario sc;
  std::string allen = shippedStorm("ALLEN.'80");
  ASSERT_FALSE(allen.empty());
  std::vector<StormPoint> points;
  sc.runScreen("\"y\" ENTER ENTER", [&](Program& p) {
    test::fixedCaseSettings(p.settings);
    p.settings.mapWindow = MapView{};  // FULL
    p.settings.annotateTrack = "D";
    p.settings.windUnits = "MPH";
    p.settings.pressureUnits = "in";
    test::loadStorms(p, {{"ALLEN.'80   ", allen}});
    for (int i = 1; i < p.stormTrack.trackEnd[1]; ++i)
      points.push_back(p.stormTrack.point[static_cast<size_t>(i)]);
    plotterDialog(p, p.stormFiles, 1, p.stormTrack);
  });
  ASSERT_GT(points.size(), 10u);
  ASSERT_TRUE(sc.dir.exists("KIRVO.PLT"));

  // hp2xx 3.4.4 reads PS as the HP-GL/2 plot size, and its window (IW) after a scale clips
  // away everything; the plot is drawn without them (-N, the IW line left out). The plotter
  // itself keeps both.
  std::string plot;
  for (const std::string& line : test::plotLines(sc.file("KIRVO.PLT")))
    if (line.rfind("IW", 0) != 0) plot += line + "\r\n";
  sc.dir.write("render.plt", plot);
  // In its directory: hp2xx overflows a buffer on a long path.
  std::string command = "cd '" + sc.dir.path().string() +
                        "' && hp2xx -q -N -m png -d 100 -f allen.png render.plt >hp2xx.log 2>&1";
  ASSERT_EQ(std::system(command.c_str()), 0) << sc.file("hp2xx.log");
  auto img = readPng(sc.dir / "allen.png");
  ASSERT_TRUE(img.has_value());
  if (const char* keep = std::getenv("KIRVO_KEEP_PLOT"))
    std::filesystem::copy_file(sc.dir / "allen.png", keep,
                               std::filesystem::copy_options::overwrite_existing);

  // The border is the outermost ink left, right and below; its top is the first row inked
  // across most of the width (the title stands above it).
  int left = img->width, right = -1, bottom = -1, top = -1;
  for (int y = 0; y < img->height; ++y)
    for (int x = 0; x < img->width; ++x)
      if (inked(*img, x, y)) {
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
      }
  for (int y = 0; y < img->height && top < 0; ++y) {
    int n = 0;
    for (int x = left; x <= right; ++x) n += inked(*img, x, y);
    if (n > (right - left) * 9 / 10) top = y;
  }
  ASSERT_GT(right - left, 300);
  ASSERT_GT(bottom - top, 150);
  const MapView v;
  auto px = [&](int mx) { return left + (mx - v.left) * (right - left) / (v.right - v.left); };
  auto py = [&](int my) { return top + (my - v.top) * (bottom - top) / (v.bottom - v.top); };

  CoastlineTable coast = builtInCoastline();
  int coastMisses = 0, coastPoints = 0;
  for (int i = 1; i <= kCoastlineEntries; i += 7) {
    MapPoint m = coast.at(i);
    if (CoastlineTable::isSeparator(m.x, m.y)) continue;
    ++coastPoints;
    if (!inkNear(*img, px(m.x), py(m.y), 2)) ++coastMisses;
  }
  EXPECT_LE(coastMisses, coastPoints / 50) << "of " << coastPoints << " coastline points";

  int trackMisses = 0;
  for (const StormPoint& p : points) {
    MapPoint m = projectToMap(p.latitude, p.longitude);
    if (!inkNear(*img, px(m.x), py(m.y), 2)) ++trackMisses;
  }
  EXPECT_EQ(trackMisses, 0);

  // Houston's dot (hp2xx draws its ring, about 2.5 pixels out), and the grid line of 80 W
  // half way down.
  EXPECT_TRUE(inkNear(*img, px(81), py(52), 3));
  EXPECT_TRUE(inkNear(*img, px(180), py(20), 1));
  // Open sea in the middle of the Gulf stays blank.
  EXPECT_FALSE(inkNear(*img, px(100), py(75), 1));
}

}  // namespace
}  // namespace kirvo
