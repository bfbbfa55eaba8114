#include "mapscreen/stormmap.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>

#include "map/projection.h"
#include "mapscreen/forecastmap.h"
#include "mapscreen/maprules.h"
#include "model/forecast.h"
#include "model/forecastmath.h"
#include "model/stormfile.h"
#include "model/trackmath.h"
#include "platform/numtext.h"

namespace kirvo {

namespace {

constexpr int kEyeColour = 3;
constexpr uint16_t kProjectionStyle = 0xF0F0;

class StormMapDrawing {
 public:
  StormMapDrawing(Program& p, MapVisit& visit)
      : p_(p),
        m_(visit),
        s_(p.settings),
        g_(p.machine.graphics()),
        pa_(g_.painter()),
        v_(p.settings.mapWindow),
        adapter_(mapAdapterOf(p.settings.adapterType)),
        promptRow_(m_.baseMap.rows == 30 ? 29 : 24) {}

  // F9 is off once the drawing is over, however it ends; its handler goes with run().
  ~StormMapDrawing() { p_.machine.events().disarm(Event::F9); }
  StormMapDrawing(const StormMapDrawing&) = delete;
  StormMapDrawing& operator=(const StormMapDrawing&) = delete;

  MapDrawEnd run();

 private:
  void write(int row, int col, const std::string& text) {
    g_.locate(row, col);
    g_.print(text);
  }
  // Ends a wait of the drawing once F9 has cancelled it.
  std::function<bool()> cancelled() const {
    return [this] { return cancelled_ != 0; };
  }
  bool inside(int x, int y, int margin) const {
    return v_.left + margin < x && x < v_.right - margin && v_.top + margin < y &&
           y < v_.bottom - margin;
  }
  void drawStorm(int k);
  void legend(int k, int c, int row);
  void point(int k, int first, int i, int stormColour);
  void symbol(int x, int y, int c);
  void projection(int last);
  void forecast(int k, int last, int c);
  void forecastMessages();
  void pointBox(int i);

