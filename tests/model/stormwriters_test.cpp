// The program's writes of a storm file against another writer of it (an update of the
// importer): each holds the file's lock, a rewrite keeps what was added meanwhile, and a
// storm file is read no further than its points can reach.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <atomic>
#include <thread>

#include "model/stormfile.h"
#include "platform/dosfiles.h"
#include "platform/fdwrite.h"
#include "platform/filelock.h"
#include "support/tempdir.h"

namespace kirvo {
namespace {

using test::TempDir;

std::string lines(int n, int first = 0) {
  std::string text;
  for (int i = first; i < first + n; ++i) {
    std::string time = (i % 24 < 10 ? "0" : "") + std::to_string(i % 24) + ":00";
    std::string date = "08/" + std::to_string(10 + i / 24) + "/83";
    text += stormFileLine({date, time, 27, 94, static_cast<int16_t>(i % 100), 1000});
  }
  return text;
}

class StormWriters : public testing::Test {
 protected:
  StormWriters() : files_(dir_.path()) {
    settings_.windUnits = "Kts";
    settings_.pressureUnits = "mb";
    settings_.stormSlots[0] = "NADIRA.'30  ";
  }
  void write(const std::string& bytes) { dir_.write("NADIRA.'30", bytes); }
  void add(const std::string& bytes) {
    std::string now = dir_.read("NADIRA.'30");
    dir_.write("NADIRA.'30", now + bytes);
  }
  std::string file() const { return dir_.read("NADIRA.'30"); }
  // Whether another open of the file finds its lock taken.
  bool lockedNow() const {
    int fd = ::open((dir_.path() / "NADIRA.'30").c_str(), O_RDONLY | O_CLOEXEC);
    bool locked = fd >= 0 && ::flock(fd, LOCK_EX | LOCK_NB) != 0 && errno == EWOULDBLOCK;
    if (fd >= 0) ::close(fd);
    return locked;
  }

