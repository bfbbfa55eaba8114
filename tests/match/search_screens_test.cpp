// The storm matching's search, its results and the match file, run headless.
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "match/independentsearch.h"
#include "match/matchrun.h"
#include "match/matchscreens.h"
#include "model/matchfile.h"
#include "platform/numtext.h"
#include "tui/fastprt.h"

namespace kirvo::test {
namespace {

namespace fs = std::filesystem;

const ColorTable ct = colourTable();

const std::vector<std::string> kHugo = {point("09/10/89", "15", "50", 40),
                                        point("09/22/89", "33.5", "80.5", 120)};

// The names of the files opened in a directory while it lives.
class OpenWatch {
 public:
  explicit OpenWatch(const fs::path& dir) {
    fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (fd_ >= 0) inotify_add_watch(fd_, dir.c_str(), IN_OPEN);
  }
  ~OpenWatch() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenWatch(const OpenWatch&) = delete;
  OpenWatch& operator=(const OpenWatch&) = delete;
  bool works() const { return fd_ >= 0; }
  std::set<std::string> opened() {
    std::set<std::string> names;
    alignas(inotify_event) char buffer[4096];
    for (ssize_t n; (n = ::read(fd_, buffer, sizeof buffer)) > 0;) {
      for (char* p = buffer; p < buffer + n;) {
        auto* e = reinterpret_cast<inotify_event*>(p);
        if (e->len > 0) names.insert(e->name);
        p += sizeof(inotify_event) + e->len;
      }
    }
    return names;
  }

