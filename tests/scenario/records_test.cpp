// Whole-program runs of stored storms that must change only when the user changes them, and of
// what the text screens say about them.
#include <gtest/gtest.h>

#include <string>

#include "model/settings.h"
#include "platform/text.h"
#include "support/scenario.h"
#include "support/stormdir.h"

namespace kirvo {
namespace {

using test::Snapshot;
using test::StormDir;

std::string row(const Snapshot& s, int r) {
  return test::cells(s, r);
}

Settings unitSettings(const std::string& zone, const std::string& wind, const std::string& pressure,
                      const std::string& current = "LEAP.'92") {
  Settings s = test::stormSettings(current);
  s.timeZone = zone;
  s.windUnits = wind;
  s.pressureUnits = pressure;
  return s;
}

// A leap day near midnight GMT, in the byte forms another program may have written (LF line
// ends, a trailing zero): any rewrite of the file would show.
const std::string kLeapFile =
    "\"02/29/92\",\"02:00\",25,80,50,1000.0\n\"03/01/92\",\"03:00\",26,81,60,990\n";

const std::string kToList = "\"2\" \"n\" \"l\" ";
const std::string kToEdit = "\"2\" \"n\" \"e\" ";
const std::string kLeaveList = "ENTER ENTER ENTER ";
// Every field of the edit form left with Enter, and the data accepted.
const std::string kAcceptAsShown = "ENTER ENTER ENTER ENTER ENTER ENTER \"y\" ";

// Looking at a storm, or accepting its points as they are shown, leaves its file byte for byte,
// in every time zone and unit.
TEST(StoredStorm, ALookChangesNothing) {
  const std::string scripts[] = {
      kToList + kLeaveList + kToEdit + "ESC " + kLeaveList,
      kToEdit + "DOWN UP END HOME ESC " + kLeaveList,
      kToEdit + "ENTER " + kAcceptAsShown + "DOWN ENTER " + kAcceptAsShown + "ESC " + kLeaveList,
      kToEdit + "DEL \"n\" INS \"n\" ESC " + kLeaveList,
  };
  for (const char* zone : {"GMT", "CST", "CDT", "EST", "EDT", "AST"})
    for (const char* wind : {"Kts", "MPH"})
      for (const char* pressure : {"mb", "in"})
        for (const std::string& script : scripts) {
          StormDir d("LEAP.'92");
          d.setSettings(unitSettings(zone, wind, pressure));
          d.sc.dir.write("STORMS/LEAP.'92", kLeapFile);
          d.sc.run(script + "SNAP menu");
          EXPECT_EQ(d.storm("LEAP.'92"), kLeapFile) << zone << wind << pressure << "\n" << script;
          EXPECT_NE(row(d.sc.snap("menu"), 3).find("M a i n   M e n u"), std::string::npos)
              << zone << wind << pressure << "\n"
              << script;
        }
}

// The list counts February 29 in a leap year: the GMT morning of March 1 is the evening of
// February 29 in EDT, a day after the 28th, with the leg's true speed.
TEST(StoredStorm, TheListShowsTheLeapDay) {
  StormDir d("LEAP.'92");
  d.setSettings(unitSettings("EDT", "Kts", "mb"));
  d.storm("LEAP.'92", {R"("02/29/92","02:00",25,80,50,1000)", R"("03/01/92","03:00",26,81,60,990)",
                       R"("03/01/93","03:00",26,81,60,990)"});
  d.sc.run(kToList + "SNAP list");
  Snapshot l = d.sc.snap("list");
  EXPECT_EQ(l.cells(5, 3, 16), "02/28/92   22:00");
  EXPECT_EQ(l.cells(6, 3, 16), "02/29/92   23:00");
  EXPECT_EQ(l.cells(6, 33, 9), "      3.3");
  EXPECT_EQ(l.cells(7, 3, 16), "02/28/93   23:00");
}

// With one point changed, the file is written again, and what the user left as it was keeps
// its stored bytes: the other points (a leap day, a pressure the inch text rounds) and the
// unchanged fields of the point edited.
TEST(StoredStorm, AnEditKeepsWhatTheUserLeft) {
  const std::vector<std::string> before = {
      R"("02/29/92","02:00",25,80,50,850.018)",
      R"("03/01/92","03:00",26,81,60,1000)",
  };
  StormDir d("LEAP.'92");
  d.setSettings(unitSettings("EDT", "MPH", "in"));
  d.storm("LEAP.'92", before);
  // Point 2: the wind typed anew, 70 MPH.
  d.sc.run(kToEdit + "DOWN ENTER ENTER ENTER ENTER ENTER \"70\" ENTER ENTER \"y\" ESC " +
           kLeaveList);
  EXPECT_EQ(d.storm("LEAP.'92"),
            test::stormText({before[0], R"("03/01/92","03:00",26,81,61,1000)"}));
}

// A changed field is still converted from the units shown.
TEST(StoredStorm, AChangedPressureIsConverted) {
  StormDir d("LEAP.'92");
  d.setSettings(unitSettings("GMT", "Kts", "in"));
  d.storm("LEAP.'92", {R"("08/01/92","12:00",25,80,50,1000)"});
  d.sc.run(kToEdit + "ENTER ENTER ENTER ENTER ENTER ENTER \"29.92\" ENTER \"y\" ESC " + kLeaveList);
  EXPECT_EQ(d.storm("LEAP.'92"), test::stormText({R"("08/01/92","12:00",25,80,50,1013.271)"}));
}

// The summary's sentences read right for a storm on the city, one whose only leg took no time,
// and numbers of 1.
TEST(StormSummary, SentencesReadRight) {
  struct Case {
    std::string name;
    std::vector<std::string> points;
    int row;
    std::string sentence;
  };
  const Case cases[] = {
      {"AT.'90",
       {R"("08/01/90","12:00",29.77,95.37,50,1000)"},
       11,
       "AT.'90 was 0 miles from Houston, TX."},
      {"AT.'90",
       {R"("08/01/90","12:00",25,90,50,1000)", R"("08/01/90","18:00",29.77,95.37,50,1000)"},
       11,
       "AT.'90 was 0 miles from Houston, TX."},
      {"ONCE.'90",
       {R"("08/01/90","12:00",25,90,50,1000)", R"("08/01/90","12:00",26,91,50,1000)"},
       9,
       "Its total movement has been on heading 318.1 degrees (NW)."},
      {"BACK.'90",
       {R"("08/01/90","12:00",25,90,50,1000)", R"("08/01/90","18:00",26,91,50,1000)",
        R"("08/02/90","00:00",25,90,50,1000)"},
       9,
       "Its total movement has been Stationary at 15 MPH."},
      {"NEAR.'90",
       {R"("08/01/90","12:00",29.76,95.37,50,1000)", R"("08/01/90","14:00",29.785,95.37,50,1000)"},
       11,
       "NEAR.'90 was 1 mile from Houston, TX at 0 degrees (N)."},
      {"NEAR.'90",
       {R"("08/01/90","12:00",29.76,95.37,50,1000)", R"("08/01/90","14:00",29.785,95.37,50,1000)"},
       13,
       "Assuming a direct path, NEAR.'90 is 1 Hr from Houston, TX."},
  };
  for (const Case& c : cases) {
    StormDir d(c.name);
    d.setSettings(unitSettings("GMT", "MPH", "mb", c.name));
    d.storm(c.name, c.points);
    d.sc.run(kToList + "ENTER SNAP summary");
    EXPECT_EQ(d.sc.snap("summary").cells(c.row, 7, 68), padded(c.sentence, 68)) << c.name;
  }
}

// A new storm whose file cannot be made does not become the current storm: the storm before
// it stays current, on the main menu and in the defaults file.
TEST(NewStorm, AFileThatCannotBeMadeKeepsTheCurrentStorm) {
  StormDir d("ALLEN.'80    ");
  d.storm("ALLEN.'80", test::kAllen);
  Settings s = test::stormSettings("ALLEN.'80   ");
  s.stormFilesPath = "NOSUCH\\";
  d.setSettings(s);
  d.sc.run(
      "\"1\" \"hugo\" ENTER ENTER \"27\" ENTER \"94\" ENTER ENTER ENTER ENTER ENTER \"y\" "
      "SNAP error ENTER SNAP menu \"0\" ESC SNAP saved",
      "", Date{9, 10, 1989});
  EXPECT_NE(row(d.sc.snap("error"), 13).find("Storm Data File Path Error!"), std::string::npos);
  EXPECT_NE(row(d.sc.snap("menu"), 22).find("Current Storm: ALLEN.'80"), std::string::npos)
      << row(d.sc.snap("menu"), 22);
  EXPECT_FALSE(d.sc.dir.exists("NOSUCH"));
  EXPECT_EQ(d.saved().stormSlots[0], "ALLEN.'80   ");
}

// The list names the lines it cannot read and says when a storm has no points; Update
// of such a storm starts from an empty review.
TEST(TrackingList, NamesTheLinesItLeavesOut) {
  const std::string good = R"("08/01/80","12:00",13.1,55.2,30,1005)";
  struct Case {
    std::vector<std::string> lines;
    std::string message;
  };
  std::vector<std::string> many(6, "garbage");
  many.insert(many.begin(), good);
  const Case cases[] = {
      {{good, "\"08/02/80\",north", good}, " Line 2 of ALLEN.'80 cannot be read and is left out "},
      {many, " Lines 2, 3, 4 and 3 more of ALLEN.'80 cannot be read and are left out "},
      {{}, " ALLEN.'80 holds no storm points yet "},
  };
  for (const Case& c : cases) {
    StormDir d;
    d.storm("ALLEN.'80", c.lines);
    d.sc.run(kToList + "SNAP list");
    Snapshot l = d.sc.snap("list");
    EXPECT_EQ(test::centred(l, 24, c.message.size()), c.message);
  }
}

TEST(UpdateStorm, AnEmptyStormStartsFromAnEmptyReview) {
  StormDir d;
  d.storm("ALLEN.'80", {});
  d.sc.run("\"2\" \"n\" \"u\" SNAP review");
  Snapshot r = d.sc.snap("review");
  EXPECT_NE(row(r, 4).find("LAST STORM INFORMATION INPUT"), std::string::npos);
  for (int line : {9, 11, 13, 15, 17, 19}) EXPECT_EQ(r.cells(line, 58, 10), std::string(10, ' '));
}

// F1 typed while the graphics title is up opens no help there: the help comes over the main
// menu, at the main menu's topic, and Esc brings the menu back.
TEST(Title, F1DuringTheTitleWaitsForTheMainMenu) {
  StormDir d;
  d.storm("ALLEN.'80", test::kAllen);
  d.sc.run("F1 SNAP help PGUP SNAP up ESC SNAP menu");
  Snapshot help = d.sc.snap("help");
  EXPECT_NE(row(help, 3).find("MAIN MENU"), std::string::npos) << row(help, 3);
  EXPECT_EQ(row(d.sc.snap("up"), 24).find("TOP OF DATA"), std::string::npos);
  EXPECT_NE(row(d.sc.snap("menu"), 3).find("M a i n   M e n u"), std::string::npos);
}

// A number too wide for its place in the list is shown in full after "%" where the row has
// room: 950 typed as inches, a wind beyond three digits, a leg of half an hour.
TEST(TrackingList, ShowsTooWideNumbersInFull) {
  StormDir d("WIDE.'90");
  d.setSettings(unitSettings("GMT", "MPH", "in", "WIDE.'90"));
  d.storm("WIDE.'90",
          {R"("08/01/90","12:00",25,80,50,32172.7)", R"("08/01/90","12:30",25,90,9000,1000)"});
  d.sc.run(kToList + "SNAP list");
  Snapshot l = d.sc.snap("list");
  EXPECT_EQ(l.cells(5, 71, 9), "%950.00  ");
  EXPECT_EQ(l.cells(6, 61, 6), "%10359");
  EXPECT_EQ(l.cells(6, 37, 8), "%1259.5 ");
  EXPECT_EQ(l.cells(6, 45, 5), "270.0");  // the heading keeps its place
  for (int r : {5, 6}) EXPECT_EQ(l.cells(r, 80, 1), "│") << r;
}

}  // namespace
}  // namespace kirvo
