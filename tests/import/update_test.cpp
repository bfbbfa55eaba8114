// --update: a storm file made by an earlier import gets the points that are new since.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <sstream>

#include "import/decklines.h"
#include "import/importer.h"
#include "import/importrun.h"
#include "support/tempdir.h"

namespace kirvo {
namespace {

using test::deck;
using test::DeckPoint;
using test::filesIn;
using test::readFile;
using test::TempDir;
using test::writeFile;

using test::contains;
using test::ImportRun;
using test::runImport;

const std::vector<DeckPoint> kFirstPoints = {
    {"2030091000", "142N", "521W", 25, 1009, "TWELVE"},
    {"2030091006", "145N", "538W", 30, 1007, "TWELVE"},
    {"2030091012", "149N", "555W", 35, 1005},
    {"2030091018", "153N", "572W", 45, 1000},
    {"2030091100", "158N", "590W", 60, 992},
    {"2030091106", "164N", "607W", 70, 985},
};
const std::string kFirstFile =
    "\"09/10/30\",\"00:00\",14.2,52.1,25,1009\r\n"
    "\"09/10/30\",\"06:00\",14.5,53.8,30,1007\r\n"
    "\"09/10/30\",\"12:00\",14.9,55.5,35,1005\r\n"
    "\"09/10/30\",\"18:00\",15.3,57.2,45,1000\r\n"
    "\"09/11/30\",\"00:00\",15.8,59,60,992\r\n"
    "\"09/11/30\",\"06:00\",16.4,60.7,70,985\r\n";
// Six hours later the deck has two points more: the advisory at 10:30 and the 12:00 point.
std::vector<DeckPoint> laterPoints() {
  std::vector<DeckPoint> points = kFirstPoints;
  points.push_back({"2030091110", "168N", "616W", 75, 981, "NADIRA", "30"});
  points.push_back({"2030091112", "171N", "624W", 80, 977});
  return points;
}
const std::string kTwoNewLines =
    "\"09/11/30\",\"10:30\",16.8,61.6,75,981\r\n"
    "\"09/11/30\",\"12:00\",17.1,62.4,80,977\r\n";

// A directory with the deck of the first import and the storm file it made.
struct Following {
  Following() {
    writeFile(deckPath(), deck(kFirstPoints));
    ImportRun r = runImport({deckPath(), dir.str()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(stormFile(), kFirstFile);
  }
  std::string deckPath() const { return (dir.path() / "bal122030.dat").string(); }
  std::filesystem::path stormPath() const { return dir.path() / "NADIRA.'30"; }
  std::string stormFile() const { return readFile(stormPath()); }
  ImportRun update(const std::vector<DeckPoint>& points) {
    writeFile(deckPath(), deck(points));
    return runImport({"--update", deckPath(), dir.str()});
  }
  TempDir dir;
};

TEST(Update, AppendsExactlyTheNewPointsThenLeavesTheFileAlone) {
  Following f;
  ImportRun r = f.update(laterPoints());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.err, "");
  EXPECT_EQ(f.stormFile(), kFirstFile + kTwoNewLines);
  EXPECT_TRUE(contains(r.out, "0 files written, 1 updated (2 points added), 0 up to date"))
      << r.out;

  auto before = std::filesystem::last_write_time(f.stormPath());
  ImportRun again = f.update(laterPoints());
  EXPECT_EQ(again.status, 0) << again.err;
  EXPECT_EQ(f.stormFile(), kFirstFile + kTwoNewLines);
  EXPECT_EQ(std::filesystem::last_write_time(f.stormPath()), before);  // not even rewritten
  EXPECT_TRUE(contains(again.out, "0 updated (0 points added), 1 up to date")) << again.out;
  EXPECT_EQ(filesIn(f.dir.path()).size(), 2u);  // the deck and the storm, no temporary file
}

TEST(Update, VerboseSaysWhatEachFileGot) {
  Following f;
  writeFile(f.deckPath(), deck(laterPoints()));
  ImportRun r = runImport({"--update", "--verbose", f.deckPath(), f.dir.str()});
  EXPECT_TRUE(contains(r.out, "NADIRA.'30  AL122030  2 points added\n")) << r.out;
  r = runImport({"--update", "-v", f.deckPath(), f.dir.str()});
  EXPECT_TRUE(contains(r.out, "NADIRA.'30  AL122030  up to date\n")) << r.out;
}

TEST(Update, AHandEditedFileKeepsItsLines) {
  Following f;
  // Retyped with blanks and a trailing zero (the same point), a wind changed, a point taken
  // out, and the last line with a bare LF. (A last line without any line end is a file cut
  // short: CutShortFilesAreDamage.)
  const std::string edited =
      "\"09/10/30\",\"00:00\",14.2,52.1,25,1009\r\n"
      "\"09/10/30\", \" 6:00\", 14.50, 53.8, 30, 1007\r\n"
      "\"09/10/30\",\"18:00\",15.3,57.2,50,1000\r\n"
      "\"09/11/30\",\"00:00\",15.8,59,60,992\r\n"
      "\"09/11/30\",\"06:00\",16.4,60.7,70,985\n";
  writeFile(f.stormPath(), edited);
  ImportRun r = f.update(laterPoints());
  EXPECT_EQ(f.stormFile(), edited + kTwoNewLines);
  EXPECT_EQ(r.status, 1);  // the differences are reported
  std::string file = f.stormPath().string();
  EXPECT_EQ(r.err, f.deckPath() + ":7: 09/10/30 18:00 differs from " + file +
                       ": here 15.3,57.2,45,1000, in the file 15.3,57.2,50,1000; the file keeps "
                       "its point\n" +
                       file +
                       ": 1 point of the input before the file's last point not in the file; not "
                       "added (only later points are)\n");
  EXPECT_TRUE(contains(r.out, "1 updated (2 points added)")) << r.out;
}

TEST(Update, LinesOfTheFileThatAreNoPointsStay) {
  Following f;
  const std::string edited = "notes: landfall expected\r\n" + kFirstFile;
  writeFile(f.stormPath(), edited);
  ImportRun r = f.update(laterPoints());
  EXPECT_EQ(f.stormFile(), edited + kTwoNewLines);
  EXPECT_TRUE(contains(r.err, "NADIRA.'30: 1 line is no storm point that can be read; kept"))
      << r.err;
}

TEST(Update, AnEmptyFileGetsEveryPoint) {
  Following f;
  writeFile(f.stormPath(), "");
  ImportRun r = f.update(laterPoints());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(f.stormFile(), kFirstFile + kTwoNewLines);
}

TEST(Update, AFailedWriteLeavesTheFileAsItWas) {
  Following f;
  // The file size limit lets only part of the new lines be written (root too): they are taken
  // back.
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  writeFile(f.deckPath(), deck(laterPoints()));
  rlimit small = saved;
  small.rlim_cur = kFirstFile.size() + 10;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  ImportRun r = runImport({"--update", f.deckPath(), f.dir.str()});
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(f.stormFile(), kFirstFile);
  EXPECT_TRUE(contains(r.err, "NADIRA.'30: cannot be written (File too large), storm AL122030 not updated"))
      << r.err;
  EXPECT_TRUE(contains(r.out, "1 not written")) << r.out;
}

TEST(Update, ADirectoryInTheFilesPlaceIsReported) {
  TempDir dir;
  std::filesystem::create_directory(dir.path() / "NADIRA.'30");
  writeFile(dir.path() / "bal122030.dat", deck(laterPoints()));
  ImportRun r = runImport({"--update", (dir.path() / "bal122030.dat").string(), dir.str()});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(contains(r.err, "NADIRA.'30: not a file, storm AL122030 not updated")) << r.err;
  EXPECT_TRUE(std::filesystem::is_empty(dir.path() / "NADIRA.'30"));
}

TEST(Update, WithoutItTheFileIsKept) {
  Following f;
  writeFile(f.deckPath(), deck(laterPoints()));
  ImportRun r = runImport({f.deckPath(), f.dir.str()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(f.stormFile(), kFirstFile);
  EXPECT_TRUE(contains(r.err,
                       "NADIRA.'30: exists, storm AL122030 skipped (--update adds its new "
                       "points, --force overwrites)"))
      << r.err;
}

TEST(Update, FindsTheFileWhateverTheCaseOfItsName) {
  Following f;
  std::filesystem::rename(f.stormPath(), f.dir.path() / "nadira.'30");
  f.update(laterPoints());
  EXPECT_EQ(readFile(f.dir.path() / "nadira.'30"), kFirstFile + kTwoNewLines);
  EXPECT_FALSE(std::filesystem::exists(f.stormPath()));
}

TEST(Update, AStormNamedSinceTheFirstImportGetsItsOwnFile) {
  TempDir dir;
  std::vector<DeckPoint> depression(kFirstPoints.begin(), kFirstPoints.begin() + 2);
  std::string deckPath = (dir.path() / "bal122030.dat").string();
  writeFile(deckPath, deck(depression));
  runImport({deckPath, dir.str()});
  const std::string twelve = readFile(dir.path() / "TWELVE.'30");
  EXPECT_EQ(twelve, kFirstFile.substr(0, twelve.size()));

  writeFile(deckPath, deck(kFirstPoints));
  ImportRun r = runImport({"--update", deckPath, dir.str()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(readFile(dir.path() / "TWELVE.'30"), twelve);
  EXPECT_EQ(readFile(dir.path() / "NADIRA.'30"), kFirstFile);
  EXPECT_EQ(r.err, (dir.path() / "TWELVE.'30").string() +
                       ": storm AL122030 under an earlier name; NADIRA.'30 is written with all "
                       "its points\n");
  EXPECT_TRUE(contains(r.out, "1 files written, 0 updated")) << r.out;
}

TEST(Update, WorksForTheHistoryToo) {
  TempDir dir;
  const std::string extract = KIRVO_SOURCE_DIR "/tests/import/fixtures/hurdat2-extract.txt";
  runImport({"--storm", "AL071969", extract, dir.str()});
  const std::string whole = readFile(dir.path() / "BLANCHE.'69");
  size_t cut = 0;
  for (int line = 0; line < 5; ++line) cut = whole.find('\n', cut) + 1;
  writeFile(dir.path() / "BLANCHE.'69", whole.substr(0, cut));
  ImportRun r = runImport({"--update", "--storm", "AL071969", extract, dir.str()});
  EXPECT_EQ(readFile(dir.path() / "BLANCHE.'69"), whole);
  EXPECT_TRUE(contains(r.out, "1 updated (3 points added)")) << r.out;
}

TEST(Update, DoesNotGoWithForce) {
  TempDir dir;
  ImportRun r = runImport({"--update", "--force", "deck.dat", dir.str()});
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(contains(r.err, "--force replaces files whole, --update appends to them")) << r.err;
}

TEST(Update, StoredTimesAreReadAroundTheSeason) {
  struct Case {
    const char *date, *time;
    int season;
    std::optional<long long> order;
  };
  const Case cases[] = {
      {"09/11/30", "10:30", 2030, timeOrder(2030, 9, 11, 10, 30)},
      {" 9/11/30", " 6:00", 2030, timeOrder(2030, 9, 11, 6, 0)},
      {"12/31/99", "18:00", 2000, timeOrder(1999, 12, 31, 18, 0)},
      {"01/01/00", "00:00", 1999, timeOrder(2000, 1, 1, 0, 0)},
      {"09/11/30", "10", 2030, std::nullopt},
      {"09/xx/30", "10:30", 2030, std::nullopt},
      {"", "", 2030, std::nullopt},
  };
  for (const Case& c : cases) {
    StormPoint p;
    p.date = c.date;
    p.time = c.time;
    EXPECT_EQ(storedTimeOrder(p, c.season), c.order) << c.date << " " << c.time;
  }
}

}  // namespace
}  // namespace kirvo
