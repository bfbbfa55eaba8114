#include "model/stormfile.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <algorithm>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>

#include "model/trackmath.h"
#include "platform/numtext.h"

namespace kirvo {
namespace {

namespace fs = std::filesystem;

std::vector<StormPoint> readAll(std::string_view data, int* skipped = nullptr) {
  StormFileReader r(data);
  std::vector<StormPoint> points;
  while (auto p = r.next()) points.push_back(*p);
  if (skipped) *skipped = r.skipped();
  return points;
}

const StormPoint kStored{"08/17/83", "18:00", 27.3f, 94.5f, 100, 1013.271f};

TEST(StormFileLine, WritesTheExampleLine) {
  EXPECT_EQ(stormFileLine(kStored), "\"08/17/83\",\"18:00\",27.3,94.5,100,1013.271\r\n");
  EXPECT_EQ(stormFileLine({"01/02/03", "04:05", .5f, -1.25f, -3, 1000}),
            "\"01/02/03\",\"04:05\",.5,-1.25,-3,1000\r\n");
}

TEST(StormFileReader, ReadsTheGeneralForm) {
  struct Case {
    const char* name;
    const char* data;
  };
  const Case cases[] = {
      {"CR LF", "\"08/17/83\",\"18:00\",27.3,94.5,100,1013.271\r\n"},
      {"LF only", "\"08/17/83\",\"18:00\",27.3,94.5,100,1013.271\n"},
      {"no line end", "\"08/17/83\",\"18:00\",27.3,94.5,100,1013.271"},
      {"blanks before fields", "  \"08/17/83\", \"18:00\",  27.3, 94.5 ,100,\t1013.271\r\n"},
      {"fields across lines", "\"08/17/83\"\r\n\"18:00\"\r\n27.3,94.5\n100\n1013.271\n"},
      {"unquoted texts", "08/17/83,18:00,27.3,94.5,100,1013.271\r\n"},
      {"empty lines around", "\r\n\r\n\"08/17/83\",\"18:00\",27.3,94.5,100,1013.271\r\n\r\n"},
  };
  for (const Case& c : cases) {
    int skipped = -1;
    auto points = readAll(c.data, &skipped);
    ASSERT_EQ(points.size(), 1u) << c.name;
    EXPECT_EQ(points[0], kStored) << c.name;
    EXPECT_EQ(skipped, 0) << c.name;
  }
}

TEST(StormFileReader, QuotedFieldsKeepCommasAndBlanks) {
  auto points = readAll("\"08,17,83\",\" 7:00\",27.3,94.5,100,1013\r\n");
  ASSERT_EQ(points.size(), 1u);
  EXPECT_EQ(points[0].date, "08,17,83");
  EXPECT_EQ(points[0].time, " 7:00");
}

TEST(StormFileReader, RoundsTheWindAsAnInteger) {
  auto points = readAll(
      "\"08/17/83\",\"18:00\",27,94,100.5,1000\r\n"
      "\"08/17/83\",\"18:00\",27,94,101.5,1000\r\n");
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].wind, 100);
  EXPECT_EQ(points[1].wind, 102);
}

// A bad line is passed over; the good lines before and after it are kept.
TEST(StormFileReader, SkipsMalformedLines) {
  const std::string good1 = "\"08/17/83\",\"00:00\",27,94,100,1000\r\n";
  const std::string good2 = "\"08/17/83\",\"06:00\",28,95,110,990\r\n";
  struct Case {
    const char* name;
    std::string bad;
  };
  const Case cases[] = {
      {"text for a number", "\"08/17/83\",\"03:00\",abc,94,100,1000\r\n"},
      {"quoted text for a number", "\"08/17/83\",\"03:00\",27,\"W\",100,1000\r\n"},
      {"missing last field", "\"08/17/83\",\"03:00\",27,94,100\r\n"},
      {"missing middle field", "\"08/17/83\",\"03:00\",27,94,1000\r\n"},
      {"missing first field", "\"03:00\",27,94,100,1000\r\n"},
      {"empty field", "\"08/17/83\",\"03:00\",,94,100,1000\r\n"},
      {"stray byte in a number", "\"08/17/83\",\"03:00\",27\x01,94,100,1000\r\n"},
      {"stray bytes alone", std::string("\x1a\xff\x00\r\n", 5)},
      {"wind out of range", "\"08/17/83\",\"03:00\",27,94,40000,1000\r\n"},
      {"pressure out of range", "\"08/17/83\",\"03:00\",27,94,100,1E60\r\n"},
      {"unclosed quote", "\"08/17/83,\"03:00\",27,94,100,1000\r\n"},
      {"lone CR line end", "\"08/17/83\",\"03:00\",27,94\r"},
  };
  for (const Case& c : cases) {
    int skipped = 0;
    auto points = readAll(good1 + c.bad + good2, &skipped);
    ASSERT_EQ(points.size(), 2u) << c.name;
    EXPECT_EQ(points[0].time, "00:00") << c.name;
    EXPECT_EQ(points[1].time, "06:00") << c.name;
    EXPECT_EQ(skipped, 1) << c.name;
  }
}

