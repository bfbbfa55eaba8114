#include "import/adeck.h"

#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "import/importrun.h"
#include "model/forecast.h"
#include "model/stormfile.h"
#include "support/tempdir.h"

namespace kirvo {
namespace {

using test::contains;
using test::filesIn;
using test::readFile;
using test::runImport;
using test::TempDir;

const std::string kFixtures = KIRVO_SOURCE_DIR "/tests/import/fixtures/";
// Three advisories of storm AL09 2024 (TWELVE at the first, HELENE after), the three radii
// lines per forecast hour, CARQ, AVNO and HWRF lines.
const std::string kDeck = kFixtures + "aal092024.dat";
// A special advisory of the same storm at 10:30, later than the deck's last.
const std::string kSpecial = kFixtures + "aal092024-special.dat";
// Model lines only.
const std::string kModelsOnly = kFixtures + "aal182024-models.dat";

const std::string kStormFile = "\"09/24/24\",\"18:00\",18.5,85,35,1002\r\n";

// The fixture's lines of one technique and advisory, read here on their own: field by field,
// one point per TAU, the radii of each threshold in its place.
Forecast expectedFrom(const std::string& deck, const std::string& dtg,
                      const std::vector<std::string>& techniques) {
  Forecast f;
  f.advisory = {std::stoi(dtg.substr(0, 4)), std::stoi(dtg.substr(4, 2)),
                std::stoi(dtg.substr(6, 2)), std::stoi(dtg.substr(8, 2)),
                dtg.size() == 12 ? std::stoi(dtg.substr(10, 2)) : 0};
  for (const std::string& tech : techniques) {
    ForecastTrack t{tech, {}};
    std::istringstream in(readFile(deck));
    std::string line;
    while (std::getline(in, line)) {
      std::vector<std::string> v;
      std::stringstream ls(line);
      std::string field;
      while (std::getline(ls, field, ',')) {
        field.erase(0, field.find_first_not_of(' '));
        field.erase(field.find_last_not_of(' ') + 1);
        v.push_back(field);
      }
      if (v.size() < 17 || v[2] != dtg || v[4] != tech) continue;
      int tau = std::stoi(v[5]);
      if (t.points.empty() || t.points.back().tau != tau) {
        ForecastPoint p;
        p.tau = tau;
        p.valid = timeOfMinutes(minutesOf(f.advisory) + tau * 60);
        p.latitude = std::stoi(v[6]) / 10.0f;
        p.longitude = std::stoi(v[7]) / 10.0f;
        p.wind = std::stoi(v[8]);
        p.pressure = std::stoi(v[9]);
        t.points.push_back(p);
      }
      int rad = std::stoi(v[11]);
      size_t base = rad == 34 ? 0 : rad == 50 ? 4 : rad == 64 ? 8 : 99;
      if (base == 99) continue;
      for (size_t q = 0; q < 4; ++q) t.points.back().radii[base + q] = std::stoi(v[13 + q]);
    }
    f.tracks.push_back(t);
  }
  return f;
}

class ADeckImport : public ::testing::Test {
 protected:
  void SetUp() override { dir.write("HELENE.'24", kStormFile); }
  std::optional<Forecast> held() const { return readForecast(dir.read("HELENE.F24")).forecast; }
  TempDir dir;
};

TEST_F(ADeckImport, TheLatestOfficialAdvisoryIsWrittenBesideTheStormFile) {
  test::ImportRun r = runImport({kDeck, dir.str()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(contains(r.out, "HELENE.'24")) << r.out;
  EXPECT_TRUE(contains(r.out, "09/25/2024 06:00 GMT")) << r.out;
  std::optional<Forecast> f = held();
  ASSERT_TRUE(f);
  Forecast expected = expectedFrom(kDeck, "2024092506", {"OFCL"});
  ASSERT_EQ(expected.tracks[0].points.size(), 10u);
  EXPECT_EQ(*f, expected);
  // Plain text with CR LF lines, and the storm file as it was.
  const std::string bytes = dir.read("HELENE.F24");
  EXPECT_EQ(bytes.substr(0, 36), "\"ADVISORY\",\"09/25/2024\",\"06:00\"\r\n\"OF");
  size_t lf = 0, crlf = 0;
  for (size_t i = 0; i < bytes.size(); ++i)
    if (bytes[i] == '\n') ++lf, crlf += i > 0 && bytes[i - 1] == '\r';
  EXPECT_EQ(lf, 11u);
  EXPECT_EQ(crlf, lf);
  EXPECT_EQ(dir.read("HELENE.'24"), kStormFile);
  // Never among the storm files.
  DosFiles files(dir.path());
  Settings s;
  s.stormFilesPath = "";
  StormFileList list;
  EXPECT_EQ(listStormFiles(files, s, list), 1);
  // The map's reader finds it by the storm file's name as the list gives it.
  std::optional<Forecast> loaded = loadForecast(files, s, "HELENE.'24  ");
  ASSERT_TRUE(loaded);
  EXPECT_EQ(*loaded, expected);
}

TEST_F(ADeckImport, AidsAreKeptForTheSameAdvisory) {
  test::ImportRun r = runImport({"--aid", "HWRF", "--aid=avno", kDeck, dir.str()});
  ASSERT_EQ(r.status, 0) << r.err;
  std::optional<Forecast> f = held();
  ASSERT_TRUE(f);
  EXPECT_EQ(*f, expectedFrom(kDeck, "2024092506", {"OFCL", "HWRF", "AVNO"}));

  // An aid the advisory does not have: said, nothing changed.
  const auto before = filesIn(dir.path());
  r = runImport({"--aid", "UKMI", kDeck, dir.str()});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.err, "no UKMI line for the advisory of 09/25/2024 06:00 GMT")) << r.err;
  EXPECT_EQ(filesIn(dir.path()), before);
}

TEST_F(ADeckImport, ANewerAdvisoryReplacesTheForecastAndAnOlderOneNever) {
  ASSERT_EQ(runImport({kDeck, dir.str()}).status, 0);
  // The special advisory at 10:30: its forecast hours are valid at half past.
  test::ImportRun r = runImport({kSpecial, dir.str()});
  ASSERT_EQ(r.status, 0) << r.err;
  std::optional<Forecast> f = held();
  ASSERT_TRUE(f);
  EXPECT_EQ(*f, expectedFrom(kSpecial, "202409251030", {"OFCL"}));
  EXPECT_EQ(f->tracks[0].points[2].valid, (ForecastTime{2024, 9, 25, 22, 30}));

  const auto before = filesIn(dir.path());
  r = runImport({kDeck, dir.str()});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.err,
                       "HELENE.F24: holds the advisory of 09/25/2024 10:30 GMT, newer "
                       "than the deck's latest (09/25/2024 06:00 GMT); kept"))
      << r.err;
  EXPECT_EQ(filesIn(dir.path()), before);
  // The same advisory again is taken.
  EXPECT_EQ(runImport({kSpecial, dir.str()}).status, 0);
  EXPECT_EQ(filesIn(dir.path()), before);
}

