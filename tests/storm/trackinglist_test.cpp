// The tracking list, the storm summary and the printed report.
#include "storm/trackinglist.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <sstream>

#include "model/forecast.h"
#include "model/settings.h"
#include "model/stormpoint.h"
#include "platform/numtext.h"
#include "storm/report.h"
#include "support/besttrack.h"
#include "support/scenario.h"

namespace kirvo {
namespace {

using test::Scenario;

std::string row(const test::Snapshot& s, int r) {
  return s.text.at(static_cast<size_t>(r - 1));
}

// Settings in the stored units, so that the file's numbers are the shown ones.
void storedUnits(Scenario& sc, const std::string& storm, const std::string& city = "Houston, TX") {
  Settings s;
  s.windUnits = "Kts";
  s.pressureUnits = "mb";
  s.stormSlots[0] = storm;
  s.trackToCity.name = city;
  sc.dir.write("kirvo6.DFT", settingsFileText(s));
}

// n points moving north a degree every six hours from 20 N 80 W.
std::string northbound(int n) {
  std::string file;
  for (int i = 0; i < n; ++i) {
    StormPoint p;
    char date[16], time[8];
    std::snprintf(date, sizeof date, "09/%02d/89", 1 + i / 4);
    std::snprintf(time, sizeof time, "%02d:00", 6 * (i % 4));
    p.date = date;
    p.time = time;
    p.latitude = 20.0f + static_cast<float>(i) * 0.5f;
    p.longitude = 80;
    p.wind = static_cast<int16_t>(50 + i);
    p.pressure = static_cast<float>(1000 - i);
    file += stormFileLine(p);
  }
  return file;
}

TEST(TrackingList, PausesAfterNineteenLinesThenScrolls) {
  Scenario sc;
  storedUnits(sc, "TEST.'89");
  sc.dir.write("TEST.'89", northbound(20));
  sc.runScreen("SNAP page1 ENTER SNAP end", showTrackingList);
  test::Snapshot p1 = sc.snap("page1");
  EXPECT_EQ(p1.cells(1, 24, 34), " TRACKING INFORMATION ON TEST.'89 ");
  EXPECT_EQ(p1.cells(2, 1, 80),
            "│   DATE     TIME     LAT    LON  FWD SPEED  DIRECTION  WIND SPEED  C. PRESSURE│");
  EXPECT_EQ(p1.cells(3, 1, 80),
            "│            (GMT)                  (Kts)                  (Kts)  "
            "     (mb)    │");
  EXPECT_EQ(p1.cells(4, 1, 3), "╞══");
  EXPECT_EQ(p1.cells(4, 80, 1), "╡");
  // The first point: date at 3-11, time 14-18, latitude 22-25, longitude 28-32, wind 61-63,
  // pressure 71-75.
  EXPECT_EQ(p1.cells(5, 1, 75), "│ 09/01/89   00:00   20.0   80.0                            " +
                                    std::string(" 50") + "        1000");
  // A leg: speed 37-41, heading 45-49, the degree sign at 50, direction 52-57.
  EXPECT_EQ(p1.cells(6, 37, 21), "  5.0     0.0° (N)   ");  // 34.75 miles in 6 hours
  EXPECT_EQ(p1.cells(23, 3, 9), "09/05/89 ");               // the 19th point
  EXPECT_EQ(p1.cells(23, 14, 5), "12:00");
  EXPECT_NE(row(p1, 25).find("Press any Key to Continue"), std::string::npos);
  EXPECT_EQ(p1.attribute(5, 3), 0x1F);
  test::Snapshot end = sc.snap("end");
  EXPECT_EQ(end.cells(22, 14, 5), "12:00");  // the 19th point moved up a row
  EXPECT_EQ(end.cells(23, 3, 15), "09/05/89   18:0");
  EXPECT_EQ(end.cells(5, 14, 5), "06:00");  // the first point scrolled away
  EXPECT_EQ(end.cells(4, 1, 3), "╞══");
}

TEST(TrackingList, StationaryAndInstantLegs) {
  Scenario sc;
  storedUnits(sc, "S.'90");
  sc.dir.write("S.'90",
               "\"09/01/90\",\"00:00\",25,90,50,1000\r\n"
               "\"09/01/90\",\"06:00\",25,90,50,1000\r\n"    // the same place
               "\"09/01/90\",\"06:00\",26,90,50,1000\r\n");  // the same time
  sc.runScreen("SNAP list", showTrackingList);
  test::Snapshot l = sc.snap("list");
  EXPECT_EQ(l.cells(6, 37, 22), "  0.0    Stationary   ");
  EXPECT_EQ(l.cells(7, 37, 21), " -1.0     0.0° (N)   ");
}

TEST(StormSummary, OnePointStorm) {
  Scenario sc;
  storedUnits(sc, "ONE.'90");
  sc.dir.write("ONE.'90", "\"09/01/90\",\"00:00\",25,90,100,960\r\n");
  sc.runScreen("ENTER SNAP summary", showTrackingList);
  test::Snapshot s = sc.snap("summary");
  EXPECT_NE(row(s, 5).find(" STORM SUMMARY "), std::string::npos);
  EXPECT_EQ(s.cells(7, 7, 68),
            "On 09/01/90 at 00:00 GMT, ONE.'90 was a Catagory III Hurricane.     ");
  EXPECT_EQ(s.cells(9, 7, 68), std::string(68, ' '));
  EXPECT_EQ(s.cells(11, 7, 68).substr(0, 41), "ONE.'90 was 468 miles from Houston, TX at");
  EXPECT_EQ(s.cells(13, 7, 68), std::string(68, ' '));
  EXPECT_EQ(s.attribute(7, 7), 116);
}

TEST(StormSummary, MovementAndArrivalTime) {
  Scenario sc;
  Settings set;
  set.stormSlots[0] = "M.'90";
  set.pressureUnits = "mb";
  sc.dir.write("kirvo6.DFT", settingsFileText(set));
  // Two legs of 69.5 miles north in 6 hours each: 11.58 MPH; Houston lies to the north-west.
  sc.dir.write("M.'90",
               "\"09/01/90\",\"00:00\",24,90,87,990\r\n\"09/01/90\",\"06:00\",25,90,87,990\r\n"
               "\"09/01/90\",\"12:00\",26,90,87,990\r\n");
  sc.runScreen("ENTER SNAP summary", showTrackingList);
  test::Snapshot s = sc.snap("summary");
  EXPECT_EQ(s.cells(9, 7, 68).substr(0, 67),
            "Its total movement has been on heading 0 degrees (N) at 11 MPH.    ");
  std::string line1 = s.cells(13, 7, 68);
  EXPECT_EQ(line1.substr(0, 28), "Assuming a direct path, M.'9");
  EXPECT_NE(line1.find(" Hrs from Houston, TX."), std::string::npos);
}

// A forecast from 25 N 95.5 W, a degree north every 12 hours, with the given 34-knot radii.
std::string forecastText(int radius) {
  Forecast f;
  f.advisory = {1990, radius < 0 ? 8 : 9, 1, 0, 0};
  radius = std::abs(radius);
  ForecastTrack t{"OFCL", {}};
  for (int tau = 0; tau <= 120; tau += 12) {
    ForecastPoint p;
    p.tau = tau;
    p.valid = timeOfMinutes(minutesOf(f.advisory) + tau * 60);
    p.latitude = 25 + tau / 12.0f;
    p.longitude = 95.5f;
    p.wind = 60;
    p.radii = {radius, radius, radius, radius, 0, 0, 0, 0, 0, 0, 0, 0};
    t.points.push_back(p);
  }
  f.tracks.push_back(t);
  return forecastFileText(f);
}

TEST(StormSummary, AForecastWhoseWindsReachTheCityAddsALineUnderTheSummary) {
  struct Case {
    int radius;
    std::string line;
  } cases[] = {
      // Houston (29.77 N 95.37 W) is 4.77 degrees (286 nm) north, 5 nm an hour: 100 nm away
      // after 37.3 hours, in hour 38; closest, 0.13 degrees of longitude (7 nm), at 57 hours.
      {100, "TS WINDS AT HOUSTON, TX 09/02 14:00 GMT, CLOSEST 7 NM 09/03 09:00"},
      // Radii that never reach it: no line.
      {5, ""},
      // An advisory older than the storm's last point: out of date, no line.
      {-100, ""},
  };
  for (const Case& c : cases) {
    Scenario sc;
    storedUnits(sc, "ONE.'90");
    sc.dir.write("ONE.'90", "\"09/01/90\",\"00:00\",25,95.5,100,960\r\n");
    sc.dir.write("ONE.F90", forecastText(c.radius));
    sc.runScreen("ENTER SNAP summary", showTrackingList);
    test::Snapshot s = sc.snap("summary");
    EXPECT_EQ(s.cells(16, 7, 68), c.line + std::string(68 - c.line.size(), ' '));
    // The summary's own lines as they were.
    EXPECT_EQ(s.cells(7, 7, 68),
              "On 09/01/90 at 00:00 GMT, ONE.'90 was a Catagory III Hurricane.     ");
  }
}

TEST(StormSummary, NoCityShowsNeitherDistanceNorArrival) {
  Scenario sc;
  storedUnits(sc, "ONE.'90", "NONE");
  sc.dir.write("ONE.'90", "\"09/01/90\",\"00:00\",25,90,100,960\r\n");
  sc.runScreen("ENTER SNAP summary", showTrackingList);
  test::Snapshot s = sc.snap("summary");
  EXPECT_EQ(s.cells(11, 7, 68), std::string(68, ' '));
  EXPECT_EQ(s.attribute(11, 7), 0x74);  // the window's inside, nothing written
}

TEST(Report, PagesOfFiftyOnePointsAfterTheFirst) {
  Scenario sc;
  storedUnits(sc, "TEST.'89");
  sc.dir.write("TEST.'89", northbound(53));
  std::string text;
  sc.runScreen("", [&](Program& p) { text = stormReportText(p.files, p.settings).value_or(""); });
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string l; std::getline(in, l, '\n');) lines.push_back(l);
  ASSERT_EQ(lines.size(), 70u);
  EXPECT_EQ(lines[0], std::string(35, ' ') + "TEST.'89    \r");
  EXPECT_EQ(lines[1], std::string(80, '=') + "\r");
  EXPECT_EQ(lines[2],
            "PT   DATE      TIME    LAT    LON  FWD SPEED  DIRECTION  WIND SPEED  C. PRESSURE\r");
  EXPECT_EQ(lines[5].substr(0, 4), " 1  ");
  EXPECT_EQ(lines[6].substr(0, 13), " 2  09/01/89 ");
  EXPECT_EQ(lines[6].substr(46, 17), "  0.0 DEG (N)    ");
  EXPECT_EQ(lines[5 + 51].substr(0, 2), "52");
  EXPECT_EQ(lines[57], "\f\r");
  EXPECT_EQ(lines[58], lines[0]);
  EXPECT_EQ(lines[63].substr(0, 2), "53");
  EXPECT_EQ(lines[64], "\r");
  // No summary was shown in this run, so the summary lines are still blank.
  EXPECT_EQ(lines[65], std::string(70, ' ') + "\r");
  EXPECT_EQ(text.back(), '\f');
  EXPECT_EQ(std::count(text.begin(), text.end(), '\f'), 2);
}

TEST(Report, HundredthPointOverflowsItsPlaces) {
  Scenario sc;
  storedUnits(sc, "TEST.'89");
  sc.dir.write("TEST.'89", northbound(100));
  std::string text;
  sc.runScreen("", [&](Program& p) { text = stormReportText(p.files, p.settings).value_or(""); });
  EXPECT_NE(text.find("\r\n%100  "), std::string::npos);
}

TEST(Report, AnswerYesPrintsToThePrinter) {
  Scenario sc;
  storedUnits(sc, "ONE.'90");
  sc.dir.write("ONE.'90", "\"09/01/90\",\"00:00\",25,90,100,960\r\n");
  sc.runScreen("ENTER ENTER SNAP ask \"y\"", showTrackingList);
  test::Snapshot ask = sc.snap("ask");
  EXPECT_NE(row(ask, 6).find(" *** PRINT STORM DATA *** "), std::string::npos);
  EXPECT_NE(row(ask, 9).find("Do you want hard copy?"), std::string::npos);
  std::string printed = sc.printed();
  EXPECT_EQ(printed.substr(0, 47), std::string(35, ' ') + "ONE.'90     ");
  EXPECT_NE(printed.find("\r\n\r\n  On 09/01/90 at 00:00 GMT, ONE.'90 was a Catagory III"),
            std::string::npos);
  EXPECT_EQ(printed.back(), '\f');
}

TEST(Report, APrinterThatIsNotReadyIsReported) {
  Scenario sc;
  storedUnits(sc, "ONE.'90");
  sc.dir.write("ONE.'90", "\"09/01/90\",\"00:00\",25,90,100,960\r\n");
  sc.runScreen("", [](Program& p) { p.machine.setPrinterDestination("/nonexistent/printer"); });
  sc.runScreen("SNAP err", [](Program& p) {
    p.machine.setPrinterDestination("/nonexistent/printer");
    printStormReport(p);
  });
  EXPECT_NE(row(sc.snap("err"), 13).find("Printer Not Ready!"), std::string::npos);
}

// ALLEN of 1980 from the best-track history, listed and printed: both agree leg by leg with
// a great-circle computation of their own.
struct BestPoint {
  std::string date, time;
  float lat, lon;
  int wind, pressure;
};

std::vector<BestPoint> allen1980() {
  std::istringstream in(test::bestTrackHistory());
  std::vector<BestPoint> pts;
  std::string line;
  bool in_storm = false;
  while (std::getline(in, line)) {
    if (line.rfind("AL", 0) == 0) {
      in_storm = line.rfind("AL041980", 0) == 0;
      continue;
    }
    if (!in_storm) continue;
    BestPoint p;
    p.date = line.substr(4, 2) + "/" + line.substr(6, 2) + "/" + line.substr(2, 2);
    p.time = line.substr(10, 2) + ":" + line.substr(12, 2);
    p.lat = std::stof(line.substr(23, 4));
    p.lon = std::stof(line.substr(30, 5));
    p.wind = std::stoi(line.substr(38, 3));
    p.pressure = std::stoi(line.substr(43, 4));
    pts.push_back(p);
  }
  return pts;
}

struct IndependentLeg {
  double miles, heading, hours;
};

IndependentLeg greatCircle(const BestPoint& a, const BestPoint& b) {
  const double rad = M_PI / 180;
  double la1 = a.lat * rad, la2 = b.lat * rad, dlon = -(b.lon - a.lon) * rad;  // east positive
  double c =
      std::acos(std::sin(la1) * std::sin(la2) + std::cos(la1) * std::cos(la2) * std::cos(dlon));
  double y = std::sin(dlon) * std::cos(la2);
  double x = std::cos(la1) * std::sin(la2) - std::sin(la1) * std::cos(la2) * std::cos(dlon);
  double h = std::fmod(std::atan2(y, x) / rad + 360, 360);
  auto hours = [](const BestPoint& p) {
    static const int kBefore[12] = {0, 31, 60, 91, 121, 152, 182, 213, 244, 274, 305, 335};  // 1980
    int days = kBefore[std::stoi(p.date.substr(0, 2)) - 1] + std::stoi(p.date.substr(3, 2));
    return days * 24.0 + std::stoi(p.time.substr(0, 2)) + std::stoi(p.time.substr(3, 2)) / 60.0;
  };
  return {c / rad * 69.5, h, hours(b) - hours(a)};
}

TEST(TrackingList, AllenOf1980AgreesWithTheReportAndAGreatCircle) {
  std::vector<BestPoint> pts = allen1980();
  ASSERT_GT(pts.size(), 40u);
  Scenario sc;
  storedUnits(sc, "ALLEN.'80   ");
  std::string file;
  for (const BestPoint& b : pts)
    file += stormFileLine(StormPoint{b.date, b.time, b.lat, b.lon, static_cast<int16_t>(b.wind),
                                     static_cast<float>(b.pressure)});
  sc.dir.write("ALLEN.'80", file);

  // Every screen of the list, one block of 19 legs at a time.
  std::string script;
  // A pause after the 18th leg and after every 19 more, then the end of the list.
  size_t legs = pts.size() - 1;
  size_t pages = (legs >= 18 ? 1 + (legs - 18) / 19 : 0) + 1;
  for (size_t i = 0; i < pages; ++i) script += "SNAP page" + std::to_string(i) + " ENTER ";
  std::string report;
  sc.runScreen(script, [&](Program& p) {
    report = stormReportText(p.files, p.settings).value_or("");
    showTrackingList(p);
  });
  std::map<std::string, std::string> listed;  // date and time -> the list's line from column 3
  for (size_t i = 0; i < pages; ++i) {
    test::Snapshot s = sc.snap("page" + std::to_string(i));
    for (int r = 5; r <= 23; ++r) {
      std::string line = s.bytes(r, 3, 73);
      if (line.substr(0, 2) != "  ") listed[line.substr(0, 8) + line.substr(11, 5)] = line;
    }
  }
  ASSERT_EQ(listed.size(), pts.size());

  std::istringstream in(report);
  std::map<std::string, std::string> printed;
  for (std::string l; std::getline(in, l);)
    if (l.size() > 20 && l[6] == '/' && l[9] == '/') printed[l.substr(4, 8) + l.substr(15, 5)] = l;
  ASSERT_EQ(printed.size(), pts.size());

  for (size_t i = 1; i < pts.size(); ++i) {
    const BestPoint& b = pts[i];
    std::string key = b.date + b.time;
    const std::string& l = listed.at(key);
    const std::string& r = printed.at(key);
    IndependentLeg leg = greatCircle(pts[i - 1], b);
    double speed = std::stod(l.substr(34, 5));  // list columns 37-41
    double heading = std::stod(l.substr(42, 5));
    EXPECT_NEAR(speed, leg.miles / leg.hours / 1.151, 0.15 + leg.miles / leg.hours * 0.002) << key;
    if (leg.miles > 5) {
      EXPECT_NEAR(heading, leg.heading, 0.3) << key;
    }
    // The report has the same values in its own columns.
    EXPECT_EQ(std::stod(r.substr(38, 5)), speed) << key;
    EXPECT_EQ(std::stod(r.substr(46, 5)), heading) << key;
    EXPECT_EQ(std::stoi(r.substr(65, 3)), b.wind) << key;
    EXPECT_EQ(std::stoi(l.substr(58, 3)), b.wind) << key;
    EXPECT_EQ(std::stoi(r.substr(76, 4)), b.pressure) << key;
  }
}

}  // namespace
}  // namespace kirvo