// The lines the points passed over began on, counted from 1 through every line end.
TEST(StormFileReader, NamesTheLinesOfPointsPassedOver) {
  StormFileReader r(
      "\"08/17/83\",\"00:00\",27,94,100,1000\r\n"
      "north\r\n"
      "\"08/17/83\",\"03:00\",27,94,100,1000\n"
      "\"08/17/83\",\"03:00\",27,94\r"
      "\"08/17/83\",\"06:00\",28,95,110,990\r\n"
      "garbage");
  int points = 0;
  while (r.next()) ++points;
  EXPECT_EQ(points, 3);
  EXPECT_EQ(r.skippedLines(), (std::vector<int>{2, 4, 6}));
}

TEST(StormFileReader, ExtraFieldsCostOnlyTheLineAfterThePoint) {
  auto points = readAll(
      "\"08/17/83\",\"00:00\",27,94,100,1000,55\r\n"
      "\"08/17/83\",\"06:00\",28,95,110,990\r\n");
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[1].time, "06:00");
}

TEST(StormFileReader, AnIncompleteLastLineIsDropped) {
  int skipped = 0;
  auto points =
      readAll("\"08/17/83\",\"00:00\",27,94,100,1000\r\n\"08/17/83\",\"06:00\",28", &skipped);
  EXPECT_EQ(points.size(), 1u);
  EXPECT_EQ(skipped, 1);
}

TEST(StormFileReader, SurvivesRandomBytes) {
  std::mt19937 rng(4);
  const std::string alphabet = "\"\r\n, 0123456789.-E/:abc\x1a\xff";
  for (int run = 0; run < 2000; ++run) {
    std::string data;
    size_t n = rng() % 200;
    for (size_t i = 0; i < n; ++i) data += alphabet[rng() % alphabet.size()];
    int skipped = 0;
    auto points = readAll(data, &skipped);
    EXPECT_LE(points.size() + static_cast<size_t>(skipped), data.size());
  }
}

class StormFiles : public testing::Test {
 protected:
  StormFiles()
      : dir_(fs::temp_directory_path() /
             ("kirvo-storm-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
              "-" + testing::UnitTest::GetInstance()->current_test_info()->name())),
        made_(fs::create_directories(dir_)),
        p_{DosFiles(dir_), {}, {}, {}} {
    p_.settings.stormFilesPath = "STORMS\\";
    p_.settings.windUnits = "Kts";  // the stored units, unless a test says otherwise
    p_.settings.pressureUnits = "mb";
    fs::create_directories(dir_ / "storms");
  }
  ~StormFiles() override { fs::remove_all(dir_); }

  void writeFile(const std::string& name, const std::string& bytes) {
    std::ofstream(dir_ / "storms" / name, std::ios::binary) << bytes;
  }
  std::string fileText(const std::string& name) {
    return p_.files.read("STORMS\\" + name).value_or("<missing>");
  }
  static std::string lines(int n, int hour0 = 0) {
    std::string text;
    for (int i = 0; i < n; ++i) {
      int hour = (hour0 + i) % 24;
      std::string time = (hour < 10 ? "0" : "") + std::to_string(hour) + ":00";
      text += stormFileLine({"08/17/83", time, 27, 94, static_cast<int16_t>(i), 1000});
    }
    return text;
  }

  fs::path dir_;
  bool made_;
  // What the storm file operations work on.
  struct {
    DosFiles files;
    Settings settings;
    StormTrack stormTrack;
    StormFileList stormFiles;
  } p_;
};

TEST(StormFileName, PadsAndJoins) {
  EXPECT_EQ(stormFileName("GALV1900", "00"), "GALV1900.'00");
  EXPECT_EQ(stormFileName("ALLEN   ", "80"), "ALLEN.'80   ");
  EXPECT_EQ(stormFileName("", "80"), ".'80        ");
  Settings s;
  s.stormFilesPath = "C:\\STORMS\\";
  EXPECT_EQ(stormFilePath(s, "ALLEN.'80   "), "C:\\STORMS\\ALLEN.'80");
  s.stormFilesPath = "";
  EXPECT_EQ(stormFilePath(s, "GALV1900.'00"), "GALV1900.'00");
}

