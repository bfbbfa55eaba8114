#include "import/bdeck.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>

#include "import/decklines.h"
#include "import/importer.h"
#include "import/importrun.h"
#include "support/tempdir.h"

namespace kirvo {
namespace {

using test::deck;
using test::deckLines;
using test::DeckPoint;
using test::filesIn;
using test::readFile;
using test::TempDir;
using test::writeFile;

// A storm's deck written by hand in the published layout: TWELVE, then NADIRA; the lines of
// 11/00 and 11/06 repeated for the 50 and 64 kt radii; line 7 a line of an EP storm; line 11
// with "17.1N" where the layout has tenths ("171N"), line 12 the same time written right; a
// special advisory at 17:30 (minutes "30" in field 4).
const std::string kDeck = KIRVO_SOURCE_DIR "/tests/import/fixtures/bal122030.dat";

using test::contains;
using test::ImportRun;
using test::runImport;

TEST(BDeck, ReadsEachTimeOnceWithItsMinutesAndTheLastName) {
  BestTrack bt = parseBDeck(readFile(kDeck));
  ASSERT_EQ(bt.storms.size(), 1u);
  const BestTrackStorm& s = bt.storms[0];
  EXPECT_EQ(s.id, "AL122030");
  EXPECT_EQ(s.year, 2030);
  EXPECT_EQ(s.name, "NADIRA");
  EXPECT_EQ(s.earlierNames, std::vector<std::string>{"TWELVE"});
  EXPECT_EQ(stormFileText(s.points),
            "\"09/10/30\",\"00:00\",14.2,52.1,25,1009\r\n"
            "\"09/10/30\",\"06:00\",14.5,53.8,30,1007\r\n"
            "\"09/10/30\",\"12:00\",14.9,55.5,35,1005\r\n"
            "\"09/10/30\",\"18:00\",15.3,57.2,45,1000\r\n"
            "\"09/11/30\",\"00:00\",15.8,59,60,992\r\n"
            "\"09/11/30\",\"06:00\",16.4,60.7,70,985\r\n"
            "\"09/11/30\",\"12:00\",17.1,62.4,80,977\r\n"
            "\"09/11/30\",\"17:30\",17.4,63.4,85,972\r\n"
            "\"09/11/30\",\"18:00\",17.5,63.7,85,971\r\n");
  ASSERT_EQ(bt.problems.size(), 2u);
  EXPECT_EQ(bt.problems[0].line, 7);
  EXPECT_EQ(bt.problems[0].message, "a line of storm EP14 in the deck of AL12, skipped");
  EXPECT_EQ(bt.problems[1].line, 11);
  EXPECT_EQ(bt.problems[1].message, "malformed deck line: latitude \"17.1N\" is not like 205N");
  EXPECT_EQ(bt.skippedLines, 2);
  EXPECT_EQ(bt.warnings, 0);
  EXPECT_TRUE(bt.notes.empty());
}

TEST(BDeck, IsToldFromHurdat2ByItsContent) {
  const std::pair<std::string, bool> cases[] = {
      {readFile(kDeck), true},
      {readFile(KIRVO_SOURCE_DIR "/tests/import/fixtures/hurdat2-extract.txt"), false},
      {"\r\n\n" + deckLines({"2030091000", "142N", "521W", 25, 1009}), true},
      // A deck whose first line is broken is still a deck.
      {"AL, 12, 203009100, , BEST, 0\n" + deckLines({"2030091000", "142N", "521W", 25, 1009}),
       true},
      {"AL122030,  NADIRA,  2,\n20300910, 0000,  , TS, 14.2N,  52.1W,  25, 1009,\n", false},
      {"", false},
      {"hello\n", false},
  };
  for (const auto& [text, isDeck] : cases) EXPECT_EQ(looksLikeBDeck(text), isDeck) << text;
}

TEST(BDeck, TheStormFileIsNamedByTheLastNameOrTheId) {
  struct Case {
    std::vector<const char*> names;  // of the deck's points, in order
    const char* file;
  };
  const Case cases[] = {
      {{"TWELVE", "TWELVE"}, "TWELVE.'30"},
      {{"TWELVE", "NADIRA", "NADIRA"}, "NADIRA.'30"},
      {{"INVEST", "TWELVE", "Nadira"}, "NADIRA.'30"},
      {{"NADIRA", "TWELVE"}, "TWELVE.'30"},  // the last the deck gives, even a number
      {{"INVEST", "INVEST"}, "AL122030.'30"},
      {{"", ""}, "AL122030.'30"},
      {{"TWENTY-TWO"}, "TWENTYTW.'30"},
      {{"Alexandrina"}, "ALEXANDR.'30"},
  };
  for (const Case& c : cases) {
    std::vector<DeckPoint> points;
    const char* times[] = {"2030091000", "2030091006", "2030091012"};
    for (size_t i = 0; i < c.names.size(); ++i)
      points.push_back({times[i], "142N", "521W", 25, 1009, c.names[i]});
    TempDir dir;
    writeFile(dir.path() / "deck.dat", deck(points));
    ImportRun r = runImport({(dir.path() / "deck.dat").string(), (dir.path() / "out").string()});
    EXPECT_EQ(r.status, 0) << r.err;
    std::vector<std::string> files;
    for (const auto& [name, bytes] : filesIn(dir.path() / "out")) files.push_back(name);
    EXPECT_EQ(files, std::vector<std::string>{c.file}) << c.names[0];
  }
  // A deck whose lines stop before the name field is named by its id too.
  TempDir dir;
  writeFile(dir.path() / "deck.dat",
            "AL, 12, 2030091000,   , BEST,   0, 142N,  521W,  25, 1009,\n");
  ImportRun r = runImport({(dir.path() / "deck.dat").string(), dir.str()});
  EXPECT_EQ(readFile(dir.path() / "AL122030.'30"), "\"09/10/30\",\"00:00\",14.2,52.1,25,1009\r\n")
      << r.err;
}

TEST(BDeck, OnlyBestLinesAtTauZeroArePoints) {
  std::string text = deckLines({"2030091000", "142N", "521W", 25, 1009});
  text += "AL, 12, 2030091000, 03, CARQ,   0, 140N,  520W,  25, 1009, TD,\n";
  text += "AL, 12, 2030091000,   , BEST,  12, 150N,  540W,  30, 1005, TD,\n";
  text += "AL, 12, 2030091000,   , OFCL,   x,\n";  // not best track: its TAU is not read
  text += deckLines({"2030091006", "145N", "538W", 30, 1007});
  BestTrack bt = parseBDeck(text);
  ASSERT_EQ(bt.storms.size(), 1u);
  EXPECT_EQ(stormFileText(bt.storms[0].points),
            "\"09/10/30\",\"00:00\",14.2,52.1,25,1009\r\n"
            "\"09/10/30\",\"06:00\",14.5,53.8,30,1007\r\n");
  EXPECT_TRUE(bt.problems.empty());
}

TEST(BDeck, MalformedLinesAreReportedWithTheirNumbersAndSkipped) {
  const std::pair<const char*, const char*> cases[] = {
      {"AL, 12", "needs at least 6 fields"},
      {"A1, 12, 2030091006,   , BEST,   0,", "basin \"A1\""},
      {"AL, 123, 2030091006,   , BEST,   0,", "storm number \"123\""},
      {"AL, 12, 20300910, , BEST, 0, 145N, 538W, 30, 1007,", "\"20300910\" is not YYYYMMDDHH"},
      {"AL, 12, 2030023106, , BEST, 0, 145N, 538W, 30, 1007,", "does not exist"},
      {"AL, 12, 2030091024, , BEST, 0, 145N, 538W, 30, 1007,", "does not exist"},
      {"AL, 12, 2030091006, 75, BEST, 0, 145N, 538W, 30, 1007,", "minutes \"75\""},
      {"AL, 12, 2030091006, , BEST, zero, 145N, 538W, 30, 1007,", "TAU \"zero\""},
      {"AL, 12, 2030091006, , BEST, 0, 145N, 538W,", "needs at least 10 fields"},
      {"AL, 12, 2030091006, , BEST, 0, 145X, 538W, 30, 1007,", "latitude \"145X\""},
      {"AL, 12, 2030091006, , BEST, 0, 901N, 538W, 30, 1007,", "latitude \"901N\""},
      {"AL, 12, 2030091006, , BEST, 0, 145N, 1801W, 30, 1007,", "longitude \"1801W\""},
      {"AL, 12, 2030091006, , BEST, 0, 145N, 53.8W, 30, 1007,", "longitude \"53.8W\""},
      {"AL, 12, 2030091006, , BEST, 0, 145N, 538W, -5, 1007,", "wind \"-5\""},
      {"AL, 12, 2030091006, , BEST, 0, 145N, 538W, 30, ,", "pressure \"\""},
  };
  for (const auto& [line, why] : cases) {
    std::string text = deckLines({"2030091000", "142N", "521W", 25, 1009}) + line + "\n" +
                       deckLines({"2030091012", "149N", "555W", 35, 1005});
    BestTrack bt = parseBDeck(text);
    ASSERT_EQ(bt.problems.size(), 1u) << line;
    EXPECT_EQ(bt.problems[0].line, 2) << line;
    EXPECT_TRUE(contains(bt.problems[0].message, why)) << bt.problems[0].message;
    EXPECT_EQ(bt.skippedLines, 1);
    ASSERT_EQ(bt.storms.size(), 1u);
    EXPECT_EQ(bt.storms[0].points.size(), 2u) << line;
  }
}

TEST(BDeck, PositionsSouthAndEastAreNegative) {
  BestTrack bt = parseBDeck(deckLines({"2030091000", "52S", "1799E", 25, 0}) +
                            deckLines({"2030091006", "0N", "0W", 25, 0}));
  ASSERT_EQ(bt.storms.size(), 1u);
  EXPECT_EQ(stormFileText(bt.storms[0].points),
            "\"09/10/30\",\"00:00\",-5.2,-179.9,25,0\r\n"
            "\"09/10/30\",\"06:00\",0,0,25,0\r\n");
}

TEST(BDeck, ARepeatedTimeThatDiffersIsReportedAndTheFirstKept) {
  BestTrack bt = parseBDeck(deckLines({"2030091000", "142N", "521W", 25, 1009}) +
                            deckLines({"2030091000", "142N", "521W", 30, 1009}));
  ASSERT_EQ(bt.storms.size(), 1u);
  EXPECT_EQ(stormFileText(bt.storms[0].points), "\"09/10/30\",\"00:00\",14.2,52.1,25,1009\r\n");
  ASSERT_EQ(bt.problems.size(), 1u);
  EXPECT_EQ(bt.problems[0].line, 2);
  EXPECT_EQ(bt.problems[0].message,
            "the time of line 1 with another position or intensity; line 1 kept");
  EXPECT_EQ(bt.warnings, 1);
}

TEST(BDeck, PointsAreTakenInTimeOrder) {
  BestTrack bt = parseBDeck(deckLines({"2030091006", "145N", "538W", 30, 1007}) +
                            deckLines({"2030091000", "142N", "521W", 25, 1009}));
  ASSERT_EQ(bt.storms.size(), 1u);
  EXPECT_EQ(bt.storms[0].id, "AL122030");
  EXPECT_EQ(stormFileText(bt.storms[0].points),
            "\"09/10/30\",\"00:00\",14.2,52.1,25,1009\r\n"
            "\"09/10/30\",\"06:00\",14.5,53.8,30,1007\r\n");
}

TEST(BDeck, ADeckWithoutBestTrackIsReported) {
  TempDir dir;
  writeFile(dir.path() / "aal122030.dat",
            "AL, 12, 2030091000, 03, CARQ,   0, 140N,  520W,  25, 1009, TD,\n");
  ImportRun r = runImport({(dir.path() / "aal122030.dat").string(), (dir.path() / "out").string()});
  EXPECT_EQ(r.status, 1);
  // Read as the forecasts it holds: without an official one there is nothing to take.
  EXPECT_TRUE(contains(r.err, "aal122030.dat: no official forecast in the deck")) << r.err;
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "out"));
}

