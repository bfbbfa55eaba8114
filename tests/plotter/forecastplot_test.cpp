// A storm's forecast in the plot file, drawn by an independent HP-GL renderer (hp2xx).
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "map/projection.h"
#include "model/forecast.h"
#include "model/forecastmath.h"
#include "platform/headless/png.h"
#include "plotrig.h"
#include "plotter/plotterdialog.h"
#include "support/scenario.h"

namespace kirvo {
namespace {

using test::inked;
using test::inkNear;

Forecast northward() {
  Forecast f;
  f.advisory = {2024, 9, 25, 6, 0};
  ForecastTrack t{"OFCL", {}};
  const int taus[] = {0, 12, 24, 36, 48, 72, 96, 120};
  for (int tau : taus) {
    ForecastPoint p;
    p.tau = tau;
    p.valid = timeOfMinutes(minutesOf(f.advisory) + tau * 60);
    p.latitude = 20.3f + 1.1f * static_cast<float>(tau) / 12;
    p.longitude = 86;
    p.wind = 60;
    t.points.push_back(p);
  }
  f.tracks.push_back(t);
  ForecastTrack aid = t;
  aid.technique = "HWRF";
  for (ForecastPoint& p : aid.points) p.longitude = 84;
  f.tracks.push_back(aid);
  return f;
}

struct Plotted {
  std::string plot;
  RgbImage image;
  int left = 0, right = 0, top = 0, bottom = 0;  // the border's pixels
  // The full view: -61 to 456 across, -88 to 235 down.
  int px(double mx) const {
    return left + static_cast<int>(std::lround((mx + 61) * (right - left) / 517.0));
  }
  int py(double my) const {
    return top + static_cast<int>(std::lround((my + 88) * (bottom - top) / 323.0));
  }
};

Plotted plotHelene(bool withForecast) {
  test::Scenario sc;
  sc.runScreen("\"y\" ENTER ENTER", [&](Program& p) {
    test::fixedCaseSettings(p.settings);
    p.settings.mapWindow = MapView{};  // FULL: every line inside the border
    p.settings.drawLatLonLines = "N";
    p.settings.annotateTrack = "N";
    p.settings.plot12HourProjection = "N";
    p.settings.trackToCity.name = "NONE";
    p.settings.timeZone = "EDT";
    if (withForecast) p.files.write("HELENE.F24", forecastFileText(northward()));
    test::loadStorms(p, {{"HELENE.'24  ",
                          "\"09/24/24\",\"18:00\",18.5,85,35,1002\r\n"
                          "\"09/25/24\",\"06:00\",20.3,86,60,990\r\n"}});
    plotterDialog(p, p.stormFiles, 1, p.stormTrack);
  });
  Plotted out;
  out.plot = sc.file("KIRVO.PLT");
  std::string plot;
  for (const std::string& line : test::plotLines(out.plot))
    if (line.rfind("IW", 0) != 0) plot += line + "\r\n";
  sc.dir.write("render.plt", plot);
  const std::string command = "hp2xx -q -N -m png -d 100 -f " + (sc.dir / "plot.png").string() +
                              " " + (sc.dir / "render.plt").string() + " >/dev/null 2>&1";
  EXPECT_EQ(std::system(command.c_str()), 0);
  auto img = readPng(sc.dir / "plot.png");
  EXPECT_TRUE(img.has_value());
  if (!img) return out;
  if (const char* keep = std::getenv("KIRVO_KEEP_PLOT"))
    std::filesystem::copy_file(sc.dir / "plot.png",
                               std::string(keep) + (withForecast ? "-forecast.png" : "-plain.png"),
                               std::filesystem::copy_options::overwrite_existing);
  out.image = *img;
  out.left = img->width;
  out.right = out.bottom = out.top = -1;
  for (int y = 0; y < img->height; ++y)
    for (int x = 0; x < img->width; ++x)
      if (inked(*img, x, y)) {
        out.left = std::min(out.left, x);
        out.right = std::max(out.right, x);
        out.bottom = std::max(out.bottom, y);
      }
  for (int y = 0; y < img->height && out.top < 0; ++y) {
    int n = 0;
    for (int x = out.left; x <= out.right; ++x) n += inked(*img, x, y);
    if (n > (out.right - out.left) * 9 / 10) out.top = y;
  }
  return out;
}

TEST(ForecastPlot, TheConeOutlineTheDashedTracksAndTheLabels) {
  if (std::system("command -v hp2xx > /dev/null 2>&1") != 0) GTEST_SKIP() << "no hp2xx";
  const Plotted shown = plotHelene(true), plain = plotHelene(false);
  ASSERT_GT(shown.right - shown.left, 300);
  // The instructions: a dashed line type for the official track, a shorter one for the aid,
  // the labels in the time zone shown.
  EXPECT_NE(shown.plot.find("LT2,2;"), std::string::npos);
  EXPECT_NE(shown.plot.find("LT1,1;"), std::string::npos);
  EXPECT_NE(shown.plot.find("LB2 AM THU\x03"), std::string::npos);
  EXPECT_EQ(plain.plot.find("LB2 AM THU"), std::string::npos);

  // Ink along the cone's outline (where it is inside the view) that the plain plot lacks.
  int points = 0, inkedHere = 0, inkedPlain = 0;
  for (const auto& ll : coneOutline(northward().tracks[0], 2024)) {
    const PlanePoint p = projectToPlane(ll[0], ll[1]);
    if (p.x < -55 || p.x > 450 || p.y < -80 || p.y > 230) continue;
    ++points;
    inkedHere += inkNear(shown.image, shown.px(p.x), shown.py(p.y), 2);
    inkedPlain += inkNear(plain.image, plain.px(p.x), plain.py(p.y), 2);
  }
  ASSERT_GT(points, 50);
  EXPECT_GE(inkedHere, points * 95 / 100);
  EXPECT_LE(inkedPlain, points / 4);

  // The official track dashed: inked and blank stretches along 86 W between 36 and 72 hours.
  const MapPoint a = projectToMap(23.6f, 86), b = projectToMap(26.9f, 86);
  int on = 0, off = 0;
  for (int y = shown.py(b.y) + 2; y < shown.py(a.y) - 2; ++y)
    (inkNear(shown.image, shown.px(a.x), y, 0) ? on : off) += 1;
  EXPECT_GT(on, 3);
  EXPECT_GT(off, 3);
}

}  // namespace
}  // namespace kirvo
