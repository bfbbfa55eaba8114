// The pure parts of the storm matching: seasons, the criteria over a storm's points, the
// search over a directory and the match file.
#include "match/stormsearch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <limits>

#include "match/independentsearch.h"
#include "model/matchfile.h"
#include "model/stormfile.h"
#include "platform/text.h"
#include "support/besttrack.h"
#include "support/tempdir.h"

namespace kirvo {
namespace {

std::string line(const char* date, float lat, float lon, int wind, const char* time = "12:00") {
  return stormFileLine({date, time, lat, lon, static_cast<int16_t>(wind), 1000});
}

MatchCriteria using_(const std::vector<int>& options) {
  MatchCriteria c;
  for (int o : options) c.matchOptions[static_cast<size_t>(o - 1)] = 1;
  c.endYear = "99";
  c.stormLatitude = 25;
  c.stormLongitude = 90;
  c.stormRadius = 1;
  c.cityRadius = 1;
  c.seasonStart = "07/16";
  c.seasonEnd = "09/20";
  c.minWind = 64;
  c.strengthPlace = strengthplace::Anywhere;
  return c;
}

Settings knots() {
  Settings s;
  s.windUnits = "Kts";
  s.pressureUnits = "mb";
  s.trackToCity.latitude = 30;
  s.trackToCity.longitude = 80;
  return s;
}

TEST(MatchSeasons, DatesFallIntoTheirSeasonWithTheBounds) {
  struct Case {
    const char* date;
    const char* season;  // nullptr: none
  };
  for (const Case& c :
       {Case{"04/30/80", nullptr}, Case{"05/01/80", "EARLY"}, Case{"07/15/80", "EARLY"},
        Case{"07/16/80", "MID  "}, Case{"09/20/80", "MID  "}, Case{"09/21/80", "LATE "},
        Case{"11/30/80", "LATE "}, Case{"12/01/80", nullptr}, Case{"", nullptr}}) {
    const Season* s = seasonOf(c.date);
    EXPECT_EQ(s ? std::string(s->name) : std::string("none"), c.season ? c.season : "none")
        << c.date;
  }
}

TEST(MatchStrengths, EachItemHasItsThreshold) {
  const int16_t want[] = {0, 0, 34, 64, 82, 95, 113, 135, 0};
  for (int k = 0; k <= 8; ++k) EXPECT_EQ(minWindOf(k), want[k]) << k;
}

TEST(MatchYears, TheTwoCharactersAfterTheApostropheCompareAsText) {
  struct Case {
    const char* name;
    const char* from;
    const char* to;
    bool in;
  };
  for (const Case& c :
       {Case{"HUGO.'89    ", "85", "90", true}, Case{"HUGO.'89    ", "90", "99", false},
        Case{"HUGO.'89    ", "89", "89", true}, Case{"GALV1900.'00", "00", "90", true},
        Case{"GALV1900.'00", "01", "90", false}, Case{"NOYEAR      ", "00", "99", false},
        Case{"HUGO.'89    ", "8 ", "9 ", true}}) {
    MatchCriteria m;
    m.startYear = c.from;
    m.endYear = c.to;
    EXPECT_EQ(yearsMatch(m, c.name), c.in) << c.name << " " << c.from << "-" << c.to;
  }
}

TEST(MatchPoints, EachCriterionOverThePoints) {
  struct Case {
    const char* what;
    std::vector<int> options;
    std::string data;
    bool matches;
  };
  const std::vector<Case> cases = {
      {"storm square, inside", {2}, line("08/01/80", 25.5f, 89.5f, 30), true},
      {"storm square, east edge", {2}, line("08/01/80", 25, 89, 30), false},
      {"storm square, west edge", {2}, line("08/01/80", 25, 91, 30), false},
      {"storm square, north edge", {2}, line("08/01/80", 26, 90, 30), false},
      {"storm square, corner inside", {2}, line("08/01/80", 25.9f, 90.9f, 30), true},
      {"city square", {4}, line("08/01/80", 30.5f, 80.5f, 30), true},
      {"city square, south edge", {4}, line("08/01/80", 29, 80, 30), false},
      {"season, first day", {3}, line("07/16/80", 0, 0, 30), true},
      {"season, last day compares greater", {3}, line("09/20/80", 0, 0, 30), false},
      {"season, day before", {3}, line("07/15/80", 0, 0, 30), false},
      {"strength equal", {5}, line("08/01/80", 0, 0, 64), false},
      {"strength above", {5}, line("08/01/80", 0, 0, 65), true},
      {"two criteria on two points",
       {2, 5},
       line("08/01/80", 25, 90, 30) + line("08/02/80", 10, 10, 100),
       true},
      {"one of two criteria", {2, 5}, line("08/01/80", 25, 90, 30), false},
      {"no points", {5}, "", false},
      {"a bad line passed over",
       {5},
       "\"08/01/80\",\"12:00\",x,1,1,1\r\n" + line("08/01/80", 0, 0, 65),
       true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(pointsMatch(using_(c.options), knots(), c.data), c.matches) << c.what;
}

TEST(MatchPoints, TheStrengthPlace) {
  // A strong point inside the storm square, a weak one inside the city square.
  const std::string data = line("08/01/80", 25, 90, 100) + line("08/02/80", 30, 80, 30);
  struct Case {
    int16_t place;
    bool matches;
  };
  for (const Case& c : {Case{strengthplace::Anywhere, true}, Case{strengthplace::StormSquare, true},
                        Case{strengthplace::CitySquare, false}, Case{0, false}, Case{4, false}}) {
    MatchCriteria m = using_({5});
    m.strengthPlace = c.place;
    EXPECT_EQ(pointsMatch(m, knots(), data), c.matches) << c.place;
  }
}

TEST(MatchPoints, WithTheSeasonThePointsAreShownUnits) {
  // 57 knots are 66 MPH; 07/16 03:00 GMT is 07/15 21:00 in Central time.
  Settings mph = knots();
  mph.windUnits = "MPH";
  EXPECT_TRUE(pointsMatch(using_({3, 5}), mph, line("08/01/80", 0, 0, 57)));
  EXPECT_FALSE(pointsMatch(using_({5}), mph, line("08/01/80", 0, 0, 57)));
  Settings cst = knots();
  cst.timeZone = "CST";
  EXPECT_FALSE(pointsMatch(using_({3}), cst, line("07/16/80", 0, 0, 30, "03:00")));
  EXPECT_TRUE(pointsMatch(using_({3}), knots(), line("07/16/80", 0, 0, 30, "03:00")));
}

TEST(MatchSearch, MatchesMoveToTheFrontInListOrder) {
  test::TempDir dir;
  std::filesystem::create_directory(dir / "STORMS");
  dir.write("STORMS/A.'80", line("08/01/80", 0, 0, 100));
  dir.write("STORMS/B.'80", line("08/01/80", 0, 0, 30));
  dir.write("STORMS/C.'85", line("08/01/80", 0, 0, 100));
  dir.write("STORMS/D.'90", line("08/01/80", 0, 0, 100));
  DosFiles files(dir.path());
  Settings s = knots();
  s.stormFilesPath = "storms\\";
  StormFileList list;
  ASSERT_EQ(listStormFiles(files, s, list), 4);
  // A name in the list with no file behind it matches no point.
  list.names.push_back("GONE.'80    ");
  list.numbers.push_back(0);
  list.count = 5;
  MatchCriteria c = using_({1, 5});
  c.endYear = "89";
  std::vector<std::array<int, 3>> calls;
  EXPECT_EQ(findMatchingStorms(files, s, c, list,
                               [&](int i, int n, int m) {
                                 calls.push_back({i, n, m});
                               }),
            2);
  EXPECT_EQ(list.count, 2);
  EXPECT_EQ(list.names[1], "A.'80       ");
  EXPECT_EQ(list.names[2], "C.'85       ");
  const std::vector<std::array<int, 3>> want = {
      {1, 5, 0}, {2, 5, 1}, {3, 5, 1}, {4, 5, 2}, {5, 5, 2}};
  EXPECT_EQ(calls, want);
}

// Criteria that no point can meet: no file needs reading, and none matches.
TEST(MatchPoints, CriteriaNoPointCanMeet) {
  struct Case {
    const char* what;
    std::vector<int> options;
    void (*change)(MatchCriteria&, Settings&);
    bool possible;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  static float tiny = std::numeric_limits<float>::denorm_min();
  static float notANumber = nan;
  const std::vector<Case> cases = {
      {"as they stand", {1, 2, 3, 4, 5}, [](MatchCriteria&, Settings&) {}, true},
      {"storm radius 0", {2}, [](MatchCriteria& c, Settings&) { c.stormRadius = 0; }, false},
      {"storm radius 0, option not used",
       {4},
       [](MatchCriteria& c, Settings&) { c.stormRadius = 0; },
       true},
      {"storm radius below a float step at 90 degrees",
       {2},
       [](MatchCriteria& c, Settings&) { c.stormRadius = tiny; },
       false},
      {"storm radius negative",
       {2},
       [](MatchCriteria& c, Settings&) { c.stormRadius = -1; },
       false},
      {"storm centre not a number",
       {2},
       [](MatchCriteria& c, Settings&) { c.stormLatitude = notANumber; },
       false},
      {"city radius 0", {4}, [](MatchCriteria& c, Settings&) { c.cityRadius = 0; }, false},
      {"city not a number",
       {4},
       [](MatchCriteria&, Settings& s) { s.trackToCity.longitude = notANumber; },
       false},
      {"season ends before it starts",
       {3},
       [](MatchCriteria& c, Settings&) { c.seasonEnd = "07/01"; },
       false},
      {"strength no wind exceeds",
       {5},
       [](MatchCriteria& c, Settings&) { c.minWind = std::numeric_limits<int16_t>::max(); },
       false},
      {"strength in an empty storm square",
       {5},
       [](MatchCriteria& c, Settings&) {
         c.strengthPlace = strengthplace::StormSquare;
         c.stormRadius = 0;
       },
       false},
      {"strength in an empty city square",
       {5},
       [](MatchCriteria& c, Settings&) {
         c.strengthPlace = strengthplace::CitySquare;
         c.cityRadius = 0;
       },
       false},
      {"strength anywhere, squares empty",
       {5},
       [](MatchCriteria& c, Settings&) {
         c.stormRadius = 0;
         c.cityRadius = 0;
       },
       true},
      {"strength place none of the three",
       {5},
       [](MatchCriteria& c, Settings&) { c.strengthPlace = 4; },
       false},
  };
  test::TempDir dir;
  dir.write("A.'80", line("08/01/80", 25, 90, 100) + line("08/01/80", 30, 80, 100));
  DosFiles files(dir.path());
  for (const Case& k : cases) {
    MatchCriteria c = using_(k.options);
    Settings s = knots();
    k.change(c, s);
    EXPECT_EQ(canMatchAnyPoint(c, s), k.possible) << k.what;
    StormFileList list;
    ASSERT_EQ(listStormFiles(files, s, list), 1);
    if (!k.possible) {
      EXPECT_EQ(findMatchingStorms(files, s, c, list), 0) << k.what;
    }
  }
}

// The whole imported history, searched as the program searches it and by a parser of its own:
// the same storms.
TEST(MatchSearch, OverTheWholeHistoryAsAnIndependentParserFinds) {
  test::TempDir dir;
  const std::string command = "'" KIRVO_BINARY_DIR "/kirvo-import' '" +
                              test::bestTrackHistoryPath().string() + "' '" + dir.str() +
                              "' > /dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0);
  DosFiles files(dir.path());
  StormFileList all;
  ASSERT_GT(listStormFiles(files, Settings{}, all), 1700);
  struct Case {
    const char* what;
    int option;  // the square: 2 (storm) or 4 (city)
    float latitude, longitude, miles;
    int minWind;  // with option 5 when 0 or more
  };
  const std::vector<Case> cases = {
      {"Houston, 100 miles, Category III", 4, 29.77f, 95.37f, 100, 95},
      {"Houston, 100 miles", 4, 29.77f, 95.37f, 100, -1},
      {"Miami, 50 miles, hurricanes", 2, 25.8f, 80.2f, 50, 63},
      {"the Gulf, 400 miles, tropical storms", 2, 25, 90, 400, 33},
  };
  for (const Case& k : cases) {
    std::vector<int> options = {k.option};
    if (k.minWind >= 0) options.push_back(5);
    MatchCriteria c = using_(options);
    Settings s = knots();
    const float radius = k.miles / kMatchMilesPerDegree;
    if (k.option == 2) {
      c.stormLatitude = k.latitude;
      c.stormLongitude = k.longitude;
      c.stormRadius = radius;
    } else {
      s.trackToCity.latitude = k.latitude;
      s.trackToCity.longitude = k.longitude;
      c.cityRadius = radius;
    }
    c.minWind = static_cast<int16_t>(std::max(k.minWind, 0));
    StormFileList list = all;
    int n = findMatchingStorms(files, s, c, list);
    std::vector<std::string> got;
    for (int i = 1; i <= n; ++i)
      got.emplace_back(withoutTrailingBlanks(list.names[static_cast<size_t>(i)]));
    std::vector<std::string> want =
        test::independentMatches(dir.path(), k.latitude, k.longitude, radius, k.minWind);
    EXPECT_GT(want.size(), 5u) << k.what;
    EXPECT_EQ(got, want) << k.what;
  }
}

TEST(MatchFile, OneQuotedTwelveCharacterNamePerLine) {
  EXPECT_EQ(matchFileText({"ALLEN.'80   ", "HUGO.'89"}),
            "\"ALLEN.'80   \"\r\n\"HUGO.'89    \"\r\n");
  EXPECT_EQ(matchFileText({}), "");
  EXPECT_EQ(
      parseMatchFile("\"ALLEN.'80   \"\r\n\"HUGO.'89\"\n  \"AL.'88\",\"X.'90\"\r\n"),
      (std::vector<std::string>{"ALLEN.'80   ", "HUGO.'89    ", "AL.'88      ", "X.'90       "}));
  EXPECT_TRUE(parseMatchFile("").empty());
}

TEST(MatchFile, OnlyPlainFileNamesAreTaken) {
  EXPECT_EQ(
      parseMatchFile(
          "\"..\\..\\etc\\x\"\r\n\"ALLEN.'80\"\r\n\"/etc/passwd\"\r\n\"C:X.'80\"\r\n"
          "\"..\"\r\n\".   \"\r\n\"   \"\r\n\"STORMS\\A.'80\"\r\n\"A/B\"\r\n\"HUGO.'89\"\r\n"),
      (std::vector<std::string>{"ALLEN.'80   ", "HUGO.'89    "}));
}

}  // namespace
}  // namespace kirvo
