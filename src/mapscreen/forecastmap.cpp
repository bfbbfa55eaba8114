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
constexpr int kCircleSteps = 36;
// The coastline's colour, also the border of every land fill.
constexpr uint8_t kCoastColour = 3;

struct Bounds {
  int left = 1 << 30, top = 1 << 30, right = -1, bottom = -1;
};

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

// Fills the pixels whose centres lie inside the polygon (convex, as a circle's image is): each
// edge gives the rows it crosses their left or right end, so the work goes with the outline.
// The pixels of one row the circles cover, as a few runs: a track that turns back crosses a
// row more than once.
struct RowRuns {
  static constexpr int kMost = 6;
  std::array<std::pair<int, int>, kMost> run;
  int count = 0;
  void add(int a, int b) {
    for (int i = 0; i < count; ++i) {
      auto& r = run[static_cast<size_t>(i)];
      if (a <= r.second + 1 && b >= r.first - 1) {
        r.first = std::min(r.first, a);
        r.second = std::max(r.second, b);
        return;
      }
    }
    if (count < kMost) {
      run[static_cast<size_t>(count++)] = {a, b};
      return;
    }
    // Out of room (a track that loops many times): the nearest run takes it in.
    auto& r = run[0];
    r.first = std::min(r.first, a);
    r.second = std::max(r.second, b);
  }
};
using RowSpans = std::vector<RowRuns>;

void fillConvex(const std::vector<std::array<double, 2>>& poly, int width, int height,
                RowSpans& spans, std::vector<double>& lo, std::vector<double>& hi) {
  double top = poly[0][1], bottom = poly[0][1];
  for (const auto& p : poly) {
    top = std::min(top, p[1]);
    bottom = std::max(bottom, p[1]);
  }
  const int y0 = std::max(0, static_cast<int>(std::ceil(top))),
            y1 = std::min(height - 1, static_cast<int>(std::floor(bottom)));
  if (y0 > y1) return;
  for (int y = y0; y <= y1; ++y) {
    lo[static_cast<size_t>(y)] = 1e18;
    hi[static_cast<size_t>(y)] = -1e18;
  }
  for (size_t i = 0; i < poly.size(); ++i) {
    const auto& a = poly[i];
    const auto& b = poly[(i + 1) % poly.size()];
    const double ya = std::min(a[1], b[1]), yb = std::max(a[1], b[1]);
    const int from = std::max(y0, static_cast<int>(std::ceil(ya))),
              to = std::min(y1, static_cast<int>(std::floor(yb)));
    for (int y = from; y <= to; ++y) {
      const double x = a[1] == b[1] ? a[0] : a[0] + (y - a[1]) * (b[0] - a[0]) / (b[1] - a[1]);
      double& l = lo[static_cast<size_t>(y)];
      double& h = hi[static_cast<size_t>(y)];
      l = std::min({l, x, a[1] == b[1] ? b[0] : x});
      h = std::max({h, x, a[1] == b[1] ? b[0] : x});
    }
  }
  for (int y = y0; y <= y1; ++y) {
    const int x0 = std::max(0, static_cast<int>(std::ceil(lo[static_cast<size_t>(y)]))),
              x1 = std::min(width - 1, static_cast<int>(std::floor(hi[static_cast<size_t>(y)])));
    if (x0 <= x1) spans[static_cast<size_t>(y)].add(x0, x1);
  }
}

