// The forecast layers of kirvo-export, from a forecast imported from the a-deck fixture, read
// back by ogrinfo.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

#include "export/exportrun.h"
#include "import/importer.h"
#include "model/forecast.h"

namespace kirvo::test {
namespace {

constexpr double kPi = 3.14159265358979323846;

double haversineNm(double lat1, double lon1, double lat2, double lon2) {
  const double a = lat1 * kPi / 180, b = lat2 * kPi / 180;
  const double h = std::pow(std::sin((b - a) / 2), 2) +
                   std::cos(a) * std::cos(b) * std::pow(std::sin((lon2 - lon1) * kPi / 360), 2);
  return 2 * 3440.065 * std::asin(std::sqrt(h));
}

// Whether a point lies inside a ring (even-odd rule).
bool insideRing(const std::vector<std::pair<double, double>>& ring, double x, double y) {
  bool in = false;
  for (size_t i = 0, j = ring.size() - 1; i < ring.size(); j = i++) {
    const auto [xi, yi] = ring[i];
    const auto [xj, yj] = ring[j];
    if ((yi > y) != (yj > y) && x < (xj - xi) * (y - yi) / (yj - yi) + xi) in = !in;
  }
  return in;
}

using Fields = std::vector<std::pair<std::string, std::string>>;

struct ExportedForecast {
  TempDir dir;
  std::vector<OgrLayer> layers;
  ProgramRun run;
  explicit ExportedForecast(const std::string& ext) {
    dir.write("HELENE.'24", "\"09/25/24\",\"06:00\",20.3,86,60,950\r\n");
    std::ostringstream out, err;
    EXPECT_EQ(importMain({"--aid", "HWRF", KIRVO_SOURCE_DIR "/tests/import/fixtures/aal092024.dat",
                          dir.str()},
                         out, err),
              0)
        << err.str();
    const std::string file = (dir / ("storms." + ext)).string();
    run = runExport({(dir / "HELENE.'24").string(), "-o", file});
    layers = ogrLayers(file);
    if (ext != "gpkg") {
      for (const char* more : {"_tracks", "_forecast_points", "_forecast_track", "_cone"}) {
        std::vector<OgrLayer> l =
            ogrLayers((dir / (std::string("storms") + more + "." + ext)).string());
        layers.insert(layers.end(), l.begin(), l.end());
      }
    }
  }
  const OgrLayer* layer(const std::string& name) const {
    for (const OgrLayer& l : layers)
      if (l.name == name) return &l;
    return nullptr;
  }
};

TEST(ForecastExport, TheThreeLayersWithTheirFields) {
  ExportedForecast e("gpkg");
  ASSERT_EQ(e.run.status, 0) << e.run.err;
  EXPECT_NE(e.run.out.find("1 storm, 1 point, 0 tracks, 1 forecast (GPKG)"), std::string::npos)
      << e.run.out;
  const OgrLayer* points = e.layer("forecast_points");
  const OgrLayer* tracks = e.layer("forecast_track");
  const OgrLayer* cone = e.layer("cone");
  ASSERT_TRUE(points && tracks && cone);
  Fields pointFields = {
      {"storm", "String"},    {"advisory", "DateTime"}, {"tau", "Integer"},
      {"time", "DateTime"},   {"lat", "Real"},          {"lon", "Real"},
      {"wind_kt", "Integer"}, {"wind_mph", "Integer"},  {"pressure_mb", "Integer"},
      {"category", "String"}};
  for (const char* kt : {"34", "50", "64"})
    for (const char* q : {"ne", "se", "sw", "nw"})
      pointFields.emplace_back(std::string("r") + kt + "_" + q, "Integer");
  EXPECT_EQ(points->fields, pointFields);
  EXPECT_EQ(tracks->fields,
            (Fields{{"storm", "String"}, {"advisory", "DateTime"}, {"technique", "String"}}));
  EXPECT_EQ(cone->fields, (Fields{{"storm", "String"}, {"advisory", "DateTime"}}));

  // The latest advisory's ten forecast hours, west negative.
  ASSERT_EQ(points->count, 10);
  const OgrFeature& at72 = points->features.at(7);
  EXPECT_EQ(at72.fields.at("storm"), "HELENE.'24");
  EXPECT_EQ(isoForm(at72.fields.at("advisory")), "2024-09-25T06:00:00Z");
  EXPECT_EQ(at72.fields.at("tau"), "72");
  EXPECT_EQ(isoForm(at72.fields.at("time")), "2024-09-28T06:00:00Z");
  EXPECT_EQ(at72.coords.front(), std::make_pair(-86.0, 31.1));
  EXPECT_EQ(at72.fields.at("wind_kt"), "60");
  EXPECT_EQ(at72.fields.at("wind_mph"), "69");
  EXPECT_EQ(at72.fields.at("pressure_mb"), "950");
  EXPECT_EQ(at72.fields.at("category"), "TS");
  EXPECT_EQ(at72.fields.at("r34_ne"), "110");
  EXPECT_EQ(at72.fields.at("r50_nw"), "49");
  EXPECT_EQ(at72.fields.at("r64_ne"), "0");
  // One line per technique.
  ASSERT_EQ(tracks->count, 2);
  EXPECT_EQ(tracks->features[0].fields.at("technique"), "OFCL");
  EXPECT_EQ(tracks->features[1].fields.at("technique"), "HWRF");
  EXPECT_EQ(tracks->features[0].coords.size(), 10u);

  // The cone holds every forecast position, and at 72 hours (31.1 N, the track due north along
  // 86 W at 9 knots) it is 2 x 99 nautical miles wide, the later hours' circles widening it a
  // little.
  ASSERT_EQ(cone->count, 1);
  const std::vector<std::pair<double, double>>& ring = cone->features.at(0).coords;
  ASSERT_GT(ring.size(), 20u);
  for (const OgrFeature& p : points->features) {
    const auto [lon, lat] = p.coords.front();
    EXPECT_TRUE(p.fields.at("tau") == "0" || insideRing(ring, lon, lat)) << lon << " " << lat;
  }
  std::vector<double> crossings;
  for (size_t i = 0; i + 1 < ring.size(); ++i) {
    const auto [x1, y1] = ring[i];
    const auto [x2, y2] = ring[i + 1];
    if ((y1 - 31.1) * (y2 - 31.1) <= 0 && y1 != y2)
      crossings.push_back(x1 + (31.1 - y1) * (x2 - x1) / (y2 - y1));
  }
  ASSERT_EQ(crossings.size(), 2u);
  const double width = haversineNm(31.1, crossings[0], 31.1, crossings[1]);
  EXPECT_GE(width, 2 * 99 - 0.5);
  EXPECT_LE(width, 2 * 99 * 1.04);
}

TEST(ForecastExport, OneLayerFormatsGetAFileForEachForecastLayer) {
  ExportedForecast e("shp");
  ASSERT_EQ(e.run.status, 0) << e.run.err;
  std::vector<std::string> names;
  for (const OgrLayer& l : e.layers) names.push_back(l.name);
  EXPECT_EQ(names, (std::vector<std::string>{"storms", "storms_tracks", "storms_forecast_points",
                                             "storms_forecast_track", "storms_cone"}));
}

TEST(ForecastExport, WithoutAForecastTheExportIsAsBefore) {
  TempDir dir;
  dir.write("ONE.'90", "\"09/01/90\",\"00:00\",25,90,100,960\r\n");
  const std::string file = (dir / "storms.gpkg").string();
  ProgramRun run = runExport({(dir / "ONE.'90").string(), "-o", file});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.out, file + ": 1 storm, 1 point, 0 tracks (GPKG)\n");
  EXPECT_EQ(ogrLayers(file).size(), 2u);
}

// The forecasts of a directory's storms are looked up in one listing of it: a forecast named
// in another case is still the storm's, and storms without one have none.
TEST(ForecastExport, EachStormOfADirectoryFindsItsForecastInAnyCase) {
  TempDir dir;
  dir.write("ONE.'90", "\"09/01/90\",\"00:00\",25,90,100,960\r\n");
  dir.write("TWO.'90", "\"09/02/90\",\"00:00\",26,91,100,960\r\n");
  dir.write("HELENE.'24", "\"09/25/24\",\"06:00\",20.3,86,60,950\r\n");
  std::ostringstream out, err;
  ASSERT_EQ(importMain({"--aid", "HWRF", KIRVO_SOURCE_DIR "/tests/import/fixtures/aal092024.dat",
                        dir.str()},
                       out, err),
            0)
      << err.str();
  const std::string stored = forecastFileName("HELENE.'24");
  std::filesystem::rename(dir / stored, dir / "helene.f24");
  const std::string file = (dir / "storms.gpkg").string();
  ProgramRun run = runExport({dir.str(), "-o", file});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_NE(run.out.find("3 storms, 3 points, 0 tracks, 1 forecast (GPKG)"), std::string::npos)
      << run.out;
}

}  // namespace
}  // namespace kirvo::test
