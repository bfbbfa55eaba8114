// kirvo-export as a user runs it: the match file, storm files it cannot read, an output that
// exists or cannot be written, the years, the usage.
#include <gtest/gtest.h>
#include <signal.h>

#include "export/exportrun.h"
#include "model/matchfile.h"
#include "support/stormdir.h"

namespace kirvo::test {
namespace {

namespace fs = std::filesystem;

// A copy of the fixture storms, to add to.
void copyFixtures(const TempDir& dir) {
  for (const auto& e : fs::directory_iterator(kFixtureStorms))
    fs::copy_file(e.path(), dir / e.path().filename().string());
}

// The storm names of a GeoJSON's features, in order.
std::string stormsIn(const std::string& geojson) {
  ProgramRun r = runProgram({"jq", "-r", "[.features[].properties.storm] | join(\" \")", geojson});
  return trimmed(r.out);
}

bool hasSubstr(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

TEST(ExportCommand, MatchFileExportsExactlyItsStorms) {
  TempDir dir;
  copyFixtures(dir);
  writeFile(dir / "KLAUS.'84", stormText({R"("11/05/84","00:00",15,65,40,1000)",
                                          R"("11/05/84","06:00",15.5,64,45,998)"}));
  // The search writes the names padded to 12 characters; the case of a DOS name is no matter.
  writeFile(dir / "MATCH.DAT", matchFileText({"ALLEN.'80", "klaus.'84"}));
  const std::string out = (dir / "m.geojson").string();
  ProgramRun r = runExport({"--match", (dir / "MATCH.DAT").string(), dir.str(), "-o", out});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(stormsIn(out), "ALLEN.'80 ALLEN.'80 ALLEN.'80 ALLEN.'80 ALLEN.'80 KLAUS.'84 KLAUS.'84");
  EXPECT_EQ(stormsIn((dir / "m_tracks.geojson").string()), "ALLEN.'80 KLAUS.'84");
}

TEST(ExportCommand, MatchedStormMissingFromTheInputsIsSaid) {
  TempDir dir;
  writeFile(dir / "MATCH.DAT", matchFileText({"ALLEN.'80", "HUGO.'89"}));
  const std::string out = (dir / "m.geojson").string();
  ProgramRun r = runExport({"--match", (dir / "MATCH.DAT").string(), kFixtureStorms, "-o", out});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(hasSubstr(r.err, "MATCH.DAT: HUGO.'89 is in none of the inputs")) << r.err;
  EXPECT_EQ(stormsIn(out), "ALLEN.'80 ALLEN.'80 ALLEN.'80 ALLEN.'80 ALLEN.'80");
}

TEST(ExportCommand, EmptyMatchFileExportsNothing) {
  TempDir dir;
  writeFile(dir / "MATCH.DAT", "");
  ProgramRun r = runExport({"--match", (dir / "MATCH.DAT").string(), kFixtureStorms.string(), "-o",
                            (dir / "m.gpkg").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(hasSubstr(r.err, "MATCH.DAT: names no storm; nothing to export")) << r.err;
  EXPECT_FALSE(fs::exists(dir / "m.gpkg"));
}

TEST(ExportCommand, UnreadableMatchFileIsAUsageError) {
  TempDir dir;
  ProgramRun r = runExport({"--match", (dir / "NONE.DAT").string(), kFixtureStorms.string(), "-o",
                            (dir / "m.gpkg").string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(hasSubstr(r.err, "NONE.DAT: the match file cannot be read")) << r.err;
  EXPECT_FALSE(fs::exists(dir / "m.gpkg"));
}

// A bad line is told with its file and line, exit 1; the file's other points and the other
// storms are exported all the same, the points the tracking list would show.
TEST(ExportCommand, BadStormFileExitsOneWithTheRestExported) {
  TempDir dir;
  copyFixtures(dir);
  writeFile(dir / "BAD.'70", stormText({R"("09/01/70","00:00",20,70,50,1000)",
                                        R"("09/01/70","06:00",twenty,71,55,995)",
                                        R"("09/01/70","12:00",21,72,60,990)"}));
  const std::string missing = (dir / "GONE.'71").string();
  const std::string out = (dir / "b.geojson").string();
  ProgramRun r = runExport({dir.str(), missing, "-o", out});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(
      hasSubstr(r.err, (dir / "BAD.'70").string() +
                           ":2: this line of the storm file cannot be read and is left out"))
      << r.err;
  EXPECT_TRUE(hasSubstr(r.err, missing + ": Storm Data File Path Error!")) << r.err;
  EXPECT_EQ(stormsIn(out),
            "ALLEN.'80 ALLEN.'80 ALLEN.'80 ALLEN.'80 ALLEN.'80 BAD.'70 BAD.'70 DORA.'64 DORA.'64 "
            "DORA.'64");
  EXPECT_EQ(
      trimmed(runProgram({"jq", "-c",
                          "[.features[].properties | select(.storm == \"BAD.'70\") | .point]", out})
                  .out),
      "[1,2]");
}

// A storm named twice (its directory, then the file itself) is exported once.
TEST(ExportCommand, EachStormOnce) {
  TempDir dir;
  const std::string out = (dir / "o.geojson").string();
  ProgramRun r = runExport({kFixtureStorms.string(), (kFixtureStorms / "DORA.'64").string(),
                            kFixtureStorms.string() + "/", "-o", out});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(stormsIn((dir / "o_tracks.geojson").string()), "ALLEN.'80 DORA.'64");
}

TEST(ExportCommand, DirectoryWithoutStormFilesIsSaid) {
  TempDir dir, empty;
  ProgramRun r = runExport({empty.str(), kFixtureStorms.string(), "-o", (dir / "e.gpkg").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(hasSubstr(r.err, empty.str() + ": No Storm Files Found!")) << r.err;
  EXPECT_TRUE(fs::exists(dir / "e.gpkg"));
}

TEST(ExportCommand, NothingReadWritesNothing) {
  TempDir dir, empty;
  ProgramRun r = runExport({empty.str(), "-o", (dir / "e.gpkg").string()});
  EXPECT_EQ(r.status, 1);
  EXPECT_TRUE(hasSubstr(r.err, "nothing to export")) << r.err;
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

// An existing output is refused and left as it was, whichever of the files is there; --force
// replaces it.
TEST(ExportCommand, ExistingOutputNeedsForce) {
  struct Case {
    std::string out, existing;
  };
  for (const Case& c : {Case{"s.gpkg", "s.gpkg"}, Case{"s.shp", "s.shp"},
                        Case{"s.shp", "s_tracks.shp"}, Case{"s.geojson", "s_tracks.geojson"}}) {
    SCOPED_TRACE(c.out + " with " + c.existing);
    TempDir dir;
    writeFile(dir / c.existing, "keep me");
    ProgramRun r = runExport({kFixtureStorms.string(), "-o", (dir / c.out).string()});
    EXPECT_EQ(r.status, 2);
    EXPECT_EQ(r.err,
              "kirvo-export: " + (dir / c.existing).string() + " exists; --force replaces it\n");
    EXPECT_EQ(filesIn(dir.path()), (std::map<std::string, std::string>{{c.existing, "keep me"}}));

    r = runExport({"--force", kFixtureStorms.string(), "-o", (dir / c.out).string()});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_NE(readFile(dir / c.existing), "keep me");
    EXPECT_EQ(ogrLayers((dir / c.out).string()).at(0).count, 8);
  }
}

// A directory that refuses new files: the message names it and why, nothing is left.
TEST(ExportCommand, UnwritableDirectoryFailsClearly) {
  TempDir dir;
  fs::create_directory(dir / "locked");
  RefusingDir locked(dir / "locked");
  if (!locked.works()) GTEST_SKIP() << "no way to make a directory refuse files here";
  for (const std::string name : {"s.gpkg", "s.shp", "s.kml"}) {
    const std::string out = (dir / "locked" / name).string();
    ProgramRun r = runExport({kFixtureStorms.string(), "-o", out});
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(
        hasSubstr(r.err, "kirvo-export: cannot write in " + (dir / "locked").string() + ": "))
        << r.err;
    EXPECT_TRUE(fs::is_empty(dir / "locked"));
  }
  ProgramRun r = runExport({kFixtureStorms.string(), "-o", (dir / "none" / "s.gpkg").string()});
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(hasSubstr(r.err, "cannot write in " + (dir / "none").string() + ": No such file"))
      << r.err;
}

// A write that fails midway (a file-size limit standing for a full disk) is told, and leaves
// neither a partial file nor its work directory; an older output stays as it was.
TEST(ExportCommand, FullDiskLeavesNothingPartial) {
  TempDir storms;
  for (int i = 0; i < 200; ++i)
    writeFile(
        storms / ("S" + std::to_string(i) + ".'80"),
        stormText({R"("09/01/80","00:00",20,70,50,1000)", R"("09/01/80","06:00",21,71,55,995)"}));
  for (const std::string ext : {"gpkg", "geojson", "kml", "shp", "csv"}) {
    SCOPED_TRACE(ext);
    TempDir dir;
    writeFile(dir / ("s." + ext), "the old export");
    ProgramRun r = runExport({"--force", storms.str(), "-o", (dir / ("s." + ext)).string()}, 16384);
    EXPECT_EQ(r.status, 2);
    EXPECT_TRUE(hasSubstr(r.err, "kirvo-export: " + (dir / "s.").string())) << r.err;
    EXPECT_EQ(filesIn(dir.path()),
              (std::map<std::string, std::string>{{"s." + ext, "the old export"}}));
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 1);
  }
}

// An interrupt ends the export between two storms: the program dies of the signal, as the shell
// expects, and leaves nothing behind it.
TEST(ExportCommand, InterruptLeavesNothing) {
  TempDir storms, dir;
  for (int i = 0; i < 3000; ++i)
    writeFile(
        storms / ("S" + std::to_string(i) + ".'80"),
        stormText({R"("09/01/80","00:00",20,70,50,1000)", R"("09/01/80","06:00",21,71,55,995)"}));
  const std::string program = std::string(KIRVO_BINARY_DIR) + "/kirvo-export";
  const std::string out = (dir / "s.gpkg").string();
  pid_t pid = fork();
  if (pid == 0) {
    int null = ::open("/dev/null", O_RDWR);
    dup2(null, 1);
    dup2(null, 2);
    execl(program.c_str(), program.c_str(), storms.str().c_str(), "-o", out.c_str(), nullptr);
    _exit(127);
  }
  ASSERT_GT(pid, 0);
  // Once its work directory is there, it is reading the storms.
  for (int i = 0; i < 5000 && fs::is_empty(dir.path()); ++i) usleep(1000);
  kill(pid, SIGINT);
  int status = 0;
  ASSERT_EQ(waitpid(pid, &status, 0), pid);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGINT) << status;
  EXPECT_TRUE(fs::is_empty(dir.path()));
}

TEST(ExportCommand, CenturyFromGivesTheTwentyFirstCentury) {
  TempDir dir;
  writeFile(dir / "KATRINA.'05", stormText({R"("08/23/05","18:00",23.1,75.1,30,1008)",
                                            R"("08/29/05","11:10",29.3,89.6,110,920)"}));
  struct Case {
    std::vector<std::string> option;
    std::string years;
  };
  for (const Case& c :
       {Case{{}, "1905 1905-08-23T18:00:00Z 1905-08-29T11:10:00Z"},
        Case{{"--century-from", "50"}, "2005 2005-08-23T18:00:00Z 2005-08-29T11:10:00Z"},
        Case{{"--century-from", "05"}, "1905 1905-08-23T18:00:00Z 1905-08-29T11:10:00Z"},
        Case{{"--century-from", "06"}, "2005 2005-08-23T18:00:00Z 2005-08-29T11:10:00Z"}}) {
    const std::string out = (dir / "k.geojson").string();
    std::vector<std::string> args = c.option;
    args.insert(args.end(), {"--force", dir.str(), "-o", out});
    ASSERT_EQ(runExport(args).status, 0);
    EXPECT_EQ(trimmed(runProgram({"jq", "-r",
                                  "[.features[0].properties.year, .features[].properties.time] | "
                                  "map(tostring) | join(\" \")",
                                  out})
                          .out),
              c.years);
    EXPECT_EQ(trimmed(runProgram(
                          {"jq", "-r",
                           ".features[0].properties | \"\\(.year) \\(.first_time) \\(.last_time)\"",
                           (dir / "k_tracks.geojson").string()})
                          .out),
              c.years);
  }
}

TEST(ExportCommand, OnePointStormIsAPointWithAWarning) {
  TempDir dir;
  writeFile(dir / "ONE.'99", stormText({R"("09/01/99","00:00",20,70,50,1000)"}));
  const std::string out = (dir / "o.geojson").string();
  ProgramRun r = runExport({dir.str(), "-o", out});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, (dir / "ONE.'99").string() +
                       ": one point only: exported as a point, with no track line\n");
  EXPECT_EQ(r.out, out + ": 1 storm, 1 point, 0 tracks (GeoJSON)\n");
  EXPECT_EQ(stormsIn(out), "ONE.'99");
  EXPECT_EQ(stormsIn((dir / "o_tracks.geojson").string()), "");
}

TEST(ExportCommand, UsageErrorsExitTwo) {
  TempDir dir;
  const std::string gpkg = (dir / "u.gpkg").string();
  const std::string fixtures = kFixtureStorms.string();
  struct Case {
    std::vector<std::string> args;
    std::string message;
  };
  const Case cases[] = {
      {{fixtures}, "no output: give -o OUT"},
      {{"-o", gpkg}, "no input: give storm files or directories"},
      {{fixtures, "-o"}, "-o needs a value"},
      {{fixtures, "-o", gpkg, "--colour"}, "unknown option --colour"},
      {{fixtures, "-o", gpkg, "--century-from", "2000"}, "--century-from needs a two-digit year"},
      {{fixtures, "-o", gpkg, "--century-from", "x"}, "--century-from needs a two-digit year"},
      {{fixtures, "-o", (dir / "u.xyz").string()}, "the format cannot be told from the extension"},
      {{fixtures, "-o", gpkg, "--format", "NoSuchDriver"},
       "no GDAL vector driver can write NoSuchDriver"},
      {{fixtures, "-o", gpkg, "--match"}, "--match needs a value"},
      {{fixtures, "--output=" + gpkg, "--force=yes"}, "--force takes no value"},
  };
  for (const Case& c : cases) {
    ProgramRun r = runExport(c.args);
    EXPECT_EQ(r.status, 2) << c.message;
    EXPECT_TRUE(hasSubstr(r.err, c.message)) << r.err;
    EXPECT_TRUE(hasSubstr(r.err, "Try 'kirvo-export --help'.")) << r.err;
    EXPECT_TRUE(fs::is_empty(dir.path()));
  }
}

TEST(ExportCommand, HelpAndVersion) {
  ProgramRun help = runExport({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_EQ(help.out.rfind("usage: kirvo-export [options] INPUT... -o OUT\n", 0), 0u);
  EXPECT_TRUE(hasSubstr(help.out, "--century-from YY"));
  EXPECT_EQ(help.err, "");
  ProgramRun version = runExport({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("kirvo-export ", 0), 0u);
}

// --format names a driver whatever the extension, in any case.
TEST(ExportCommand, FormatByDriverName) {
  TempDir dir;
  const std::string out = (dir / "storms.dat").string();
  ProgramRun r = runExport({"--format", "gpkg", kFixtureStorms.string(), "-o", out});
  EXPECT_EQ(r.status, 0) << r.err;
  std::vector<OgrLayer> layers = ogrLayers(out);
  ASSERT_EQ(layers.size(), 2u);
  EXPECT_EQ(layers[0].name, "points");
  EXPECT_EQ(layers[1].count, 2);
}

// Off a terminal there is no progress count, however many storms.
TEST(ExportCommand, NoProgressOffATerminal) {
  TempDir dir;
  for (int i = 0; i < 60; ++i)
    writeFile(
        dir / ("S" + std::to_string(i) + ".'80"),
        stormText({R"("09/01/80","00:00",20,70,50,1000)", R"("09/01/80","06:00",21,71,55,995)"}));
  TempDir out;
  ProgramRun r = runExport({dir.str(), "-o", (out / "p.gpkg").string()});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.err, "");
}

// GDAL goes into kirvo-export alone: the program and the importer start without it.
TEST(ExportLinks, OnlyKirvoExportLoadsGdal) {
  auto loads = [](const std::string& program) {
    ProgramRun r = runProgram({"ldd", std::string(KIRVO_BINARY_DIR) + "/" + program});
    EXPECT_EQ(r.status, 0) << r.err;
    return r.out.find("libgdal") != std::string::npos;
  };
  EXPECT_TRUE(loads("kirvo-export"));
  EXPECT_FALSE(loads("kirvo"));
  EXPECT_FALSE(loads("kirvo-import"));
}

}  // namespace
}  // namespace kirvo::test
