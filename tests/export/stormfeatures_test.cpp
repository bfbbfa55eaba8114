// The storm file's points as features: times, years, the category, west longitudes, empty
// pressures, the track line.
#include "export/stormfeatures.h"

#include <gtest/gtest.h>

#include "model/settings.h"
#include "model/trackmath.h"

namespace kirvo {
namespace {

StormPoint point(std::string date, std::string time, float lat = 20, float lon = 70,
                 int16_t wind = 50, float pressure = 1000) {
  return {std::move(date), std::move(time), lat, lon, wind, pressure};
}

TEST(ExportTime, IsoTextOfStoredDateAndTime) {
  struct Case {
    std::string date, time;
    int centuryFrom;
    std::optional<std::string> iso;
  };
  const Case cases[] = {
      {"08/03/80", "18:00", 0, "1980-08-03T18:00:00Z"},
      {"08/03/80", " 7:30", 0, "1980-08-03T07:30:00Z"},  // a blank for the leading zero
      {"01/01/00", "00:00", 0, "1900-01-01T00:00:00Z"},
      {"01/01/00", "00:00", 50, "2000-01-01T00:00:00Z"},
      {"12/31/49", "23:59", 50, "2049-12-31T23:59:00Z"},
      {"12/31/50", "23:59", 50, "1950-12-31T23:59:00Z"},
      {"02/29/80", "12:00", 0, "1980-02-29T12:00:00Z"},
      {"02/29/00", "12:00", 0, std::nullopt},  // 1900 was no leap year
      {"02/29/00", "12:00", 1, "2000-02-29T12:00:00Z"},
      {"13/01/80", "12:00", 0, std::nullopt},
      {"00/01/80", "12:00", 0, std::nullopt},
      {"04/31/80", "12:00", 0, std::nullopt},
      {"08/03/80", "24:00", 0, std::nullopt},
      {"08/03/80", "12:60", 0, std::nullopt},
      {"8/3/80", "12:00", 0, std::nullopt},
      {"ab/cd/ef", "12:00", 0, std::nullopt},
      {"08/03/80", "", 0, std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(isoTime(point(c.date, c.time), c.centuryFrom), c.iso) << c.date << " " << c.time;
}

TEST(ExportYear, FromTheFileName) {
  EXPECT_EQ(stormYearOf("ALLEN.'80", 0), 1980);
  EXPECT_EQ(stormYearOf("ALLEN.'80   ", 0), 1980);
  EXPECT_EQ(stormYearOf("KATRINA.'05", 0), 1905);
  EXPECT_EQ(stormYearOf("KATRINA.'05", 50), 2005);
  EXPECT_EQ(stormYearOf("ODD.'8", 0), std::nullopt);
  EXPECT_EQ(stormYearOf("PLAIN", 0), std::nullopt);
  EXPECT_EQ(stormNameOf("ALLEN.'80"), "ALLEN");
  EXPECT_EQ(stormNameOf("GALV1900.'00"), "GALV1900");
  EXPECT_EQ(stormNameOf("PLAIN"), "PLAIN");
}

// The short class is the program's own category, wind for wind.
TEST(ExportCategory, SameRuleAsTheStormSummary) {
  Settings knots;
  knots.windUnits = "Kts";
  const std::map<std::string, std::string> shortName = {
      {"Tropical Depression", "TD"},   {"Tropical Storm", "TS"},
      {"Catagory I Hurricane", "1"},   {"Catagory II Hurricane", "2"},
      {"Catagory III Hurricane", "3"}, {"Catagory IV Hurricane", "4"},
      {"Catagory V Hurricane", "5"}};
  for (int16_t kt = -5; kt <= 200; ++kt)
    EXPECT_EQ(categoryCode(kt), shortName.at(stormCategory(knots, kt))) << kt;
  // The edges in knots (miles per hour rounded half to even): 34 kt is 39 mph, 64 kt 74 mph.
  EXPECT_EQ(categoryCode(33), "TD");
  EXPECT_EQ(categoryCode(34), "TS");
  EXPECT_EQ(categoryCode(63), "TS");
  EXPECT_EQ(categoryCode(64), "1");
  EXPECT_EQ(categoryCode(135), "4");
  EXPECT_EQ(categoryCode(136), "5");
}

const FieldValue& field(const Feature& f, size_t layer, const std::string& name) {
  const auto& fields = exportLayers().at(layer).fields;
  for (size_t i = 0; i < fields.size(); ++i)
    if (fields[i].name == name) return f.values.at(i);
  throw std::out_of_range(name);
}

TEST(ExportFeatures, PointsAndTrackOfAStorm) {
  const std::vector<StormPoint> stored = {
      point("08/03/80", "18:00", 16, 74.5f, 120, 945),
      point("08/04/80", "00:00", 16.5f, 76.3f, 150, 0),
      point("08/04/80", "12:00", 17.2f, -1.5f, 140, 925),  // east of Greenwich
  };
  StormFeatures f = stormFeatures("ALLEN.'80   ", stored, 0);
  EXPECT_TRUE(f.problems.empty());
  EXPECT_TRUE(f.warnings.empty());
  ASSERT_EQ(f.points.size(), 3u);
  for (const Feature& p : f.points) EXPECT_EQ(p.values.size(), exportLayers()[0].fields.size());
  const Feature& p1 = f.points[0];
  EXPECT_EQ(p1.lonLat, (std::vector<std::pair<double, double>>{{-74.5, 16}}));
  EXPECT_EQ(field(p1, kPointsLayer, "storm"), FieldValue(std::string("ALLEN.'80")));
  EXPECT_EQ(field(p1, kPointsLayer, "name"), FieldValue(std::string("ALLEN")));
  EXPECT_EQ(field(p1, kPointsLayer, "year"), FieldValue(1980));
  EXPECT_EQ(field(p1, kPointsLayer, "time"), FieldValue(std::string("1980-08-03T18:00:00Z")));
  EXPECT_EQ(field(p1, kPointsLayer, "lon"), FieldValue(-74.5));
  EXPECT_EQ(field(p1, kPointsLayer, "wind_mph"), FieldValue(138));
  EXPECT_EQ(field(p1, kPointsLayer, "pressure_mb"), FieldValue(945.0));
  EXPECT_EQ(field(p1, kPointsLayer, "point"), FieldValue(1));
  // 76.3 as a float is 76.30000305; the field holds the number the file holds.
  EXPECT_EQ(field(f.points[1], kPointsLayer, "lon"), FieldValue(-76.3));
  EXPECT_EQ(field(f.points[1], kPointsLayer, "pressure_mb"), FieldValue());
  EXPECT_EQ(f.points[2].lonLat.front().first, 1.5);

  ASSERT_TRUE(f.track);
  const Feature& t = *f.track;
  EXPECT_EQ(t.values.size(), exportLayers()[1].fields.size());
  EXPECT_EQ(t.lonLat.size(), 3u);
  EXPECT_EQ(field(t, kTracksLayer, "first_time"), FieldValue(std::string("1980-08-03T18:00:00Z")));
  EXPECT_EQ(field(t, kTracksLayer, "last_time"), FieldValue(std::string("1980-08-04T12:00:00Z")));
  EXPECT_EQ(field(t, kTracksLayer, "points"), FieldValue(3));
  EXPECT_EQ(field(t, kTracksLayer, "max_wind_kt"), FieldValue(150));
  EXPECT_EQ(field(t, kTracksLayer, "min_pressure_mb"), FieldValue(925.0));
  EXPECT_EQ(field(t, kTracksLayer, "max_category"), FieldValue(std::string("5")));
}

TEST(ExportFeatures, NoPressureAnywhereLeavesTheMinimumEmpty) {
  StormFeatures f = stormFeatures(
      "X.'70",
      {point("09/01/70", "00:00", 20, 70, 30, 0), point("09/01/70", "06:00", 21, 71, 35, 0)}, 0);
  ASSERT_TRUE(f.track);
  EXPECT_EQ(field(*f.track, kTracksLayer, "min_pressure_mb"), FieldValue());
  EXPECT_EQ(field(*f.track, kTracksLayer, "max_category"), FieldValue(std::string("TS")));
}

TEST(ExportFeatures, UnreadableTimeIsEmptyAndSaid) {
  StormFeatures f =
      stormFeatures("X.'70", {point("09/01/70", "00:00"), point("09/41/70", "06:00", 21)}, 0);
  ASSERT_EQ(f.problems.size(), 1u);
  EXPECT_EQ(f.problems[0],
            "point 2: \"09/41/70\" \"06:00\" is not a date and time; its time is left empty");
  EXPECT_EQ(field(f.points[1], kPointsLayer, "time"), FieldValue());
  EXPECT_EQ(field(*f.track, kTracksLayer, "last_time"), FieldValue());
}

TEST(ExportFeatures, FewPoints) {
  StormFeatures one = stormFeatures("ONE.'99", {point("09/01/99", "00:00")}, 0);
  EXPECT_EQ(one.points.size(), 1u);
  EXPECT_FALSE(one.track);
  EXPECT_EQ(one.warnings,
            std::vector<std::string>{"one point only: exported as a point, with no track line"});
  // Every point at one place, as three storms of the 1850s and 1860s are recorded.
  StormFeatures still = stormFeatures(
      "STILL.'57",
      {point("09/01/57", "00:00", 28, 91, 50, 0), point("09/01/57", "06:00", 28, 91, 60, 0),
       point("09/01/57", "12:00", 28, 91, 50, 0)},
      0);
  EXPECT_EQ(still.points.size(), 3u);
  EXPECT_FALSE(still.track);
  EXPECT_EQ(still.warnings,
            std::vector<std::string>{
                "every point at one position: exported as points, with no track line"});
  StormFeatures none = stormFeatures("NONE.'99", {}, 0);
  EXPECT_TRUE(none.points.empty());
  EXPECT_FALSE(none.track);
  EXPECT_EQ(none.warnings, std::vector<std::string>{"no points, nothing exported"});
}

// A file named otherwise than NAME.'YY takes its year from its first point.
TEST(ExportFeatures, YearFromTheFirstPointWithoutOneInTheName) {
  StormFeatures f =
      stormFeatures("PLAIN", {point("09/01/99", "00:00"), point("09/01/99", "06:00")}, 0);
  EXPECT_EQ(field(f.points[0], kPointsLayer, "year"), FieldValue(1999));
  EXPECT_EQ(field(f.points[0], kPointsLayer, "name"), FieldValue(std::string("PLAIN")));
}

}  // namespace
}  // namespace kirvo
