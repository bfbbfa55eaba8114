// A storm's forecast on the map, read back from the PNG snapshots of whole-program runs.
#include "mapscreen/forecastmap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "mapscenario.h"
#include "model/forecast.h"
#include "model/forecastmath.h"

namespace kirvo {
namespace {

using test::MapPicture;
using test::MapScenario;

constexpr double kPi = 3.14159265358979323846;

// The official forecast of an advisory at 06:00 GMT on 25 September 2024: due north along
// 86 W, 1.1 degrees every 12 hours.
Forecast northwardForecast() {
  Forecast f;
  f.advisory = {2024, 9, 25, 6, 0};
  ForecastTrack t{"OFCL", {}};
  const int taus[] = {0, 3, 12, 24, 36, 48, 60, 72, 96, 120};
  const float lats[] = {20.3f, 20.6f, 21.4f, 22.5f, 23.6f, 24.7f, 25.8f, 26.9f, 29.1f, 31.3f};
  for (size_t i = 0; i < 10; ++i) {
    ForecastPoint p;
    p.tau = taus[i];
    p.valid = timeOfMinutes(minutesOf(f.advisory) + taus[i] * 60);
    p.latitude = lats[i];
    p.longitude = 86.0f;
    p.wind = 60;
    p.radii = {120, 110, 80, 90, 0, 0, 0, 0, 0, 0, 0, 0};
    t.points.push_back(p);
  }
  f.tracks.push_back(t);
  return f;
}

// The storm up to the advisory: its last point is the forecast's first.
const std::vector<test::FixturePoint> kHelene = {
    {"09/24/24", "18:00", 18.5f, 85.0f, 35},
    {"09/25/24", "00:00", 19.4f, 85.6f, 50},
    {"09/25/24", "06:00", 20.3f, 86.0f, 60},
};

struct ForecastRun {
  MapScenario ms;
  explicit ForecastRun(const std::string& adapter, const std::string& monitor = "COLOR",
                       bool withForecast = true, const Forecast& f = northwardForecast()) {
    ms.settings.adapterType = adapter;
    ms.settings.monitorType = monitor;
    ms.settings.timeZone = "EDT";
    ms.storm("HELENE.'24", kHelene);
    if (withForecast) ms.sc.dir.write("HELENE.F24", forecastFileText(f));
    ms.settings.stormSlots[0] = "HELENE.'24  ";
  }
  void draw(const std::string& after = "SNAP map \"f\" SNAP hidden ENTER") {
    ms.run("ENTER", after);
    // KIRVO_SNAP_COPY=DIR keeps the snapshots to look at.
    if (const char* keep = std::getenv("KIRVO_SNAP_COPY")) {
      static int runs = 0;
      ++runs;
      for (const auto& e : std::filesystem::directory_iterator(ms.sc.snaps.path())) {
        std::filesystem::copy_file(
            e.path(),
            std::filesystem::path(keep) /
                (std::to_string(runs) + "-" + ms.settings.adapterType + "-" +
                 ms.settings.monitorType + "-" + e.path().filename().string()),
            std::filesystem::copy_options::overwrite_existing);
      }
    }
  }
};

// Pixels that differ between two pictures of the same size.
int differing(const MapPicture& a, const MapPicture& b, int y0 = 0, int y1 = -1) {
  int n = 0;
  const int h = a.image().height;
  for (int y = y0; y <= (y1 < 0 ? h - 1 : y1); ++y)
    for (int x = 0; x < a.image().width; ++x) n += a.pixel(x, y) != b.pixel(x, y);
  return n;
}

// Latitude of a map y, by the knots between 25 N (y 90) and 30 N (y 50).
double latitudeOfY(double y) {
  return 25 + (90 - y) * 5 / 40.0;
}
// Map x of a longitude between 80 W (x 180), 85 W (x 150) and 90 W (x 117).
double xOfLongitude(double lon) {
  return lon < 85 ? 150 + (85 - lon) * 30 / 5.0 : 150 - (lon - 85) * 33 / 5.0;
}

TEST(ForecastMap, TheConeAt72HoursIsAsWideAsItsCircles) {
  ForecastRun run("VGA");
  run.draw();
  MapPicture shown = run.ms.picture("map"), hidden = run.ms.picture("hidden");
  ASSERT_TRUE(shown.sized(640, 480));
  // The row through the 72-hour position (26.9 N).
  const double y72 = 90 - (26.9 - 25) * 8;
  const int row = shown.py(y72);
  int left = -1, right = -1;
  for (int x = 0; x < 640; ++x) {
    if (shown.pixel(x, row) != hidden.pixel(x, row)) {
      if (left < 0) left = x;
      right = x;
    }
  }
  ASSERT_GE(left, 0);
  // The circles written out here: one an hour along the track, radii of the 2023 table
  // linear between its hours; each meets the row's latitude where its great circle of the
  // radius crosses it.
  const double rowLat =
      latitudeOfY(shown.view().top + row * (shown.view().bottom - shown.view().top) / 479.0);
  const double hours[] = {0, 12, 24, 36, 48, 60, 72, 96, 120};
  const double radii[] = {0, 26, 39, 53, 67, 81, 99, 145, 205};
  double widest = 0;
  for (int h = 1; h <= 120; ++h) {
    int i = 0;
    while (hours[i + 1] < h) ++i;
    const double r =
        radii[i] + (radii[i + 1] - radii[i]) * (h - hours[i]) / (hours[i + 1] - hours[i]);
    // Latitude along the track: the forecast points, linear between them.
    const double taus[] = {0, 3, 12, 24, 36, 48, 60, 72, 96, 120};
    const double lats[] = {20.3, 20.6, 21.4, 22.5, 23.6, 24.7, 25.8, 26.9, 29.1, 31.3};
    int j = 0;
    while (taus[j + 1] < h) ++j;
    const double lat = lats[j] + (lats[j + 1] - lats[j]) * (h - taus[j]) / (taus[j + 1] - taus[j]);
    const double a = lat * kPi / 180, b = rowLat * kPi / 180, d = r / 3440.065;
    const double c = (std::cos(d) - std::sin(a) * std::sin(b)) / (std::cos(a) * std::cos(b));
    if (c > 1) continue;
    widest = std::max(widest, std::acos(c) * 180 / kPi);
  }
  // The left edge on the screen (the labels stand right of the track), and the whole width
  // in the cone's own pixels.
  const double scale = 639.0 / (shown.view().right - shown.view().left);
  EXPECT_NEAR(left, (xOfLongitude(86 + widest) - shown.view().left) * scale, 1.0) << left;
  const std::vector<uint8_t> mask =
      coneMask(northwardForecast().tracks[0], 2024, shown.view(), 640, 480);
  int first = -1, last = -1;
  for (int x = 0; x < 640; ++x) {
    if (mask[static_cast<size_t>(row * 640 + x)]) {
      if (first < 0) first = x;
      last = x;
    }
  }
  EXPECT_EQ(first, left);
  const double expected = (xOfLongitude(86 - widest) - xOfLongitude(86 + widest)) * scale;
  EXPECT_NEAR(last - first + 1, expected, 1.0)
      << first << " " << last << " " << (xOfLongitude(86 + widest) - shown.view().left) * scale
      << " " << (xOfLongitude(86 - widest) - shown.view().left) * scale << " row " << row;
  // 99 nautical miles either side, and the widening of the later circles a little more.
  const double at72 = 2 * 99 / (60 * std::cos(26.9 * kPi / 180)) * 33 / 5 * scale;
  EXPECT_GE(last - first + 1, at72 - 1);
  EXPECT_LE(last - first + 1, at72 * 1.04 + 1);
  (void)right;
}

TEST(ForecastMap, ConeDashedTrackLabelsAndAdvisoryInEveryMode) {
  struct Case {
    std::string adapter, monitor;
    int width, height, trackColour, advisoryRow, textColour;
  } cases[] = {
      {"VGA", "COLOR", 640, 480, 2, 27, 15},
      {"EGA", "COLOR", 640, 350, 2, 23, 15},
      {"CGA", "COLOR", 320, 200, 2, 23, 3},
      {"VGA", "MONOCHROME", 640, 480, 2, 27, -1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.adapter + " " + c.monitor);
    ForecastRun run(c.adapter, c.monitor);
    run.draw();
    MapPicture shown = run.ms.picture("map"), hidden = run.ms.picture("hidden");
    ASSERT_TRUE(shown.sized(c.width, c.height));
    // Without the forecast (F) the map is the one a storm without a forecast gets.
    ForecastRun plain(c.adapter, c.monitor, false);
    plain.draw("SNAP map ENTER");
    EXPECT_EQ(differing(hidden, plain.ms.picture("map")), 0);
    // The cone: pixels changed all along the forecast, and none south of the storm's
    // last point.
    const int south = shown.py(projectToMap(19.0f, 86).y);
    EXPECT_EQ(differing(shown, hidden, south, c.height - 1 - (c.height / 6)), 0);
    const int y48 = shown.py(projectToMap(24.7f, 86).y), y96 = shown.py(projectToMap(29.1f, 86).y);
    EXPECT_GT(differing(shown, hidden, y48 - 2, y48 + 2), 20);
    EXPECT_GT(differing(shown, hidden, y96 - 2, y96 + 2), 20);
    // Over the land north of the coast (filled in the coast's colour) too, away from the track.
    const int yLand = shown.py(projectToMap(30.9f, 86).y), xTrack = shown.px(xOfLongitude(86));
    int overLand = 0;
    for (int y = yLand - 1; y <= yLand + 1; ++y)
      for (int x = 0; x < c.width; ++x)
        overLand += std::abs(x - xTrack) > 3 && shown.pixel(x, y) != hidden.pixel(x, y);
    EXPECT_GT(overLand, 3);
    // The track dashed: along 86 W between 48 and 72 hours both the track colour and gaps.
    const MapPoint a = projectToMap(24.7f, 86), b = projectToMap(26.9f, 86);
    int on = 0, off = 0;
    for (int y = shown.py(b.y) + 3; y < shown.py(a.y) - 3; ++y) {
      bool any = false;
      for (int dx = -1; dx <= 1; ++dx) any |= shown.pixel(shown.px(a.x) + dx, y) == c.trackColour;
      (any ? on : off) += 1;
    }
    EXPECT_GT(on, 3);
    EXPECT_GT(off, 3);
    // The advisory on the message row, in the time zone shown.
    // (On the monochrome monitor the colours share their shades: the text is not read back.)
    if (c.textColour >= 0) {
      EXPECT_EQ(shown.text(c.advisoryRow, 1, 24, c.textColour), "ADVISORY 09/25 02:00 EDT");
    }
  }
}

TEST(ForecastMap, MarksAreLabelledWithTheirDayAndHour) {
  ForecastRun run("VGA");
  run.draw();
  MapPicture m = run.ms.picture("map");
  const MapView& v = m.view();
  // 24 hours on: 06:00 GMT on Thursday 26 September, 2 AM EDT.
  const MapPoint p = projectToMap(22.5f, 86);
  const int col = static_cast<int>(std::floor(80.0 * (p.x - v.left) / (v.right - v.left))) + 2;
  const int row = static_cast<int>(std::floor(29.5 * (p.y - v.top) / (v.bottom - v.top))) + 1;
  EXPECT_EQ(m.text(row, col, 8), "2 AM THU");
  EXPECT_EQ(m.at(p.x, p.y), 2);
}

TEST(ForecastMap, AnAdvisoryOlderThanTheLastPointIsNotDrawn) {
  Forecast old = northwardForecast();
  old.advisory = {2024, 9, 25, 0, 0};
  ForecastRun run("VGA", "COLOR", true, old);
  run.draw("SNAP map ENTER");
  ForecastRun plain("VGA", "COLOR", false);
  plain.draw("SNAP map ENTER");
  EXPECT_EQ(differing(run.ms.picture("map"), plain.ms.picture("map")), 0);
}

}  // namespace
}  // namespace kirvo

