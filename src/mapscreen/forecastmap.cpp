#include "mapscreen/forecastmap.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "map/projection.h"
#include "model/forecastmath.h"

namespace kirvo {

namespace {

// Points around each probability circle: enough that the outline's corners stay within a
// pixel of the circle at the widest zoom.
constexpr int kCircleSteps = 72;
// The coastline's colour, also the border of every land fill.
constexpr uint8_t kCoastColour = 3;

struct PixelMap {
  double left, top, sx, sy;
  double x(double mapX) const { return (mapX - left) * sx; }
  double y(double mapY) const { return (mapY - top) * sy; }
};

PixelMap pixelMap(const MapView& v, int width, int height) {
  return {static_cast<double>(v.left), static_cast<double>(v.top),
          (width - 1) / static_cast<double>(v.right - v.left),
          (height - 1) / static_cast<double>(v.bottom - v.top)};
}

// Fills the pixels whose centres lie inside the polygon (convex, as a circle's image is).
void fillConvex(const std::vector<std::array<double, 2>>& poly, int width, int height,
                std::vector<uint8_t>& mask) {
  double top = poly[0][1], bottom = poly[0][1];
  for (const auto& p : poly) {
    top = std::min(top, p[1]);
    bottom = std::max(bottom, p[1]);
  }
  const int y0 = std::max(0, static_cast<int>(std::ceil(top))),
            y1 = std::min(height - 1, static_cast<int>(std::floor(bottom)));
  for (int y = y0; y <= y1; ++y) {
    double lo = 1e18, hi = -1e18;
    for (size_t i = 0; i < poly.size(); ++i) {
      const auto& a = poly[i];
      const auto& b = poly[(i + 1) % poly.size()];
      if ((a[1] <= y && b[1] >= y) || (b[1] <= y && a[1] >= y)) {
        const double x = a[1] == b[1] ? a[0] : a[0] + (y - a[1]) * (b[0] - a[0]) / (b[1] - a[1]);
        if (a[1] == b[1]) {
          lo = std::min({lo, a[0], b[0]});
          hi = std::max({hi, a[0], b[0]});
        } else {
          lo = std::min(lo, x);
          hi = std::max(hi, x);
        }
      }
    }
    const int x0 = std::max(0, static_cast<int>(std::ceil(lo))),
              x1 = std::min(width - 1, static_cast<int>(std::floor(hi)));
    if (x0 <= x1) std::fill(mask.begin() + y * width + x0, mask.begin() + y * width + x1 + 1, 1);
  }
}

std::string trimmed(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

}  // namespace

ForecastLook forecastLook(MapAdapter a, const std::string& monitorType, int trackColour,
                          int gridColour, int cityColour, const std::array<bool, 16>& landFills) {
  ForecastLook look;
  look.trackColour = trackColour;
  const bool cga = a == MapAdapter::Cga;
  look.hatch = cga || monitorType != "COLOR";
  look.coneColour = cga ? 3 : 15;
  // The sea and the land, never the coast (the fills' border); on EGA and VGA, whose grid and
  // city have colours of their own, not those either.
  look.paintable = landFills;
  look.paintable[0] = true;
  look.paintable[kCoastColour] = false;
  if (!cga) {
    look.paintable[static_cast<size_t>(gridColour & 15)] = false;
    look.paintable[static_cast<size_t>(cityColour & 15)] = false;
  }
  return look;
}

std::vector<uint8_t> coneMask(const ForecastTrack& official, int season, const MapView& view,
                              int width, int height) {
  std::vector<uint8_t> mask(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  const PixelMap pm = pixelMap(view, width, height);
  std::vector<std::array<double, 2>> poly(kCircleSteps);
  for (const ForecastHour& h : hourlyForecast(official)) {
    const double r = coneRadiusNm(season, h.hour);
    if (r <= 0) continue;
    for (int i = 0; i < kCircleSteps; ++i) {
      const std::array<double, 2> d =
          destination(h.latitude, h.longitude, 360.0 * i / kCircleSteps, r);
      const PlanePoint p = projectToPlane(d[0], d[1]);
      poly[static_cast<size_t>(i)] = {pm.x(p.x), pm.y(p.y)};
    }
    fillConvex(poly, width, height, mask);
  }
  return mask;
}

void drawForecast(GraphicsScreen& g, const Forecast& f, const ForecastLook& look,
                  const MapView& view, const ForecastText& text) {
  const ForecastTrack* official = f.official();
  Framebuffer& frame = g.frame();
  const int w = frame.width(), h = frame.height();
  if (official && w > 0 && h > 0) {
    const std::vector<uint8_t> mask = coneMask(*official, f.advisory.year, view, w, h);
    // Text cells stay whole: the cone goes around them.
    std::vector<uint8_t> cells(mask.size(), 0);
    const int cellHeight = g.geometry().cellHeight;
    for (const GraphicsText& t : g.textCells()) {
      if (t.ch == ' ') continue;
      for (int y = (t.row - 1) * cellHeight; y < t.row * cellHeight && y < h; ++y)
        for (int x = (t.col - 1) * 8; x < t.col * 8 && x < w; ++x)
          cells[static_cast<size_t>(y * w + x)] = 1;
    }
    auto inside = [&](int x, int y) {
      return x >= 0 && y >= 0 && x < w && y < h && mask[static_cast<size_t>(y * w + x)];
    };
    // Land filled in the coast's own colour: the cone draws over it away from its edge.
    auto inland = [&](int x, int y) {
      const std::vector<uint8_t>& b = *look.base;
      return x > 0 && y > 0 && x + 1 < w && y + 1 < h &&
             b[static_cast<size_t>(y * w + x - 1)] == kCoastColour &&
             b[static_cast<size_t>(y * w + x + 1)] == kCoastColour &&
             b[static_cast<size_t>((y - 1) * w + x)] == kCoastColour &&
             b[static_cast<size_t>((y + 1) * w + x)] == kCoastColour;
    };
    const uint8_t colour = static_cast<uint8_t>(look.coneColour);
    for (int y = 0; y < h; ++y) {
      const uint8_t* row = mask.data() + static_cast<size_t>(y) * w;
      for (int x = 0; x < w; ++x) {
        if (!row[x] || cells[static_cast<size_t>(y * w + x)]) continue;
        const bool edge =
            !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
        // A light stipple of one pixel in four, or a diagonal hatch where colours are few.
        const bool dot = look.hatch ? (x + y) % 4 == 0 : (x % 2 == 0 && y % 2 == 0);
        if (!edge && !dot) continue;
        const uint8_t now = frame.at(x, y);
        if (look.base && (*look.base)[static_cast<size_t>(y * w + x)] != now) continue;
        if (!look.paintable[now & 15] && !(look.base && now == kCoastColour && inland(x, y)))
          continue;
        frame.set(x, y, colour);
      }
    }
    frame.touch();
  }

  Painter& pa = g.painter();
  for (const ForecastTrack& t : f.tracks) {
    const bool aid = &t != official;
    for (size_t i = 1; i < t.points.size(); ++i) {
      const MapPoint a = projectToMap(t.points[i - 1].latitude, t.points[i - 1].longitude);
      const MapPoint b = projectToMap(t.points[i].latitude, t.points[i].longitude);
      pa.line(a.x, a.y, b.x, b.y, look.trackColour, aid ? kAidTrackStyle : kForecastTrackStyle);
    }
  }
  if (!official) return;
  struct Placed {
    int row, first, last;
  };
  std::vector<Placed> placed;
  const double vw = view.right - view.left, vh = view.bottom - view.top;
  for (const ForecastPoint& p : official->points) {
    if (p.tau == 0 || p.tau % 12 != 0) continue;
    const MapPoint m = projectToMap(p.latitude, p.longitude);
    if (m.x <= view.left || m.x >= view.right || m.y <= view.top || m.y >= view.bottom) continue;
    pa.circle(m.x, m.y, 1.5, look.trackColour);
    pa.paintWithin(m.x, m.y, look.trackColour, look.trackColour,
                   {m.x - 2.0, m.y - 2.0, m.x + 2.0, m.y + 2.0});
    const std::string label = trimmed(forecastLabel(minutesOf(p.valid), text.timeZone));
    const int col = static_cast<int>(std::floor(text.cols * (m.x - view.left) / vw)) + 2;
    const int row = static_cast<int>(std::floor((text.rows - 0.5) * (m.y - view.top) / vh)) + 1;
    const int last = col + static_cast<int>(label.size()) - 1;
    if (row < 3 || row > text.lastRow || col < 1 || last > text.cols) continue;
    bool taken = false;
    for (const Placed& q : placed)
      if (q.row == row && !(last < q.first - 1 || col > q.last + 1)) taken = true;
    if (taken) continue;
    placed.push_back({row, col, last});
    g.locate(row, col);
    g.print(label);
  }
}

}  // namespace kirvo
