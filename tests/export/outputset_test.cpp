// What the export leaves on the disk and says: the files of an output replaced as one set,
// the work of a killed export cleaned up by the next, every driver checked the way it can be,
// and messages that name what failed and show outside text safely.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

#include "export/exportrun.h"
#include "model/matchfile.h"
#include "support/stormdir.h"

namespace kirvo::test {
namespace {

namespace fs = std::filesystem;

bool hasSubstr(const std::string& s, const std::string& part) {
  return s.find(part) != std::string::npos;
}

size_t entries(const fs::path& dir) {
  return static_cast<size_t>(std::distance(fs::directory_iterator(dir), fs::directory_iterator()));
}

TEST(ExportOutput, ADirectoryWithALongPathIsListed) {
  TempDir top;
  fs::path dir = top.path();
  while (dir.string().size() < 120) dir /= "a_rather_long_directory_name";
  fs::create_directories(dir);
  for (const auto& e : fs::directory_iterator(kFixtureStorms))
    fs::copy_file(e.path(), dir / e.path().filename());
  ProgramRun r = runExport({dir.string(), "-o", (top / "s.gpkg").string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(hasSubstr(r.out, "2 storms, 8 points, 2 tracks")) << r.out;
}

TEST(ExportOutput, StaleWorkIsRemovedAndLiveWorkKept) {
  TempDir dir;
  fs::create_directory(dir / ".kirvo-export.AbC123");
  writeFile(dir / ".kirvo-export.AbC123" / "s.gpkg", std::string(100000, 'x'));
  // One held by an export still running: locked, and kept.
  fs::create_directory(dir / ".kirvo-export.Live00");
  const int held = ::open((dir / ".kirvo-export.Live00").c_str(), O_RDONLY | O_DIRECTORY);
  ASSERT_GE(held, 0);
  ASSERT_EQ(::flock(held, LOCK_EX), 0);
  // Names of others are not ours to touch.
  fs::create_directory(dir / ".kirvo-export.toolong");
  fs::create_directory(dir / ".s.gpkg.XyZ789");
  ProgramRun r = runExport({kFixtureStorms.string(), "-o", (dir / "s.geojson").string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(dir / ".kirvo-export.AbC123"));
  EXPECT_TRUE(fs::exists(dir / ".kirvo-export.Live00"));
  EXPECT_TRUE(fs::exists(dir / ".kirvo-export.toolong"));
  EXPECT_TRUE(fs::exists(dir / ".s.gpkg.XyZ789"));
  ::close(held);
}

// An export killed while it moved a set into place is finished by the next: the new set whole,
// the old side files it does not have gone.
TEST(ExportOutput, AReplacementCutShortIsFinished) {
  TempDir dir;
  writeFile(dir / "s.shp", "new shp");  // moved in already
  writeFile(dir / "s.dbf", "old dbf");
  writeFile(dir / "s.qix", "old index");
  const fs::path work = dir / ".kirvo-export.Q1w2E3";
  fs::create_directory(work);
  writeFile(work / "s.dbf", "new dbf");
  writeFile(work / "REPLACING", "s.qix\n");
  ProgramRun r = runExport({kFixtureStorms.string(), "-o", (dir / "other.gpkg").string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(fs::exists(work));
  EXPECT_EQ(readFile(dir / "s.shp"), "new shp");
  EXPECT_EQ(readFile(dir / "s.dbf"), "new dbf");
  EXPECT_FALSE(fs::exists(dir / "s.qix"));
}

// Killed at any moment, a shapefile export over an older one leaves (once the next export has
// run in the directory) the old set or the new one, never a mix.
TEST(ExportOutput, KilledAnywhereTheSetIsOldOrNew) {
  TempDir storms, dir, refs;
  for (int i = 0; i < 600; ++i)
    writeFile(
        storms / ("S" + std::to_string(i) + ".'80"),
        stormText({R"("09/01/80","00:00",20,70,50,1000)", R"("09/01/80","06:00",21,71,55,995)"}));
  const std::string program = std::string(KIRVO_BINARY_DIR) + "/kirvo-export";
  // The old set: two storms; the new: 600.
  ASSERT_EQ(runExport({kFixtureStorms.string(), "-o", (refs / "old").string() + ".shp"}).status, 0);
  ASSERT_EQ(runExport({storms.str(), "-o", (refs / "new").string() + ".shp"}).status, 0);
  auto setOf = [](const fs::path& d, const std::string& stem) {
    std::map<std::string, std::string> set;
    for (const char* ext : {".shp", ".shx", ".dbf", ".prj", ".cpg"})
      if (fs::exists(d / (stem + ext))) set[ext] = readFile(d / (stem + ext));
    return set;
  };
  const auto oldSet = setOf(refs.path(), "old"), newSet = setOf(refs.path(), "new");
  std::mt19937 random(35);
  int old = 0, fresh = 0;
  for (int round = 0; round < 12; ++round) {
    for (const auto& [ext, bytes] : oldSet) writeFile(dir / ("s" + ext), bytes);
    const std::string out = (dir / "s.shp").string();
    pid_t pid = fork();
    if (pid == 0) {
      int null = ::open("/dev/null", O_RDWR);
      dup2(null, 1);
      dup2(null, 2);
      execl(program.c_str(), program.c_str(), "--force", storms.str().c_str(), "-o", out.c_str(),
            nullptr);
      _exit(127);
    }
    ASSERT_GT(pid, 0);
    usleep(std::uniform_int_distribution<int>(0, 400000)(random));
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    // The next export in the directory finishes or drops what the killed one left.
    ASSERT_EQ(
        runExport({kFixtureStorms.string(), "-o", (dir / "x.geojson").string(), "--force"}).status,
        0);
    const auto now = setOf(dir.path(), "s");
    EXPECT_TRUE(now == oldSet || now == newSet) << "round " << round;
    ++(now == oldSet ? old : fresh);
    for (const auto& e : fs::directory_iterator(dir.path()))
      EXPECT_FALSE(hasSubstr(e.path().filename().string(), ".kirvo-export.")) << e.path();
  }
  RecordProperty("old", old);
  RecordProperty("new", fresh);
}

TEST(ExportOutput, EveryDriverCheckedAsItCanBe) {
  TempDir dir;
  // ODS and XLSX read back through GDAL; a PostgreSQL dump only written, so its end is looked for.
  for (const auto& [driver, file] : std::vector<std::pair<std::string, std::string>>{
           {"ODS", "s.ods"}, {"XLSX", "s.xlsx"}, {"PGDUMP", "s.sql"}}) {
    SCOPED_TRACE(driver);
    const std::string out = (dir / file).string();
    ProgramRun r = runExport({"--format", driver, kFixtureStorms.string(), "-o", out});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(hasSubstr(r.out, "2 storms, 8 points, 2 tracks (" + driver + ")")) << r.out;
    if (driver != "PGDUMP") {
      std::vector<OgrLayer> layers = ogrLayers(out);
      ASSERT_EQ(layers.size(), 2u);
      EXPECT_EQ(layers[0].features.size(), 8u);
      EXPECT_EQ(layers[1].features.size(), 2u);
    } else {
      const std::string sql = readFile(out);
      EXPECT_TRUE(hasSubstr(sql, "CREATE TABLE")) << sql.substr(0, 400);
      EXPECT_TRUE(hasSubstr(sql, "COMMIT;"));
    }
    EXPECT_EQ(entries(dir.path()), 1u);
    fs::remove(out);
  }
}

// A write that fails midway says why: the file-size limit that stands for a full disk here,
// never a guess.
TEST(ExportOutput, AShortWriteSaysWhy) {
  TempDir storms;
  for (int i = 0; i < 200; ++i)
    writeFile(
        storms / ("S" + std::to_string(i) + ".'80"),
        stormText({R"("09/01/80","00:00",20,70,50,1000)", R"("09/01/80","06:00",21,71,55,995)"}));
  for (const std::string ext : {"geojson", "kml", "csv", "sql"}) {
    SCOPED_TRACE(ext);
    TempDir dir;
    std::vector<std::string> args = {storms.str(), "-o", (dir / ("s." + ext)).string()};
    if (ext == "sql") args.insert(args.begin(), {"--format", "PGDUMP"});
    ProgramRun r = runExport(args, 16384);
    EXPECT_EQ(r.status, 2);
    // errno's text where the writer saw the write fail, else what the file shows.
    EXPECT_TRUE(hasSubstr(r.err, "the file-size limit (ulimit -f) was reached") ||
                hasSubstr(r.err, "File too large"))
        << r.err;
    EXPECT_FALSE(hasSubstr(r.err, "is the disk full")) << r.err;
    EXPECT_TRUE(fs::is_empty(dir.path()));
  }
}

TEST(ExportOutput, AnInputIsNeverTheOutput) {
  TempDir dir;
  fs::copy_file(kFixtureStorms / "ALLEN.'80", dir / "ALLEN.'80");
  const std::string before = readFile(dir / "ALLEN.'80");
  ProgramRun r =
      runExport({"--force", "--format", "CSV", dir.str(), "-o", (dir / "ALLEN.'80").string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(hasSubstr(r.err, "is one of the inputs")) << r.err;
  EXPECT_FALSE(hasSubstr(r.err, "disk")) << r.err;
  EXPECT_EQ(readFile(dir / "ALLEN.'80"), before);
}

TEST(ExportOutput, OutsideTextIsShownEscaped) {
  TempDir dir;
  const std::string evil = "A\x1b]2;x\x07.'80";
  writeFile(dir / evil, "\"09/01/80\",\"00:00\",20,70,50,1000\r\nrubbish\r\n");
  std::vector<std::string> names;
  for (int i = 0; i < 30; ++i) names.push_back("N" + std::to_string(i) + "\x1b[2J.'80");
  names.push_back(evil);
  writeFile(dir / "MATCH.DAT", matchFileText(names));
  ProgramRun r = runExport(
      {"--match", (dir / "MATCH.DAT").string(), dir.str(), "-o", (dir / "m.gpkg").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_EQ(r.err.find('\x1b'), std::string::npos) << r.err;
  EXPECT_EQ(r.err.find('\x07'), std::string::npos) << r.err;
  EXPECT_TRUE(hasSubstr(r.err, "A\\x1b]2;x\\x07.'80:2: this line")) << r.err;
  // The first few missing names, and how many in all.
  size_t told = 0;
  for (size_t at = r.err.find("is in none of the inputs"); at != std::string::npos;
       at = r.err.find("is in none of the inputs", at + 1))
    ++told;
  EXPECT_EQ(told, 10u) << r.err;
  EXPECT_TRUE(hasSubstr(r.err, "30 names in all are in none of the inputs")) << r.err;
  EXPECT_TRUE(hasSubstr(r.err, "\\x1b[2J")) << r.err;
}

long peakKb(const std::vector<std::string>& args) {
  pid_t pid = fork();
  if (pid == 0) {
    int null = ::open("/dev/null", O_RDWR);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<std::string> argv = {std::string(KIRVO_BINARY_DIR) + "/kirvo-export"};
    argv.insert(argv.end(), args.begin(), args.end());
    std::vector<char*> c;
    for (auto& a : argv) c.push_back(a.data());
    c.push_back(nullptr);
    execv(c[0], c.data());
    _exit(127);
  }
  int status = 0;
  rusage use{};
  wait4(pid, &status, 0, &use);
  return use.ru_maxrss;
}

// A storm file far bigger than the format can be costs no more than a whole one, and is said.
TEST(ExportOutput, AHugeStormFileIsReadAsFarAsTheFormatReaches) {
  TempDir dir, small;
  std::string line = "\"09/01/80\",\"00:00\",20,70,50,1000\r\n";
  std::string big;
  big.reserve(40u << 20);
  while (big.size() < (40u << 20)) big += line;
  writeFile(dir / "HUGE.'80", big);
  writeFile(small / "HUGE.'80", line + "\"09/01/80\",\"06:00\",21,71,50,1000\r\n");
  ProgramRun r = runExport({dir.str(), "-o", (dir / "h.geojson").string()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(hasSubstr(r.err, "longer than a storm file holds; its first 400 points")) << r.err;
  EXPECT_TRUE(hasSubstr(r.out, "1 storm, 400 points")) << r.out;
  const long huge = peakKb({dir.str(), "-o", (dir / "h2.geojson").string()});
  const long whole = peakKb({small.str(), "-o", (small / "s.geojson").string()});
  EXPECT_LT(huge, whole + 8 * 1024) << huge << " KB against " << whole << " KB";
}

// gpsbabel, a second KML reader, finds each point's time.
TEST(ExportOutput, KmlTimesReachGpsbabel) {
  TempDir dir;
  const std::string kml = (dir / "s.kml").string();
  ASSERT_EQ(runExport({kFixtureStorms.string(), "-o", kml}).status, 0);
  ProgramRun gpx = runProgram({"gpsbabel", "-i", "kml", "-f", kml, "-o", "gpx", "-F", "-"});
  ASSERT_EQ(gpx.status, 0) << gpx.err;
  EXPECT_TRUE(hasSubstr(gpx.out, "<time>1980-08-03T18:00:00Z</time>")) << gpx.out.substr(0, 2000);
  EXPECT_TRUE(hasSubstr(gpx.out, "<time>1964-09-")) << gpx.out.substr(0, 2000);
}

// A CSV's date-time column is one for OGR too (QGIS's temporal controller takes it so).
TEST(ExportOutput, CsvTimesAreDateTimesThroughOgr) {
  TempDir dir;
  const std::string csv = (dir / "s.csv").string();
  ASSERT_EQ(runExport({kFixtureStorms.string(), "-o", csv}).status, 0);
  EXPECT_EQ(readFile(dir / "s.csvt").substr(0, 40), "String,String,String,Integer,DateTime,Re");
  ProgramRun r =
      runProgram({"ogrinfo", "-ro", "-q", "-sql",
                  "SELECT MIN(time) AS t FROM s WHERE time > '1980-08-04 00:00:00'", csv});
  EXPECT_TRUE(hasSubstr(r.out, "t (DateTime) = 1980/08/04 12:00:00+00")) << r.out;
  std::vector<OgrLayer> layers = ogrLayers((dir / "s_tracks.csv").string());
  ASSERT_EQ(layers.size(), 1u);
  EXPECT_EQ(layers[0].type("first_time"), "DateTime");
  EXPECT_EQ(layers[0].type("last_time"), "DateTime");
}

}  // namespace
}  // namespace kirvo::test