TEST_F(StormFiles, ExamplePointIsStoredAndReadBack) {
  p_.settings.timeZone = "CDT";
  p_.settings.windUnits = "MPH";
  p_.settings.pressureUnits = "in";
  p_.settings.stormSlots[0] = stormFileName("ALICIA", "83");
  ASSERT_EQ(
      createStormFile(p_.files, p_.settings, {"08/17/83", "13:00", 27.3f, 94.5f, 115, 29.92f}),
      StormWrite::Written);
  EXPECT_EQ(fileText("ALICIA.'83"), "\"08/17/83\",\"18:00\",27.3,94.5,100,1013.271\r\n");

  ASSERT_TRUE(loadCurrentStorm(p_.files, p_.settings, p_.stormTrack).opened);
  ASSERT_EQ(p_.stormTrack.trackEnd[1], 1);
  const StormPoint& shown = p_.stormTrack.point[1];
  EXPECT_EQ(shown.date, "08/17/83");
  EXPECT_EQ(shown.time, "13:00");
  EXPECT_EQ(shown.latitude, 27.3f);
  EXPECT_EQ(shown.longitude, 94.5f);
  EXPECT_EQ(shown.wind, 115);
  EXPECT_EQ(formatUsing("##.##", {double{shown.pressure}}), "29.92");
}

TEST_F(StormFiles, ListIsSortedByCharacterCodes) {
  for (const char* n : {"HUGO.'89", "allen.'80", "AL.'88", "NOTSTORM.TXT", "B.'90"})
    writeFile(n, "");
  fs::create_directories(dir_ / "storms" / "DIR.'99");
  ASSERT_EQ(listStormFiles(p_.files, p_.settings, p_.stormFiles), 4);
  const StormFileList& l = p_.stormFiles;
  ASSERT_EQ(l.names.size(), 5u);
  EXPECT_EQ(l.names[1], "AL.'88      ");
  EXPECT_EQ(l.names[2], "B.'90       ");
  EXPECT_EQ(l.names[3], "HUGO.'89    ");
  EXPECT_EQ(l.names[4], "allen.'80   ");
  EXPECT_EQ(l.numbers, std::vector<int16_t>(5, 0));
}

// Past the reach of a 16-bit count: every file is held, sorted, none left out.
TEST_F(StormFiles, FortyThousandFilesAreAllHeldAndSorted) {
  constexpr int kFiles = 40000;
  std::vector<int> order(kFiles);
  for (int i = 0; i < kFiles; ++i) order[static_cast<size_t>(i)] = i;
  std::shuffle(order.begin(), order.end(), std::mt19937(40000));
  char name[16];
  for (int i : order) {
    std::snprintf(name, sizeof name, "S%05d.'89", i);
    writeFile(name, "");
  }
  ASSERT_EQ(listStormFiles(p_.files, p_.settings, p_.stormFiles), kFiles);
  const StormFileList& l = p_.stormFiles;
  ASSERT_EQ(l.count, kFiles);
  ASSERT_EQ(l.names.size(), static_cast<size_t>(kFiles) + 1);
  ASSERT_EQ(l.numbers.size(), static_cast<size_t>(kFiles) + 1);
  for (int i = 0; i < kFiles; ++i) {
    std::snprintf(name, sizeof name, "S%05d.'89  ", i);
    ASSERT_EQ(l.names[static_cast<size_t>(i) + 1], name);
  }
}

TEST_F(StormFiles, AllenSortsAfterAl) {
  for (const char* n : {"HUGO.'89", "ALLEN.'80", "AL.'88"}) writeFile(n, "");
  ASSERT_EQ(listStormFiles(p_.files, p_.settings, p_.stormFiles), 3);
  EXPECT_EQ(p_.stormFiles.names[1], "AL.'88      ");
  EXPECT_EQ(p_.stormFiles.names[2], "ALLEN.'80   ");
  EXPECT_EQ(p_.stormFiles.names[3], "HUGO.'89    ");
}

TEST_F(StormFiles, NoFilesOrNoDirectoryGivesZero) {
  EXPECT_EQ(listStormFiles(p_.files, p_.settings, p_.stormFiles), 0);
  p_.settings.stormFilesPath = "NOWHERE\\";
  writeFile("HUGO.'89", "");
  EXPECT_EQ(listStormFiles(p_.files, p_.settings, p_.stormFiles), 0);
  EXPECT_EQ(p_.stormFiles.count, 0);
  EXPECT_EQ(p_.stormFiles.names.size(), 1u);
}

