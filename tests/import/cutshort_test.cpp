// Imports that are cut short or given too much: temporaries made safely and cleared away, new
// files that appear whole or not at all, damaged files reported and kept, inputs of any size in
// bounded memory, and runs that import nothing said so.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>
#include <zlib.h>

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "import/decklines.h"
#include "import/importer.h"
#include "import/importrun.h"
#include "support/tempdir.h"

namespace kirvo {
namespace {

namespace fs = std::filesystem;

using test::contains;
using test::deck;
using test::DeckPoint;
using test::filesIn;
using test::ImportRun;
using test::readFile;
using test::runImport;
using test::TempDir;
using test::writeFile;

const std::string kExtract = KIRVO_SOURCE_DIR "/tests/import/fixtures/hurdat2-extract.txt";

// The files the extract gives in a directory of their own.
std::map<std::string, std::string> extractFiles() {
  TempDir dir;
  runImport({kExtract, dir.str()});
  return filesIn(dir.path());
}

const std::vector<DeckPoint> kPoints = {
    {"2030091000", "142N", "521W", 25, 1009},
    {"2030091006", "145N", "538W", 30, 1007},
    {"2030091012", "149N", "555W", 35, 1005},
};

// The file size limit of the process for as long as it lives, SIGXFSZ ignored.
class FileSizeLimit {
 public:
  explicit FileSizeLimit(rlim_t bytes) {
    ::getrlimit(RLIMIT_FSIZE, &saved_);
    handler_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = saved_;
    small.rlim_cur = bytes;
    ::setrlimit(RLIMIT_FSIZE, &small);
  }
  ~FileSizeLimit() {
    ::setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, handler_);
  }

