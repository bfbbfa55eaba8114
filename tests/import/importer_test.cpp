#include "import/importer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

#include "import/importrun.h"
#include "support/tempdir.h"

namespace kirvo {
namespace {

using test::filesIn;
using test::readFile;
using test::TempDir;
using test::writeFile;

// Five storms cut from the published history; on line 30 ERNESTO's latitude "35.2N" was made
// "35.2X".
const std::string kExtract = KIRVO_SOURCE_DIR "/tests/import/fixtures/hurdat2-extract.txt";

using test::contains;
using test::ImportRun;
using test::runImport;

const std::map<std::string, std::string> kExpected = {
    // Unnamed, one point, pressure missing.
    {"AL021851.'51", "\"07/05/51\",\"12:00\",22.2,97.6,80,0\r\n"},
    // Leaves the map to the north: the first point past 45 N is kept, the two after it are not.
    {"BLANCHE.'69",
     "\"08/11/69\",\"00:00\",28.1,71.7,30,0\r\n"
     "\"08/11/69\",\"06:00\",30.2,71.6,30,0\r\n"
     "\"08/11/69\",\"12:00\",32.5,71.1,35,0\r\n"
     "\"08/11/69\",\"18:00\",35.5,69.9,75,997\r\n"
     "\"08/12/69\",\"00:00\",38.6,68,75,0\r\n"
     "\"08/12/69\",\"06:00\",41.7,65,75,0\r\n"
     "\"08/12/69\",\"12:00\",44.3,60.4,65,998\r\n"
     "\"08/12/69\",\"18:00\",46,54.9,60,0\r\n"},
    // Unnamed, enters the map from the east: the last point east of 40 W leads in.
    {"AL051973.'73",
     "\"07/20/73\",\"06:00\",10.9,38.8,25,0\r\n"
     "\"07/20/73\",\"12:00\",11,40.5,25,0\r\n"
     "\"07/20/73\",\"18:00\",11,41.8,25,0\r\n"
     "\"07/21/73\",\"00:00\",11,43,25,0\r\n"
     "\"07/21/73\",\"06:00\",11,44.2,25,0\r\n"
     "\"07/21/73\",\"12:00\",11,45.5,20,0\r\n"},
    // The malformed point left out; leaves the map to the east.
    {"ERNESTO.'88",
     "\"09/03/88\",\"00:00\",32.5,60.5,25,1016\r\n"
     "\"09/03/88\",\"06:00\",33.1,59.2,25,1012\r\n"
     "\"09/03/88\",\"12:00\",34.3,56.5,30,1008\r\n"
     "\"09/04/88\",\"00:00\",35.9,49.5,40,1001\r\n"
     "\"09/04/88\",\"06:00\",36.6,44.4,45,999\r\n"
     "\"09/04/88\",\"12:00\",38,39.5,50,997\r\n"},
};

TEST(Import, ExtractGivesTheseStormFilesByteForByte) {
  TempDir dir;
  ImportRun r = runImport({kExtract, dir.str()});
  EXPECT_EQ(filesIn(dir.path()), kExpected);  // AL071853 never comes near the map
  EXPECT_EQ(r.status, 1);                     // because of the malformed line
  EXPECT_TRUE(contains(r.err, "hurdat2-extract.txt:30: malformed point: latitude \"35.2X\""))
      << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_TRUE(contains(r.out, "5 storms read, 5 selected, 4 files written")) << r.out;
  EXPECT_TRUE(contains(r.out, "1 with no point over the map")) << r.out;
  EXPECT_TRUE(contains(r.out, "1 malformed lines")) << r.out;
}

TEST(Import, NothingIsOverwrittenWithoutForce) {
  TempDir dir;
  writeFile(dir.path() / "BLANCHE.'69", "kept\r\n");
  writeFile(dir.path() / "ernesto.'88", "kept too\r\n");  // the program ignores case
  ImportRun r = runImport({kExtract, dir.str()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(readFile(dir.path() / "BLANCHE.'69"), "kept\r\n");
  EXPECT_EQ(readFile(dir.path() / "ernesto.'88"), "kept too\r\n");
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "ERNESTO.'88"));
  EXPECT_TRUE(contains(r.err, "BLANCHE.'69: exists, storm AL071969 skipped")) << r.err;
  EXPECT_TRUE(contains(r.err, "ernesto.'88: exists, storm AL051988 skipped")) << r.err;
  EXPECT_TRUE(contains(r.out, "2 files written")) << r.out;
  EXPECT_TRUE(contains(r.out, "2 with an existing file")) << r.out;

  ImportRun forced = runImport({"--force", kExtract, dir.str()});
  EXPECT_TRUE(contains(forced.out, "4 files written")) << forced.out;
  EXPECT_EQ(readFile(dir.path() / "BLANCHE.'69"), kExpected.at("BLANCHE.'69"));
  EXPECT_EQ(readFile(dir.path() / "ernesto.'88"), kExpected.at("ERNESTO.'88"));
  EXPECT_EQ(filesIn(dir.path()).size(), 4u);  // no temporary file left behind
}

TEST(Import, OptionsSelectStorms) {
  struct Case {
    std::vector<std::string> options;
    std::vector<std::string> files;
  };
  const Case cases[] = {
      {{"--from", "1969"}, {"AL051973.'73", "BLANCHE.'69", "ERNESTO.'88"}},
      {{"--to=1969"}, {"AL021851.'51", "BLANCHE.'69"}},
      {{"--from", "1970", "--to", "1980"}, {"AL051973.'73"}},
      {{"--year", "1988"}, {"ERNESTO.'88"}},
      {{"--named"}, {"BLANCHE.'69", "ERNESTO.'88"}},
      {{"--basin", "ep"}, {}},
      {{"--basin", "EP,AL", "--storm", "al071969"}, {"BLANCHE.'69"}},
      {{"--storm", "AL021851", "--storm", "AL051973"}, {"AL021851.'51", "AL051973.'73"}},
      {{"--named", "--name", "AL051973=Al's Storm"},
       {"ALSSTORM.'73", "BLANCHE.'69", "ERNESTO.'88"}},
      {{"--name", "AL071969=GALV1900", "--year", "1969"}, {"GALV1900.'69"}},
  };
  for (const Case& c : cases) {
    TempDir dir;
    std::vector<std::string> args = c.options;
    args.push_back(kExtract);
    args.push_back(dir.str());
    ImportRun r = runImport(args);
    std::vector<std::string> files;
    for (const auto& [name, bytes] : filesIn(dir.path())) files.push_back(name);
    EXPECT_EQ(files, c.files) << c.options[0] << " " << r.err;
  }
}

TEST(Import, UnknownIdsAreReported) {
  TempDir dir;
  ImportRun r =
      runImport({"--name", "AL011900=GALV1900", "--storm", "AL011900", kExtract, dir.str()});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.err, "no storm AL011900 for --name")) << r.err;
  EXPECT_TRUE(contains(r.err, "no storm AL011900 for --storm")) << r.err;
  EXPECT_TRUE(filesIn(dir.path()).empty());
}

