// Each format written from the two fixture storms and read back by GDAL's own ogrinfo (and
// the GeoJSON by jq, the KML by xmllint): layers, counts, fields and their types, the first and
// last point, the lines' vertices.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "export/exportrun.h"

namespace kirvo::test {
namespace {

using Fields = std::vector<std::pair<std::string, std::string>>;

struct FormatCase {
  std::string ext;
  bool oneFile;             // both layers in OUT
  std::string pointsLayer;  // the layer names ogrinfo shows
  std::string tracksLayer;
  bool dateTimes;     // times kept as date-times, not their text
  bool shortNames;    // field names cut to 10 characters
  bool readerFields;  // the reader adds fields of its own, and its own take name and end
  bool pointGeometry;
};

const FormatCase kFormats[] = {
    {"gpkg", true, "points", "tracks", true, false, false, true},
    {"geojson", false, "points", "tracks", true, false, false, true},
    {"kml", true, "points", "tracks", false, false, true, true},
    {"shp", false, "storms", "storms_tracks", false, true, false, true},
    {"csv", false, "storms", "storms_tracks", true, false, false, false},
};

std::string fieldName(const FormatCase& f, const std::string& name) {
  if (f.shortNames && name.size() > 10) return name.substr(0, 10);
  if (f.readerFields && name == "name") return "Name";
  return name;
}

Fields expectedFields(const FormatCase& f, bool tracks) {
  const std::string when = f.dateTimes ? "DateTime" : "String";
  Fields points = {{"storm", "String"},     {"id", "String"},       {"name", "String"},
                   {"year", "Integer"},     {"time", when},         {"lat", "Real"},
                   {"lon", "Real"},         {"wind_kt", "Integer"}, {"wind_mph", "Integer"},
                   {"pressure_mb", "Real"}, {"category", "String"}, {"status", "String"},
                   {"point", "Integer"}};
  Fields line = {{"storm", "String"},       {"id", "String"},           {"name", "String"},
                 {"year", "Integer"},       {"first_time", when},       {"last_time", when},
                 {"points", "Integer"},     {"max_wind_kt", "Integer"}, {"min_pressure_mb", "Real"},
                 {"max_category", "String"}};
  Fields out;
  if (tracks && f.ext == "csv") out.emplace_back("WKT", "String");  // the line, as text
  for (auto [name, type] : tracks ? line : points) out.emplace_back(fieldName(f, name), type);
  return out;
}

// The layer's fields that are ours, in order: a reader's own fields left out, and those it
// takes over (name, end) by name only.
Fields oursOf(const FormatCase& f, const OgrLayer& layer, const Fields& expected) {
  Fields got;
  std::set<std::string> names;
  for (const auto& e : expected) names.insert(e.first);
  for (const auto& [name, type] : layer.fields) {
    if (!names.count(name)) continue;
    if (f.readerFields && (name == "Name" || name == "end")) {
      for (const auto& e : expected)
        if (e.first == name) got.emplace_back(name, e.second);
    } else {
      got.emplace_back(name, type);
    }
  }
  return got;
}

void PrintTo(const FormatCase& f, std::ostream* os) {
  *os << f.ext;
}

class Formats : public ::testing::TestWithParam<FormatCase> {};

std::pair<double, double> position(const FormatCase& f, const OgrFeature& p) {
  if (f.pointGeometry) return p.coords.empty() ? std::make_pair(0.0, 0.0) : p.coords.front();
  return {std::stod(p.fields.at("lon")), std::stod(p.fields.at("lat"))};
}

TEST_P(Formats, ReadBackByOgrinfo) {
  const FormatCase& f = GetParam();
  TempDir dir;
  const std::string out = (dir / ("storms." + f.ext)).string();
  ProgramRun run = runExport({kFixtureStorms.string(), "-o", out});
  ASSERT_EQ(run.status, 0) << run.err;
  EXPECT_EQ(run.err, "");
  EXPECT_EQ(run.out, out + ": 2 storms, 8 points, 2 tracks (" +
                         std::string(f.ext == "gpkg"      ? "GPKG"
                                     : f.ext == "geojson" ? "GeoJSON"
                                     : f.ext == "kml"     ? "KML"
                                     : f.ext == "shp"     ? "ESRI Shapefile"
                                                          : "CSV") +
                         ")\n");

  std::vector<OgrLayer> layers = ogrLayers(out);
  if (!f.oneFile) {
    const std::string tracksFile = (dir / ("storms_tracks." + f.ext)).string();
    ASSERT_TRUE(std::filesystem::exists(tracksFile));
    std::vector<OgrLayer> more = ogrLayers(tracksFile);
    layers.insert(layers.end(), more.begin(), more.end());
  }
  ASSERT_EQ(layers.size(), 2u);
  const OgrLayer& points = layers[0];
  const OgrLayer& tracks = layers[1];
  EXPECT_EQ(points.name, f.pointsLayer);
  EXPECT_EQ(tracks.name, f.tracksLayer);
  EXPECT_EQ(points.count, 8);
  EXPECT_EQ(tracks.count, 2);
  const Fields pointFields = expectedFields(f, false), trackFields = expectedFields(f, true);
  if (f.readerFields) {  // the reader's own come first, in its order
    auto sorted = [](Fields v) {
      std::sort(v.begin(), v.end());
      return v;
    };
    EXPECT_EQ(sorted(oursOf(f, points, pointFields)), sorted(pointFields));
    EXPECT_EQ(sorted(oursOf(f, tracks, trackFields)), sorted(trackFields));
  } else {
    EXPECT_EQ(points.fields, pointFields);
    EXPECT_EQ(tracks.fields, trackFields);
  }

  ASSERT_EQ(points.features.size(), 8u);
  const OgrFeature& first = points.features.front();
  const OgrFeature& last = points.features.back();
  EXPECT_EQ(first.fields.at("storm"), "ALLEN.'80");
  EXPECT_EQ(first.fields.at(fieldName(f, "name")), "ALLEN");
  EXPECT_EQ(first.fields.at("year"), "1980");
  EXPECT_EQ(isoForm(first.fields.at("time")), "1980-08-03T18:00:00Z");
  EXPECT_EQ(position(f, first), std::make_pair(-74.5, 16.0));
  EXPECT_EQ(first.fields.at("wind_kt"), "120");
  EXPECT_EQ(first.fields.at("wind_mph"), "138");
  EXPECT_EQ(first.fields.at("category"), "4");
  EXPECT_EQ(first.fields.at("point"), "1");
  EXPECT_EQ(last.fields.at("storm"), "DORA.'64");
  EXPECT_EQ(isoForm(last.fields.at("time")), "1964-09-01T18:00:00Z");
  EXPECT_EQ(position(f, last), std::make_pair(-61.9, 26.0));
  EXPECT_EQ(last.fields.at("category"), "1");
  EXPECT_EQ(last.fields.at("point"), "3");
  // DORA's last point holds no pressure: empty, not 0.
  const std::string pressure = fieldName(f, "pressure_mb");
  EXPECT_TRUE(!last.fields.count(pressure) || last.fields.at(pressure) == "(null)" ||
              last.fields.at(pressure).empty())
      << last.fields.at(pressure);
  EXPECT_EQ(std::stod(points.features[6].fields.at(pressure)), 1000.5);
  // ALLEN crosses 80 W between its points 3 and 4: west stays negative on both sides.
  EXPECT_EQ(position(f, points.features[2]).first, -79.1);
  EXPECT_EQ(position(f, points.features[3]).first, -81.8);

  ASSERT_EQ(tracks.features.size(), 2u);
  const OgrFeature& allen = tracks.features[0];
  const OgrFeature& dora = tracks.features[1];
  EXPECT_EQ(allen.coords.size(), 5u);
  EXPECT_EQ(dora.coords.size(), 3u);
  ASSERT_FALSE(allen.coords.empty());
  EXPECT_EQ(allen.coords.front(), std::make_pair(-74.5, 16.0));
  EXPECT_EQ(allen.coords.back(), std::make_pair(-84.0, 18.5));
  EXPECT_EQ(allen.fields.at("storm"), "ALLEN.'80");
  EXPECT_EQ(isoForm(allen.fields.at("first_time")), "1980-08-03T18:00:00Z");
  EXPECT_EQ(isoForm(allen.fields.at("last_time")), "1980-08-05T12:00:00Z");
  EXPECT_EQ(allen.fields.at("points"), "5");
  EXPECT_EQ(allen.fields.at(fieldName(f, "max_wind_kt")), "150");
  EXPECT_EQ(std::stod(allen.fields.at(fieldName(f, "min_pressure_mb"))), 911);
  EXPECT_EQ(allen.fields.at(fieldName(f, "max_category")), "5");
  EXPECT_EQ(std::stod(dora.fields.at(fieldName(f, "min_pressure_mb"))), 1000.5);
  EXPECT_EQ(dora.fields.at(fieldName(f, "max_category")), "1");

  // Nothing else is left beside the output: no hidden work directory.
  for (const auto& e : std::filesystem::directory_iterator(dir.path()))
    EXPECT_NE(e.path().filename().string()[0], '.') << e.path();
}

INSTANTIATE_TEST_SUITE_P(Export, Formats, ::testing::ValuesIn(kFormats),
                         [](const auto& p) { return p.param.ext; });

// jq reads the GeoJSON as JSON: every coordinate pair is [lon, lat] (the fields agree), west
// negative, in WGS 84 as RFC 7946 has it (no crs member).
TEST(GeoJson, ParsedByJqLonLatWestNegative) {
  TempDir dir;
  const std::string out = (dir / "s.geojson").string();
  ASSERT_EQ(runExport({kFixtureStorms.string(), "-o", out}).status, 0);
  auto jq = [&](const std::string& filter, const std::string& file) {
    ProgramRun r = runProgram({"jq", "-c", filter, file});
    EXPECT_EQ(r.status, 0) << r.err;
    return trimmed(r.out);
  };
  EXPECT_EQ(jq(".type", out), "\"FeatureCollection\"");
  EXPECT_EQ(jq(".features | length", out), "8");
  EXPECT_EQ(jq(".features[0].geometry", out), R"({"type":"Point","coordinates":[-74.5,16]})");
  EXPECT_EQ(jq(".features[-1].geometry.coordinates", out), "[-61.9,26]");
  EXPECT_EQ(
      jq("[.features[] | .geometry.coordinates == [.properties.lon, .properties.lat]] | all", out),
      "true");
  EXPECT_EQ(jq("[.features[].geometry.coordinates[0] < 0] | all", out), "true");
  EXPECT_EQ(jq(".features[0].properties.time", out), "\"1980-08-03T18:00:00Z\"");
  EXPECT_EQ(jq(".features[-1].properties.pressure_mb", out), "null");
  EXPECT_EQ(jq("has(\"crs\")", out), "false");
  const std::string tracks = (dir / "s_tracks.geojson").string();
  EXPECT_EQ(jq("[.features[].geometry | .type, (.coordinates | length)]", tracks),
            R"(["LineString",5,"LineString",3])");
  EXPECT_EQ(jq(".features[0].geometry.coordinates[3]", tracks), "[-81.8,17.9]");
  EXPECT_EQ(jq("[.features[].geometry.coordinates[][0] < 0] | all", tracks), "true");
}

// xmllint reads the KML as XML: two folders, points and tracks, the storm's name as each
// placemark's name and every other field in its data under its own name, coordinates
// "lon,lat".
TEST(Kml, ParsedByXmllint) {
  TempDir dir;
  const std::string out = (dir / "s.kml").string();
  ASSERT_EQ(runExport({kFixtureStorms.string(), "-o", out}).status, 0);
  ProgramRun wellFormed = runProgram({"xmllint", "--noout", out});
  EXPECT_EQ(wellFormed.status, 0) << wellFormed.err;
  auto xpath = [&](const std::string& path) {
    ProgramRun r = runProgram({"xmllint", "--xpath", path, out});
    EXPECT_EQ(r.status, 0) << path << ": " << r.err;
    return trimmed(r.out);
  };
  auto el = [](const std::string& n) { return "*[local-name()='" + n + "']"; };
  EXPECT_EQ(xpath("count(//" + el("Folder") + ")"), "2");
  EXPECT_EQ(xpath("string((//" + el("Folder") + ")[1]/" + el("name") + ")"), "points");
  EXPECT_EQ(xpath("string((//" + el("Folder") + ")[2]/" + el("name") + ")"), "tracks");
  EXPECT_EQ(xpath("count((//" + el("Folder") + ")[1]/" + el("Placemark") + ")"), "8");
  EXPECT_EQ(xpath("count((//" + el("Folder") + ")[2]/" + el("Placemark") + ")"), "2");
  const std::string firstPoint = "(//" + el("Folder") + ")[1]/" + el("Placemark") + "[1]";
  EXPECT_EQ(xpath("normalize-space(" + firstPoint + "//" + el("coordinates") + ")"), "-74.5,16.0");
  EXPECT_EQ(xpath("string(" + firstPoint + "/" + el("name") + ")"), "ALLEN");
  std::string names;
  for (int i = 1; i <= 10; ++i)
    names += xpath("string((" + firstPoint + "//" + el("SimpleData") + ")[" + std::to_string(i) +
                   "]/@name)") +
             " ";
  EXPECT_EQ(names, "storm year time lat lon wind_kt wind_mph pressure_mb category point ");
  EXPECT_EQ(xpath("string(" + firstPoint + "//" + el("SimpleData") + "[@name='time'])"),
            "1980-08-03T18:00:00Z");
  const std::string allen = "(//" + el("Folder") + ")[2]/" + el("Placemark") + "[1]";
  EXPECT_EQ(xpath("string(" + allen + "//" + el("SimpleData") + "[@name='last_time'])"),
            "1980-08-05T12:00:00Z");
  // Time and look that map programs take from KML itself, before the data as KML orders them.
  EXPECT_EQ(xpath("string(" + firstPoint + "/" + el("TimeStamp") + "/" + el("when") + ")"),
            "1980-08-03T18:00:00Z");
  EXPECT_EQ(xpath("string(" + allen + "/" + el("TimeSpan") + "/" + el("begin") + ")"),
            "1980-08-03T18:00:00Z");
  EXPECT_EQ(xpath("string(" + allen + "/" + el("TimeSpan") + "/" + el("end") + ")"),
            "1980-08-05T12:00:00Z");
  EXPECT_EQ(xpath("string(" + firstPoint + "/" + el("styleUrl") + ")"), "#category_4");
  EXPECT_EQ(xpath("string(" + allen + "/" + el("styleUrl") + ")"), "#category_5");
  EXPECT_EQ(xpath("count(//" + el("Document") + "/" + el("Style") + ")"), "7");
  EXPECT_EQ(xpath("string(//" + el("Style") + "[@id='category_4']/" + el("IconStyle") + "/" +
                  el("color") + ")"),
            "ff208fff");
  EXPECT_EQ(xpath("string(//" + el("Style") + "[@id='category_5']/" + el("LineStyle") + "/" +
                  el("color") + ")"),
            "ff6060ff");
  EXPECT_EQ(xpath("name(" + firstPoint + "/*[2])"), "TimeStamp");
  EXPECT_EQ(xpath("name(" + firstPoint + "/*[3])"), "styleUrl");
  EXPECT_EQ(xpath("name(" + firstPoint + "/*[4])"), "ExtendedData");
  EXPECT_EQ(
      xpath("normalize-space(" + allen + "//" + el("LineString") + "/" + el("coordinates") + ")"),
      "-74.5,16.0 -76.3,16.5 -79.1,17.2 -81.8,17.9 -84,18.5");
}

// A KML of many storms, placemarks across every block the finishing pass reads: each still
// has its time and its style, and the file is whole.
TEST(Kml, EveryPlacemarkOfALargeFileFinished) {
  TempDir dir;
  const int storms = 400;
  for (int s = 0; s < storms; ++s) {
    std::string text;
    for (int p = 0; p < 5; ++p)
      text += "\"08/0" + std::to_string(p + 1) + "/80\",\"12:00\"," + std::to_string(15 + p) + "," +
              std::to_string(60 + p + s % 20) + "," + std::to_string(30 + 25 * p) + ",990\r\n";
    dir.write("S" + std::to_string(s) + ".'80", text);
  }
  const std::string out = (dir / "s.kml").string();
  ProgramRun run = runExport({dir.str(), "-o", out});
  ASSERT_EQ(run.status, 0) << run.err;
  ProgramRun wellFormed = runProgram({"xmllint", "--noout", out});
  EXPECT_EQ(wellFormed.status, 0) << wellFormed.err;
  auto xpath = [&](const std::string& path) {
    ProgramRun r = runProgram({"xmllint", "--xpath", path, out});
    EXPECT_EQ(r.status, 0) << path << ": " << r.err;
    return trimmed(r.out);
  };
  auto el = [](const std::string& n) { return "*[local-name()='" + n + "']"; };
  const std::string all = std::to_string(storms * 6);
  EXPECT_EQ(xpath("count(//" + el("Placemark") + ")"), all);
  EXPECT_EQ(xpath("count(//" + el("Placemark") + "/" + el("TimeStamp") + ")"),
            std::to_string(storms * 5));
  EXPECT_EQ(xpath("count(//" + el("Placemark") + "/" + el("TimeSpan") + ")"),
            std::to_string(storms));
  EXPECT_EQ(xpath("count(//" + el("Placemark") + "/" + el("styleUrl") + ")"), all);
  EXPECT_EQ(xpath("string((//" + el("Folder") + ")[2]/" + el("Placemark") + "[" +
                  std::to_string(storms) + "]/" + el("TimeSpan") + "/" + el("end") + ")"),
            "1980-08-05T12:00:00Z");
}

}  // namespace
}  // namespace kirvo::test
