#include "plotter/hpgl.h"

#include <array>
#include <cmath>

#include "map/projection.h"
#include "map/projectionknots.h"
#include "model/forecastmath.h"
#include "model/trackmath.h"
#include "platform/numtext.h"
#include "plotter/devicetable.h"

namespace kirvo {

namespace {

const std::string kGridPenMessage =
    "Please Install GREEN P.3 Pen in Pen 1 and Press any Key to Continue";
const std::string kStormPenMessage =
    "Please Install Pens for Additional Storms & Press any Key to Continue";

// The last point's date, time, zone and position after the first storm's name.
const std::string kLastPointLayout = "\\      \\  \\   \\ \\ \\   ##.# N ###.# W";
const std::string kWindLayout = "  ### \\ \\ \\\\";
const std::string kInchesLayout = "##.## \\\\\\\\";
const std::string kMillibarsLayout = " #### \\\\\\\\";

// A value worked out by a formula: single precision, at most seven significant digits.
std::string num(float x) {
  return dataNumberText(x);
}
std::string num(int x) {
  return std::to_string(x);
}
std::string at(int x, int y) {
  return num(x) + "," + num(y);
}

struct GridLabel {
  const char* text;
  bool onRight;  // at the right edge, at map y `place`; else at map x `place`, on the bottom
  float share;   // of the width, for the right-edge labels
  int place;
};

constexpr std::array<GridLabel, 15> kGridLabels = {{
    {"5", true, 0.968f, 212},
    {"10", true, 0.96f, 187},
    {"15", true, 0.96f, 160},
    {"20", true, 0.96f, 127},
    {"25", true, 0.96f, 92},
    {"30", true, 0.96f, 52},
    {"35", true, 0.96f, 10},
    {"40", true, 0.96f, -36},
    {"50", false, 0, 373},
    {"60", false, 0, 303},
    {"70", false, 0, 236},
    {"80", false, 0, 174},
    {"90", false, 0, 111},
    {"100", false, 0, 37},
    {"110", false, 0, -36},
}};

class Plot {
 public:
  Plot(const Settings& s, std::string_view paper, int nStorms, const CoastlineTable& coast,
       PlotOutput& out)
      : s_(s),
        paper_(paper),
        nStorms_(nStorms),
        coast_(coast),
        out_(out),
        traits_(plotterTraits(s.plotterType)),
        x1_(s.mapWindow.left),
        y1_(s.mapWindow.top),
        x2_(s.mapWindow.right),
        y2_(s.mapWindow.bottom),
        w_(x2_ - x1_),
        h_(y2_ - y1_) {}

  PlotEnd run() {
    if (!out_.send("IN;\r\n")) return PlotEnd::NotStarted;
    drawing();
    // The end sequence is also tried after a failed line: the pen should not stay down on
    // the paper if the plotter takes anything at all. The pen goes up before it moves to the
    // corner: after a cancel, or a track that left the map, it may still be down, and the move
    // would draw a stray line across the map.
    send(traits_.pageEject ? "PG;" : "PUPA" + at(x1_, y1_), true);
    send("SP0;", true);
    if (failed_) return PlotEnd::OutputFailed;
    return cancelled_ ? PlotEnd::Cancelled : PlotEnd::Finished;
  }

 private:
  // Sends one line. After a failure only the end sequence is still tried.
  void send(const std::string& text, bool ending = false) {
    if (failed_ && !ending) return;
    if (!out_.send(text + "\r\n")) failed_ = true;
  }
  // A check point: false when the drawing is to stop.
  bool check() {
    if (!failed_ && !cancelled_ && out_.cancelled()) cancelled_ = true;
    return !failed_ && !cancelled_;
  }
  float width(float share) const {
    return static_cast<float>(x1_) + share * static_cast<float>(w_);
  }
  float height(float share) const {
    return static_cast<float>(y1_) + share * static_cast<float>(h_);
  }
  bool inside(MapPoint p) const { return x1_ < p.x && p.x < x2_ && y1_ < p.y && p.y < y2_; }