TEST_F(StormFiles, EmptyFileIsAStormWithNoPoints) {
  writeFile("GALV1900.'00", "");
  p_.stormTrack.trackEnd[1] = 7;
  StormLoad load = loadCurrentStorm(p_.files, p_.settings, p_.stormTrack);
  EXPECT_TRUE(load.opened);
  EXPECT_EQ(p_.stormTrack.trackEnd[1], 0);
}

TEST_F(StormFiles, BlankForTheLeadingZeroOfTheHour) {
  writeFile("GALV1900.'00", "\"08/17/83\",\" 7:00\",27,94,100,1000\r\n");
  ASSERT_TRUE(loadCurrentStorm(p_.files, p_.settings, p_.stormTrack).opened);
  EXPECT_EQ(p_.stormTrack.point[1].time, "07:00");
}

TEST_F(StormFiles, MissingCurrentStormIsReported) {
  EXPECT_FALSE(loadCurrentStorm(p_.files, p_.settings, p_.stormTrack).opened);
  EXPECT_FALSE(openCurrentStorm(p_.files, p_.settings).has_value());
}

TEST_F(StormFiles, LoadsMapSlotsWithAGapBetween) {
  writeFile("A.'80", lines(10));
  writeFile("B.'81", lines(5));
  p_.settings.stormSlots = {"A.'80       ", "B.'81       ", "MISSING.'82 ", ""};
  loadTrackSlot(p_.files, p_.settings, p_.stormFiles, p_.stormTrack, 1);
  loadTrackSlot(p_.files, p_.settings, p_.stormFiles, p_.stormTrack, 2);
  const StormTrack& t = p_.stormTrack;
  EXPECT_EQ(t.trackEnd[1], 11);
  EXPECT_EQ(t.trackEnd[2], 17);
  EXPECT_EQ(t.point[10].wind, 9);
  EXPECT_EQ(t.point[12].wind, 0);
  EXPECT_EQ(t.point[16].wind, 4);
  EXPECT_FALSE(loadTrackSlot(p_.files, p_.settings, p_.stormFiles, p_.stormTrack, 3)
                   .opened);  // silently empty
  EXPECT_EQ(t.trackEnd[3], 18);
}

TEST_F(StormFiles, LaterStormsTakeSlotFourByTheirNumber) {
  writeFile("A.'80", lines(3));
  writeFile("B.'81", lines(2));
  ASSERT_EQ(listStormFiles(p_.files, p_.settings, p_.stormFiles), 2);
  p_.stormFiles.numbers[1] = 5;
  p_.stormFiles.numbers[2] = 4;
  p_.stormTrack.trackEnd = {0, 2, 4, 6, 0};
  loadTrackSlot(p_.files, p_.settings, p_.stormFiles, p_.stormTrack, 4);
  EXPECT_EQ(p_.settings.stormSlots[3], "B.'81       ");
  EXPECT_EQ(p_.stormTrack.trackEnd[4], 9);
  loadTrackSlot(p_.files, p_.settings, p_.stormFiles, p_.stormTrack, 5);
  EXPECT_EQ(p_.settings.stormSlots[3], "A.'80       ");
  EXPECT_EQ(p_.stormTrack.trackEnd[4], 10);
  loadTrackSlot(p_.files, p_.settings, p_.stormFiles, p_.stormTrack, 6);  // in no entry of the list
  EXPECT_EQ(p_.stormTrack.trackEnd[4], 7);
}

TEST_F(StormFiles, ReadersStopAtTheEndOfTheStore) {
  writeFile("GALV1900.'00", lines(450));
  StormLoad load = loadCurrentStorm(p_.files, p_.settings, p_.stormTrack);
  EXPECT_TRUE(load.storeFull);
  EXPECT_EQ(p_.stormTrack.trackEnd[1], kTrackStoreSize);
  EXPECT_EQ(p_.stormTrack.point[400].wind, 399);

  writeFile("A.'80", lines(390));
  writeFile("B.'81", lines(20));
  p_.settings.stormSlots = {"A.'80", "B.'81", "B.'81", "B.'81"};
  loadTrackSlot(p_.files, p_.settings, p_.stormFiles, p_.stormTrack, 1);
  EXPECT_TRUE(loadTrackSlot(p_.files, p_.settings, p_.stormFiles, p_.stormTrack, 2).storeFull);
  EXPECT_EQ(p_.stormTrack.trackEnd[2], 401);
  EXPECT_TRUE(loadTrackSlot(p_.files, p_.settings, p_.stormFiles, p_.stormTrack, 3).storeFull);
  EXPECT_EQ(p_.stormTrack.trackEnd[3], 402);  // no points: the range is empty
}

