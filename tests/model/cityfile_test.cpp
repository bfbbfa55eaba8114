#include "model/cityfile.h"

#include <gtest/gtest.h>

#include "support/testcities.h"

namespace kirvo {
namespace {

TEST(CityFile, ReadsTwentyEntriesAndWritesThemBackByteForByte) {
  std::string text = test::cityFileOf(test::kOwnLine);
  CityFileRead read = parseCityFile(text);
  ASSERT_EQ(read.problem, "");
  EXPECT_EQ(read.cities[0], (CityEntry{29.77f, 95.37f, "Houston, TX"}));
  EXPECT_EQ(read.cities[19], (CityEntry{10.5f, 50, "Home Town"}));
  EXPECT_EQ(cityFileText(read.cities), text);
}

TEST(CityFile, FieldsAreOneStreamInAnyDecimalForm) {
  // One entry over two lines, another with blanks and a zero before the point, a name unquoted,
  // and a twenty-first line that is not read.
  std::string text = "29.770\r\n095.37,\"Houston, TX\"\r\n  0.5 , 40, \"Edge\"\r\n";
  for (int k = 3; k <= 19; ++k) text += "20,60,\"City " + std::to_string(k) + "\"\r\n";
  text += "10,50,Home Town\r\nnot a city\r\n";
  CityFileRead read = parseCityFile(text);
  ASSERT_EQ(read.problem, "");
  EXPECT_EQ(read.cities[0], (CityEntry{29.77f, 95.37f, "Houston, TX"}));
  EXPECT_EQ(read.cities[1], (CityEntry{.5f, 40, "Edge"}));
  EXPECT_EQ(read.cities[19].name, "Home Town");
  std::string written = cityFileText(read.cities);
  EXPECT_EQ(written.substr(0, 41), "29.77,95.37,\"Houston, TX\"\r\n.5,40,\"Edge\"\r\n");
  EXPECT_EQ(written.substr(written.size() - 19), "10,50,\"Home Town\"\r\n");
}

TEST(CityFile, ShortOrUnreadableFilesNameTheProblem) {
  const std::string few = "File KIRVOCTY.DAT holds fewer than 20 cities!";
  std::string good = test::cityFileOf(test::kOwnLine);
  std::string badLine7 = good;
  badLine7.replace(badLine7.find("21.5,"), 4, "abc");
  struct Case {
    std::string text;
    std::string problem;
  };
  for (const Case& c : {
           Case{"", few},
           Case{good.substr(0, good.find("10.5,")), few},  // 19 entries
           Case{good.substr(0, good.size() - 14), few},    // the last name missing
           Case{badLine7, "File KIRVOCTY.DAT: line 7 cannot be read!"},
           Case{"\"Houston\",95.37,\"X\"\r\n", "File KIRVOCTY.DAT: line 1 cannot be read!"},
       })
    EXPECT_EQ(parseCityFile(c.text).problem, c.problem) << c.text;
}

TEST(CityFile, CityNamedFindsTheLastExactMatch) {
  CityTable cities = parseCityFile(test::cityFileOf(test::kOwnLine)).cities;
  cities[11].name = "City 3";
  EXPECT_EQ(cityNamed(cities, "City 3"), 12);
  EXPECT_EQ(cityNamed(cities, "Houston, TX"), 1);
  EXPECT_EQ(cityNamed(cities, "houston, tx"), 0);
  EXPECT_EQ(cityNamed(cities, "Home Town"), 20);
}

TEST(CityFile, OwnCityNames) {
  struct Case {
    std::string typed, stored;
  };
  for (const Case& c : {
           Case{"none of these  ", "NONE "},
           Case{"None", "NONE "},
           Case{"  none", "NONE "},
           Case{"NONE at all    ", "NONE at all    "},
           Case{"Nowhere        ", "Nowhere        "},
           Case{"  Miami, FL    ", "Miami, FL    "},
           Case{"nonE", "nonE"},
           Case{"non", "non"},
           Case{"               ", ""},
       })
    EXPECT_EQ(ownCityName(c.typed), c.stored) << c.typed;
}

}  // namespace
}  // namespace kirvo