 private:
  rlimit saved_{};
  void (*handler_)(int);
};

TEST(CutShort, UpdateMakesNothingAtAPlantedLinkAndAppendsInPlace) {
  TempDir dir;
  const fs::path deckPath = dir.path() / "bal122030.dat";
  writeFile(deckPath, deck({kPoints[0], kPoints[1]}));
  ASSERT_EQ(runImport({deckPath.string(), dir.str()}).status, 0);
  const fs::path storm = dir.path() / "NADIRA.'30";
  const std::string before = readFile(storm);
  struct stat was {};
  ASSERT_EQ(::stat(storm.c_str(), &was), 0);
  // A link planted where earlier versions put their temporary file.
  writeFile(dir.path() / "outside", "not the importer's\n");
  fs::create_symlink(dir.path() / "outside", dir.path() / "NADIRA.'30.kirvo-import");

  writeFile(deckPath, deck(kPoints));
  ImportRun r = runImport({"--update", deckPath.string(), dir.str()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(readFile(dir.path() / "outside"), "not the importer's\n");
  EXPECT_FALSE(fs::is_symlink(storm));
  EXPECT_EQ(readFile(storm), before + "\"09/10/30\",\"12:00\",14.9,55.5,35,1005\r\n");
  // Appended to the same file, not a new one put in its place.
  struct stat now {};
  ASSERT_EQ(::stat(storm.c_str(), &now), 0);
  EXPECT_EQ(now.st_ino, was.st_ino);
}

TEST(CutShort, StaleTemporariesAreClearedAtTheStart) {
  TempDir dir;
  const std::vector<std::string> stale = {".ALLEN.'80.kirvo-import.Ab12Cd",
                                          "HUGO.'89.kirvo-import"};
  const std::vector<std::string> others = {".ALLEN.'80.Ab12Cd", "notes.txt",
                                           ".ALLEN.'80.kirvo-import.short"};
  for (const std::string& name : stale) writeFile(dir.path() / name, "half a file");
  for (const std::string& name : others) writeFile(dir.path() / name, "kept");
  fs::create_symlink(dir.path() / "notes.txt", dir.path() / "LINK.'90.kirvo-import");
  ImportRun r = runImport({"--storm", "AL071969", kExtract, dir.str()});
  for (const std::string& name : stale) EXPECT_FALSE(fs::exists(dir.path() / name)) << name;
  for (const std::string& name : others) EXPECT_EQ(readFile(dir.path() / name), "kept") << name;
  EXPECT_TRUE(fs::is_symlink(dir.path() / "LINK.'90.kirvo-import"));
  EXPECT_TRUE(fs::exists(dir.path() / "BLANCHE.'69")) << r.err;
}

TEST(CutShort, NewFilesAppearWholeOrNotAtAll) {
  const std::map<std::string, std::string> whole = extractFiles();
  ASSERT_EQ(whole.size(), 4u);
  TempDir dir;
  ImportRun r;
  {
    // Room for the small files only: the others cannot be written whole.
    FileSizeLimit limit(200);
    r = runImport({kExtract, dir.str()});
  }
  EXPECT_EQ(r.status, 1);
  std::map<std::string, std::string> made = filesIn(dir.path());
  EXPECT_FALSE(made.empty());
  EXPECT_LT(made.size(), whole.size()) << r.err;
  for (const auto& [name, bytes] : made) EXPECT_EQ(bytes, whole.at(name)) << name;
  EXPECT_TRUE(contains(r.err, "cannot be written")) << r.err;
}

TEST(CutShort, ADamagedFileIsReportedAndReplacedOnlyWithForce) {
  const std::map<std::string, std::string> whole = extractFiles();
  TempDir dir;
  const std::string blanche = whole.at("BLANCHE.'69");
  const std::string cut = blanche.substr(0, blanche.size() / 2);  // mid-line
  writeFile(dir.path() / "BLANCHE.'69", cut);
  writeFile(dir.path() / "ERNESTO.'88", "");
  ImportRun r = runImport({kExtract, dir.str()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(readFile(dir.path() / "BLANCHE.'69"), cut);
  EXPECT_EQ(readFile(dir.path() / "ERNESTO.'88"), "");
  EXPECT_TRUE(contains(r.err,
                       "BLANCHE.'69: damaged, its last line has no line end (cut short); "
                       "storm AL071969 skipped (--force writes the file anew)"))
      << r.err;
  EXPECT_TRUE(contains(r.err, "ERNESTO.'88: damaged, it is empty")) << r.err;
  EXPECT_TRUE(contains(r.out, "2 with a damaged file")) << r.out;

  ImportRun forced = runImport({"--force", kExtract, dir.str()});
  EXPECT_EQ(readFile(dir.path() / "BLANCHE.'69"), blanche) << forced.err;
  EXPECT_EQ(readFile(dir.path() / "ERNESTO.'88"), whole.at("ERNESTO.'88"));
}

TEST(CutShort, UpdateDoesNotAddToAFileCutShort) {
  TempDir dir;
  const fs::path deckPath = dir.path() / "bal122030.dat";
  const fs::path storm = dir.path() / "NADIRA.'30";
  // A pressure of 1007 cut to 10: a wrong point, then no line end.
  const std::string cut =
      "\"09/10/30\",\"00:00\",14.2,52.1,25,1009\r\n\"09/10/30\",\"06:00\",14.5,53.8,30,10";
  writeFile(storm, cut);
  writeFile(deckPath, deck(kPoints));
  ImportRun r = runImport({"--update", deckPath.string(), dir.str()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(readFile(storm), cut);
  EXPECT_TRUE(contains(r.err,
                       "NADIRA.'30: damaged, its last line has no line end (cut short); "
                       "storm AL122030 not updated"))
      << r.err;
}

TEST(CutShort, UpdateSaysSoWhenLinesOfTheFileCannotBeRead) {
  TempDir dir;
  const fs::path deckPath = dir.path() / "bal122030.dat";
  writeFile(deckPath, deck({kPoints[0]}));
  ASSERT_EQ(runImport({deckPath.string(), dir.str()}).status, 0);
  const fs::path storm = dir.path() / "NADIRA.'30";
  const std::string edited = readFile(storm) + "\"09/10/30\",\"03:00\",14.3,x,28,1008\r\n";
  writeFile(storm, edited);
  writeFile(deckPath, deck(kPoints));
  ImportRun r = runImport({"--update", deckPath.string(), dir.str()});
  EXPECT_EQ(r.status, 1);  // reported, so not a clean run
  EXPECT_TRUE(contains(r.err, "1 line is no storm point that can be read; kept")) << r.err;
  EXPECT_EQ(readFile(storm).substr(0, edited.size()), edited);
}

// A HURDAT2 storm of `points` points, all over the map.
std::string longStorm(int points) {
  std::string text = "AL011990,              LONG,    " + std::to_string(points) + ",\n";
  for (int i = 0; i < points; ++i) {
    char line[128];
    std::snprintf(line, sizeof line, "1990%02d%02d, %02d00,  , TS, 25.0N,  %2d.%dW,  50, 1000,\n",
                  8 + i / 744, i / 24 % 31 + 1, i % 24, 60 + i / 100 % 30, i % 10);
    text += line;
  }
  return text;
}

TEST(CutShort, PastFourHundredPointsTheFirstFourHundredAreImported) {
  TempDir dir;
  writeFile(dir.path() / "long.txt", longStorm(450));
  ImportRun r = runImport({(dir.path() / "long.txt").string(), dir.str()});
  EXPECT_EQ(r.status, 1);
  const std::string file = readFile(dir.path() / "LONG.'90");
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 400);
  EXPECT_TRUE(contains(r.err,
                       "LONG.'90: 450 points; KIRVO holds 400 points of a storm: the first "
                       "400 imported"))
      << r.err;
}

// A gzip bomb: a few hundred kilobytes that give 150 MB of one storm's lines.
TEST(CutShort, ACompressedBombTakesBoundedMemory) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the sanitizer's shadow memory does not fit under a memory limit";
#else
  TempDir dir;
  const fs::path bomb = dir.path() / "bomb.txt.gz";
  gzFile out = gzopen(bomb.c_str(), "wb9");
  ASSERT_NE(out, nullptr);
  const std::string header = "AL011990,              BOMB,    10,\n";
  gzwrite(out, header.data(), static_cast<unsigned>(header.size()));
  const std::string line = "19900801, 1200,  , TS, 25.0N,  80.0W,  50, 1000,\n";
  std::string block;
  while (block.size() < (1u << 20)) block += line;
  for (int i = 0; i < 150; ++i) gzwrite(out, block.data(), static_cast<unsigned>(block.size()));
  gzclose(out);
  ASSERT_LT(fs::file_size(bomb), 2u << 20);
  // 120 MB of address space: far less than the text, enough for the program.
  const std::string command = "ulimit -v 120000; '" KIRVO_BINARY_DIR "/kirvo-import' '" +
                              bomb.string() + "' '" + (dir.path() / "out").string() + "' > '" +
                              (dir.path() / "log").string() + "' 2>&1";
  int status = std::system(command.c_str());
  ASSERT_TRUE(WIFEXITED(status)) << readFile(dir.path() / "log");
  EXPECT_EQ(WEXITSTATUS(status), 1) << readFile(dir.path() / "log");
  const std::string file = readFile(dir.path() / "out" / "BOMB.'90");
  EXPECT_EQ(std::count(file.begin(), file.end(), '\n'), 400);
  EXPECT_TRUE(contains(readFile(dir.path() / "log"), "the first 400 imported"));
#endif
}

TEST(CutShort, ARunThatImportsNothingSaysSoAndFails) {
  TempDir dir;
  struct Case {
    const char* what;
    std::string input;
    const char* says;
  };
  const std::vector<Case> cases = {
      {"empty", "", "holds no storm; nothing imported"},
      {"blank lines", "\n\r\n  \n", "holds no storm; nothing imported"},
      {"a deck off the map",
       deck({{"2030091000", "142N", "1521W", 25, 1009}, {"2030091006", "145N", "1538W", 30, 1007}}),
       "no point of the storm lies within the map's reach"},
      {"a history off the map",
       "EP011990,              FAR,     1,\n19900801, 1200,  , TS, 15.0N, 150.0W,  50, 1000,\n",
       "no point of the storm lies within the map's reach"},
  };
  for (const Case& c : cases) {
    writeFile(dir.path() / "input", c.input);
    ImportRun r = runImport({(dir.path() / "input").string(), (dir.path() / "out").string()});
    EXPECT_EQ(r.status, 1) << c.what;
    EXPECT_TRUE(contains(r.err, c.says)) << c.what << ": " << r.err;
    EXPECT_TRUE(fs::is_empty(dir.path() / "out")) << c.what;
  }
}

}  // namespace
}  // namespace kirvo