TEST(BDeck, TheDeckImportsAsTheStormFileOfItsLastName) {
  TempDir dir;
  ImportRun r = runImport({kDeck, dir.str()});
  EXPECT_EQ(r.status, 1);  // the two skipped lines
  EXPECT_EQ(filesIn(dir.path()),
            (std::map<std::string, std::string>{
                {"NADIRA.'30", stormFileText(parseBDeck(readFile(kDeck)).storms[0].points)}}));
  EXPECT_TRUE(contains(r.err, "bal122030.dat:7: a line of storm EP14 in the deck of AL12"))
      << r.err;
  EXPECT_TRUE(contains(r.err, "bal122030.dat:11: malformed deck line: latitude")) << r.err;
  EXPECT_TRUE(contains(r.out, "1 storms read, 1 selected, 1 files written")) << r.out;
}

TEST(BDeck, AnotherBasinIsImportedWithAWarning) {
  TempDir dir;
  // Off Mexico, within the map's reach; then west of it.
  writeFile(dir.path() / "bep142030.dat",
            deck({{"2030091000", "151N", "1042W", 40, 1001, "VIRGIL", "", "EP, 14"},
                  {"2030091006", "155N", "1100W", 45, 998, "VIRGIL", "", "EP, 14"},
                  {"2030091012", "160N", "1160W", 50, 995, "VIRGIL", "", "EP, 14"},
                  {"2030091018", "165N", "1220W", 55, 990, "VIRGIL", "", "EP, 14"}}));
  ImportRun r = runImport({(dir.path() / "bep142030.dat").string(), dir.str()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err,
            (dir.path() / "bep142030.dat").string() +
                ":1: warning: storm EP142030 is of the EP basin; the map covers the Atlantic side "
                "only, and the points beyond it are left out\n");
  EXPECT_EQ(readFile(dir.path() / "VIRGIL.'30"),
            "\"09/10/30\",\"00:00\",15.1,104.2,40,1001\r\n"
            "\"09/10/30\",\"06:00\",15.5,110,45,998\r\n"
            "\"09/10/30\",\"12:00\",16,116,50,995\r\n");
}

}  // namespace
}  // namespace kirvo