TEST_F(ADeckImport, AStormWithoutItsStormFileGetsNoForecast) {
  TempDir other;
  other.write("TWELVE.'24", kStormFile);
  const auto before = filesIn(other.path());
  test::ImportRun r = runImport({kDeck, other.str()});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.err, "no storm file " + (other / "HELENE.'24").string() +
                                  " for storm AL092024 (TWELVE.'24 holds it under an earlier "
                                  "name"))
      << r.err;
  EXPECT_EQ(filesIn(other.path()), before);
}

TEST_F(ADeckImport, FaultyDecksChangeNothing) {
  const std::string good = readFile(kDeck);
  auto replaced = [&](const std::string& from, const std::string& to) {
    std::string text = good;
    size_t at = text.find(from);
    EXPECT_NE(at, std::string::npos) << from;
    return text.replace(at, from.size(), to);
  };
  // Line numbers of the fixture: line 3 is the first AVNO line, 21 the first OFCL line.
  struct Case {
    std::string deck, message;
  } cases[] = {
      {replaced("AL, 09, 2024092418, 03, OFCL,   0, 185N",
                "AL, 09, 2024092418, 03, OFCL,   0, 185X"),
       ":21: malformed a-deck line: latitude \"185X\" is not like 205N"},
      {replaced("AL, 09, 2024092418, 00, AVNO,   0,", "AL, 09, 2024093118, 00, AVNO,   0,"),
       ":3: malformed a-deck line: date and hour \"2024093118\""},
      {replaced("AL, 09, 2024092418, 00, AVNO,   0,", "AL, 10, 2024092418, 00, AVNO,   0,"),
       ":3: a line of storm AL10 in the deck of AL09"},
      {replaced(
           "AL, 09, 2024092418, 03, OFCL,   0, 185N,  850W,  35,  975, TS,  34, NEQ,  130,  "
           "120,   80,  100,    0,    0,  20,   0,   0,  L,   0, XXX,   0,   0,     TWELVE, M,",
           "AL, 09, 2024092418, 03, OFCL,   0, 185N,  850W"),
       ":21: malformed a-deck line: a OFCL line needs at least 10 fields, found 8"},
      {replaced("OFCL,  12, 221N,  860W,  65,  945, HU,  50, NEQ",
                "OFCL,  12, 221N,  860W,  65,  945, HU,  34, NEQ"),
       "a second line of the 34-knot radii for TAU 12"},
      {replaced("OFCL,  12, 221N,  860W,  65,  945, HU,  50, NEQ",
                "OFCL,  12, 222N,  860W,  65,  945, HU,  50, NEQ"),
       "another position or wind for TAU 12"},
      {replaced("AL, 09, 2024092418, 01, CARQ,   0,", "AL, 09, 2024092418, 01, CARQ\n"),
       ":2: malformed a-deck line: a deck line needs at least 6 fields"},
      {readFile(kModelsOnly), ": no official forecast in the deck (no OFCL line)"},
  };
  for (const Case& c : cases) {
    const std::string path = (dir / "deck.dat").string();
    test::writeFile(path, c.deck);
    const auto before = filesIn(dir.path());
    test::ImportRun r = runImport({path, dir.str()});
    EXPECT_EQ(r.status, 1) << c.message;
    EXPECT_TRUE(contains(r.err, path + c.message) || contains(r.err, c.message)) << r.err;
    EXPECT_TRUE(contains(r.err, "no forecast written")) << r.err;
    EXPECT_EQ(filesIn(dir.path()), before) << c.message;
  }
  // An empty deck is no input either.
  const std::string empty = (dir / "empty.dat").string();
  test::writeFile(empty, "");
  EXPECT_EQ(runImport({empty, dir.str()}).status, 1);
  EXPECT_FALSE(dir.exists("HELENE.F24"));
}

