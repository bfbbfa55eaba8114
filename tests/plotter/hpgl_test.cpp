#include "plotter/hpgl.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "map/coastline.h"
#include "plotrig.h"
#include "plotter/devicetable.h"

namespace kirvo {
namespace {

using test::RecordedPlot;

StormPoint point(const char* date, const char* time, float lat, float lon, int16_t wind = 50,
                 float pressure = 1000) {
  return StormPoint{date, time, lat, lon, wind, pressure};
}

// Storm k: two points inside the GULF view, the last at (150, 125) (20 N, 85 W).
std::vector<PlotStorm> storms(int n) {
  std::vector<PlotStorm> out;
  for (int k = 1; k <= n; ++k)
    out.push_back({"STORM" + std::to_string(k) + ".'89  ",
                   {point("08/30/89", "00:00", 17.5, 82.5), point("08/30/89", "12:00", 20, 85)}});
  return out;
}

Settings gulfSettings(const std::string& type) {
  Settings s;
  s.plotterType = type;
  s.plotterPort = "FILE";
  s.mapWindow = MapView{0, 0, 320, 200};
  s.drawLatLonLines = "Y";
  s.annotateTrack = "N";
  s.displayMethod = "S";
  s.plot12HourProjection = "N";
  s.windUnits = "Kts";
  s.pressureUnits = "mb";
  return s;
}

const CoastlineTable& coast() {
  static const CoastlineTable table = builtInCoastline();
  return table;
}

std::vector<std::string> plot(const Settings& s, const std::string& paper, RecordedPlot& out,
                              int nStorms) {
  writePlot(s, paper, nStorms, coast(), out);
  return out.lines();
}

size_t indexOf(const std::vector<std::string>& lines, const std::string& line, size_t from = 0) {
  auto it = std::find(lines.begin() + static_cast<long>(from), lines.end(), line);
  return static_cast<size_t>(it - lines.begin());
}

// Just after the coastline's last point (which also occurs earlier in the table).
size_t afterCoastline(const std::vector<std::string>& lines) {
  auto it = std::find(lines.rbegin(), lines.rend(), "PA229,140,PD;");
  return static_cast<size_t>(lines.rend() - it);
}

size_t indexStarting(const std::vector<std::string>& lines, const std::string& start,
                     size_t from = 0) {
  for (size_t i = from; i < lines.size(); ++i)
    if (lines[i].rfind(start, 0) == 0) return i;
  return lines.size();
}

const char* const kArmsPositive =
    "PR0,-4PD;AR6,2,90,5;PU;PA150,125PR0.7,-4PD;AR6.7,2.7,70,5;PU;PA150,125PR1,-4PD;AR7,3,60,5;PU;";
const char* const kArmsPositive2 =
    "PA150,125PR0,4PD;AR-6,-2,90,5;PU;PA150,125PR-.7,4PD;AR-6.7,-2.7,70,5;PU;PA150,125PR-1,4PD;"
    "AR-7,-3,60,5;PU;";
const char* const kArmsNegative =
    "PR0,-4PD;AR6,2,-90,5;PU;PA150,125PR0.7,-4PD;AR6.7,2.7,-70,5;PU;PA150,125PR1,-4PD;AR7,3,-60,"
    "5;PU;";
const char* const kArmsNegative2 =
    "PA150,125PR0,4PD;AR-6,-2,-90,5;PU;PA150,125PR-.7,4PD;AR-6.7,-2.7,-70,5;PU;PA150,125PR-1,4PD;"
    "AR-7,-3,-60,5;PU;";
const char* const kRings = "PA150,125;CI1,5;CI1.5,5;CI2,5;CI 2.5,5;CI3,5;CI 3.5,5;CI 4,5;PU;";
const char* const kFilledDisk = "PA150,125;CI 4,5;WG4,0,360,5;PU;";

struct ModelRow {
  const char* type;
  const char* paper;
  const char* area;    // "" for none
  const char* window;  // "" for none
  bool gridPenChange;  // HP7470A: SP0, prompt, LT1,1;SP1;
  bool starCity;
  bool rings;
  bool negativeSweep;
  std::array<int, 4> pens;  // storms 2 to 5
  const char* end;
};

const ModelRow kModelRows[] = {
    {"HP7470A",
     "",
     "IP 130,279,10000,7479;",
     "IW 130,279,10000,7350;",
     true,
     true,
     true,
     false,
     {1, 1, 2, 2},
     "PUPA0,0"},
    {"EPSON HI80",
     "",
     "IP 130,279,10000,7479;",
     "IW 130,279,10000,7350;",
     false,
     true,
     true,
     true,
     {3, 4, 2, 2},
     "PUPA0,0"},
    {"HP7475A",
     "B",
     "PS3;IP 522,279,15722,10279;",
     "IW 522,279,15722,10279;",
     false,
     false,
     false,
     false,
     {3, 4, 5, 6},
     "PUPA0,0"},
    {"HP7475A",
     "A",
     "PS4;IP 250,596,10250,7796;",
     "IW 250,596,10250,7610;",
     false,
     false,
     false,
     false,
     {3, 4, 5, 6},
     "PUPA0,0"},
    {"HP7475A",
     "C",
     "",
     "IW 250,596,10250,7610;",
     false,
     false,
     false,
     false,
     {3, 4, 5, 6},
     "PUPA0,0"},
    {"HP7550A",
     "B",
     "IP 420,80,15620,10080;",
     "IW 420,80,15620,10080;",
     false,
     false,
     false,
     false,
     {3, 4, 5, 6},
     "PG;"},
    {"HP7550A", "", "", "IW 80,320,10080,7380;", false, false, false, false, {3, 4, 5, 6}, "PG;"},
    {"HP COLORPRO",
     "",
     "IP 250,279,10250,7479;",
     "IW 250,279,10250,7380;",
     false,
     false,
     false,
     false,
     {3, 4, 5, 6},
     "PUPA0,0"},
    {"NONE", "", "", "", false, false, false, false, {2, 2, 2, 2}, "PUPA0,0"},
    {"HP9999", "A", "", "", false, false, false, false, {2, 2, 2, 2}, "PUPA0,0"},
};

TEST(HpglWriter, EveryModelGivesTheInstructionsOfItsRows) {
  for (const ModelRow& row : kModelRows) {
    SCOPED_TRACE(std::string(row.type) + " paper " + row.paper);
    RecordedPlot out(storms(5));
    auto lines = plot(gulfSettings(row.type), row.paper, out, 5);
    ASSERT_GT(lines.size(), 1500u);
    EXPECT_EQ(lines[0], "IN;");
    // Area before the scale, window right after the title.
    size_t scale = indexStarting(lines, "SP1; SC");
    EXPECT_EQ(scale, std::string(row.area).empty() ? 1u : 2u);
    if (*row.area) {
      EXPECT_EQ(lines[1], row.area);
    }
    size_t title = indexStarting(lines, "PA134.4,-2;LB STORM TRACKING MAP");
    EXPECT_EQ(title, scale + 4);
    if (*row.window) {
      EXPECT_EQ(lines[title + 1], row.window);
    } else {
      EXPECT_EQ(lines[title + 1], "PA371,233,PD;");
    }

    // The grid pen, right after the coastline's last point.
    size_t grid = afterCoastline(lines);
    if (row.gridPenChange) {
      EXPECT_EQ(lines[grid], "SP0;");
      EXPECT_EQ(lines[grid + 1], "LT1,1;SP1;");
    } else {
      EXPECT_EQ(lines[grid], "LT1,1;SP3;");
    }

    size_t city = indexOf(lines, "PA81,52;SM;");
    ASSERT_LT(city, lines.size());
    if (row.starCity) {
      EXPECT_EQ(lines[city - 1], "SM*;");
      EXPECT_EQ(lines[city + 1], "SL.15;PA55,46LBHouston, TX\x03");
    } else {
      EXPECT_EQ(lines[city - 1], "SI .30,.40;");
      EXPECT_EQ(lines[city + 1], "CI1.7,5;WG1.7,0,360,5;PU;");
      EXPECT_EQ(lines[city + 2], "SL.15;PA55,46LBHouston, TX\x03");
    }

    // Each storm's pen just before its name label; the hurricane at its last point.
    size_t at = city;
    for (int k = 1; k <= 5; ++k) {
      SCOPED_TRACE("storm " + std::to_string(k));
      size_t label = indexStarting(lines, "PU;PA3.2,", at);
      ASSERT_LT(label, lines.size());
      int pen = k == 1 ? 2 : row.pens[static_cast<size_t>(k - 2)];
      EXPECT_EQ(lines[label - 1], "SP" + std::to_string(pen) + ";");
      size_t disk = indexStarting(lines, "PA150,125;CI", label);
      ASSERT_LT(disk + 2, lines.size());
      EXPECT_EQ(lines[disk], row.rings ? kRings : kFilledDisk);
      EXPECT_EQ(lines[disk + 1], row.negativeSweep ? kArmsNegative : kArmsPositive);
      EXPECT_EQ(lines[disk + 2], row.negativeSweep ? kArmsNegative2 : kArmsPositive2);
      at = disk + 3;
    }
    EXPECT_EQ(lines[lines.size() - 2], row.end);
    EXPECT_EQ(lines.back(), "SP0;");
    EXPECT_EQ(out.text.substr(out.text.size() - 6), "SP0;\r\n");
  }
}

TEST(HpglWriter, DeviceTableQuestionsAndPens) {
  struct Row {
    const char* type;
    bool paper;
    PenSet pens;
  };
  const Row rows[] = {
      {"NONE", false, PenSet::SixPens},        {"HP7470A", false, PenSet::TwoPens},
      {"HP7475A", true, PenSet::SixPens},      {"HP7550A", true, PenSet::SixPens},
      {"HP COLORPRO", false, PenSet::SixPens}, {"EPSON HI80", false, PenSet::FourPens},
      {"hp7475a", false, PenSet::SixPens}};
  for (const Row& r : rows) {
    SCOPED_TRACE(r.type);
    EXPECT_EQ(plotterModel(r.type).asksPaperSize, r.paper);
    EXPECT_EQ(plotterModel(r.type).pens, r.pens);
  }
  EXPECT_EQ(kPlotterModels.size(), 6u);
}

TEST(HpglWriter, Hp7470aAsksForPenChangesAtTheGridAndTheThirdStorm) {
  RecordedPlot out(storms(4));
  auto lines = plot(gulfSettings("HP7470A"), "", out, 4);
  ASSERT_EQ(out.penChanges.size(), 2u);
  EXPECT_EQ(out.penChanges[0].first,
            "Please Install GREEN P.3 Pen in Pen 1 and Press any Key to Continue");
  EXPECT_FALSE(out.penChanges[0].second);
  EXPECT_EQ(out.penChanges[1].first,
            "Please Install Pens for Additional Storms & Press any Key to Continue");
  EXPECT_TRUE(out.penChanges[1].second);
  // The pen is parked before each change; nothing is sent while the plot waits.
  for (int at : out.penChangeAtLine) EXPECT_EQ(lines[static_cast<size_t>(at - 1)], "SP0;");
  EXPECT_EQ(lines[static_cast<size_t>(out.penChangeAtLine[0])], "LT1,1;SP1;");
  EXPECT_EQ(lines[static_cast<size_t>(out.penChangeAtLine[1])], "SP1;");
  EXPECT_EQ(lines[static_cast<size_t>(out.penChangeAtLine[1]) + 1].rfind("PU;PA3.2,24;", 0), 0u);

  // Without the grid, only the third storm's change; with two storms, only the grid's.
  Settings noGrid = gulfSettings("HP7470A");
  noGrid.drawLatLonLines = "N";
  RecordedPlot three(storms(3));
  plot(noGrid, "", three, 3);
  ASSERT_EQ(three.penChanges.size(), 1u);
  EXPECT_TRUE(three.penChanges[0].second);
  RecordedPlot two(storms(2));
  plot(gulfSettings("HP7470A"), "", two, 2);
  ASSERT_EQ(two.penChanges.size(), 1u);
  EXPECT_FALSE(two.penChanges[0].second);
}

TEST(HpglWriter, WithoutTheGridOnePenUpStandsInItsPlace) {
  Settings s = gulfSettings("HP7475A");
  s.drawLatLonLines = "N";
  RecordedPlot out(storms(1));
  auto lines = plot(s, "A", out, 1);
  size_t grid = afterCoastline(lines);
  EXPECT_EQ(lines[grid], "PU;");
  EXPECT_EQ(lines[grid + 1], "SP2;");
  EXPECT_EQ(lines[grid + 2], "SI .30,.40;");
  EXPECT_EQ(indexStarting(lines, "LT1,1;"), lines.size());
  EXPECT_EQ(indexStarting(lines, "PAPU"), lines.size());
}

TEST(HpglWriter, DayAnnotationMarksTheFirstPointOfEachDay) {
  Settings s = gulfSettings("HP7475A");
  s.annotateTrack = "D";
  RecordedPlot out({{"DAYS.'89     ",
                     {point("06/08/89", "00:00", 20, 85), point("06/08/89", "12:00", 21, 86),
                      point("06/09/89", "00:00", 22, 87), point("06/09/89", "12:00", 23, 88)}}});
  auto lines = plot(s, "A", out, 1);
  size_t first = indexStarting(lines, "PU;PA150,125PD;");
  std::vector<std::string> want = {
      "PU;PA150,125PD;",       "SR.5,1.2;",   "SM0;",      "PDPA150,125SM;",
      "LO;PU;CP-3,-1;LB8\x03", "PUPA150,125", "SR.5,1.2;", "SM;",
      "PDPA144,118SM;",        "SR.5,1.2;",   "SM0;",      "PDPA137,111SM;",
      "LO;PU;CP-3,-1;LB9\x03", "PUPA137,111", "SR.5,1.2;", "SM;",
      "PDPA131,104SM;",        "SM;"};
  ASSERT_LT(first + want.size(), lines.size());
  for (size_t i = 0; i < want.size(); ++i) EXPECT_EQ(lines[first + i], want[i]) << i;
}

TEST(HpglWriter, IntensityPensFollowTheWindInMilesPerHour) {
  struct Case {
    const char* units;
    int16_t wind;
    int pen;
  };
  const Case cases[] = {{"MPH", 38, 1},  {"MPH", 39, 3},  {"MPH", 74, 3}, {"MPH", 75, 4},
                        {"MPH", 131, 4}, {"MPH", 132, 2}, {"Kts", 64, 3}, {"Kts", 65, 4},
                        {"Kts", 33, 1},  {"Kts", 34, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.units) + " " + std::to_string(c.wind));
    Settings s = gulfSettings("HP7475A");
    s.displayMethod = "I";
    s.windUnits = c.units;
    RecordedPlot out({{"WIND.'89     ", {point("08/30/89", "00:00", 20, 85, c.wind)}}});
    auto lines = plot(s, "A", out, 1);
    size_t first = indexStarting(lines, "PU;PA150,125PD;");
    EXPECT_EQ(lines[first - 1], "SP" + std::to_string(c.pen) + ";");
    // The storm's own pen and then the intensity method's pen 2 before the label.
    size_t label = indexStarting(lines, "PU;PA3.2,");
    EXPECT_EQ(lines[label - 2], "SP2;");
    EXPECT_EQ(lines[label - 1], "SP2;");
  }
  // The HP7470A has no pens to change point by point.
  Settings s = gulfSettings("HP7470A");
  s.displayMethod = "I";
  RecordedPlot out({{"WIND.'89     ", {point("08/30/89", "00:00", 20, 85, 140)}}});
  auto lines = plot(s, "", out, 1);
  size_t first = indexStarting(lines, "PU;PA150,125PD;");
  EXPECT_EQ(lines[first - 1].rfind("LB  140 Kts", 0), 0u);
}

TEST(HpglWriter, CompareMethodDrawsTheFirstStormInPenTwoAndTheOthersInPenThree) {
  Settings s = gulfSettings("HP7475A");
  s.displayMethod = "C";
  RecordedPlot out(storms(2));
  auto lines = plot(s, "A", out, 2);
  size_t label1 = indexStarting(lines, "PU;PA3.2,8;");
  size_t label2 = indexStarting(lines, "PU;PA3.2,16;");
  EXPECT_EQ(lines[label1 - 1], "SP2;");
  EXPECT_EQ(lines[label2 - 2], "SP3;");
  EXPECT_EQ(lines[label2 - 1], "SP3;");
  EXPECT_EQ(lines[indexStarting(lines, "PU;PA", label1 + 2) - 1], "SP2;");
  EXPECT_EQ(lines[indexStarting(lines, "PU;PA", label2 + 1) - 1], "SP3;");
}

TEST(HpglWriter, CityMarkerByNameAndWindowWidth) {
  Settings s = gulfSettings("HP7475A");
  s.mapWindow = MapView{0, 0, 250, 200};
  RecordedPlot narrow(storms(1));
  auto lines = plot(s, "A", narrow, 1);
  // 81 - 11 x 250 x .0075 = 60.375; 52 - 6 = 46.
  EXPECT_LT(indexOf(lines, "CI.7,5;WG.7,0,360,5;PU;"), lines.size());
  EXPECT_LT(indexOf(lines, "SL.15;PA60,46LBHouston, TX\x03"), lines.size());

  s.trackToCity.name = "NONE SELECTED";
  RecordedPlot none(storms(1));
  lines = plot(s, "A", none, 1);
  EXPECT_EQ(indexStarting(lines, "SL.15;"), lines.size());
  EXPECT_EQ(indexStarting(lines, "CI.7"), lines.size());
  size_t label = indexStarting(lines, "PU;PA2.5,8;");
  EXPECT_EQ(lines[label - 2], "SI .30,.40;");
}

TEST(HpglWriter, NameLabelsByPaperAndUnits) {
  Settings s = gulfSettings("HP7475A");
  s.windUnits = "MPH";
  s.pressureUnits = "in";
  s.timeZone = "EDT";
  RecordedPlot a({{"LAB.'89      ", {point("08/30/89", "06:00", 9.94f, 85, 105, 29.126f)}}});
  auto lines = plot(s, "A", a, 1);
  size_t label = indexStarting(lines, "PU;PA3.2,8;");
  EXPECT_EQ(lines[label],
            "PU;PA3.2,8;SI .30,.40;LBLAB.'89         08/30/89  06:00 EDT    9.9 N  85.0 W\x03");
  EXPECT_EQ(lines[label + 1], "PU;PA200,16;LB  105 MPH 29.13 in\x03");

  s.pressureUnits = "mb";
  RecordedPlot b({{"LAB.'89      ", {point("08/30/89", "06:00", 25, 100.04f, 1234, 999.5f)}}});
  lines = plot(s, "B", b, 1);
  label = indexStarting(lines, "PU;PA3.2,8;");
  EXPECT_EQ(lines[label],
            "PU;PA3.2,8;SI .30,.40;LBLAB.'89         08/30/89  06:00 EDT   25.0 N 100.0 W\x03");
  EXPECT_EQ(lines[label + 1], "LB  %1234 MPH  1000 mb\x03");
}

TEST(HpglWriter, AStormWithoutPointsHasOnlyItsLabel) {
  Settings s = gulfSettings("HP7475A");
  s.plot12HourProjection = "Y";
  RecordedPlot out({PlotStorm{"GONE.'89     ", {}}});
  auto lines = plot(s, "A", out, 1);
  size_t label = indexStarting(lines, "PU;PA3.2,8;");
  EXPECT_EQ(lines[label], "PU;PA3.2,8;SI .30,.40;LBGONE.'89        \x03");
  EXPECT_EQ(lines[label + 1], "SM;");
  EXPECT_EQ(lines[label + 2], "PUPA0,0");
  EXPECT_EQ(lines[label + 3], "SP0;");
  EXPECT_EQ(lines.size(), label + 4);
}

TEST(HpglWriter, TwelveHourProjectionNeedsTimeBetweenTheLastTwoPoints) {
  Settings s = gulfSettings("HP7475A");
  s.plot12HourProjection = "Y";
  struct Case {
    std::vector<StormPoint> points;
    const char* projected;  // "" when nothing is drawn
  };
  const Case cases[] = {
      // 6 hours from (134, 108) to (117, 90): twice the leg again.
      {{point("08/31/89", "06:00", 22.5, 87.5), point("08/31/89", "12:00", 25, 90)},
       "LT2,1;SM+;PDPA83,54"},
      // Across a year's end.
      {{point("12/31/89", "18:00", 22.5, 87.5), point("01/01/90", "06:00", 25, 90)},
       "LT2,1;SM+;PDPA100,72"},
      {{point("08/31/89", "12:00", 22.5, 87.5), point("08/31/89", "12:00", 25, 90)}, ""},
      {{point("08/31/89", "12:00", 25, 90)}, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.projected);
    RecordedPlot out({{"PROJ.'89     ", c.points}});
    auto lines = plot(s, "A", out, 1);
    size_t at = indexStarting(lines, "LT2,1;");
    if (!*c.projected) {
      EXPECT_EQ(at, lines.size());
      continue;
    }
    ASSERT_LT(at + 2, lines.size());
    EXPECT_EQ(lines[at - 1], "PUPA117,90");
    EXPECT_EQ(lines[at], c.projected);
    EXPECT_EQ(lines[at + 1], "LT;SR.5,1.2;SM+;PU;LO;CP0,1;LB12 Hr. Proj.\x03");
    EXPECT_EQ(lines[at + 2], "SM;");
  }
}

TEST(HpglWriter, StormsAreAskedForOneAtATimeInOrder) {
  RecordedPlot out(storms(6));
  plot(gulfSettings("HP7550A"), "", out, 6);
  EXPECT_EQ(out.requested, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

TEST(HpglWriter, CancelGoesStraightToTheEndSequence) {
  // Cancelled at check 10: in the coastline.
  RecordedPlot out(storms(2));
  out.cancelAtCheck = 10;
  PlotEnd end = writePlot(gulfSettings("HP7550A"), "", 2, coast(), out);
  EXPECT_EQ(end, PlotEnd::Cancelled);
  auto lines = out.lines();
  ASSERT_GE(lines.size(), 3u);
  EXPECT_EQ(lines.size(), 7u + 11u + 2u);  // no area instruction for HP7550A on A paper
  EXPECT_EQ(lines[lines.size() - 3], "PA374,221,PD;");
  EXPECT_EQ(lines[lines.size() - 2], "PG;");
  EXPECT_EQ(lines.back(), "SP0;");
  EXPECT_TRUE(out.requested.empty());

  // The coastline's pen is down when the cancel comes: it is lifted before the move to the
  // corner, or the move would draw across the map.
  RecordedPlot other(storms(2));
  other.cancelAtCheck = 10;
  writePlot(gulfSettings("HP7475A"), "A", 2, coast(), other);
  lines = other.lines();
  EXPECT_EQ(lines[lines.size() - 3], "PA374,221,PD;");
  EXPECT_EQ(lines[lines.size() - 2], "PUPA0,0");
}

TEST(HpglWriter, AFailedLineEndsThePlotAndTheEndSequenceIsStillTried) {
  RecordedPlot first(storms(1));
  first.failAfter = 0;
  EXPECT_EQ(writePlot(gulfSettings("HP7475A"), "A", 1, coast(), first), PlotEnd::NotStarted);
  EXPECT_TRUE(first.text.empty());

  // A device that takes 100 lines and then only the first line of the end sequence: the rest
  // of the drawing is not tried at all.
  struct Flaky : RecordedPlot {
    using RecordedPlot::RecordedPlot;
    bool send(std::string_view line) override {
      ++tries;
      if (tries > 100 && tries != 102) return false;
      return RecordedPlot::send(line);
    }
    int tries = 0;
  };
  Flaky out(storms(1));
  EXPECT_EQ(writePlot(gulfSettings("HP7475A"), "A", 1, coast(), out), PlotEnd::OutputFailed);
  EXPECT_EQ(out.tries, 103);
  auto lines = out.lines();
  ASSERT_EQ(lines.size(), 101u);
  EXPECT_EQ(lines.back(), "PUPA0,0");
  EXPECT_TRUE(out.requested.empty());
}

TEST(HpglWriter, FinishedPlotReportsFinished) {
  RecordedPlot out(storms(1));
  EXPECT_EQ(writePlot(gulfSettings("HP7475A"), "A", 1, coast(), out), PlotEnd::Finished);
}

}  // namespace
}  // namespace kirvo
