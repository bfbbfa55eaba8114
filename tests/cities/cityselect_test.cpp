// Main-menu choice 4: the city list and the own-city form, run headless.
#include <gtest/gtest.h>

#include "model/cityfile.h"
#include "platform/text.h"
#include "support/testcities.h"
#include "map/projection.h"
#include "platform/numtext.h"
#include "support/helpfile.h"
#include "support/scenario.h"

namespace kirvo {
namespace {

using test::cityFileOf;
using test::kOwnLine;
using test::Scenario;

const std::string kDefaultsStart =
    "0,\"0.01\",\"CGA\",\"COLOR\",\"NONE\",\"NONE\",\"FULL\",\"\",\"KIRVO.PLT\",\"GMT\",\"MPH\","
    "\"in\"\r\n\"GALV1900.'00\",\"\",\"\",\"\"\r\n\"Y\",\"Y\",\"N\",\"D\",\"N\",\"N\",\"S\"\r\n"
    "-61,-88,456,235\r\n";
const std::string kDefaultsFile = kDefaultsStart + "29.77,95.37,\"Houston, TX\",81,52\r\n";

// Line 5 of the defaults file for a city chosen at (latitude, longitude).
std::string cityLine(float latitude, float longitude, const std::string& name) {
  MapPoint at = projectToMap(latitude, longitude);
  return dataNumberText(latitude) + "," + dataNumberText(longitude) + ",\"" + name + "\"," +
         dataNumberText(static_cast<long>(at.x)) + "," + dataNumberText(static_cast<long>(at.y)) +
         "\r\n";
}

std::string row(const test::Snapshot& s, int r) {
  return s.text.at(static_cast<size_t>(r - 1));
}

// The track-to city as the main menu shows it.
std::string menuCity(const test::Snapshot& s) {
  return row(s, 21).substr(std::string("                    │  Track-To City: ").size(), 20);
}

// A run over the test city file with `ownLine` as entry 20.
struct CityScenario : Scenario {
  explicit CityScenario(const std::string& ownLine = kOwnLine) {
    dir.write("kirvocty.dat", cityFileOf(ownLine));
  }
};

// The list of a first start, centred: inside rows 6-17, columns 23-57.
const std::vector<std::string> kListRows = {
    "                     ╒═══════════════════════════════════╕                      ",
    "                     │          TRACK-TO CITIES          │                      ",
    "                     │═══════════════════════════════════│                      ",
    "                     │Houston, TX        City 11         │                      ",
    "                     │City 2             City 12         │                      ",
    "                     │City 3             City 13         │                      ",
    "                     │City 4             City 14         │                      ",
    "                     │City 5             City 15         │                      ",
    "                     │City 6             City 16         │                      ",
    "                     │City 7             City 17         │                      ",
    "                     │City 8             City 18         │                      ",
    "                     │City 9             City 19         │                      ",
    "                     │City 10            Your City's Data│                      ",
    "                     ╘═══════════════════════════════════╛                      ",
};

TEST(TrackToCity, TheListIsCentredWithTheCurrentCityHighlighted) {
  CityScenario sc;
  sc.run("\"4\" SNAP list");
  test::Snapshot s = sc.snap("list");
  for (int r = 5; r <= 18; ++r) EXPECT_EQ(row(s, r), kListRows[static_cast<size_t>(r - 5)]);
  EXPECT_EQ(row(s, 25),
            "       ☼  Use <UP> and <DOWN> Keys to Select City and Press <ENTER>  ☼          ");
  EXPECT_EQ(s.attribute(25, 12), 0x4F);
  for (int r = 5; r <= 18; ++r) {
    for (int c = 22; c <= 58; ++c) {
      int want = 0x71;                                // ColorTable[11] on 7
      if (r == 6 && c >= 23 && c <= 57) want = 0x4F;  // title 15 on ColorTable[14]
      if (r == 8 && c >= 23 && c <= 38) want = 0x17;  // Houston highlighted, 16 wide
      ASSERT_EQ(s.attribute(r, c), want) << "row " << r << " column " << c;
    }
  }
  // The shadow, two columns left and one row down.
  for (int r = 6; r <= 19; ++r) EXPECT_EQ(s.attribute(r, 20), 0) << r;
  EXPECT_EQ(s.attribute(19, 56), 0);
  EXPECT_EQ(s.attribute(19, 57), 0x17);
}

TEST(TrackToCity, TheMenuKeysOpenTheList) {
  CityScenario sc;
  sc.run("\"h\" SNAP small ESC \"H\" SNAP capital ESC \"4\" SNAP digit");
  for (const char* snap : {"small", "capital", "digit"})
    EXPECT_EQ(row(sc.snap(snap), 6), kListRows[1]) << snap;
}

TEST(TrackToCity, ChoosingACitySavesItAtOnceAndTheMenuShowsIt) {
  CityScenario sc;
  sc.run("\"4\" DOWN DOWN ENTER SNAP menu");
  EXPECT_EQ(menuCity(sc.snap("menu")), "City 3              ");
  // Saved before the program ends.
  EXPECT_FALSE(sc.ended);
  EXPECT_EQ(sc.file("kirvo6.DFT"), kDefaultsStart + cityLine(19.5f, 63, "City 3"));
  EXPECT_EQ(sc.file("kirvocty.dat"), cityFileOf(kOwnLine));
}

TEST(TrackToCity, TheListOpensOnTheStoredCityOrOnTheFirst) {
  struct Case {
    std::string stored;
    int highlightedRow, highlightedColumn;
  };
  for (const Case& c : {Case{"City 13", 10, 42}, Case{"Home Town", 17, 42}, Case{"Atlantis", 8, 23},
                        Case{"city 13", 8, 23}}) {
    CityScenario sc;
    std::string defaults = kDefaultsFile;
    defaults.replace(defaults.find("Houston, TX"), 11, c.stored);
    sc.dir.write("kirvo6.DFT", defaults);
    sc.run("\"4\" SNAP list ESC SNAP menu");
    test::Snapshot s = sc.snap("list");
    EXPECT_EQ(s.attribute(c.highlightedRow, c.highlightedColumn), 0x17) << c.stored;
    // Esc: nothing changes.
    EXPECT_EQ(sc.file("kirvo6.DFT"), defaults) << c.stored;
    EXPECT_EQ(menuCity(sc.snap("menu")).substr(0, c.stored.size()), c.stored);
  }
}

// The form of a first start over entry 20.
const std::vector<std::string> kFormRows = {
    "             ╒══════════ *** YOUR CITY INFORMATION *** ══════════╕              ",
    "             │                                                   │              ",
    "             │                                                   │              ",
    "             │                Your City's Name? Home∙Town∙∙∙∙∙∙  │              ",
    "             │                                                   │              ",
    "             │     Your City's Latitude? (Between 0 & 45) 10.5∙  │              ",
    "             │                                                   │              ",
    "             │  Your City's Longitude? (Between 40 & 110) 50∙∙∙  │              ",
    "             │                                                   │              ",
    "             │                                                   │              ",
    "             ╘═══════════════════════════════════════════════════╛              ",
};

TEST(TrackToCity, OwnCityFormShowsEntry20) {
  CityScenario sc;
  sc.run("\"4\" END ENTER SNAP name ENTER ENTER SNAP longitude");
  test::Snapshot name = sc.snap("name");
  EXPECT_EQ(row(name, 9), kFormRows[3]);
  EXPECT_EQ(name.attribute(6, 25), 79);    // the heading, ColorTable[5]
  EXPECT_EQ(name.attribute(9, 31), 113);   // the labels, ColorTable[6]
  EXPECT_EQ(name.attribute(9, 49), 0xCF);  // the cursor: 7 on 4, bright and blinking
  EXPECT_EQ(name.attribute(9, 50), 0x47);  // default text, 7 on ColorTable[14]
  test::Snapshot s = sc.snap("longitude");
  for (int r = 6; r <= 16; ++r) EXPECT_EQ(row(s, r), kFormRows[static_cast<size_t>(r - 6)]);
  EXPECT_EQ(s.attribute(13, 59), 0xCF);
  EXPECT_EQ(s.attribute(11, 59), 0x47);
}

TEST(TrackToCity, NoneOfTheseIsStoredAsNone) {
  CityScenario sc;
  sc.run("\"4\" END ENTER \"none of these  \" ENTER \"12   \" ENTER \"0\" DEL ENTER SNAP menu");
  EXPECT_EQ(menuCity(sc.snap("menu")), "NONE                ");
  std::string cities = cityFileOf("12,0,\"NONE\"");
  EXPECT_EQ(sc.file("kirvocty.dat"), cities);
  EXPECT_EQ(sc.file("kirvo6.DFT"), kDefaultsStart + cityLine(12, 0, "NONE"));
}

TEST(TrackToCity, TypedNamesLoseOnlyTheirLeadingBlanks) {
  struct Case {
    std::string typed, menu, line;
  };
  for (const Case& c : {Case{"  Nowhere      ", "Nowhere", "10.5,50,\"Nowhere\""},
                        Case{"NONE in caps   ", "NONE in caps", "10.5,50,\"NONE in caps\""},
                        Case{"               ", "", "10.5,50,\"\""}}) {
    CityScenario sc;
    sc.run("\"4\" END ENTER \"" + c.typed + "\" END SNAP menu");
    EXPECT_EQ(std::string(withoutTrailingBlanks(menuCity(sc.snap("menu")))), c.menu) << c.typed;
    EXPECT_EQ(sc.file("kirvocty.dat"), cityFileOf(c.line)) << c.typed;
  }
}

// The message line and where the cursor stands after a latitude or a longitude was typed.
struct RangeCase {
  int field;  // 2 latitude, 3 longitude
  std::string typed;
  bool accepted;
};

TEST(TrackToCity, LatitudeAndLongitudeRanges) {
  const std::string latitudeError =
      "                 ☼  ERROR! LATITUDE MUST BE BETWEEN 0 & 45  ☼                   ";
  const std::string longitudeError =
      "               ☼  ERROR! LONGITUDE MUST BE BETWEEN 40 & 110  ☼                  ";
  for (const RangeCase& c : {
           RangeCase{2, "0    ", true},
           RangeCase{2, "45   ", true},
           RangeCase{2, "45.1 ", false},
           RangeCase{2, "-1   ", false},
           RangeCase{2, "     ", true},  // an empty text: its value is 0
           RangeCase{3, "0    ", true},
           RangeCase{3, "40   ", true},
           RangeCase{3, "110  ", true},
           RangeCase{3, "39.9 ", false},
           RangeCase{3, "110.1", false},
       }) {
    CityScenario sc;
    std::string skip = c.field == 2 ? "ENTER " : "ENTER ENTER ";
    sc.run("\"4\" END ENTER " + skip + "\"" + c.typed + "\" ENTER SNAP after");
    test::Snapshot s = sc.snap("after");
    std::vector<std::string> sounds = sc.sounds();
    if (c.accepted) {
      EXPECT_EQ(row(s, 25).find("ERROR"), std::string::npos) << c.typed;
      EXPECT_TRUE(sounds.empty()) << c.typed;
      if (c.field == 3) {
        EXPECT_EQ(sc.file("kirvocty.dat"),
                  cityFileOf("10.5," + std::string(withoutTrailingBlanks(c.typed)) + ",\"Home Town\""));
      }
    } else {
      EXPECT_EQ(row(s, 25), c.field == 2 ? latitudeError : longitudeError) << c.typed;
      EXPECT_EQ(s.attribute(25, 30), 0x4F);
      EXPECT_EQ(sounds, std::vector<std::string>{"beep"}) << c.typed;
      // The same field again, its text as typed.
      int fieldRow = c.field == 2 ? 11 : 13;
      EXPECT_EQ(s.attribute(fieldRow, 59) & 0x88, 0x88) << c.typed;
      EXPECT_EQ(sc.file("kirvocty.dat"), cityFileOf(kOwnLine));
      EXPECT_EQ(sc.file("kirvo6.DFT"), kDefaultsFile);
    }
  }
}

TEST(TrackToCity, ARefusedLatitudeIsEditedUntilItFits) {
  CityScenario sc;
  sc.run("\"4\" END ENTER ENTER \"45.1 \" ENTER \"45   \" ENTER ENTER SNAP menu");
  EXPECT_EQ(menuCity(sc.snap("menu")), "Home Town           ");
  EXPECT_EQ(sc.file("kirvocty.dat"), cityFileOf("45,50,\"Home Town\""));
  EXPECT_EQ(sc.file("kirvo6.DFT"), kDefaultsStart + cityLine(45, 50, "Home Town"));
}

TEST(TrackToCity, EndCannotAcceptAFileValueOutOfRange) {
  // The file's own city lies off the map; End on the name must not store it unchecked.
  CityScenario sc("50,30,\"Far Away\"");
  sc.run("\"4\" END ENTER END SNAP refused \"40   \" ENTER ENTER SNAP longitude");
  test::Snapshot refused = sc.snap("refused");
  EXPECT_NE(row(refused, 25).find("ERROR! LATITUDE MUST BE BETWEEN 0 & 45"), std::string::npos);
  EXPECT_EQ(refused.attribute(11, 59) & 0x88, 0x88);
  test::Snapshot longitude = sc.snap("longitude");
  EXPECT_NE(row(longitude, 25).find("ERROR! LONGITUDE MUST BE BETWEEN 40 & 110"),
            std::string::npos);
  EXPECT_EQ(sc.file("kirvocty.dat"), cityFileOf("50,30,\"Far Away\""));
}

TEST(TrackToCity, EscInTheFormChoosesEntry20AsTheFileHeldIt) {
  CityScenario sc;
  sc.run("\"4\" END ENTER \"Berlin\" ENTER \"45.1 \" ENTER ESC SNAP menu");
  EXPECT_EQ(menuCity(sc.snap("menu")), "Home Town           ");
  EXPECT_EQ(sc.file("kirvocty.dat"), cityFileOf(kOwnLine));
  EXPECT_EQ(sc.file("kirvo6.DFT"), kDefaultsStart + cityLine(10.5f, 50, "Home Town"));
}

TEST(TrackToCity, NegativeValuesKeepTheirSignInTheForm) {
  CityScenario sc("-1.5,-45,\"South\"");
  sc.run("\"4\" END ENTER SNAP form");
  test::Snapshot s = sc.snap("form");
  // The fields are drawn when they are edited: the name now, the numbers when reached.
  EXPECT_NE(row(s, 9).find("Your City's Name? South∙∙∙∙∙∙∙∙∙∙ "), std::string::npos);
  CityScenario sc2("-1.5,-45,\"South\"");
  sc2.run("\"4\" END ENTER ENTER SNAP latitude");
  EXPECT_NE(row(sc2.snap("latitude"), 11).find(" -1.5∙ "), std::string::npos);
}

// The error window of the city file: inside rows 11-14, columns 15-65, white on red, its
// shadow two columns left and one row down.
void expectCityFileError(const test::Snapshot& s, const std::string& problem) {
  // Centred as FASTPRTC centres; the frame glyph before the text is 3 bytes of UTF-8.
  size_t column = static_cast<size_t>(roundHalfEven(40.5 - problem.size() / 2.0));
  EXPECT_EQ(row(s, 12).substr(column - 1 + 2, problem.size()), problem);
  EXPECT_EQ(row(s, 12).substr(0, 17), "             │ ");
  EXPECT_EQ(row(s, 13),
            "             │             Press any Key to Continue             │              ");
  for (int r = 10; r <= 15; ++r)
    for (int c = 14; c <= 66; ++c) ASSERT_EQ(s.attribute(r, c), 0x4F) << r << " " << c;
  for (int r = 11; r <= 16; ++r) EXPECT_EQ(s.attribute(r, 12), 0) << r;
  EXPECT_EQ(s.attribute(16, 64), 0);
  EXPECT_EQ(s.attribute(16, 65), 0x17);
}

TEST(TrackToCity, AMissingCityFileGivesTheErrorWindowAndKeepsTheCity) {
  Scenario sc;
  sc.dataDir = sc.snaps.path();  // nothing shipped there either
  sc.run("\"4\" SNAP error \"x\" SNAP menu");
  test::Snapshot s = sc.snap("error");
  expectCityFileError(s, "File KIRVOCTY.DAT not found!");
  EXPECT_EQ(row(s, 12),
            "             │           File KIRVOCTY.DAT not found!            │              ");
  EXPECT_EQ(sc.sounds(), std::vector<std::string>{"beep"});
  EXPECT_EQ(menuCity(sc.snap("menu")), "Houston, TX         ");
  EXPECT_EQ(sc.file("kirvo6.DFT"), kDefaultsFile);
  EXPECT_FALSE(sc.dir.exists("kirvocty.dat"));
}

TEST(TrackToCity, AShortOrBrokenCityFileGivesTheErrorWindowAndKeepsTheCity) {
  std::string full = cityFileOf(kOwnLine);
  std::string broken = full;
  broken.replace(broken.find("21.5,"), 5, "21.5;");
  struct Case {
    std::string file, problem;
  };
  for (const Case& c :
       {Case{full.substr(0, full.find("10.5,")), "File KIRVOCTY.DAT holds fewer than 20 cities!"},
        Case{"", "File KIRVOCTY.DAT holds fewer than 20 cities!"},
        Case{broken, "File KIRVOCTY.DAT: line 7 cannot be read!"}}) {
    Scenario sc;
    sc.dir.write("kirvocty.dat", c.file);
    sc.run("\"4\" SNAP error ENTER SNAP menu");
    expectCityFileError(sc.snap("error"), c.problem);
    EXPECT_EQ(menuCity(sc.snap("menu")), "Houston, TX         ");
    EXPECT_EQ(sc.file("kirvo6.DFT"), kDefaultsFile);
    EXPECT_EQ(sc.file("kirvocty.dat"), c.file);
  }
}

TEST(TrackToCity, TheHelpTopicIs341) {
  CityScenario sc;
  sc.dir.write("kirvo.hlp", test::numberedHelpFile());
  sc.run("SNAP menu \"4\" SNAP list F1 SNAP help ESC SNAP back");
  EXPECT_NE(row(sc.snap("help"), 3).find("record 341"), std::string::npos);
  EXPECT_EQ(sc.snap("back").text, sc.snap("list").text);
}

}  // namespace
}  // namespace kirvo