TEST_F(ADeckImport, AidIsForAnADeckOnly) {
  const auto before = filesIn(dir.path());
  test::ImportRun r = runImport(
      {"--aid", "HWRF", KIRVO_SOURCE_DIR "/tests/import/fixtures/bal122030.dat", dir.str()});
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(contains(r.err, "--aid is for an a-deck")) << r.err;
  EXPECT_EQ(filesIn(dir.path()), before);
}

TEST(ForecastFile, ReadsBackWhatItWritesAndRefusesAnythingElse) {
  Forecast f;
  f.advisory = {2024, 12, 31, 18, 30};
  ForecastPoint p;
  p.tau = 12;
  p.valid = timeOfMinutes(minutesOf(f.advisory) + 12 * 60);
  p.latitude = 25.3f;
  p.longitude = -4.5f;
  p.wind = 70;
  p.radii = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
  f.tracks.push_back({"OFCL", {p}});
  EXPECT_EQ(p.valid, (ForecastTime{2025, 1, 1, 6, 30}));
  const std::string text = forecastFileText(f);
  EXPECT_EQ(text,
            "\"ADVISORY\",\"12/31/2024\",\"18:30\"\r\n"
            "\"OFCL\",12,\"01/01/2025\",\"06:30\",25.3,-4.5,70,0,1,2,3,4,5,6,7,8,9,10,11,12\r\n");
  ForecastRead back = readForecast(text);
  ASSERT_TRUE(back.forecast) << back.why;
  EXPECT_EQ(*back.forecast, f);
  for (const auto& [bytes, line] : std::vector<std::pair<std::string, int>>{
           {"", 1},
           {text.substr(0, text.size() - 2), 2},
           {text + "\"OFCL\",6,\"01/01/2025\",\"00:30\",1,1,1,0,0,0,0,0,0,0,0,0,0,0,0,0\r\n", 3},
           {"\"ADVISORY\",\"02/30/2024\",\"18:30\"\r\n", 1}}) {
    ForecastRead r = readForecast(bytes);
    EXPECT_FALSE(r.forecast) << bytes;
    EXPECT_EQ(r.line, line) << bytes;
  }
  EXPECT_EQ(forecastFileName("HELENE.'24  "), "HELENE.F24");
}

}  // namespace
}  // namespace kirvo