  void drawing() {
    out_.started();
    if (std::string area = areaInstruction(s_.plotterType, paper_); !area.empty()) send(area);
    // The map's bottom edge goes to the bottom of the area, north up, with a band of 2 % of
    // the height above the map for the title.
    send("SP1; SC" + num(x1_) + "," + num(x2_) + "," + num(y2_) + "," +
         num(static_cast<float>(y1_) - 0.02f * static_cast<float>(h_)) + ";");
    send("PA" + at(x1_, y2_) + ",PD" + at(x1_, y1_) + ";");
    send("PA" + at(x2_, y1_) + "," + at(x2_, y2_) + ";");
    send("PA" + at(x1_, y2_) + ",PU;");
    send("PA" + num(width(0.42f)) + "," +
         num(static_cast<float>(y1_) - 0.01f * static_cast<float>(h_)) + ";LB STORM TRACKING MAP" +
         kEtx);
    if (std::string window = windowInstruction(s_.plotterType, paper_); !window.empty())
      send(window);
    if (!coastline() || !grid() || !check()) return;
    send("SP2;");
    send("SI .30,.40;");
    city();
    for (int k = 1; k <= nStorms_; ++k) {
      if (!check() || !storm(k)) return;
    }
  }

  bool coastline() {
    send("PA" + at(coast_.X[1], coast_.Y[1]) + ",PD;");
    for (int i = 2; i <= kCoastlineEntries; ++i) {
      if (!check()) return false;
      MapPoint p = coast_.at(i);
      if (CoastlineTable::isSeparator(p.x, p.y) && i < kCoastlineEntries) {
        // The pen is lifted across the gap to the next polyline.
        p = coast_.at(++i);
        send("PUPA" + at(p.x, p.y) + ",PD;");
      } else {
        send("PA" + at(p.x, p.y) + ",PD;");
      }
    }
    return true;
  }

  bool grid() {
    if (s_.drawLatLonLines != "Y") {
      send("PU;");
      return true;
    }
    if (traits_.twoPenPlotter) {
      send("SP0;");
      out_.penChange(kGridPenMessage, false);
      send("LT1,1;SP1;");
    } else {
      send("LT1,1;SP3;");
    }
    for (size_t k = 1; k <= 14; ++k) {
      if (!check()) return false;
      int x = ProjectionKnots[k].coordinate;
      send("PAPU" + at(x, y1_) + ",PD," + at(x, y2_) + ",PU;");
    }
    for (size_t k = 17; k <= 24; ++k) {
      if (!check()) return false;
      int y = ProjectionKnots[k].coordinate;
      send("PAPU," + at(x1_, y) + ",PD," + at(x2_, y) + ",PU;");
    }
    send("LT;SI .25,.35;");
    for (const GridLabel& label : kGridLabels) {
      std::string place = label.onRight
                              ? num(width(label.share)) + "," + num(label.place)
                              : num(label.place) + "," +
                                    num(static_cast<float>(y2_) - 0.01f * static_cast<float>(h_));
      send("PA" + place + ";LB" + label.text + kEtx);
    }
    return true;
  }

  void city() {
    const TrackToCity& c = s_.trackToCity;
    if (c.name.compare(0, 4, "NONE") == 0) return;
    const char* r = w_ > 250 ? "1.7" : ".7";
    int length = static_cast<int>(c.name.size());
    int16_t lx =
        roundToInt16(static_cast<float>(c.mapX) - static_cast<float>(length * w_) * 0.0075f);
    int16_t ly = roundToInt16(static_cast<float>(c.mapY) - 0.03f * static_cast<float>(h_));
    if (traits_.starCity) send("SM*;");
    send("PA" + at(c.mapX, c.mapY) + ";SM;");
    if (!traits_.starCity) send(std::string("CI") + r + ",5;WG" + r + ",0,360,5;PU;");
    send("SL.15;PA" + at(lx, ly) + "LB" + c.name + kEtx);
  }

  // The wind of a point in miles per hour.
  int mph(const StormPoint& p) const { return windInMph(p.wind, s_.windUnits); }

  static int intensityPen(int v) {
    if (v < 39) return 1;
    if (v <= 74) return 3;
    if (v <= 131) return 4;
    return 2;
  }

