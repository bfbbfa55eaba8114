#include "import/besttrack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <limits>
#include <string_view>
#include <vector>

#include "import/fields.h"

namespace kirvo {
namespace {

TEST(BestTrackHeader, ReadsIdNameAndCount) {
  std::string why;
  auto s = parseBestTrackHeader("AL011900,            UNNAMED,     81,", &why);
  ASSERT_TRUE(s) << why;
  EXPECT_EQ(s->id, "AL011900");
  EXPECT_EQ(s->basin(), "AL");
  EXPECT_EQ(s->year, 1900);
  EXPECT_EQ(s->name, "UNNAMED");
  EXPECT_EQ(s->pointCount, 81);
  auto named = parseBestTrackHeader("EP092015,   TWENTY-TWO,  3,\r", &why);
  ASSERT_TRUE(named) << why;
  EXPECT_EQ(named->name, "TWENTY-TWO");
  EXPECT_EQ(named->basin(), "EP");
}

TEST(BestTrackHeader, RefusesMalformedHeaders) {
  for (const char* line :
       {"AL01190,  UNNAMED, 81,", "al011900, UNNAMED, 81,", "AL0119X0, ABLE, 3,", "AL011900, ABLE,",
        "AL011900, ABLE, x,", "AL011900, ABLE, -1,", "AL011900, ABLE, 3, 4,"}) {
    std::string why;
    EXPECT_FALSE(parseBestTrackHeader(line, &why)) << line;
    EXPECT_FALSE(why.empty()) << line;
  }
}

struct PointCase {
  const char* line;
  int year, month, day, hour, minute;
  float latitude, longitude;
  int wind;
  float pressure;
};

TEST(BestTrackPoint, ReadsPublishedLines) {
  const PointCase cases[] = {
      {"18510625, 0000,  , HU, 28.0N,  94.8W,  80, -999, -999, -999, -999,", 1851, 6, 25, 0, 0,
       28.0f, 94.8f, 80, 0},
      {"19000909, 0200, L, HU, 29.1N,  95.1W, 120,  936, -999,", 1900, 9, 9, 2, 0, 29.1f, 95.1f,
       120, 936},
      // Missing wind.
      {"18800101, 2359,  , TS, 10.0N,  50.0W, -99, 1005,", 1880, 1, 1, 23, 59, 10, 50, 0, 1005},
      // South and east of the hemisphere the storm files assume: negative numbers.
      {"20040328, 1800,  , HU, 28.4S,  48.9W,  85,  972,", 2004, 3, 28, 18, 0, -28.4f, 48.9f, 85,
       972},
      {"19320915, 1200,  , EX, 72.0N,   5.0E,  50, -999,", 1932, 9, 15, 12, 0, 72, -5, 50, 0},
      // Published longitudes past 180 run on round the globe: 359.1W is 0.9E.
      {"19520914, 0600,  , EX, 43.2N, 359.1W,  35, -999,", 1952, 9, 14, 6, 0, 43.2f, -0.9f, 35, 0},
      {"19520914, 0600,  , EX, 0.0S,  0.0E,  35, -999,", 1952, 9, 14, 6, 0, 0, 0, 35, 0},
      // The wind radii may be left out.
      {"20000229, 0600,  , TS, 20.0N, 60.0W,  35,  1000", 2000, 2, 29, 6, 0, 20, 60, 35, 1000},
  };
  for (const PointCase& c : cases) {
    std::string why;
    auto p = parseBestTrackPoint(c.line, &why);
    ASSERT_TRUE(p) << c.line << ": " << why;
    EXPECT_EQ(p->year, c.year) << c.line;
    EXPECT_EQ(p->month, c.month) << c.line;
    EXPECT_EQ(p->day, c.day) << c.line;
    EXPECT_EQ(p->hour, c.hour) << c.line;
    EXPECT_EQ(p->minute, c.minute) << c.line;
    EXPECT_EQ(p->latitude, c.latitude) << c.line;
    EXPECT_EQ(p->longitude, c.longitude) << c.line;
    EXPECT_EQ(p->wind, c.wind) << c.line;
    EXPECT_EQ(p->pressure, c.pressure) << c.line;
  }
}

TEST(BestTrackPoint, RefusesMalformedLines) {
  const char* lines[] = {
      "19880903, 1800,  , TS, 35.2X,  53.1W,  35, 1004,",  // hemisphere
      "19880903, 1800,  , TS, 35.2N,  53.1N,  35, 1004,",  // latitude letter on the longitude
      "19880903, 1800,  , TS, N,  53.1W,  35, 1004,",
      "19880903, 1800,  , TS, -35.2N,  53.1W,  35, 1004,",
      "19880903, 1800,  , TS, 95.0N,  53.1W,  35, 1004,",
      "19880903, 1800,  , TS, 35.2N, 360.5W,  35, 1004,",
      "19880903, 1800,  , TS, 3a.2N,  53.1W,  35, 1004,",
      "1988093, 1800,  , TS, 35.2N,  53.1W,  35, 1004,",  // date
      "19881303, 1800,  , TS, 35.2N,  53.1W,  35, 1004,",
      "19880931, 1800,  , TS, 35.2N,  53.1W,  35, 1004,",
      "19000229, 1800,  , TS, 35.2N,  53.1W,  35, 1004,",  // 1900 was no leap year
      "19880903, 2400,  , TS, 35.2N,  53.1W,  35, 1004,",  // time
      "19880903, 1860,  , TS, 35.2N,  53.1W,  35, 1004,",
      "19880903, 180,  , TS, 35.2N,  53.1W,  35, 1004,",
      "19880903, 1800,  , TS, 35.2N,  53.1W,  3x, 1004,",  // wind
      "19880903, 1800,  , TS, 35.2N,  53.1W,  -5, 1004,",
      "19880903, 1800,  , TS, 35.2N,  53.1W,  40000, 1004,",
      "19880903, 1800,  , TS, 35.2N,  53.1W,  30999, 1004,",  // more than a storm file holds
      "19880903, 1800,  , TS, 35.2N,  53.1W,  35, -1,",       // pressure
      "19880903, 1800,  , TS, 35.2N,  53.1W,  35, 10.5,",
      "19880903, 1800,  , TS, 35.2N,  53.1W,  35,",  // too few fields
      "",
  };
  for (const char* line : lines) {
    std::string why;
    EXPECT_FALSE(parseBestTrackPoint(line, &why)) << line;
    EXPECT_FALSE(why.empty()) << line;
  }
}

// Fields as views into the line, trimmed; the empty field after a last comma is none; with a
// limit, the fields past it are left unsplit, and one that is empty mid-line still counts.
TEST(BestTrackFields, SplitInPlaceUpToALimit) {
  struct Case {
    const char* line;
    size_t most;
    std::vector<std::string_view> fields;
  };
  const size_t all = std::numeric_limits<size_t>::max();
  const Case cases[] = {
      {"19880903, 1800,  , TS, 35.2N,", all, {"19880903", "1800", "", "TS", "35.2N"}},
      {" a ,b\t,c\r", all, {"a", "b", "c"}},
      {"a,,", all, {"a", ""}},
      {"", all, {""}},
      {",", all, {""}},
      {"a,b,c,d,", 2, {"a", "b"}},
      {"a,,c,d", 2, {"a", ""}},
      {"a,b,", 2, {"a", "b"}},
      {"a,b,", 3, {"a", "b"}},
      {"a", 1, {"a"}},
  };
  std::vector<std::string_view> f;
  for (const Case& c : cases) {
    bestfields::splitFields(c.line, f, c.most);
    EXPECT_EQ(f, c.fields) << c.line << " up to " << c.most;
    for (std::string_view v : f) {
      if (!v.empty()) {
        EXPECT_TRUE(v.data() >= c.line && v.data() < c.line + std::strlen(c.line)) << c.line;
      }
    }
  }
  // A point line is read from its first eight fields, wind radii or not.
  EXPECT_TRUE(parseBestTrackPoint("19880903, 1800,  , TS, 35.2N,  53.1W,  35, 1004,", nullptr));
  EXPECT_TRUE(parseBestTrackPoint(
      "19880903, 1800,  , TS, 35.2N,  53.1W,  35, 1004, -999, -999, -999, -999, x,", nullptr));
}

TEST(BestTrack, ReportsMalformedLinesByNumberAndKeepsTheRest) {
  const std::string text =
      "AL011851,            UNNAMED,      3,\r\n"
      "18510625, 0000,  , HU, 28.0N,  94.8W,  80, -999,\r\n"
      "18510625, 0600,  , HU, 28.0X,  95.4W,  80, -999,\r\n"
      "\r\n"
      "18510625, 1200,  , HU, 28.0N,  96.0W,  80, -999,\r\n"
      "AL021851,            ABLE,      2,\r\n"
      "18510705, 1200,  , HU, 22.2N,  97.6W,  80, -999,\r\n";
  BestTrack bt = parseBestTrack(text);
  ASSERT_EQ(bt.storms.size(), 2u);
  EXPECT_EQ(bt.storms[0].points.size(), 2u);
  EXPECT_EQ(bt.storms[0].points[1].line, 5);
  EXPECT_EQ(bt.storms[1].name, "ABLE");
  EXPECT_EQ(bt.storms[1].line, 6);
  EXPECT_EQ(bt.skippedLines, 1);
  EXPECT_EQ(bt.warnings, 1);  // ABLE's header promises 2 points
  ASSERT_EQ(bt.problems.size(), 2u);
  EXPECT_EQ(bt.problems[0].line, 3);
  EXPECT_NE(bt.problems[0].message.find("28.0X"), std::string::npos);
  EXPECT_EQ(bt.problems[1].line, 6);
  EXPECT_NE(bt.problems[1].message.find("AL021851"), std::string::npos);
}

TEST(BestTrack, PointsOfABrokenHeaderAreSkippedNotGivenToTheStormBefore) {
  const std::string text =
      "AL011851,            UNNAMED,      1,\n"
      "18510625, 0000,  , HU, 28.0N,  94.8W,  80, -999,\n"
      "AL02185,             UNNAMED,      2,\n"
      "18510705, 1200,  , HU, 22.2N,  97.6W,  80, -999,\n"
      "18510705, 1800,  , HU, 22.2N,  97.6W,  80, -999,\n"
      "AL031851,            UNNAMED,      1,\n"
      "18510710, 1200,  , TS, 12.0N,  60.0W,  50, -999,";  // no line end at the end
  BestTrack bt = parseBestTrack(text);
  ASSERT_EQ(bt.storms.size(), 2u);
  EXPECT_EQ(bt.storms[0].points.size(), 1u);
  EXPECT_EQ(bt.storms[1].id, "AL031851");
  EXPECT_EQ(bt.storms[1].points.size(), 1u);
  EXPECT_EQ(bt.skippedLines, 3);
  ASSERT_EQ(bt.problems.size(), 2u);
  EXPECT_EQ(bt.problems[0].line, 3);
  EXPECT_EQ(bt.problems[1].line, 4);
  EXPECT_NE(bt.problems[1].message.find("lines 4-5"), std::string::npos);
}

TEST(BestTrack, EmptyInputHasNoStorms) {
  BestTrack bt = parseBestTrack("");
  EXPECT_TRUE(bt.storms.empty());
  EXPECT_TRUE(bt.problems.empty());
  EXPECT_TRUE(parseBestTrack("\n\n  \n").storms.empty());
}

}  // namespace
}  // namespace kirvo
