// Straight into PostGIS: both layers in one transaction into an existing database, refused
// over existing tables without --force and replaced with it, nothing changed by a failure, and
// the connection's password in no message. Against a real server the test starts itself.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <algorithm>

#include "export/pgcluster.h"

namespace kirvo::test {
namespace {

namespace fs = std::filesystem;

const std::string kHistory =
    (fs::path(KIRVO_SOURCE_DIR) / "data/hurdat2-atlantic-1851-2015.txt.gz").string();

bool has(const std::string& s, const std::string& part) {
  return s.find(part) != std::string::npos;
}

class PostGis : public ::testing::Test {
 protected:
  static void SetUpTestSuite() { cluster_ = new PgCluster; }
  static void TearDownTestSuite() {
    delete cluster_;
    cluster_ = nullptr;
  }
  void SetUp() override {
    if (!cluster_->ready()) GTEST_SKIP() << cluster_->why();
    cluster_->sql("storms", "DROP TABLE IF EXISTS points, tracks");
  }
  static PgCluster* cluster_;
};
PgCluster* PostGis::cluster_ = nullptr;

TEST_F(PostGis, BothLayersQueriedBack) {
  const PgCluster& pg = *cluster_;
  ProgramRun r = runExport({"--year", "2005", kHistory, "-o", pg.connection()});
  ASSERT_EQ(r.status, 0) << r.err;
  EXPECT_FALSE(has(r.out + r.err, "s3cr3t")) << r.out << r.err;
  EXPECT_TRUE(has(r.out, "password=***: 31 storms, 935 points, 31 tracks (PostgreSQL)")) << r.out;
  EXPECT_EQ(pg.value("SELECT COUNT(*) FROM points"), "935");
  EXPECT_EQ(pg.value("SELECT COUNT(*) FROM tracks"), "31");
  EXPECT_EQ(pg.value("SELECT ST_NPoints(geom) FROM tracks WHERE id = 'AL122005'"), "34");
  EXPECT_EQ(pg.value("SELECT SUM(ST_NPoints(geom)) FROM tracks"), "935");
  // Katrina's 3,386 km, over the ellipsoid.
  EXPECT_EQ(pg.value("SELECT round(ST_Length(geom::geography) / 1000) FROM tracks "
                     "WHERE id = 'AL122005'"),
            "3386");
  EXPECT_EQ(pg.value("SELECT COUNT(*) FROM tracks WHERE NOT ST_IsValid(geom)"), "0");
  EXPECT_EQ(pg.value("SELECT DISTINCT ST_SRID(geom) FROM points"), "4326");
  // Plain names: no reserved word among the fields, real date-times.
  EXPECT_EQ(pg.value("SELECT first_time, last_time FROM tracks WHERE id = 'AL122005'"),
            "2005-08-23 18:00:00+00|2005-08-31 06:00:00+00");
  EXPECT_EQ(pg.value("SELECT status FROM points WHERE id = 'AL122005' AND point = 1"), "TD");
}

TEST_F(PostGis, ExistingTablesNeedForce) {
  const PgCluster& pg = *cluster_;
  ASSERT_EQ(runExport({"--year", "2005", kHistory, "-o", pg.connection()}).status, 0);
  ProgramRun again = runExport({"--year", "2004", kHistory, "-o", pg.connection()});
  EXPECT_EQ(again.status, 2);
  EXPECT_TRUE(has(again.err, "the table points exists; --force replaces it")) << again.err;
  EXPECT_FALSE(has(again.err, "s3cr3t")) << again.err;
  EXPECT_EQ(pg.value("SELECT COUNT(*) FROM tracks"), "31");
  ProgramRun forced = runExport({"--force", "--year", "2004", kHistory, "-o", pg.connection()});
  ASSERT_EQ(forced.status, 0) << forced.err;
  EXPECT_EQ(pg.value("SELECT MIN(year) || '-' || MAX(year) FROM tracks"), "2004-2004");
  EXPECT_EQ(pg.value("SELECT COUNT(DISTINCT id) FROM points"),
            pg.value("SELECT COUNT(*) FROM tracks"));
}

// Killed or failing midway, the export changes nothing: the old tables are there, whole.
TEST_F(PostGis, AFailureLeavesTheTablesAsTheyWere) {
  const PgCluster& pg = *cluster_;
  ASSERT_EQ(runExport({"--year", "2005", kHistory, "-o", pg.connection()}).status, 0);
  // The database refuses a new tracks table: the points were replaced by then.
  ASSERT_EQ(pg.sql("storms", R"(
      CREATE FUNCTION refuse_tracks() RETURNS event_trigger LANGUAGE plpgsql AS $$
      BEGIN
        IF EXISTS (SELECT 1 FROM pg_event_trigger_ddl_commands()
                   WHERE command_tag = 'CREATE TABLE' AND object_identity = 'public.tracks') THEN
          RAISE EXCEPTION 'no new tracks table today';
        END IF;
      END $$;
      CREATE EVENT TRIGGER refuse_tracks ON ddl_command_end EXECUTE FUNCTION refuse_tracks();)")
                .status,
            0);
  ProgramRun r = runExport({"--force", kHistory, "-o", pg.connection()});
  pg.sql("storms", "DROP EVENT TRIGGER refuse_tracks; DROP FUNCTION refuse_tracks()");
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(has(r.err, "no new tracks table today")) << r.err;
  EXPECT_FALSE(has(r.err, "s3cr3t")) << r.err;
  EXPECT_FALSE(has(r.err, "disk")) << r.err;
  EXPECT_EQ(pg.value("SELECT COUNT(*) FROM points"), "935");
  EXPECT_EQ(pg.value("SELECT COUNT(*) FROM tracks"), "31");

  // Killed at some moment of a whole-history export.
  const std::string program = std::string(KIRVO_BINARY_DIR) + "/kirvo-export";
  const std::string target = pg.connection();
  int killedMidway = 0;
  for (int delay = 5; delay <= 305 && killedMidway < 3; delay += 30) {
    pid_t pid = fork();
    if (pid == 0) {
      int null = ::open("/dev/null", O_RDWR);
      dup2(null, 1);
      dup2(null, 2);
      execl(program.c_str(), program.c_str(), "--force", kHistory.c_str(), "-o", target.c_str(),
            nullptr);
      _exit(127);
    }
    usleep(delay * 1000);
    kill(pid, SIGKILL);
    int status = 0;
    waitpid(pid, &status, 0);
    if (!WIFSIGNALED(status)) break;  // done before the kill: later kills would be too
    ++killedMidway;
    EXPECT_EQ(pg.value("SELECT COUNT(*) FROM points"), "935") << delay << " ms";
    EXPECT_EQ(pg.value("SELECT COUNT(*) FROM tracks"), "31") << delay << " ms";
  }
  RecordProperty("killed_midway", killedMidway);
}

// No server at all: the reason on one line, and no password in it.
TEST(PostGisConnection, AFailedConnectionIsSaidWithoutThePassword) {
  TempDir dir;
  ProgramRun r = runExport({"--year", "2005", kHistory, "-o",
                            "PG:dbname=storms host=" + dir.str() + " password='s3 cr3t'"});
  EXPECT_EQ(r.status, 2);
  EXPECT_TRUE(has(r.err, "kirvo-export: the database: ")) << r.err;
  EXPECT_TRUE(has(r.err, "No such file or directory")) << r.err;
  EXPECT_FALSE(has(r.err, "s3")) << r.err;
  EXPECT_FALSE(has(r.err, "\\x0a")) << r.err;
  EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
  EXPECT_EQ(r.out, "");
}

}  // namespace
}  // namespace kirvo::test
