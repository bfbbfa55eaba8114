// The export straight from a best-track history or a deck: every storm with its four-digit year
// and ATCF id, every point with its status, chosen by the importer's options.
#include <gtest/gtest.h>
#include <zlib.h>

#include <map>

#include "export/exportrun.h"

namespace kirvo::test {
namespace {

namespace fs = std::filesystem;

const fs::path kHistory = fs::path(KIRVO_SOURCE_DIR) / "data/hurdat2-atlantic-1851-2015.txt.gz";
const fs::path kDeck = fs::path(KIRVO_SOURCE_DIR) / "tests/import/fixtures/bal122030.dat";

// The storms of each season as the history's own header lines count them (AL011851, ...).
std::map<int, int> seasonsOfTheFile() {
  std::map<int, int> seasons;
  gzFile f = gzopen(kHistory.c_str(), "rb");
  char line[512];
  while (f && gzgets(f, line, sizeof line)) {
    const std::string l(line);
    if (l.size() > 8 && std::isalpha(static_cast<unsigned char>(l[0])) && l[8] == ',')
      ++seasons[std::stoi(l.substr(4, 4))];
  }
  if (f) gzclose(f);
  return seasons;
}

// "key = value" pairs of an ogrinfo -sql listing, one map per feature.
std::vector<std::map<std::string, std::string>> sqlRows(const std::string& file,
                                                        const std::string& sql) {
  ProgramRun r = runProgram({"ogrinfo", "-ro", "-q", "-sql", sql, file});
  std::vector<std::map<std::string, std::string>> rows;
  const std::regex value(R"(^  ([A-Za-z_][A-Za-z0-9_()]*) \([A-Za-z0-9]+\) = (.*)$)");
  std::istringstream in(r.out);
  for (std::string line; std::getline(in, line);) {
    std::smatch m;
    if (line.rfind("OGRFeature(", 0) == 0) rows.emplace_back();
    if (!rows.empty() && std::regex_match(line, m, value)) rows.back()[m[1]] = m[2];
  }
  return rows;
}

TEST(ExportBestTrack, TheWholeHistoryWithItsYears) {
  TempDir dir;
  const std::string out = (dir / "all.gpkg").string();
  ProgramRun run = runExport({kHistory.string(), "-o", out});
  ASSERT_EQ(run.status, 0) << run.err;
  const std::map<int, int> expected = seasonsOfTheFile();
  ASSERT_EQ(expected.size(), 165u);  // 1851 to 2015
  std::map<int, int> got;
  for (auto& row : sqlRows(out, "SELECT year, COUNT(DISTINCT id) AS n FROM points GROUP BY year"))
    got[std::stoi(row["year"])] = std::stoi(row["n"]);
  EXPECT_EQ(got, expected);
  // Every point's time in the season of its storm, or the first days of the next.
  auto off = sqlRows(out,
                     "SELECT COUNT(*) AS n FROM points WHERE CAST(substr(time, 1, 4) AS INTEGER) "
                     "< year OR CAST(substr(time, 1, 4) AS INTEGER) > year + 1");
  ASSERT_EQ(off.size(), 1u);
  EXPECT_EQ(off[0]["n"], "0");

  auto katrina = sqlRows(out,
                         "SELECT storm, id, name, year, first_time, last_time, points "
                         "FROM tracks WHERE id = 'AL122005'");
  ASSERT_EQ(katrina.size(), 1u);
  EXPECT_EQ(katrina[0]["storm"], "KATRINA.'05");
  EXPECT_EQ(katrina[0]["name"], "KATRINA");
  EXPECT_EQ(katrina[0]["year"], "2005");
  EXPECT_EQ(isoForm(katrina[0]["first_time"]), "2005-08-23T18:00:00Z");
  auto first = sqlRows(out,
                       "SELECT id, year, time, status FROM points WHERE id = 'AL011851' "
                       "AND point = 1");
  ASSERT_EQ(first.size(), 1u);
  EXPECT_EQ(first[0]["year"], "1851");
  EXPECT_EQ(isoForm(first[0]["time"]), "1851-06-25T00:00:00Z");
  EXPECT_EQ(first[0]["status"], "HU");

  // Every point, not only those over the map: one far to the east of it.
  auto east = sqlRows(out, "SELECT COUNT(*) AS n FROM points WHERE lon > -40");
  ASSERT_EQ(east.size(), 1u);
  EXPECT_GT(std::stoi(east[0]["n"]), 1000);

  // The storms recorded at one place throughout have no line, and are said.
  for (const char* id : {"AL031857", "AL041864", "AL051851"}) {
    EXPECT_TRUE(sqlRows(out, std::string("SELECT id FROM tracks WHERE id = '") + id + "'").empty())
        << id;
    EXPECT_NE(run.err.find(std::string(id) + ": every point at one position"), std::string::npos)
        << id;
  }
  // Each line has two positions at least, so every line is a valid one.
  auto tooFew = sqlRows(out, "SELECT COUNT(*) AS n FROM tracks WHERE points < 2");
  ASSERT_EQ(tooFew.size(), 1u);
  EXPECT_EQ(tooFew[0]["n"], "0");
}

TEST(ExportBestTrack, ChosenAsTheImporterChooses) {
  TempDir dir;
  const std::string out = (dir / "some.geojson").string();
  auto storms = [&](const std::vector<std::string>& options) {
    std::vector<std::string> args = options;
    args.insert(args.end(), {"--force", kHistory.string(), "-o", out});
    ProgramRun r = runExport(args);
    EXPECT_EQ(r.status, 0) << r.err;
    ProgramRun ids =
        runProgram({"jq", "-r", "[.features[].properties.id] | unique | join(\" \")", out});
    return ids.out;
  };
  EXPECT_EQ(storms({"--storm", "al122005"}), "AL122005\n");
  EXPECT_EQ(storms({"--year=1851", "--storm=AL011851", "--storm=AL031851"}), "AL011851 AL031851\n");
  const std::string from = storms({"--from=1851", "--to", "1851"});
  EXPECT_EQ(from, "AL011851 AL021851 AL031851 AL041851 AL051851 AL061851\n");

  // --map-reach keeps the points the importer keeps.
  ProgramRun all = runExport({"--force", "--year", "2005", kHistory.string(), "-o", out});
  ProgramRun reach =
      runExport({"--force", "--year", "2005", "--map-reach", kHistory.string(), "-o", out});
  ASSERT_EQ(all.status, 0);
  ASSERT_EQ(reach.status, 0);
  auto points = [](const std::string& summary) {
    return std::stoi(summary.substr(summary.find("storms, ") + 8));
  };
  EXPECT_LT(points(reach.out), points(all.out));
  const std::string lons = runProgram({"jq", "[.features[].properties.lon] | min", out}).out;
  EXPECT_GE(std::stod(lons), -115.0);
}

TEST(ExportBestTrack, ADeckWithItsIdAndStatus) {
  TempDir dir;
  const std::string out = (dir / "deck.csv").string();
  ProgramRun run = runExport({kDeck.string(), "-o", out});
  // The fixture holds a line of another storm and a malformed one, said with their lines.
  EXPECT_EQ(run.status, 1) << run.err;
  EXPECT_NE(run.err.find("bal122030.dat:11: malformed deck line"), std::string::npos) << run.err;
  std::vector<OgrLayer> layers = ogrLayers(out);
  ASSERT_EQ(layers.size(), 1u);
  ASSERT_FALSE(layers[0].features.empty());
  const OgrFeature& first = layers[0].features.front();
  EXPECT_EQ(first.fields.at("id").substr(0, 4), "AL12");
  EXPECT_EQ(first.fields.at("year"), "2030");
  EXPECT_FALSE(first.fields.at("status").empty());
  EXPECT_EQ(first.fields.at("time").substr(0, 4), "2030");
}

TEST(ExportBestTrack, ABadInputIsSaid) {
  TempDir dir;
  writeFile(dir / "bad.txt", "AL011999,            BAD,      2,\n19990101, 0000,  , HU, x, y\n");
  ProgramRun run = runExport({(dir / "bad.txt").string(), "-o", (dir / "b.gpkg").string()});
  EXPECT_EQ(run.status, 1);
  EXPECT_NE(run.err.find("bad.txt:2: malformed point"), std::string::npos) << run.err;
}

}  // namespace
}  // namespace kirvo::test
