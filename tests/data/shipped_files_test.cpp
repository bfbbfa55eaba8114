// The help file and the city file that ship beside the program, as committed in data/.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "platform/fieldstream.h"
#include "platform/numtext.h"

namespace kirvo {
namespace {

std::string shippedFile(const std::string& name) {
  std::ifstream in(std::string(KIRVO_SOURCE_DIR) + "/data/" + name, std::ios::binary);
  EXPECT_TRUE(in) << name << " is missing from data/";
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// ---- kirvo.hlp ----

constexpr size_t kTextWidth = 70;
constexpr size_t kRecordSize = 72;
constexpr int kRecords = 360;
constexpr int kPageRecords = 20;
// The first records of the pages the screens open on F1.
constexpr int kTopics[] = {41, 61, 181, 201, 221, 281, 341};

class HelpFile : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = shippedFile("kirvo.hlp");
    ASSERT_EQ(file_.size(), kRecords * kRecordSize);
  }
  // The 70 text characters of record r (1-based).
  std::string record(int r) const {
    return file_.substr(static_cast<size_t>(r - 1) * kRecordSize, kTextWidth);
  }
  // The 20 records of the page that starts at record first, one line each.
  std::string page(int first) const {
    std::string text;
    for (int r = first; r < first + kPageRecords; ++r) text += record(r) + "\n";
    return text;
  }
  std::string file_;
};

// A heading is "*** TITLE ***" in capitals, centred in the 70 characters.
bool isHeading(const std::string& text) {
  size_t first = text.find_first_not_of(' ');
  size_t last = text.find_last_not_of(' ');
  if (first == std::string::npos) return false;
  std::string core = text.substr(first, last - first + 1);
  if (core.size() < 9 || core.compare(0, 4, "*** ") != 0 ||
      core.compare(core.size() - 4, 4, " ***") != 0)
    return false;
  for (char c : core)
    if (c >= 'a' && c <= 'z') return false;
  return first == (kTextWidth - core.size()) / 2;
}

TEST_F(HelpFile, RecordsAreSeventyPrintableCharactersAndCrLf) {
  for (int r = 1; r <= kRecords; ++r) {
    size_t at = static_cast<size_t>(r - 1) * kRecordSize;
    EXPECT_EQ(file_.substr(at + kTextWidth, 2), "\r\n") << "record " << r;
    for (size_t i = 0; i < kTextWidth; ++i) {
      auto c = static_cast<unsigned char>(file_[at + i]);
      // Code page 437 draws 32-126 and 128-254; 127 and 255 show as nothing useful.
      EXPECT_TRUE(c >= 32 && c != 127 && c != 255)
          << "record " << r << " column " << i + 1 << " holds code " << int(c);
    }
  }
}

TEST_F(HelpFile, EveryPageAndOnlyAPageStartsWithAHeading) {
  for (int r = 1; r <= kRecords; ++r) {
    bool pageStart = (r - 1) % kPageRecords == 0;
    EXPECT_EQ(isHeading(record(r)), pageStart) << "record " << r << ": " << record(r);
  }
  for (int topic : kTopics) {
    EXPECT_EQ((topic - 1) % kPageRecords, 0) << "topic " << topic << " does not start a page";
    EXPECT_TRUE(isHeading(record(topic))) << "topic " << topic;
  }
}

TEST_F(HelpFile, EachTopicPageExplainsTheScreenThatSetsIt) {
  struct Case {
    int topic;
    std::vector<std::string> phrases;  // texts of that screen, as the screen shows them
  };
  const Case cases[] = {
      {41,
       {"Configure Your System", "Enter a New Storm", "Update, Edit, List, or Print Storm",
        "Track a Storm on the Map", "Change Track-to City", "Return to DOS"}},
      {61,
       {"Adapter Type?", "Default Map?", "Plotter Type?", "Plotter Port?", "Monitor Type?",
        "Time Zone?", "Wind Speed?", "C. Pressure?", "Storm Files Path", "Plot File Path/Name"}},
      {181,
       {"NEW STORM INFORMATION", "File Exists! Do You Want to Overwrite it?", "ERROR! Invalid Date",
        "ERROR! Invalid Time", "Is This Data OK? (Y/N)"}},
      {201,
       {"Do you wish to change storms?", "List", "Update", "Edit", "Rename", "Delete",
        "record browser", "<Ins>", "<Del>", "ENTER ANOTHER DATA POINT ? (Y/N)"}},
      {221,
       {"Use Current VESPO Selections or New Selections?", "SEARCH OPTIONS", "Years of Occurrence",
        "Storm Location", "Time of Season", "Track-to City Loc.", "Storm Strength"}},
      {281,
       {"Use Storm VESPO Selections?", "STORM PLOTTING PARAMETERS",
        "Draw Latitude and Longitude Lines?", "Auto Advance The Storm?",
        "Auto Advance Time Delay (Sec)", "Pause between Storm Tracks?", "Display method",
        "Annotate Storm Track?", "Plot a 12 hour Projected Location?"}},
      {341,
       {"TRACK-TO CITIES", "Your City's Data", "YOUR CITY INFORMATION", "ERROR! LATITUDE MUST BE",
        "File KIRVOCTY.DAT not found!"}},
  };
  for (const Case& c : cases) {
    std::string text = page(c.topic);
    for (const std::string& phrase : c.phrases)
      EXPECT_NE(text.find(phrase), std::string::npos)
          << "topic " << c.topic << " lacks \"" << phrase << "\"";
  }
}

TEST_F(HelpFile, NamesTheCategoriesAndTheTerminalKeys) {
  // The category names as the storm summary writes them.
  for (const char* name :
       {"Tropical Depression", "Tropical Storm", "Catagory I Hurricane", "Catagory II Hurricane",
        "Catagory III Hurricane", "Catagory IV Hurricane", "Catagory V Hurricane"})
    EXPECT_NE(file_.find(name), std::string::npos) << name;
  // Terminals that keep the function keys send these instead.
  for (const char* key : {"<Alt+1>", "<Alt+9>", "<Alt+0>", "<F1>", "<F9>", "<F10>"})
    EXPECT_NE(file_.find(key), std::string::npos) << key;
  // Pan and zoom is explained on the map pages (281 to 320).
  std::string map = page(281) + page(301);
  for (const char* key : {"<F9>", "<F10>", "<PgUp> zoom in", "<PgDn> zoom out", "<End>",
                          "<F> on the finished map hides or shows"})
    EXPECT_NE(map.find(key), std::string::npos) << key;
}

TEST_F(HelpFile, IsWhatItsSourceGives) {
  if (std::system("command -v python3 > /dev/null 2>&1") != 0) GTEST_SKIP() << "no python3";
  std::string check = "python3 '" KIRVO_SOURCE_DIR "/tools/make-help.py' --check";
  EXPECT_EQ(std::system(check.c_str()), 0) << "data/kirvo.hlp differs from tools/kirvo-help.txt";
}

// ---- kirvocty.dat ----

struct City {
  std::string latitude;  // the field texts, as written
  std::string longitude;
  std::string name;
  bool nameQuoted = false;
};

std::vector<City> readCities(std::string_view data) {
  FieldReader reader(data);
  std::vector<City> cities;
  while (!reader.atEnd()) {
    auto lat = reader.next();
    auto lon = reader.next();
    auto name = reader.next();
    if (!lat || !lon || !name) {
      ADD_FAILURE() << "the city file ends inside entry " << cities.size() + 1;
      break;
    }
    EXPECT_EQ(lat->line, name->line) << "entry " << cities.size() + 1 << " spans lines";
    cities.push_back({lat->text, lon->text, name->text, name->quoted});
  }
  return cities;
}

class CityFile : public ::testing::Test {
 protected:
  void SetUp() override {
    file_ = shippedFile("kirvocty.dat");
    cities_ = readCities(file_);
    ASSERT_EQ(cities_.size(), 20u);
  }
  std::string file_;
  std::vector<City> cities_;
};

TEST_F(CityFile, TwentyLinesWrittenAsTheProgramWritesThem) {
  size_t lines = 0;
  for (size_t i = 0; i < file_.size(); ++i) {
    if (file_[i] == '\n') {
      EXPECT_TRUE(i > 0 && file_[i - 1] == '\r') << "a line end without CR at byte " << i;
      ++lines;
    }
  }
  EXPECT_EQ(lines, 20u);
  ASSERT_GE(file_.size(), 2u);
  EXPECT_EQ(file_.substr(file_.size() - 2), "\r\n");

  // Numbers in the data-file form, the name quoted without trailing blanks, CR LF: the file is
  // exactly what the program writes when it rewrites the city list.
  FieldWriter rebuilt;
  for (const City& c : cities_) {
    EXPECT_TRUE(isNumberText(c.latitude) && isNumberText(c.longitude)) << c.name;
    EXPECT_TRUE(c.nameQuoted) << c.name;
    rebuilt.number(static_cast<float>(textValue(c.latitude)))
        .number(static_cast<float>(textValue(c.longitude)))
        .text(c.name)
        .endLine();
  }
  EXPECT_EQ(rebuilt.str(), file_);
}

TEST_F(CityFile, NineteenCitiesOfTheMapRegionWithHoustonFirst) {
  EXPECT_EQ(cities_[0].name, "Houston, TX");
  EXPECT_EQ(cities_[0].latitude, "29.77");
  EXPECT_EQ(cities_[0].longitude, "95.37");
  std::set<std::string> names;
  for (size_t i = 0; i < 19; ++i) {
    const City& c = cities_[i];
    double lat = textValue(c.latitude), lon = textValue(c.longitude);
    EXPECT_TRUE(lat >= 0 && lat <= 45) << c.name << " latitude " << c.latitude;
    EXPECT_TRUE(lon >= 40 && lon <= 110) << c.name << " longitude " << c.longitude;
    for (const std::string& t : {c.latitude, c.longitude}) {
      size_t point = t.find('.');
      EXPECT_TRUE(point == std::string::npos || t.size() - point - 1 <= 2)
          << c.name << ": more than two decimals in " << t;
    }
    // The main menu shows the name in 20 places; a NONE name would mean no city.
    EXPECT_FALSE(c.name.empty());
    EXPECT_LE(c.name.size(), 20u) << c.name;
    EXPECT_NE(c.name.back(), ' ') << c.name;
    EXPECT_NE(c.name.substr(0, 4), "NONE") << c.name;
    EXPECT_TRUE(names.insert(c.name).second) << c.name << " twice";
  }
}

TEST_F(CityFile, TheTwentiethEntryIsTheUsersOwnCityNotYetSet) {
  // The list shows "Your City's Data" in its place; until the user fills it in, choosing it
  // must not leave a city at 0 N 0 W that distances would be measured to.
  const City& own = cities_[19];
  EXPECT_EQ(own.name, "NONE");
  EXPECT_EQ(textValue(own.latitude), 0);
  EXPECT_EQ(textValue(own.longitude), 0);
}

}  // namespace
}  // namespace kirvo