  TempDir dir_;
  DosFiles files_;
  Settings settings_;
  StormTrack track_;
};

// The point editor's rewrite after an update added points while it was open: the points are
// kept after the edited ones. A file changed otherwise is kept as it is.
TEST_F(StormWriters, ARewriteKeepsWhatWasAddedMeanwhile) {
  struct Case {
    const char* what;
    std::string meanwhile;  // the file after the load, "" for no change
    std::string after;      // the file after the rewrite (the first point edited)
    StormWrite outcome;
  };
  const std::string edited = stormFileLine({"08/10/83", "00:00", 28, 95, 0, 1000}) + lines(9, 1);
  const Case cases[] = {
      {"unchanged", "", edited, StormWrite::Written},
      {"points added", lines(300), edited + lines(290, 10), StormWrite::Written},
      {"a point changed", lines(9) + lines(1, 40), lines(9) + lines(1, 40), StormWrite::Changed},
      {"cut shorter", lines(5), lines(5), StormWrite::Changed},
      {"grown past 400", lines(401), lines(401), StormWrite::Changed},
      {"grown by an unreadable line", lines(10) + "junk\r\n", lines(10) + "junk\r\n",
       StormWrite::Changed},
  };
  for (const Case& c : cases) {
    write(lines(10));
    StormLoad load = loadCurrentStorm(files_, settings_, track_);
    ASSERT_TRUE(load.opened);
    ASSERT_EQ(track_.trackEnd[1], 10);
    if (!c.meanwhile.empty()) write(c.meanwhile);
    track_.point[1].latitude = 28;
    track_.point[1].longitude = 95;
    EXPECT_EQ(rewriteStormFile(files_, settings_, track_, load.bytes), c.outcome) << c.what;
    EXPECT_EQ(file(), c.after) << c.what;
  }
}

// Each of the program's writes reads, decides and writes under the file's lock.
TEST_F(StormWriters, TheProgramsWritesHoldTheLock) {
  write(lines(3));
  bool duringRewrite = false, duringAppend = false;
  EXPECT_EQ(files_.rewriteLocked("NADIRA.'30", kStormFileReadLimit,
                                 [&](const FileNow& now) -> std::optional<std::string> {
                                   duringRewrite = lockedNow();
                                   return now.bytes + lines(1, 3);
                                 }),
            LockedWrite::Written);
  EXPECT_EQ(files_.appendLocked("NADIRA.'30", kStormFileReadLimit,
                                [&](const FileNow&) -> std::optional<std::string> {
                                  duringAppend = lockedNow();
                                  return lines(1, 4);
                                }),
            LockedWrite::Written);
  EXPECT_TRUE(duringRewrite);
  EXPECT_TRUE(duringAppend);
  EXPECT_FALSE(lockedNow());
  EXPECT_EQ(file(), lines(5));
}

// A load waits for a writer holding the lock, so it never sees an append half done.
TEST_F(StormWriters, ALoadWaitsForTheWriter) {
  write(lines(10));
  std::atomic<bool> holding = false;
  std::thread writer([&] {
    std::optional<FileLock> lock = FileLock::take(dir_.path() / "NADIRA.'30", O_RDWR | O_APPEND);
    if (!lock) {
      ADD_FAILURE() << "no lock";
      holding = true;
      return;
    }
    const std::string more = lines(290, 10);
    ASSERT_TRUE(writeAll(lock->fd(), more.substr(0, 1000)));
    holding = true;
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(writeAll(lock->fd(), more.substr(1000)));
  });
  while (!holding) std::this_thread::yield();
  StormLoad load = loadCurrentStorm(files_, settings_, track_);
  writer.join();
  EXPECT_EQ(load.bytes, lines(300));
  EXPECT_EQ(track_.trackEnd[1], 300);
  EXPECT_EQ(load.skipped, 0);
}

// Update keeps its appender across the points typed; the points an update of the importer
// added meanwhile count towards the 400, and a last line it left without its line end gets one.
TEST_F(StormWriters, TheAppenderCountsWhatWasAddedMeanwhile) {
  write(lines(10));
  auto appender = openStormAppend(files_, settings_);
  ASSERT_TRUE(appender.has_value());
  const StormPoint point{"09/01/83", "00:00", 30, 90, 50, 990};
  add(lines(389, 10));
  EXPECT_EQ(appender->add(point), StormWrite::Written);
  EXPECT_EQ(file(), lines(399) + stormFileLine(point));
  EXPECT_EQ(appender->add(point), StormWrite::StoreFull);
  EXPECT_EQ(file(), lines(399) + stormFileLine(point));

  write(lines(10));
  auto again = openStormAppend(files_, settings_);
  ASSERT_TRUE(again.has_value());
  std::string cut = lines(1, 10);
  cut.resize(cut.size() - 2);
  add(cut);
  EXPECT_EQ(again->add(point), StormWrite::Written);
  EXPECT_EQ(file(), lines(11) + stormFileLine(point));
}

// A storm file far longer than 400 points can be is read only as far as they reach, and the
// load says it was cut (the map notes it, the editor refuses the file).
TEST_F(StormWriters, AHugeFileIsReadOnlyAsFarAsItsPointsReach) {
  std::string junk;
  while (junk.size() < 4 * kStormFileReadLimit) junk += "not a storm point at all\r\n";
  write(lines(10) + junk + lines(10, 10));
  StormLoad load = loadCurrentStorm(files_, settings_, track_);
  EXPECT_TRUE(load.opened);
  EXPECT_TRUE(load.cut);
  EXPECT_EQ(load.bytes.size(), kStormFileReadLimit);
  EXPECT_EQ(track_.trackEnd[1], 10);

  settings_.stormSlots[1] = settings_.stormSlots[0];
  StormFileList list;
  track_ = StormTrack{};
  EXPECT_TRUE(loadTrackSlot(files_, settings_, list, track_, 1).cut);
  EXPECT_TRUE(loadTrackSlot(files_, settings_, list, track_, 2).cut);
  auto records = openCurrentStorm(files_, settings_);
  ASSERT_TRUE(records.has_value());
  EXPECT_TRUE(records->cut());

  write(lines(400));
  EXPECT_FALSE(loadCurrentStorm(files_, settings_, track_).cut);
  EXPECT_EQ(track_.trackEnd[1], 400);
}

TEST(DosFilesRead, ALimitReadsNoFurther) {
  TempDir dir;
  DosFiles files(dir.path());
  struct Case {
    size_t size, limit;
    bool cut;
  } cases[] = {{0, 10, false}, {9, 10, false},        {10, 10, false},
               {11, 10, true}, {300000, 65536, true}, {65536, 65536, false}};
  for (const Case& c : cases) {
    dir.write("F", std::string(c.size, 'x'));
    bool cut = !c.cut;
    auto data = files.read("F", c.limit, cut);
    ASSERT_TRUE(data.has_value());
    EXPECT_EQ(data->size(), std::min(c.size, c.limit)) << c.size;
    EXPECT_EQ(cut, c.cut) << c.size;
  }
}

}  // namespace
}  // namespace kirvo