// The spans of each row merged and set in the mask: each pixel of the union once, however
// many circles cover it.
void fillSpans(RowSpans& spans, int width, std::vector<uint8_t>& mask, Bounds& box) {
  for (size_t y = 0; y < spans.size(); ++y) {
    RowRuns& runs = spans[y];
    if (runs.count == 0) continue;
    std::sort(runs.run.begin(), runs.run.begin() + runs.count);
    const auto row =
        std::vector<std::pair<int, int>>(runs.run.begin(), runs.run.begin() + runs.count);
    int from = row[0].first, to = row[0].second;
    auto put = [&] {
      std::fill(mask.begin() + static_cast<long>(y) * width + from,
                mask.begin() + static_cast<long>(y) * width + to + 1, 1);
      box.left = std::min(box.left, from);
      box.right = std::max(box.right, to);
    };
    for (const auto& [a, b] : row) {
      if (a > to + 1) {
        put();
        from = a;
        to = b;
      } else {
        to = std::max(to, b);
      }
    }
    put();
    box.top = std::min(box.top, static_cast<int>(y));
    box.bottom = std::max(box.bottom, static_cast<int>(y));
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

namespace {

// The cone's pixels and the rectangle that holds them.
std::vector<uint8_t> coneMask(const ForecastTrack& official, int season, const MapView& view,
                              int width, int height, Bounds& box) {
  std::vector<uint8_t> mask(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
  const PixelMap pm = pixelMap(view, width, height);
  // Around each circle in the plane of its centre: within 205 nautical miles the sphere's
  // curvature moves a point by a tenth of a mile, far below a pixel.
  static const std::array<std::array<double, 2>, kCircleSteps> unit = [] {
    std::array<std::array<double, 2>, kCircleSteps> u{};
    for (int i = 0; i < kCircleSteps; ++i) {
      const double a = 2 * 3.14159265358979323846 * i / kCircleSteps;
      u[static_cast<size_t>(i)] = {std::cos(a), std::sin(a)};
    }
    return u;
  }();
  std::vector<std::array<double, 2>> poly(kCircleSteps);
  std::vector<double> lo(static_cast<size_t>(height)), hi(static_cast<size_t>(height));
  RowSpans spans(static_cast<size_t>(height));
  for (const ForecastHour& h : hourlyForecast(official)) {
    const double r = coneRadiusNm(season, h.hour);
    if (r <= 0) continue;
    const double perLat = r / 60.0,
                 perLon = r / (60.0 * std::cos(h.latitude * 3.14159265358979323846 / 180));
    for (size_t i = 0; i < unit.size(); ++i) {
      // North along the cosine, east (longitude west falling) along the sine.
      const PlanePoint p =
          projectToPlane(h.latitude + perLat * unit[i][0], h.longitude - perLon * unit[i][1]);
      poly[i] = {pm.x(p.x), pm.y(p.y)};
    }
    fillConvex(poly, width, height, spans, lo, hi);
  }
  fillSpans(spans, width, mask, box);
  return mask;
}

}  // namespace

std::vector<uint8_t> coneMask(const ForecastTrack& official, int season, const MapView& view,
                              int width, int height) {
  Bounds box;
  return coneMask(official, season, view, width, height, box);
}

void drawForecast(GraphicsScreen& g, const Forecast& f, const ForecastLook& look,
                  const MapView& view, const ForecastText& text) {
  const ForecastTrack* official = f.official();
  Framebuffer& frame = g.frame();
  const int w = frame.width(), h = frame.height();
  if (official && w > 0 && h > 0) {
    Bounds box;
    const std::vector<uint8_t> mask = coneMask(*official, f.advisory.year, view, w, h, box);
    // Text cells stay whole: the cone goes around them.
    const int cellHeight = g.geometry().cellHeight;
    const int rows = h / cellHeight + 1, cols = w / 8 + 1;
    std::vector<uint8_t> cells(static_cast<size_t>(rows * cols), 0);
    for (const GraphicsText& t : g.textCells())
      if (t.ch != ' ' && t.row >= 1 && t.row <= rows && t.col >= 1 && t.col <= cols)
        cells[static_cast<size_t>((t.row - 1) * cols + t.col - 1)] = 1;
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
    for (int y = box.top; y <= box.bottom; ++y) {
      const uint8_t* row = mask.data() + static_cast<size_t>(y) * w;
      for (int x = box.left; x <= box.right; ++x) {
        if (!row[x] || cells[static_cast<size_t>(y / cellHeight * cols + x / 8)]) continue;
        const bool edge =
            !inside(x - 1, y) || !inside(x + 1, y) || !inside(x, y - 1) || !inside(x, y + 1);
        // A light stipple of one pixel in four, or a diagonal hatch where colours are few.
        const bool dot = look.hatch ? (x + y) % 4 == 0 : (x % 2 == 0 && y % 2 == 0);
        if (!edge && !dot) continue;
        const uint8_t now = frame.at(x, y);
        if (look.base && (*look.base)[static_cast<size_t>(y * w + x)] != now) continue;
        if (!look.paintable[now & 15] && !(look.base && now == kCoastColour && inland(x, y)))
          continue;
        // Land already in the cone's colour (CGA's, which is the coast's) takes the pattern in
        // the background colour, so the cone shows over it as well.
        frame.set(x, y, now == colour ? 0 : colour);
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
    // A dot: rings inward rather than a flood fill.
    for (double r : {1.5, 1.0, 0.5}) pa.circle(m.x, m.y, r, look.trackColour);
    pa.pset(m.x, m.y, look.trackColour);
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