TEST(Import, UsageErrors) {
  TempDir dir;
  const std::vector<std::string> cases[] = {
      {},
      {kExtract},
      {kExtract, dir.str(), "third"},
      {"--from", kExtract, dir.str()},
      {"--from", "69", kExtract, dir.str()},
      {"--from", "1990", "--to", "1980", kExtract, dir.str()},
      {"--basin", "ALX", kExtract, dir.str()},
      {"--name", "AL011900", kExtract, dir.str()},
      {"--name", "AL011900=--", kExtract, dir.str()},
      {"--named=yes", kExtract, dir.str()},
      {"--frobnicate", kExtract, dir.str()},
      {"--to"},
  };
  for (const auto& args : cases) {
    ImportRun r = runImport(args);
    EXPECT_EQ(r.status, 2) << (args.empty() ? "" : args[0]);
    EXPECT_TRUE(contains(r.err, "kirvo-import: ")) << r.err;
    EXPECT_TRUE(r.out.empty());
  }
  EXPECT_TRUE(filesIn(dir.path()).empty());
}

TEST(Import, InputThatCannotBeReadWritesNothing) {
  TempDir dir;
  ImportRun missing =
      runImport({(dir.path() / "no-such-file").string(), (dir.path() / "out").string()});
  EXPECT_EQ(missing.status, 2);
  EXPECT_TRUE(contains(missing.err, "cannot open")) << missing.err;
  ImportRun directory = runImport({dir.str(), (dir.path() / "out").string()});
  EXPECT_EQ(directory.status, 2);
  EXPECT_FALSE(std::filesystem::exists(dir.path() / "out"));
}

TEST(Import, MakesTheDirectoryWhenMissing) {
  TempDir dir;
  std::filesystem::path out = dir.path() / "a" / "b";
  ImportRun r = runImport({"--storm", "AL071969", kExtract, out.string()});
  EXPECT_EQ(r.status, 1);  // the malformed line is still reported
  EXPECT_EQ(readFile(out / "BLANCHE.'69"), kExpected.at("BLANCHE.'69"));
}

TEST(Import, HelpExplainsEveryOption) {
  ImportRun r = runImport({"--help"});
  EXPECT_EQ(r.status, 0);
  for (const char* option : {"--from", "--to", "--year", "--basin", "--storm", "--name", "--named",
                             "--force", "--update", "--verbose", "bal092024.dat", "1730", "--help",
                             "-999", "AL011900.'00", "0 to 45 N, 40 to 115 W", "Exit status"}) {
    EXPECT_TRUE(contains(r.out, option)) << option;
  }
}

TEST(Import, VerboseListsTheFiles) {
  TempDir dir;
  ImportRun r = runImport({"--verbose", "--named", kExtract, dir.str()});
  EXPECT_TRUE(contains(r.out, "BLANCHE.'69  AL071969  8 of 10 points\n")) << r.out;
  EXPECT_TRUE(contains(r.out, "ERNESTO.'88  AL051988  6 of 8 points\n")) << r.out;
}

TEST(Import, StormPointsAreWrittenInTheStormFileForm) {
  BestTrackPoint p;
  p.year = 2004, p.month = 3, p.day = 28, p.hour = 18, p.minute = 5;
  p.latitude = -28.4f, p.longitude = -5.5f, p.wind = 85, p.pressure = 0;
  EXPECT_EQ(stormFileText({p}), "\"03/28/04\",\"18:05\",-28.4,-5.5,85,0\r\n");
  EXPECT_EQ(stormFileText({}), "");
}

}  // namespace
}  // namespace kirvo