namespace kirvo {
namespace {

TEST(ForecastMap, TheWindsAtTheCityOnTheRowUnderTheAdvisory) {
  ForecastRun run("VGA");
  // A city just east of the track, at 25 N 85.5 W.
  run.ms.settings.trackToCity = {25.0f, 85.5f, "Gulf Buoy", 0, 0};
  const MapPoint c = projectToMap(25.0f, 85.5f);
  run.ms.settings.trackToCity.mapX = c.x;
  run.ms.settings.trackToCity.mapY = c.y;
  run.draw();
  MapPicture m = run.ms.picture("map");
  const std::string line = windArrivalLine(northwardForecast(), run.ms.settings);
  ASSERT_EQ(line.substr(0, 21), "TS WINDS AT GULF BUOY");
  EXPECT_EQ(m.text(28, 1, static_cast<int>(line.size())), line);
  // Without a city (the other runs) the row stays empty.
  ForecastRun none("VGA");
  none.draw();
  EXPECT_EQ(none.ms.picture("map").text(28, 1, 10), "          ");
}

TEST(ForecastMap, PanAndZoomRedrawsTheForecast) {
  ForecastRun run("VGA");
  run.draw("F10 PGUP ENTER SNAP zoomed \"f\" SNAP hidden ENTER");
  MapPicture zoomed = run.ms.picture("zoomed"), hidden = run.ms.picture("hidden");
  zoomed.view() = run.ms.saved().mapWindow;
  hidden.view() = zoomed.view();
  const int y = zoomed.py(projectToMap(24.7f, 86).y);
  EXPECT_GT(differing(zoomed, hidden, y - 2, y + 2), 20);
}

}  // namespace
}  // namespace kirvo

