#include "map/basemap.h"

#include <cmath>
#include <string>

#include "map/projectionknots.h"
#include "model/settings.h"
#include "platform/machine.h"
#include "platform/numtext.h"

namespace kirvo {

namespace {

constexpr int kFrameColour = 3;  // also the border of every fill
constexpr uint16_t kGridStyle = 0x1111;
constexpr int16_t kFrameLeft = -61, kFrameTop = -86, kFrameRight = 455, kFrameBottom = 233;

void drawCoastline(Painter& p, BaseMapCoastline& c) {
  CoastlineTable& t = c.table;
  auto need = [&](int i) {
    if (!t.read) c.reader.readThrough(i);
  };
  need(1);
  for (int i = 2; i <= kCoastlineEntries; ++i) {
    need(i);
    if (CoastlineTable::isSeparator(t.X[static_cast<size_t>(i)], t.Y[static_cast<size_t>(i)])) {
      need(i + 2);
      i += 2;
    }
    MapPoint a = t.at(i - 1), b = t.at(i);
    p.line(a.x, a.y, b.x, b.y, kFrameColour);
  }
  t.read = true;
}

void writeAt(GraphicsScreen& g, int row, int col, const std::string& text) {
  g.locate(row, col);
  g.print(text);
}

void drawGrid(GraphicsScreen& g, const MapView& v, const BaseMapSetup& s) {
  Painter& p = g.painter();
  for (size_t k = 1; k <= 15; ++k) {
    int16_t x = ProjectionKnots[k].coordinate;
    p.line(x, kFrameTop, x, kFrameBottom, s.gridColour, kGridStyle);
  }
  for (size_t k = 16; k <= 25; ++k) {
    int16_t y = ProjectionKnots[k].coordinate;
    p.line(kFrameLeft, y, kFrameRight, y, s.gridColour, kGridStyle);
  }
  for (size_t k = 0; k <= 14; k += 2) {
    int x = ProjectionKnots[k].coordinate;
    if (!(v.left + 10 < x && x < v.right + 10)) continue;
    int c = static_cast<int>(
        std::floor(static_cast<double>(s.cols) * (x - v.left) / (v.right - v.left)));
    if (0 < c && c < s.cols - 1) writeAt(g, s.rows, c, std::to_string(ProjectionKnots[k].degrees));
  }
  for (size_t k = 18; k <= 24; k += 2) {
    int y = ProjectionKnots[k].coordinate;
    if (!(v.top + 10 < y && y < v.bottom + 10)) continue;
    int r = static_cast<int>(
                std::floor(static_cast<double>(s.rows) * (y - v.top) / (v.bottom - v.top))) +
            1;
    if (0 < r && r < s.rows + 1)
      writeAt(g, r, s.cols - 1, std::to_string(ProjectionKnots[k].degrees));
  }
}

void drawCity(GraphicsScreen& g, const MapView& v, const BaseMapSetup& s, const TrackToCity& city) {
  if (city.name.substr(0, 4) == "NONE") return;
  Painter& p = g.painter();
  p.circle(city.mapX, city.mapY, s.cityColour, s.cityColour);
  p.paint(city.mapX, city.mapY, s.cityColour, s.cityColour);
  if (!(v.left < city.mapX && city.mapX < v.right && v.top < city.mapY && city.mapY < v.bottom))
    return;
  const int length = static_cast<int>(city.name.size());
  double centre =
      std::floor(static_cast<double>(s.cols) * (city.mapX - v.left) / (v.right - v.left));
  int c = static_cast<int>(roundHalfEven(centre - 0.5 * length + 1));
  int r = static_cast<int>(std::floor((s.rows - 0.5) * (city.mapY - v.top) / (v.bottom - v.top)));
  if (c < 1) c = 1;
  if (length + c > s.cols) c = s.cols - length;
  if (r < 1) r = 3;
  if (r > s.rows) r = s.rows - 3;
  writeAt(g, r, c, city.name);
}

}  // namespace

void drawBaseMap(Machine& machine, const Settings& settings, const BaseMapSetup& setup,
                 const LandSeeds& seeds, BaseMapCoastline& coastline, int16_t& plotCancelled) {
  GraphicsScreen& g = machine.graphics();
  Painter& p = g.painter();
  const MapView& v = settings.mapWindow;
  // F9 is armed by the map screen before it calls here; its handler sets the flag.
  plotCancelled = 0;
  g.clear();
  p.setWindow(v.left, v.top, v.right, v.bottom);
  p.box(kFrameLeft, kFrameTop, kFrameRight, kFrameBottom, kFrameColour);
  drawCoastline(p, coastline);

  machine.checkPoint();
  if (plotCancelled) return;
  if (settings.monitorType != "MONOCHROME") {
    for (int i = 1; i <= kLandSeeds; ++i) {
      const LandSeed& s = seeds[static_cast<size_t>(i)];
      p.paint(s.x, s.y, s.colour, kFrameColour);
    }
  }

  machine.checkPoint();
  if (plotCancelled) return;
  if (settings.drawLatLonLines == "Y") drawGrid(g, v, setup);

  machine.checkPoint();
  if (plotCancelled) return;
  drawCity(g, v, setup, settings.trackToCity);
}

}  // namespace kirvo
