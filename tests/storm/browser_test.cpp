// The record browser, run through main-menu choice 2, "NO" and "Edit".
#include "storm/browser.h"

#include <gtest/gtest.h>

#include "app/stormmessages.h"
#include "model/stormfile.h"
#include "support/stormdir.h"

namespace kirvo::test {
namespace {

const std::string kToBrowser = "\"2\" \"N\" \"E\" ";

std::vector<std::string> without(std::vector<std::string> lines, size_t i) {
  lines.erase(lines.begin() + static_cast<long>(i));
  return lines;
}

// The heading of point n, and the heading a snapshot shows on row 4 for a point of as many
// digits.
std::string pointHeading(int n) {
  return " DATA POINT NUMBER  " + std::to_string(n);
}
std::string shownHeading(const Snapshot& s, int n) {
  return centred(s, 4, pointHeading(n).size());
}
#define EXPECT_POINT(snapshot, n) EXPECT_EQ(shownHeading(snapshot, n), pointHeading(n))

TEST(Browser, ShowsThePointWithItsKeyLines) {
  StormDir d;
  d.storm("ALLEN.'80", kAllen);
  d.sc.run(kToBrowser + "DOWN SNAP point");
  Snapshot s = d.sc.snap("point");
  ColorTable ct = colourTable();
  EXPECT_POINT(s, 2);
  EXPECT_EQ(centred(s, 7, 23), "STORM \xCD\xCD\xCD\x10 ALLEN.'80   ");
  EXPECT_EQ(cells(s, 9, 19, 43), "Storm's Latitude (Between 0 & 45) \xCD\xCD\xCD\x10 14.2");
  EXPECT_EQ(cells(s, 11, 58, 4), "60.3");
  EXPECT_EQ(cells(s, 13, 58, 8), "08/02/80");
  EXPECT_EQ(cells(s, 15, 58, 5), "12:00");
  EXPECT_EQ(cells(s, 17, 58, 3), " 60");
  EXPECT_EQ(cells(s, 19, 58, 4), " 990");
  EXPECT_EQ(cells(s, 24), kBrowseKeysLine);
  EXPECT_EQ(centred(s, 25, 78), kBrowseActionsLine);
  EXPECT_EQ(s.attribute(24, 1), ct[5]);
  EXPECT_EQ(s.attribute(25, 2), ct[5]);
  EXPECT_EQ(s.attribute(25, 1), 15 + 16 * ct[14]);
}

TEST(Browser, KeysMoveThroughThePoints) {
  struct Case {
    const char* keys;
    int point;
  } cases[] =
      {
          {"DOWN DOWN", 3}, {"\"P\" \"P\"", 3}, {"DOWN DOWN \"H\"", 2}, {"DOWN DOWN UP", 2},
          {"END", 5},       {"\"O\"", 5},       {"END HOME", 1},        {"END \"G\"", 1},
          {"END \"h\"", 5},  // only the capital letter has the code of cursor up
      };
  for (const Case& c : cases) {
    StormDir d;
    d.storm("ALLEN.'80", kAllen);
    d.sc.run(kToBrowser + c.keys + " SNAP point");
    EXPECT_POINT(d.sc.snap("point"), c.point) << c.keys;
  }
}

TEST(Browser, StepsPastTheEndsAreShownThenTheScreenIsRedrawn) {
  struct Case {
    const char* keys;
    const char* message;
    int point;
  } cases[] = {
      {"UP", " TOP OF DATA ", 1},
      {"\"H\"", " TOP OF DATA ", 1},
      {"END DOWN", " BOTTOM OF DATA ", 5},
  };
  ColorTable ct = colourTable();
  for (const Case& c : cases) {
    StormDir d;
    d.storm("ALLEN.'80", kAllen);
    // The message is still there at the pause before the next drawing, gone after it.
    d.sc.run(kToBrowser + c.keys + " WAITSNAP message SNAP after");
    Snapshot m = d.sc.snap("message"), after = d.sc.snap("after");
    std::string msg = c.message;
    EXPECT_EQ(centred(m, 22, msg.size()), msg) << c.keys;
    EXPECT_EQ(m.attribute(22, centredColumn(static_cast<int>(msg.size()))), ct[5]);
    EXPECT_NE(centred(after, 22, msg.size()), msg);
    EXPECT_POINT(after, c.point);
    EXPECT_EQ(d.sc.sounds(), std::vector<std::string>{"beep"});
  }
}

TEST(Browser, AnyOtherKeyBeepsAndPauses) {
  StormDir d;
  d.storm("ALLEN.'80", kAllen);
  d.sc.run(kToBrowser + "DOWN SNAP before \"x\" WAITSNAP pause F9 SNAP after");
  EXPECT_EQ(d.sc.sounds(), (std::vector<std::string>{"beep", "beep"}));
  Snapshot before = d.sc.snap("before"), after = d.sc.snap("after");
  EXPECT_EQ(after.text, before.text);
  EXPECT_EQ(after.attr, before.attr);
}

TEST(Browser, DeletingPointThreeOfFiveWritesFourLines) {
  StormDir d;
  d.storm("ALLEN.'80", kAllen);
  d.sc.run(kToBrowser + "DOWN DOWN DEL SNAP question \"y\" SNAP after ESC SNAP list");
  Snapshot q = d.sc.snap("question"), after = d.sc.snap("after");
  EXPECT_EQ(centred(q, 22, 27), " Delete this Record? (Y/N) ");
  EXPECT_POINT(after, 3);
  EXPECT_EQ(cells(after, 9, 58, 4), "16.4");
  EXPECT_EQ(cells(after, 19, 58, 4), " 945");
  EXPECT_EQ(d.storm("ALLEN.'80"), stormText(without(kAllen, 2)));
  // The tracking list of the storm follows.
  EXPECT_NE(cells(d.sc.snap("list"), 1).find(" TRACKING INFORMATION ON ALLEN.'80 "),
            std::string::npos);
}

TEST(Browser, DeletingTheLastPointShowsTheNewLastOne) {
  StormDir d;
  d.storm("ALLEN.'80", kAllen);
  d.sc.run(kToBrowser + "END DEL \"Y\" SNAP after ESC");
  EXPECT_POINT(d.sc.snap("after"), 4);
  EXPECT_EQ(d.storm("ALLEN.'80"), stormText(without(kAllen, 4)));
}

TEST(Browser, AnswersOtherThanYesChangeNothing) {
  for (const char* keys : {"DEL \"n\"", "DEL ESC", "INS \"n\"", "INS ENTER"}) {
    StormDir d;
    d.storm("ALLEN.'80", kAllen);
    d.sc.run(kToBrowser + "DOWN " + keys + " SNAP after ESC");
    EXPECT_POINT(d.sc.snap("after"), 2) << keys;
    EXPECT_EQ(d.storm("ALLEN.'80"), stormText(kAllen)) << keys;
  }
}

TEST(Browser, DeletingTheOnlyPointWritesAnEmptyFile) {
  StormDir d;
  d.storm("ALLEN.'80", {kAllen[0]});
  d.sc.run(kToBrowser + "DEL \"Y\" SNAP empty ENTER DEL DOWN WAITSNAP bottom SNAP again ESC");
  Snapshot empty = d.sc.snap("empty");
  EXPECT_POINT(empty, 0);
  EXPECT_EQ(cells(empty, 9, 58, 10), std::string(10, ' '));
  EXPECT_EQ(cells(empty, 13, 58, 8), std::string(8, ' '));
  // Enter and Delete have no point to act on; cursor down reaches the bottom at once.
  EXPECT_EQ(centred(d.sc.snap("bottom"), 22, 16), " BOTTOM OF DATA ");
  EXPECT_EQ(d.sc.sounds(), (std::vector<std::string>{"beep", "beep", "beep", "beep"}));
  EXPECT_EQ(d.storm("ALLEN.'80"), "");
}

TEST(Browser, EmptyStormShowsPointOneWithoutValues) {
  StormDir d;
  d.storm("ALLEN.'80", {});
  d.sc.run(kToBrowser + "SNAP empty DOWN WAITSNAP bottom");
  Snapshot empty = d.sc.snap("empty");
  EXPECT_POINT(empty, 1);
  EXPECT_EQ(cells(empty, 9, 58, 10), std::string(10, ' '));
  EXPECT_EQ(centred(d.sc.snap("bottom"), 22, 16), " BOTTOM OF DATA ");
}

// Types the six fields of a point over the texts the form offers.
const std::string kNewPointKeys =
    "\"25.5\" ENTER \"80\" ENTER \"073180\" ENTER \"1800\" ENTER \"25\" ENTER \"1010\" ENTER ";
const std::string kNewPointLine = R"("07/31/80","18:00",25.5,80,25,1010)";

TEST(Browser, InsertingBeforePointOneOffersBlankDateAndZeros) {
  StormDir d;
  d.storm("ALLEN.'80", kAllen);
  // End leaves the form at its first field, the only one drawn yet; "n" goes back to it.
  d.sc.run(kToBrowser + "INS SNAP question \"Y\" END SNAP form \"n\" " + kNewPointKeys +
           "SNAP ok \"Y\" SNAP after DOWN SNAP second ESC");
  EXPECT_EQ(centred(d.sc.snap("question"), 22, 43), " Insert a Record Before This Record? (Y/N) ");
  Snapshot form = d.sc.snap("form");
  EXPECT_EQ(cells(form, 4, 26, 32), " *** EDIT STORM INFORMATION *** ");
  EXPECT_NE(cells(form, 7).find("Datapoint \xCD\xCD\xCD\x10  1"), std::string::npos);
  EXPECT_EQ(cells(form, 9, 56, 5), "0\xF9\xF9\xF9\xF9");
  Snapshot ok = d.sc.snap("ok");
  EXPECT_EQ(cells(ok, 9, 56, 5), "25.5\xF9");
  EXPECT_EQ(cells(ok, 13, 56, 8), "07/31/80");
  EXPECT_EQ(cells(ok, 15, 56, 5), "18:00");
  Snapshot after = d.sc.snap("after"), second = d.sc.snap("second");
  EXPECT_POINT(after, 1);
  EXPECT_EQ(cells(after, 9, 58, 4), "25.5");
  EXPECT_EQ(cells(second, 9, 58, 4), "13.1");
  std::vector<std::string> want = kAllen;
  want.insert(want.begin(), kNewPointLine);
  EXPECT_EQ(d.storm("ALLEN.'80"), stormText(want));
}

TEST(Browser, InsertedPointOffersItsFieldTexts) {
  // The field each snapshot shows: blank date, time "  :00", zeros.
  StormDir d;
  d.storm("ALLEN.'80", kAllen);
  d.sc.run(kToBrowser +
           "INS \"Y\" ENTER ENTER SNAP date \"073180\" ENTER SNAP time ENTER SNAP wind ENTER "
           "SNAP pressure ESC");
  EXPECT_EQ(cells(d.sc.snap("date"), 11, 56, 5), "0\xF9\xF9\xF9\xF9");
  EXPECT_EQ(cells(d.sc.snap("date"), 13, 56, 8), "\xF9\xF9/\xF9\xF9/\xF9\xF9");
  EXPECT_EQ(cells(d.sc.snap("time"), 15, 56, 5), "\xF9\xF9:00");
  EXPECT_EQ(cells(d.sc.snap("wind"), 17, 56, 3), "0\xF9\xF9");
  EXPECT_EQ(cells(d.sc.snap("pressure"), 19, 56, 5), "0\xF9\xF9\xF9\xF9");
  EXPECT_EQ(d.storm("ALLEN.'80"), stormText(kAllen));
}

TEST(Browser, InsertedPointTakesTheDateOfThePointBefore) {
  StormDir d;
  d.storm("ALLEN.'80", kAllen);
  d.sc.run(kToBrowser + "DOWN DOWN INS \"Y\" \"3\" ENTER \"7\" ENTER SNAP date END \"Y\" ESC");
  EXPECT_EQ(cells(d.sc.snap("date"), 13, 56, 8), "08/02/80");
  std::vector<std::string> want = kAllen;
  want.insert(want.begin() + 2, R"("08/02/80","00:00",3,7,0,0)");
  EXPECT_EQ(d.storm("ALLEN.'80"), stormText(want));
}

TEST(Browser, InsertingIntoAnEmptiedStormMakesItsFirstPoint) {
  StormDir d;
  d.storm("ALLEN.'80", {kAllen[0]});
  d.sc.run(kToBrowser + "DEL \"Y\" INS \"Y\" " + kNewPointKeys + "\"Y\" SNAP after ESC");
  EXPECT_POINT(d.sc.snap("after"), 1);
  EXPECT_EQ(d.storm("ALLEN.'80"), stormText({kNewPointLine}));
}

TEST(Browser, EditingWithEnterThroughAllFieldsKeepsThePoint) {
  StormDir d;
  d.storm("ALLEN.'80", kAllen);
  d.sc.run(kToBrowser + "END UP ENTER ENTER ENTER ENTER ENTER ENTER SNAP form ENTER \"Y\" " +
           "SNAP after ESC");
  Snapshot form = d.sc.snap("form");
  EXPECT_EQ(cells(form, 17, 56, 3), "120");
  EXPECT_EQ(cells(form, 9, 56, 5), "16.4\xF9");
  EXPECT_POINT(d.sc.snap("after"), 4);
  EXPECT_EQ(d.storm("ALLEN.'80"), stormText(kAllen));
}

TEST(Browser, EditedPointIsWrittenOnEsc) {
  StormDir d;
  d.storm("ALLEN.'80", kAllen);
  d.sc.run(kToBrowser + "DOWN ENTER \"22.2\" END \"Y\" SNAP after ESC");
  EXPECT_EQ(cells(d.sc.snap("after"), 9, 58, 4), "22.2");
  std::vector<std::string> want = kAllen;
  want[1] = R"("08/02/80","12:00",22.2,60.3,60,990)";
  EXPECT_EQ(d.storm("ALLEN.'80"), stormText(want));
}

TEST(Browser, EscInAPointsFormLeavesTheFileAsItWas) {
  // Every change made before is given up too.
  for (const char* keys : {"DEL \"Y\" ENTER ESC", "DEL \"Y\" INS \"Y\" \"1\" ESC",
                           "ENTER \"3\" END \"Y\" DOWN ENTER ESC"}) {
    StormDir d;
    d.storm("ALLEN.'80", kAllen);
    d.sc.run(kToBrowser + keys + " SNAP menu");
    EXPECT_EQ(d.storm("ALLEN.'80"), stormText(kAllen)) << keys;
    EXPECT_NE(cells(d.sc.snap("menu"), 3).find("* M a i n   M e n u *"), std::string::npos) << keys;
  }
}

std::vector<std::string> manyPoints(int n) {
  std::vector<std::string> lines;
  for (int i = 0; i < n; ++i) lines.push_back(R"("09/01/80","12:00",20,80,50,1000)");
  return lines;
}

TEST(Browser, InsertIntoAFullStoreIsRefused) {
  StormDir d;
  d.storm("ALLEN.'80", manyPoints(kTrackStoreSize));
  d.sc.run(kToBrowser + "INS WAITSNAP full SNAP after ESC");
  EXPECT_NE(cells(d.sc.snap("full"), 25).find(kStormFullMessage), std::string::npos);
  EXPECT_POINT(d.sc.snap("after"), 1);
  EXPECT_EQ(d.sc.sounds(), std::vector<std::string>{"beep"});
  EXPECT_EQ(d.storm("ALLEN.'80"), stormText(manyPoints(kTrackStoreSize)));
}

TEST(Browser, FileThatTheStoreCannotHoldWholeIsNotEdited) {
  std::vector<std::string> bad = kAllen;
  bad.insert(bad.begin() + 1, R"("08/01/80","18:00",north,55,30,1005)");
  struct Case {
    std::vector<std::string> lines;
    const char* why;
  } cases[] = {
      {manyPoints(kTrackStoreSize + 1), "It holds more than 400 points, and saving"},
      {bad, "Some of its lines cannot be read, and"},
  };
  for (const Case& c : cases) {
    StormDir d;
    d.storm("ALLEN.'80", c.lines);
    d.sc.run(kToBrowser + "SNAP refused ESC SNAP menu");
    Snapshot r = d.sc.snap("refused");
    EXPECT_EQ(centred(r, 13, 28), "Storm File Cannot Be Edited!");
    EXPECT_EQ(centred(r, 14, std::string(c.why).size()), c.why);
    EXPECT_EQ(d.storm("ALLEN.'80"), stormText(c.lines));
  }
}

TEST(Browser, MissingStormFileShowsThePathError) {
  StormDir d;
  d.sc.run(kToBrowser + "SNAP error");
  EXPECT_EQ(centred(d.sc.snap("error"), 13, 27), "Storm Data File Path Error!");
  EXPECT_FALSE(d.hasStorm("ALLEN.'80"));
}

TEST(Browser, RefusedRewriteKeepsTheOldFile) {
  StormDir d;
  d.storm("ALLEN.'80", kAllen);
  RefusingDir refusing(d.sc.dir / "STORMS");
  if (!refusing.works()) GTEST_SKIP() << kNoRefusal;
  d.sc.run(kToBrowser + "DEL \"Y\" ESC SNAP error ESC SNAP menu");
  EXPECT_EQ(centred(d.sc.snap("error"), 13, 27), "Storm Data File Path Error!");
  EXPECT_NE(cells(d.sc.snap("menu"), 3).find("* M a i n   M e n u *"), std::string::npos);
  EXPECT_EQ(d.storm("ALLEN.'80"), stormText(kAllen));
}

}  // namespace
}  // namespace kirvo::test