  bool storm(int k) {
    PlotStorm st = out_.storm(k);
    if (k == 1) {
      send("SP2;");
    } else if (traits_.twoPenPlotter && k == 3) {
      send("SP0;");
      out_.penChange(kStormPenMessage, true);
      send("SP1;");
    } else {
      send("SP" + num(stormPen(s_.plotterType, k)) + ";");
    }
    if (s_.displayMethod == "I") send("SP2;");
    if (s_.displayMethod == "C" && k != 1) send("SP3;");
    nameLabels(k, st);

    std::vector<MapPoint> placed;
    bool previousInside = false;
    for (size_t i = 0; i < st.points.size(); ++i) {
      if (!check()) return false;
      const StormPoint& p = st.points[i];
      MapPoint m = projectToMap(p.latitude, p.longitude);
      placed.push_back(m);
      if (s_.displayMethod == "I" && traits_.intensityPens)
        send("SP" + num(intensityPen(mph(p))) + ";");
      if (s_.displayMethod == "C") send(k == 1 ? "SP2;" : "SP3;");
      if (i == 0) send("PU;PA" + at(m.x, m.y) + "PD;");
      send("SR.5,1.2;");
      bool newDay = i == 0 || p.date != st.points[i - 1].date;
      if (inside(m)) {
        if (s_.annotateTrack == "Y")
          send("SM+;");
        else if (s_.annotateTrack == "D" && newDay)
          send("SM0;");
        else
          send("SM;");
        send("PDPA" + at(m.x, m.y) + "SM;");
        if (s_.annotateTrack == "Y") {
          send("LO;PU;CP-3,-1;LB " + num(static_cast<int>(i) + 1) + kEtx);
          send("PUPA" + at(m.x, m.y));
        } else if (s_.annotateTrack == "D" && newDay) {
          std::string day = p.date.size() >= 5 ? p.date.substr(3, 2) : p.date;
          if (day.size() == 2 && day[0] == '0') day.erase(0, 1);
          send("LO;PU;CP-3,-1;LB" + day + kEtx);
          send("PUPA" + at(m.x, m.y));
        }
        previousInside = true;
      } else {
        send((previousInside ? "PDPA" : "PUPA") + at(m.x, m.y));
        previousInside = false;
      }
    }
    send("SM;");
    if (placed.empty()) return true;
    if (inside(placed.back())) hurricane(placed.back());
    if (k == 1 && s_.plot12HourProjection == "Y" && placed.size() >= 2)
      projection(st.points, placed);
    if (st.forecast) return forecast(*st.forecast);
    return true;
  }

  // The forecast in the storm's pen: the cone's outline, the tracks dashed (the aids' shorter),
  // and the official forecast hours marked and labelled with their day and hour.
  bool forecast(const Forecast& f) {
    const ForecastTrack* official = f.official();
    auto plane = [](double lat, double lon) {
      const PlanePoint p = projectToPlane(lat, lon);
      return at(static_cast<int>(std::lround(p.x)), static_cast<int>(std::lround(p.y)));
    };
    if (official) {
      const std::vector<std::array<double, 2>> outline = coneOutline(*official, f.advisory.year);
      if (!outline.empty()) {
        send("PU;LT;PA" + plane(outline[0][0], outline[0][1]) + ";PD;");
        for (size_t i = 1; i < outline.size(); ++i) {
          if (!check()) return false;
          send("PA" + plane(outline[i][0], outline[i][1]) + ";");
        }
        send("PU;");
      }
    }
    for (const ForecastTrack& t : f.tracks) {
      if (t.points.empty()) continue;
      send(&t == official ? "LT2,2;" : "LT1,1;");
      MapPoint m = projectToMap(t.points[0].latitude, t.points[0].longitude);
      send("PUPA" + at(m.x, m.y) + ";PD;");
      for (size_t i = 1; i < t.points.size(); ++i) {
        if (!check()) return false;
        m = projectToMap(t.points[i].latitude, t.points[i].longitude);
        send("PA" + at(m.x, m.y) + ";");
      }
      send("PU;LT;");
    }
    if (!official) return true;
    send("SI .20,.30;");
    for (const ForecastPoint& p : official->points) {
      if (p.tau == 0 || p.tau % 12 != 0) continue;
      const MapPoint m = projectToMap(p.latitude, p.longitude);
      if (!inside(m)) continue;
      send("PUPA" + at(m.x, m.y) + ";CI1,5;");
      send("LO;CP1,-.25;LB" + forecastLabel(minutesOf(p.valid), s_.timeZone) + kEtx);
    }
    send("SI .30,.40;PU;");
    return true;
  }