 private:
  int fd_ = -1;
};

TEST(MatchSearch, YearsAloneAreTakenFromTheNameWithoutOpeningTheFile) {
  struct Case {
    const char* from;
    const char* to;
    bool matches;
  };
  for (const Case& c : {Case{"85", "90", true}, Case{"90", "99", false}, Case{"89", "89", true}}) {
    MatchRun r;
    r.storm("HUGO.'89", kHugo);
    OpenWatch watch(r.sc.dir / "STORMS");
    ASSERT_TRUE(watch.works());
    // ALLEN.'80, the current storm, is not a match: declined, then a new default when any.
    std::string keys = newSearch({1}) + " \"" + c.from + "\" ENTER \"" + c.to + "\" ENTER";
    keys += c.matches ? " ENTER \"N\" \"N\" SNAP choose ENTER" : " SNAP none \"N\" \"N\"";
    r.run(keys);
    ASSERT_TRUE(r.returned) << c.from;
    std::set<std::string> opened = watch.opened();
    EXPECT_EQ(opened.count("HUGO.'89"), 0u) << c.from;
    // Only the current storm was read, for its location and season.
    EXPECT_EQ(opened, std::set<std::string>{"ALLEN.'80"}) << c.from;
    if (c.matches) {
      EXPECT_EQ(r.matchFile(), matchLines({"HUGO.'89"})) << c.from;
      EXPECT_EQ(r.after.stormSlots[0], "HUGO.'89    ");
      EXPECT_EQ(r.useMatchSelections, 1);
    } else {
      EXPECT_EQ(r.matchFile(), "");
      EXPECT_TRUE(r.sc.dir.exists("MATCH.DAT"));
      EXPECT_EQ(r.after.stormSlots[0], "");
      EXPECT_EQ(r.useMatchSelections, 0);
      Snapshot none = r.sc.snap("none");
      EXPECT_EQ(centred(none, 5, 21), "  No Matches Found!  ");
      EXPECT_EQ(none.attribute(5, centredColumn(21)), ct[10]);
      EXPECT_EQ(cells(none, 24, 4, 11), " <F1> HELP ");
    }
    EXPECT_EQ(r.saved().stormSlots[0], r.after.stormSlots[0]);
  }
}

TEST(MatchSearch, TheMatchFileOfAllenAndHugoHoldsTwoLines) {
  MatchRun r;
  r.storm("HUGO.'89", kHugo);
  r.storm("GALV1900.'00", {point("09/08/00", "29", "95")});
  r.run(newSearch({1}) + " \"80\" ENTER \"89\" ENTER SNAP results ENTER \"N\"");
  ASSERT_TRUE(r.returned);
  EXPECT_EQ(r.matchFile(), "\"ALLEN.'80   \"\r\n\"HUGO.'89    \"\r\n");
  Snapshot s = r.sc.snap("results");
  EXPECT_EQ(cells(s, 10, 30, 20), " 2 MATCHING STORMS  ");
  EXPECT_EQ(s.attribute(10, 30), 15 + 16 * ct[14]);
  EXPECT_EQ(cells(s, 24, 4, 11), " <F1> HELP ");
  EXPECT_NE(cells(s, 25).find("Press <Enter> Key to Continue"), std::string::npos);
  // The current storm matched: no question, kept.
  EXPECT_EQ(r.after.stormSlots[0], "ALLEN.'80   ");
}

TEST(MatchSearch, TheResultsHeadingCountsTheMatches) {
  struct Case {
    const char* from;
    const char* to;
    std::string heading;
  };
  for (const Case& c :
       {Case{"00", "89", " 3 MATCHING STORMS "}, Case{"88", "88", " 1 MATCHING STORM "}}) {
    MatchRun r;
    r.storm("HUGO.'89", kHugo);
    r.storm("AL.'88", {point("07/01/88", "20", "85")});
    r.run(newSearch({1}) + " \"" + c.from + "\" ENTER \"" + c.to + "\" ENTER SNAP results");
    Snapshot s = r.sc.snap("results");
    bool found = false;
    for (int k = 1; k <= 25; ++k) found = found || cells(s, k).find(c.heading) != std::string::npos;
    EXPECT_TRUE(found) << c.heading;
  }
}

TEST(MatchSearch, APointExactlyARadiusEastIsOutsideTheSquare) {
  // The current storm last stood at 25.5 N, 90 W; 50 miles are 50 / 69.171 degrees, and
  // 90 - 50 / 69.171 is 89.27715 in single precision.
  ASSERT_EQ(90.0f - 50.0f / 69.171f, 89.27715f);
  MatchRun r("CUR.'80     ");
  r.storm("CUR.'80", {point("08/01/80", "25.5", "90")});
  r.storm("EDGE.'80", {point("08/01/80", "25.5", "89.27715")});
  r.storm("INSIDE.'80", {point("08/01/80", "25.5", "89.2772")});
  // The same distance north, in degrees of latitude.
  r.storm("NORTH.'80", {point("08/01/80", "26.23", "90")});
  r.storm("NORTHIN.'80", {point("08/01/80", "26.22", "90")});
  r.run(newSearch({2}) + " END ENTER ENTER " + typed("50", 5) + " ENTER ENTER \"N\"");
  ASSERT_TRUE(r.returned);
  EXPECT_EQ(r.matchFile(), matchLines({"CUR.'80", "INSIDE.'80", "NORTHIN.'80"}));
}

TEST(MatchSearch, SeasonDatesCompareAsTexts) {
  // ALLEN's latest point is in August: the middle season, 07/16 to 09/20.
  MatchRun r;
  r.storm("EARLY.'89", {point("07/15/89", "20", "60")});
  r.storm("FIRST.'89", {point("07/16/89", "20", "60")});
  r.storm("LAST.'89", {point("09/20/89", "20", "60")});
  r.storm("LATER.'89", {point("09/21/89", "20", "60"), point("09/19/89", "20", "60")});
  r.run(newSearch({3}) + " END ENTER ENTER ENTER \"N\"");
  ASSERT_TRUE(r.returned);
  EXPECT_EQ(r.matchFile(), matchLines({"ALLEN.'80", "FIRST.'89", "LATER.'89"}));
}

TEST(MatchSearch, TheStrengthMustBeExceeded) {
  MatchRun r;
  r.storm("SIXTY4.'80", {point("08/01/80", "20", "60", 64)});
  r.storm("SIXTY5.'80", {point("08/01/80", "20", "60", 65)});
  // Category I: a wind above 64 knots, anywhere.
  r.run(newSearch({5}) + " " + item(3) + " " + item(1) + " ENTER \"N\"");
  ASSERT_TRUE(r.returned);
  EXPECT_EQ(r.matchFile(), matchLines({"ALLEN.'80", "SIXTY5.'80"}));
}

TEST(MatchSearch, TheStrengthIsInTheShownUnitsOnlyWithTheSeason) {
  // 57 knots are 66 miles an hour: above Category I's 64 in MPH, below it in knots.
  struct Case {
    std::vector<int> options;
    const char* windUnits;
    bool gustMatches;
  };
  for (const Case& c :
       {Case{{3, 5}, "MPH", true}, Case{{5}, "MPH", false}, Case{{3, 5}, "Kts", false}}) {
    MatchRun r;
    Settings s = stormSettings("ALLEN.'80   ");
    s.windUnits = c.windUnits;
    r.setSettings(s);
    r.storm("GUST.'80", {point("08/01/80", "20", "60", 57)});
    std::string keys = newSearch(c.options);
    if (c.options.size() == 2) keys += " END ENTER ENTER";
    r.run(keys + " " + item(3) + " " + item(1) + " ENTER \"N\"");
    ASSERT_TRUE(r.returned);
    std::vector<std::string> want = {"ALLEN.'80"};
    if (c.gustMatches) want.push_back("GUST.'80");
    EXPECT_EQ(r.matchFile(), matchLines(want)) << c.options.size() << " " << c.windUnits;
  }
}

TEST(MatchSearch, EveryUsedCriterionMustBeMetByTheStorm) {
  // Season and strength: one point may meet one and another point the other.
  MatchRun r;
  r.storm("SPLIT.'80", {point("06/01/80", "20", "60", 120), point("08/01/80", "20", "60", 30)});
  r.storm("WEAK.'80", {point("08/01/80", "20", "60", 30)});
  r.storm("EARLY.'80", {point("06/01/80", "20", "60", 120)});
  r.run(newSearch({3, 5}) + " END ENTER ENTER " + item(5) + " " + item(1) + " ENTER \"N\"");
  ASSERT_TRUE(r.returned);
  EXPECT_EQ(r.matchFile(), matchLines({"ALLEN.'80", "SPLIT.'80"}));
}

TEST(MatchSearch, EscInTheStrengthDialogsMatchesNoStorm) {
  MatchRun r;
  r.run(newSearch({5}) + " ESC ESC SNAP none \"N\" \"N\"");
  ASSERT_TRUE(r.returned);
  EXPECT_EQ(r.matchFile(), "");
  EXPECT_EQ(r.useMatchSelections, 0);
}

TEST(MatchSearch, ADeclinedCurrentStormIsReplacedByAChosenMatch) {
  MatchRun r;
  r.storm("HUGO.'89", kHugo);
  r.storm("AL.'88", {point("07/01/88", "20", "85")});
  r.run(newSearch({1}) +
        " \"85\" ENTER ENTER ENTER \"N\" SNAP include \"N\" SNAP choose DOWN ENTER");
  ASSERT_TRUE(r.returned);
  Snapshot q = r.sc.snap("include");
  EXPECT_EQ(centred(q, 8, 51), "Storm ALLEN.'80 does not match search parameters...");
  EXPECT_EQ(q.attribute(8, centredColumn(51)), ct[3]);
  EXPECT_EQ(cells(q, 24, 4, 11), " <F1> HELP ");
  bool asked = false, chooses = false;
  for (int k = 1; k <= 25; ++k) {
    asked = asked || cells(q, k).find("Include it?") != std::string::npos;
    chooses = chooses ||
              cells(r.sc.snap("choose"), k).find("Select New Default Storm") != std::string::npos;
  }
  EXPECT_TRUE(asked);
  EXPECT_TRUE(chooses);
  EXPECT_EQ(r.matchFile(), matchLines({"AL.'88", "HUGO.'89"}));
  EXPECT_EQ(r.after.stormSlots[0], "HUGO.'89    ");
  EXPECT_EQ(r.saved().stormSlots[0], "HUGO.'89    ");
  EXPECT_EQ(r.useMatchSelections, 1);
}

TEST(MatchSearch, AnIncludedCurrentStormFollowsTheMatches) {
  MatchRun r;
  r.storm("HUGO.'89", kHugo);
  r.run(newSearch({1}) + " \"85\" ENTER ENTER ENTER \"N\" \"Y\"");
  ASSERT_TRUE(r.returned);
  EXPECT_EQ(r.matchFile(), matchLines({"HUGO.'89", "ALLEN.'80"}));
  EXPECT_EQ(r.after.stormSlots[0], "ALLEN.'80   ");
}

TEST(MatchSearch, TheMatchFileIsOneFileWhateverTheCaseOfItsName) {
  MatchRun r;
  r.sc.dir.write("match.dat", "old contents\r\n");
  r.run(newSearch({1}) + " ENTER ENTER ENTER \"N\"");
  ASSERT_TRUE(r.returned);
  EXPECT_FALSE(r.sc.dir.exists("MATCH.DAT") && r.sc.dir.exists("match.dat") &&
               !fs::equivalent(r.sc.dir / "MATCH.DAT", r.sc.dir / "match.dat"));
  EXPECT_EQ(r.sc.file("match.dat"), matchLines({"ALLEN.'80"}));
  EXPECT_EQ(parseMatchFile(r.sc.file("match.dat")), std::vector<std::string>{"ALLEN.'80   "});
}

TEST(MatchSearch, ChangingTheParametersKeepsYearsAndRadiiAndReadsTheStormAgain) {
  MatchRun r;
  // First pass: years 80-89, the storm latitude changed to 10 and the radius to 50 miles.
  r.run(newSearch({1, 2}) + " END \"80\" ENTER \"89\" ENTER " + typed("10", 5) + " ENTER ENTER " +
        typed("50", 5) + " ENTER SNAP results \"Y\" ENTER END SNAP again " +
        "ENTER SNAP end ENTER SNAP lat ENTER ENTER SNAP radius");
  // No storm lies near 10 N, 75.6 W.
  EXPECT_EQ(centred(r.sc.snap("results"), 5, 21), "  No Matches Found!  ");
  EXPECT_EQ(cells(r.sc.snap("again"), 5, 43, 2), "80");
  EXPECT_EQ(cells(r.sc.snap("end"), 5, 63, 2), "89");
  EXPECT_EQ(cells(r.sc.snap("lat"), 9, 43, 5), "17.5\xF9");
  EXPECT_EQ(cells(r.sc.snap("radius"), 11, 63, 5),
            (dataNumberText(50.0f / 69.171f * 69.171f) + "\xF9\xF9\xF9\xF9\xF9").substr(0, 5));
}

TEST(MatchSearch, NoStormFilesEndTheFeatureAndTheMapOffersTheStormFiles) {
  MatchRun r;
  fs::remove(r.sc.dir / "STORMS" / "ALLEN.'80");
  r.sc.dir.write("MATCH.DAT", matchLines({"HUGO.'89"}));
  r.run("\"N\" SNAP message ENTER");
  ASSERT_TRUE(r.returned);
  EXPECT_EQ(r.useMatchSelections, 0);
  EXPECT_EQ(r.matchFile(), matchLines({"HUGO.'89"}));
  Snapshot m = r.sc.snap("message");
  EXPECT_EQ(centred(m, 13, 21), "No Storm Files Found!");
}

TEST(MatchSearch, TheProgressLines) {
  Scenario sc;
  sc.runScreen("SNAP none ENTER SNAP one ENTER SNAP many", [](Program& p) {
    showSearchProgress(p, 3, 12, 0);
    p.machine.waitKey();
    showSearchProgress(p, 9, 12, 1);
    p.machine.waitKey();
    showSearchProgress(p, 10, 12, 2);
    p.machine.waitKey();
  });
  Snapshot none = sc.snap("none"), one = sc.snap("one"), many = sc.snap("many");
  EXPECT_EQ(centred(none, 11, 27), "Checking Storm File 3 of 12");
  EXPECT_EQ(none.attribute(11, centredColumn(27)), ct[6]);
  EXPECT_EQ(centred(none, 13, 21), "   0 Matches Found.  ");
  EXPECT_EQ(none.attribute(13, centredColumn(21)), ct[7]);
  EXPECT_EQ(centred(one, 13, 19), "   1 Match Found.  ");
  // A longer line covers the shorter one it replaces: nothing else is left on the row.
  auto alone = [](const std::string& text) {
    std::string row(80, ' ');
    row.replace(static_cast<size_t>(centredColumn(static_cast<int>(text.size())) - 1), text.size(),
                text);
    return row;
  };
  EXPECT_EQ(cells(many, 11), alone("Checking Storm File 10 of 12"));
  EXPECT_EQ(cells(many, 13), alone("   2 Matches Found.  "));
}

TEST(MatchSearch, TheShippedStormsNearHoustonThatReachedCategoryThree) {
  MatchRun r("GALV1900.'00");
  for (const auto& entry : fs::directory_iterator(fs::path(KIRVO_SOURCE_DIR) / "data/storms"))
    fs::copy_file(entry.path(), r.sc.dir / "STORMS" / entry.path().filename(),
                  fs::copy_options::overwrite_existing);
  // The city square (100 miles around Houston) and Category III anywhere; answers that keep
  // the current storm out of the file when it is no match.
  r.run(newSearch({4, 5}) + " END ENTER ENTER ENTER " + item(5) + " " + item(1) +
        " ENTER \"N\" \"N\" ENTER");
  ASSERT_TRUE(r.returned);
  std::vector<std::string> want =
      independentMatches(r.sc.dir / "STORMS", 29.77f, 95.37f, 100.0f / 69.171f, 95);
  ASSERT_GE(want.size(), 3u);
  std::vector<std::string> got;
  for (std::string name : parseMatchFile(r.matchFile())) {
    name.erase(name.find_last_not_of(' ') + 1);
    got.push_back(name);
  }
  EXPECT_EQ(got, want);
  EXPECT_NE(std::find(want.begin(), want.end(), "GALV1900.'00"), want.end());
}

}  // namespace
}  // namespace kirvo::test

namespace kirvo::test {
namespace {

TEST(MatchSearch, AMatchFileThatCannotBeWrittenIsReportedAndNotOffered) {
  MatchRun r;
  r.sc.dir.write("MATCH.DAT", matchLines({"HUGO.'89"}));
  RefusingDir refusing(r.sc.dir.path());
  if (!refusing.works()) GTEST_SKIP() << kNoRefusal;
  r.run(newSearch({1}) + " ENTER ENTER ENTER \"N\" SNAP error ENTER");
  ASSERT_TRUE(r.returned);
  EXPECT_EQ(r.useMatchSelections, 0);
  EXPECT_EQ(r.matchFile(), matchLines({"HUGO.'89"}));
  Snapshot e = r.sc.snap("error");
  EXPECT_EQ(centred(e, 13, 31), "MATCH.DAT could not be written!");
  EXPECT_EQ(centred(e, 16, 25), "Press any Key to Continue");
}

}  // namespace
}  // namespace kirvo::test
