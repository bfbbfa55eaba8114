// How well the filled base map shows the land: per view at 640 x 480, the share of pixels on which
// the map (land = any colour but 0) agrees with Natural Earth 1:10m land taken at each map unit's
// centre (tools/coastline/measure.js computes the same figures and wrote the reference).
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <string_view>
#include <vector>

#include "map/coastline.h"
#include "map/landseeds.h"
#include "platform/framebuffer.h"
#include "platform/painter.h"

namespace kirvo {
namespace {

constexpr int kLeft = -61, kTop = -86, kRight = 455, kBottom = 233;
constexpr int kUnitsWide = kRight - kLeft + 1;

constexpr std::string_view kLandRows[] = {
#include "map/landunits.inc"
};

// Land of each map unit of the frame, row by row.
std::vector<bool> landUnits() {
  std::vector<bool> land;
  for (std::string_view row : kLandRows) {
    bool isLand = false;
    size_t pos = 0, width = 0;
    while (pos < row.size()) {
      int n = 0;
      auto [end, ec] = std::from_chars(row.data() + pos, row.data() + row.size(), n);
      EXPECT_EQ(ec, std::errc());
      pos = static_cast<size_t>(end - row.data()) + 1;
      land.insert(land.end(), static_cast<size_t>(n), isLand);
      width += static_cast<size_t>(n);
      isLand = !isLand;
    }
    EXPECT_EQ(width, static_cast<size_t>(kUnitsWide));
  }
  return land;
}

struct View {
  const char* name;
  double left, top, right, bottom;
  double atLeast;  // per cent
};

double agreement(const View& v, const std::vector<bool>& land) {
  Framebuffer f(640, 480);
  Painter p(f);
  p.clear();
  p.setWindow(v.left, v.top, v.right, v.bottom);
  p.box(kLeft, kTop, kRight, kBottom, 3);
  CoastlineTable t = builtInCoastline();
  for (int i = 2; i <= kCoastlineEntries; ++i) {
    if (CoastlineTable::isSeparator(t.X[i], t.Y[i])) i += 2;
    p.line(t.X[i - 1], t.Y[i - 1], t.X[i], t.Y[i], 3);
  }
  LandSeeds seeds = builtInLandSeeds();
  setLandSeedColours(seeds, SeedPalette::EgaVga);
  for (int i = 1; i <= kLandSeeds; ++i) p.paint(seeds[i].x, seeds[i].y, seeds[i].colour, 3);
  long total = 0, same = 0;
  for (int py = 0; py < f.height(); ++py) {
    // The unit a pixel shows: the nearest map point to the pixel's place in the view.
    auto y = static_cast<int>(std::nearbyint(v.top + py * (v.bottom - v.top) / (f.height() - 1)));
    if (y <= kTop || y >= kBottom) continue;
    for (int px = 0; px < f.width(); ++px) {
      auto x = static_cast<int>(std::nearbyint(v.left + px * (v.right - v.left) / (f.width() - 1)));
      if (x <= kLeft || x >= kRight) continue;
      ++total;
      bool mapLand = f.at(px, py) != 0;
      if (mapLand == land[static_cast<size_t>((y - kTop) * kUnitsWide + (x - kLeft))]) ++same;
    }
  }
  return 100.0 * static_cast<double>(same) / static_cast<double>(total);
}

TEST(Geography, FilledMapAgreesWithTheLand) {
  std::vector<bool> land = landUnits();
  ASSERT_EQ(land.size(), static_cast<size_t>(kUnitsWide * (kBottom - kTop + 1)));
  for (const View& v : {View{"FULL", -61, -88, 456, 235, 99.0}, View{"GULF", 0, 0, 320, 200, 98.6},
                        View{"EAST", 126, -78, 446, 122, 99.2}}) {
    double share = agreement(v, land);
    RecordProperty(v.name, std::to_string(share));
    EXPECT_GE(share, v.atLeast) << v.name;
  }
}

}  // namespace
}  // namespace kirvo