namespace kirvo {
namespace {

TEST(ForecastMap, AnAidIsDrawnThinWithoutACone) {
  Forecast f = northwardForecast();
  ForecastTrack aid = f.tracks[0];
  aid.technique = "HWRF";
  for (ForecastPoint& p : aid.points) p.longitude = 79.0f;
  f.tracks.push_back(aid);
  ForecastRun run("VGA", "COLOR", true, f);
  run.draw();
  MapPicture shown = run.ms.picture("map"), hidden = run.ms.picture("hidden");
  ForecastRun official("VGA");
  official.draw();
  MapPicture alone = official.ms.picture("map");
  // Along 79 W (clear of the labels): the aid's track in the storm's colour, and no more cone than
  // the official one's.
  const MapPoint a = projectToMap(23.6f, 79), b = projectToMap(26.9f, 79);
  int on = 0;
  for (int y = shown.py(b.y); y < shown.py(a.y); ++y)
    on += shown.pixel(shown.px(a.x), y) == 2 && alone.pixel(alone.px(a.x), y) != 2;
  EXPECT_GT(on, 5);
  const int row = shown.py(projectToMap(24.7f, 79).y);
  int extra = 0;
  for (int x = shown.px(a.x) + 3; x < shown.px(a.x) + 60; ++x)
    extra += shown.pixel(x, row) != alone.pixel(x, row);
  EXPECT_EQ(extra, 0);
  EXPECT_GT(differing(shown, hidden), 0);
}

}  // namespace
}  // namespace kirvo