  Program& p_;
  MapVisit& m_;
  Settings& s_;
  GraphicsScreen& g_;
  Painter& pa_;
  const MapView v_;
  const MapAdapter adapter_;
  const int promptRow_;
  int16_t cancelled_ = 0;                  // 1 once F9 was pressed
  std::optional<Forecast> shownForecast_;  // the first storm's with a forecast drawn
  std::vector<uint8_t> baseFrame_;         // the base map, which the cones alone draw over
};

MapDrawEnd StormMapDrawing::run() {
  Machine& machine = p_.machine;
  const ScopedHandler cancelKey(machine.events(), Event::F9, [this] {
    cancelled_ = 1;
    write(24, 2, "Plot Cancelled...Please Wait");
    p_.machine.beep();
  });
  machine.events().arm(Event::F9);
  m_.symbolStored = false;
  m_.forecastFound = false;
  drawBaseMap(machine, s_, m_.baseMap, m_.seeds, p_.coastline, cancelled_);
  baseFrame_ = g_.frame().pixels();
  if (!cancelled_) {
    for (int k = 1; k <= m_.nStorms && !cancelled_; ++k) {
      drawStorm(k);
      machine.checkPoint();
    }
    if (!cancelled_) {
      const StormTrack& t = m_.tracks;
      const TrackSlotPoints first = trackSlotPoints(t, 1);
      if (first.last >= first.first) pointBox(first.last);
      forecastMessages();
      m_.tracksKept = 1;
    }
  }
  machine.events().disarm(Event::F9);
  m_.cancelled = cancelled_ != 0;
  return cancelled_ ? MapDrawEnd::Cancelled : MapDrawEnd::Finished;
}

void StormMapDrawing::drawStorm(int k) {
  StormTrack& t = m_.tracks;
  const size_t slot = static_cast<size_t>(std::min(k, 4));
  if (!(m_.tracksKept == 1 && k <= 3)) {
    StormLoad load = loadTrackSlot(p_.files, s_, m_.storms, t, k);
    m_.slotCut[slot] = load.storeFull || load.cut;
  }
  const int c = (k - 1) % 5 + 1;
  legend(k, c, std::min(k, 23));
  const auto [first, last] = trackSlotPoints(t, k);
  // F9 ends the drawing within the wait it came in, mid-storm too.
  for (int i = first; i <= last && !cancelled_; ++i) {
    point(k, first, i, c);
    p_.machine.checkPoint();
  }
  if (cancelled_) return;
  // The symbol of the storm's last point stays on the map.
  m_.symbolStored = false;
  if (m_.slotCut[slot]) {
    const PointBoxLine notice = trackCutNotice(k, last - first + 1, adapter_);
    write(notice.row, notice.col, notice.text);
  }
  if (k == 1 && last - first >= 1 && s_.plot12HourProjection == "Y") projection(last);
  if (last >= first) forecast(k, last, c);
  if (s_.pauseBetweenTracks == "Y" && k < m_.nStorms) {
    write(promptRow_, 5, kContinuePrompt);
    p_.machine.waitKeyUntil(cancelled());
    write(promptRow_, 5, std::string(25, ' '));
  }
}

void StormMapDrawing::legend(int k, int c, int row) {
  const bool colour = s_.monitorType == "COLOR";
  write(row, s_.adapterType == "CGA" || colour ? 3 : 5,
        s_.stormSlots[static_cast<size_t>(std::min(k, 4)) - 1]);
  if (!(s_.displayMethod == "S" || (s_.displayMethod == "C" && k == 1))) return;
  const double h = v_.bottom - v_.top, w = v_.right - v_.left;
  const int colourNo = m_.trackColors[static_cast<size_t>(c)];
  const uint16_t style = m_.trackStyles[static_cast<size_t>(c)];
  const bool mono = s_.monitorType == "MONOCHROME";
  double rowHeight = 0.039;
  if (s_.adapterType == "EGA" && (colour || mono)) rowHeight = 0.04;
  if (s_.adapterType == "VGA" && (colour || mono)) rowHeight = 0.033;
  if (colour && (s_.adapterType == "EGA" || s_.adapterType == "VGA")) {
    pa_.fillBox(v_.left, v_.top + (row - 1) * h * rowHeight, v_.left + w * 0.022,
                v_.top + row * h * rowHeight, colourNo);
    return;
  }
  const double y = v_.top + (row - 0.5) * h * rowHeight;
  pa_.line(v_.left, y, v_.left + w * 0.035, y, colourNo, style);
}

void StormMapDrawing::point(int k, int first, int i, int stormColour) {
  StormTrack& t = m_.tracks;
  const StormPoint& pt = t.point[static_cast<size_t>(i)];
  const size_t ui = static_cast<size_t>(i);
  if (m_.tracksKept == 0 || k > 3) {
    MapPoint mp = projectToMap(pt.latitude, pt.longitude);
    m_.pointX[ui] = mp.x;
    m_.pointY[ui] = mp.y;
  }
  if (s_.autoAdvance != "Y") {
    write(promptRow_, 5, kContinuePrompt);
    p_.machine.waitKeyUntil(cancelled());
  } else if (i != first && m_.delaySetting != 0) {
    const StormPoint& before = t.point[ui - 1];
    double hours =
        elapsedHours(withCentury(before.date), withCentury(pt.date), before.time, pt.time).hours;
    double seconds = hours * m_.delaySetting;
    if (seconds > 0) p_.machine.wait(seconds, cancelled());
  }
  if (cancelled_) return;
  pointBox(i);

  const int c = segmentColourIndex(s_.displayMethod, k, stormColour, pt.wind, s_.windUnits);
  const int colour = m_.trackColors[static_cast<size_t>(c)];
  const uint16_t style = m_.trackStyles[static_cast<size_t>(c)];
  if (m_.symbolStored) pa_.put(m_.symbolAt.x, m_.symbolAt.y, m_.symbolBackground);
  const int x = m_.pointX[ui], y = m_.pointY[ui];
  if (i != first) {
    const double x0 = m_.pointX[ui - 1], y0 = m_.pointY[ui - 1];
    pa_.line(x0, y0, x, y, colour, style);
    if (adapter_ != MapAdapter::Cga) {
      pa_.line(x0 + 0.13, y0 - 0.13, x + 0.13, y - 0.13, colour, style);
      pa_.line(x0 - 0.13, y0 + 0.13, x - 0.13, y + 0.13, colour, style);
    }
  }
  if (inside(x, y, 0)) {
    if (s_.annotateTrack == "Y") {
      pa_.line(x - 3, y, x + 3, y, colour);
      pa_.line(x, y - 3, x, y + 3, colour);
    } else if (s_.annotateTrack == "D") {
      if (i == first || pt.date != t.point[ui - 1].date) pa_.circle(x, y, 2.5, colour);
    }
  }
  if (inside(x, y, 5))
    symbol(x, y, c);
  else
    m_.symbolStored = false;
}

void StormMapDrawing::symbol(int x, int y, int c) {
  double x1 = x - 8, y1 = y - 12, x2 = x + 8, y2 = y + 12;
  if (x1 < v_.left) {
    x1 = v_.left;
    x2 = v_.left + 16;
  }
  if (x2 > v_.right) {
    x1 = v_.right - 16;
    x2 = v_.right;
  }
  if (y1 < v_.top) {
    y1 = v_.top;
    y2 = v_.top + 24;
  }
  if (y2 > v_.bottom) {
    y1 = v_.bottom - 24;
    y2 = v_.bottom;
  }
  const LogicalBox saved{x1, y1, x2, y2};
  m_.symbolBackground = pa_.get(saved);
  m_.symbolAt = {x1, y1};
  m_.symbolStored = true;

  const int fill = m_.trackColors[static_cast<size_t>(c)];
  const int o = adapter_ == MapAdapter::Cga ? fill : p_.ct(role::SymbolOutline);
  const double d1 = adapter_ == MapAdapter::Vga ? 4 : 5;
  const double d2 = adapter_ == MapAdapter::Vga ? 8 : 10;
  constexpr double kRound = 1.0;
  pa_.circle(x, y, 4.6, o, kRound);
  pa_.arc(x + 5, y - d1, 6, o, 1.3, 3.22, kRound);
  pa_.arc(x + 8, y - d1, 6, o, 1.7, 3.28, kRound);
  pa_.arc(x - 5, y - d1 + d2, 6, o, 4.35, 0.1, kRound);
  pa_.arc(x - 8, y - d1 + d2, 6, o, 4.8, 0.1, kRound);
  // Each fill is kept inside the saved rectangle: what spreads past it could not be put back.
  struct Seed {
    double dx, dy;
  };
  for (Seed sd : {Seed{0, -3}, {0, 3}, {1, -7}, {-1, 7}, {1, -6}, {-1, 6}})
    pa_.paintWithin(x + sd.dx, y + sd.dy, fill, o, saved);
  pa_.circle(x, y, 0.5, kEyeColour, kRound);
  pa_.paintWithin(x, y, kEyeColour, kEyeColour, saved);
}

void StormMapDrawing::projection(int last) {
  const StormTrack& t = m_.tracks;
  const size_t a = static_cast<size_t>(last), b = a - 1;
  const StormPoint& pa = t.point[a];
  const StormPoint& pb = t.point[b];
  const double h = elapsedHours(withCentury(pb.date), withCentury(pa.date), pb.time, pa.time).hours;
  // Two points at the same moment give no direction to go on in.
  if (h == 0) return;
  const int px =
      static_cast<int>(roundHalfEven((m_.pointX[a] - m_.pointX[b]) / h * 12 + m_.pointX[a]));
  const int py =
      static_cast<int>(roundHalfEven((m_.pointY[a] - m_.pointY[b]) / h * 12 + m_.pointY[a]));
  const int colour = m_.trackColors[1];
  pa_.circle(px, py, 1, colour);
  pa_.paintWithin(px, py, colour, colour, {px - 2.0, py - 2.0, px + 2.0, py + 2.0});
  pa_.line(m_.pointX[a], m_.pointY[a], px, py, colour, kProjectionStyle);
  if (!inside(px, py, 0)) return;
  const int rows = m_.baseMap.rows, cols = m_.baseMap.cols;
  int col = static_cast<int>(roundHalfEven(
      std::floor(static_cast<double>(cols) * (px - v_.left) / (v_.right - v_.left)) - 6.5));
  int row = static_cast<int>(std::floor((rows - 0.5) * (py - v_.top) / (v_.bottom - v_.top)));
  if (col < 1) col = 1;
  if (col + 12 > cols) col = cols - 12;
  if (row < 1) row = 3;
  if (row > rows) row = rows - 3;
  write(row, col, "12 Hr. Proj.");
}

void StormMapDrawing::forecast(int k, int last, int c) {
  const std::string& name = s_.stormSlots[static_cast<size_t>(std::min(k, 4)) - 1];
  std::optional<Forecast> f = loadForecast(p_.files, s_, name);
  if (!f) return;
  m_.forecastFound = true;
  if (m_.forecastHidden) return;
  // A forecast older than the storm's last point is out of date.
  if (!forecastIsCurrent(*f, m_.tracks.point[static_cast<size_t>(last)], s_.timeZone)) return;
  std::array<bool, 16> land{};
  for (int i = 1; i <= kLandSeeds; ++i)
    land[static_cast<size_t>(m_.seeds[static_cast<size_t>(i)].colour & 15)] = true;
  ForecastLook look = forecastLook(adapter_, s_.monitorType, m_.trackColors[static_cast<size_t>(c)],
                                   m_.baseMap.gridColour, m_.baseMap.cityColour, land);
  if (baseFrame_.size() == g_.frame().pixels().size()) look.base = &baseFrame_;
  ForecastText text;
  text.rows = m_.baseMap.rows;
  text.cols = m_.baseMap.cols;
  text.lastRow = mapMessageRow(adapter_) - 1;
  text.timeZone = s_.timeZone;
  drawForecast(g_, *f, look, v_, text);
  if (!shownForecast_) shownForecast_ = std::move(f);
}

void StormMapDrawing::forecastMessages() {
  if (!shownForecast_) return;
  const int row = mapMessageRow(adapter_);
  const size_t cols = static_cast<size_t>(m_.baseMap.cols);
  int at = row;
  for (std::string line :
       {advisoryLine(*shownForecast_, s_), windArrivalLine(*shownForecast_, s_)}) {
    if (line.empty()) continue;
    if (line.size() > cols) line.resize(cols);
    write(at++, 1, line);
  }
}

void StormMapDrawing::pointBox(int i) {
  for (const PointBoxLine& l : pointBoxLines(m_.tracks.point[static_cast<size_t>(i)], s_, adapter_))
    write(l.row, l.col, l.text);
}

}  // namespace

MapDrawEnd drawStormMap(Program& p, MapVisit& visit) {
  return StormMapDrawing(p, visit).run();
}

}  // namespace kirvo