  void nameLabels(int k, const PlotStorm& st) {
    std::string label = "PU;PA" + num(width(0.01f)) + "," +
                        num(height(0.04f * static_cast<float>(k))) + ";SI .30,.40;LB" + st.name +
                        "   ";
    if (k != 1 || st.points.empty()) {
      // A storm without points (its file could not be read) has no last point to show.
      send(label + kEtx);
      return;
    }
    const StormPoint& last = st.points.back();
    send(label +
         formatUsing(kLastPointLayout,
                     {last.date, last.time, s_.timeZone, static_cast<double>(last.latitude),
                      static_cast<double>(last.longitude)}) +
         kEtx);
    std::string second = formatUsing(kWindLayout, {static_cast<double>(last.wind), s_.windUnits}) +
                         formatUsing(s_.pressureUnits == "in" ? kInchesLayout : kMillibarsLayout,
                                     {static_cast<double>(last.pressure), s_.pressureUnits});
    if (paper_ == "A")
      send("PU;PA" + num(width(0.625f)) + "," + num(height(0.08f)) + ";LB" + second + kEtx);
    else
      send("LB" + second + kEtx);
  }

  void hurricane(MapPoint m) {
    std::string c = at(m.x, m.y);
    if (traits_.ringedDisk)
      send("PA" + c + ";CI1,5;CI1.5,5;CI2,5;CI 2.5,5;CI3,5;CI 3.5,5;CI 4,5;PU;");
    else
      send("PA" + c + ";CI 4,5;WG4,0,360,5;PU;");
    if (traits_.negativeSweep) {
      send("PR0,-4PD;AR6,2,-90,5;PU;PA" + c + "PR0.7,-4PD;AR6.7,2.7,-70,5;PU;PA" + c +
           "PR1,-4PD;AR7,3,-60,5;PU;");
      send("PA" + c + "PR0,4PD;AR-6,-2,-90,5;PU;PA" + c + "PR-.7,4PD;AR-6.7,-2.7,-70,5;PU;PA" + c +
           "PR-1,4PD;AR-7,-3,-60,5;PU;");
    } else {
      send("PR0,-4PD;AR6,2,90,5;PU;PA" + c + "PR0.7,-4PD;AR6.7,2.7,70,5;PU;PA" + c +
           "PR1,-4PD;AR7,3,60,5;PU;");
      send("PA" + c + "PR0,4PD;AR-6,-2,90,5;PU;PA" + c + "PR-.7,4PD;AR-6.7,-2.7,70,5;PU;PA" + c +
           "PR-1,4PD;AR-7,-3,60,5;PU;");
    }
  }

  // Twelve hours ahead along the last leg. Without time between the last two points there is
  // no speed to go by, and nothing is drawn.
  void projection(const std::vector<StormPoint>& pts, const std::vector<MapPoint>& placed) {
    const StormPoint& a = pts.back();
    const StormPoint& b = pts[pts.size() - 2];
    double hours = elapsedHours(withCentury(b.date), withCentury(a.date), b.time, a.time).hours;
    if (hours == 0) return;
    MapPoint l = placed.back(), q = placed[placed.size() - 2];
    int16_t xp = roundToInt16((l.x - q.x) / hours * 12 + l.x);
    int16_t yp = roundToInt16((l.y - q.y) / hours * 12 + l.y);
    send("PUPA" + at(l.x, l.y));
    send("LT2,1;SM+;PDPA" + at(xp, yp));
    send(std::string("LT;SR.5,1.2;SM+;PU;LO;CP0,1;LB12 Hr. Proj.") + kEtx);
    send("SM;");
  }

  const Settings& s_;
  std::string paper_;
  int nStorms_;
  const CoastlineTable& coast_;
  PlotOutput& out_;
  PlotterTraits traits_;
  int x1_, y1_, x2_, y2_, w_, h_;
  bool failed_ = false;
  bool cancelled_ = false;
};

}  // namespace

PlotEnd writePlot(const Settings& settings, std::string_view paperSize, int nStorms,
                  const CoastlineTable& coastline, PlotOutput& out) {
  return Plot(settings, paperSize, nStorms, coastline, out).run();
}

}  // namespace kirvo