TEST_F(StormFiles, TheFourHundredAndFirstPointIsRefused) {
  writeFile("GALV1900.'00", lines(399));
  StormPoint point{"08/18/83", "01:00", 30, 95, 40, 1000};
  EXPECT_EQ(appendStormPoint(p_.files, p_.settings, point), StormWrite::Written);
  EXPECT_EQ(appendStormPoint(p_.files, p_.settings, point), StormWrite::StoreFull);
  EXPECT_EQ(readAll(fileText("GALV1900.'00")).size(), 400u);
}

TEST_F(StormFiles, AppendConvertsAndCreates) {
  p_.settings.windUnits = "MPH";
  p_.settings.pressureUnits = "in";
  p_.settings.timeZone = "EST";
  p_.settings.stormSlots[0] = "NEW.'92     ";
  StormPoint point{"08/31/92", "22:00", 25.5f, 80.25f, 115, 29.92f};
  ASSERT_EQ(appendStormPoint(p_.files, p_.settings, point), StormWrite::Written);
  ASSERT_EQ(appendStormPoint(p_.files, p_.settings, point), StormWrite::Written);
  const std::string line = "\"09/01/92\",\"03:00\",25.5,80.25,100,1013.271\r\n";
  EXPECT_EQ(fileText("NEW.'92"), line + line);
}

TEST_F(StormFiles, AppendEndsAnUnfinishedLastLineFirst) {
  writeFile("GALV1900.'00", "\"08/17/83\",\"00:00\",27,94,100,1000");
  ASSERT_EQ(appendStormPoint(p_.files, p_.settings, kStored), StormWrite::Written);
  auto points = readAll(fileText("GALV1900.'00"));
  ASSERT_EQ(points.size(), 2u);
  EXPECT_EQ(points[0].pressure, 1000);
  EXPECT_EQ(points[1], kStored);
}

TEST_F(StormFiles, RecordsAreReadOneAtATimeInShownUnits) {
  writeFile("GALV1900.'00", lines(3, 4) + "junk\r\n");
  p_.settings.timeZone = "CST";
  auto records = openCurrentStorm(p_.files, p_.settings);
  ASSERT_TRUE(records.has_value());
  StormRecords moved = std::move(*records);
  std::vector<std::string> times;
  while (auto point = moved.next()) times.push_back(point->date + " " + point->time);
  EXPECT_EQ(times,
            (std::vector<std::string>{"08/16/83 22:00", "08/16/83 23:00", "08/17/83 00:00"}));
  EXPECT_EQ(moved.skipped(), 1);
}

TEST_F(StormFiles, RewriteStoresTheTrackInPlace) {
  p_.settings.windUnits = "MPH";
  p_.settings.timeZone = "CDT";
  writeFile("GALV1900.'00", "old\r\n");
  StormTrack& t = p_.stormTrack;
  t.trackEnd[1] = 2;
  t.point[1] = {"08/17/83", "13:00", 27.3f, 94.5f, 115, 1000};
  t.point[2] = {"08/17/83", "19:00", 28, 95, 92, 990};
  ASSERT_EQ(rewriteStormFile(p_.files, p_.settings, p_.stormTrack, "old\r\n"), StormWrite::Written);
  EXPECT_EQ(fileText("GALV1900.'00"),
            "\"08/17/83\",\"18:00\",27.3,94.5,100,1000\r\n"
            "\"08/18/83\",\"00:00\",28,95,80,990\r\n");
  EXPECT_EQ(t.point[1].wind, 100);  // stored units now
  EXPECT_EQ(t.point[2].time, "00:00");
}

// A write that fails half-way (here: the file size limit) leaves the old file as it was.
TEST_F(StormFiles, FailedRewriteKeepsTheOldFile) {
  writeFile("GALV1900.'00", "old\r\n");
  p_.stormTrack.trackEnd[1] = 1;
  p_.stormTrack.point[1] = kStored;
  rlimit saved{};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  rlimit small = saved;
  small.rlim_cur = 16;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  StormWrite wrote = rewriteStormFile(p_.files, p_.settings, p_.stormTrack, "old\r\n");
  StormWrite created = createStormFile(p_.files, p_.settings, kStored);
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(wrote, StormWrite::Failed);
  EXPECT_EQ(created, StormWrite::Failed);
  EXPECT_EQ(fileText("GALV1900.'00"), "old\r\n");
}

}  // namespace
}  // namespace kirvo
