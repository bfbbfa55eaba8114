// Entering storms: the new-storm screen, the data-point form and its checks, updating a storm.
#include <gtest/gtest.h>

#include "model/settings.h"
#include "storm/newstorm.h"
#include "support/scenario.h"

namespace kirvo {
namespace {

using test::Scenario;

std::string row(const test::Snapshot& s, int r) {
  return s.text.at(static_cast<size_t>(r - 1));
}

void useSettings(Scenario& sc, const std::string& zone, const std::string& wind,
                 const std::string& pressure) {
  Settings s;
  s.timeZone = zone;
  s.windUnits = wind;
  s.pressureUnits = pressure;
  sc.dir.write("kirvo6.DFT", settingsFileText(s));
}

// The six fields typed and each left with Enter.
std::string point(const std::string& lat, const std::string& lon, const std::string& date,
                  const std::string& time, const std::string& wind, const std::string& pressure) {
  return "\"" + lat + "\" ENTER \"" + lon + "\" ENTER \"" + date + "\" ENTER \"" + time +
         "\" ENTER \"" + wind + "\" ENTER \"" + pressure + "\" ENTER ";
}

const char* const kExampleLine = "\"08/17/83\",\"18:00\",27.3,94.5,100,1013.271\r\n";

TEST(NewStorm, HugoOf1989LandsInTheFileAsStoredUnits) {
  Scenario sc;
  useSettings(sc, "CDT", "MPH", "in");
  sc.run("\"1\" SNAP name \"hugo\" ENTER ENTER SNAP form " +
             point("27.3", "94.5", "08/17/83", "13:00", "115", "29.92") + "SNAP ok \"y\" \"5\"",
         "", Date{9, 10, 1989});
  EXPECT_TRUE(sc.ended);
  EXPECT_EQ(sc.file("HUGO.'89"), kExampleLine);
  // The new storm is the current one, and reaches the defaults file at the next save.
  EXPECT_NE(sc.file("kirvo6.DFT").find("\"HUGO.'89    \""), std::string::npos);

  test::Snapshot name = sc.snap("name");
  EXPECT_EQ(name.cells(6, 24, 33), "╒ *** NEW STORM INFORMATION *** ╕");
  EXPECT_EQ(name.cells(9, 30, 20), "Storm Name? ∙∙∙∙∙∙∙∙");
  EXPECT_NE(row(name, 11).find("YEAR OF STORM?"), std::string::npos);
  test::Snapshot form = sc.snap("form");
  EXPECT_NE(row(form, 4).find(" *** INPUT STORM INFORMATION *** "), std::string::npos);
  EXPECT_NE(row(form, 7).find("Storm ═══► HUGO.'89"), std::string::npos);
  EXPECT_NE(row(form, 15).find("Time (CDT)? (24 Hr Format- hh:mm)"), std::string::npos);
  test::Snapshot ok = sc.snap("ok");
  EXPECT_NE(row(ok, 22).find(" Is This Data OK? (Y/N) "), std::string::npos);
  EXPECT_EQ(ok.attribute(22, 29), 244);
}

TEST(NewStorm, InvalidDatesAndTimesAreEditedAgain) {
  Scenario sc;
  useSettings(sc, "GMT", "MPH", "mb");
  // 13/01/90 refused, 02/30/90 passes; 25:00 and 12:60 refused, 24:01 passes.
  sc.run(
      "\"1\" \"test\" ENTER ENTER \"27\" ENTER \"90\" ENTER \"13/01/90\" ENTER SNAP baddate "
      "HOME \"02/30/90\" ENTER \"25:00\" ENTER SNAP badtime HOME \"12:60\" ENTER HOME "
      "\"24:01\" ENTER SNAP wind \"50\" ENTER \"1000\" ENTER \"y\"",
      "", Date{1, 1, 1990});
  test::Snapshot bd = sc.snap("baddate");
  EXPECT_NE(row(bd, 25).find("ERROR! Invalid Date"), std::string::npos);
  EXPECT_EQ(bd.cells(13, 56, 8), "13/01/90");  // still in the date field
  EXPECT_EQ(bd.attribute(13, 56) & 136, 136);  // the cursor back at its start
  test::Snapshot bt = sc.snap("badtime");
  EXPECT_NE(row(bt, 25).find("ERROR! Invalid Time"), std::string::npos);
  test::Snapshot w = sc.snap("wind");
  EXPECT_EQ(row(w, 25).find("ERROR"), std::string::npos);
  // GMT: 24:01 is stored as 00:01 of the next day.
  EXPECT_EQ(sc.file("TEST.'90"), "\"03/01/90\",\"00:01\",27,90,43,1000\r\n");
}

TEST(NewStorm, OffMapWarningsKeepTheValueAndMoveOn) {
  Scenario sc;
  // The date and time are typed without their fixed characters, which the cursor jumps.
  sc.run(
      "\"1\" \"x\" ENTER ENTER \"50\" ENTER SNAP lat \"30\" ENTER \"0829\" ENTER \"1200\" "
      "ENTER ENTER ENTER \"y\"",
      "", Date{7, 4, 1992});
  test::Snapshot lat = sc.snap("lat");
  EXPECT_NE(row(lat, 25).find("WARNING! Latitude Off Map! "), std::string::npos);
  EXPECT_EQ(lat.attribute(11, 56) & 136, 136);  // the cursor went on to the longitude
  // A date with its year left blank takes today's year.
  EXPECT_EQ(sc.file("X.'92"), "\"08/29/92\",\"12:00\",50,30,0,0\r\n");
  // The two off-map warnings and the question.
  EXPECT_EQ(sc.sounds(), (std::vector<std::string>{"beep", "beep", "beep"}));
}

TEST(NewStorm, MovingAroundTheFormAndAnsweringNo) {
  Scenario sc;
  useSettings(sc, "GMT", "MPH", "mb");
  // Up on the latitude goes to the pressure; down on the pressure to the latitude; End ends.
  sc.run(
      "\"1\" \"x\" ENTER ENTER UP \"1005\" DOWN SNAP top \"25\" END SNAP ask \"n\" SNAP again "
      "END \"y\"",
      "", Date{7, 4, 1992});
  EXPECT_EQ(sc.snap("top").attribute(9, 56) & 136, 136);
  test::Snapshot again = sc.snap("again");
  EXPECT_EQ(again.cells(9, 56, 5), "25∙∙∙");  // typed texts kept
  EXPECT_EQ(again.cells(19, 56, 5), "1005∙");
  EXPECT_EQ(again.cells(22, 29, 24), "════════════════════════");
  EXPECT_EQ(again.attribute(9, 56) & 136, 136);  // back at the latitude
  EXPECT_EQ(sc.file("X.'92"), "\"07/04/92\",\"00:00\",25,0,0,1005\r\n");
}

TEST(NewStorm, EscapeLeavesNoFileAndKeepsTheCurrentStorm) {
  Scenario sc;
  sc.run("\"1\" \"hugo\" ENTER ENTER \"27\" ESC SNAP menu", "", Date{9, 10, 1989});
  EXPECT_FALSE(sc.dir.exists("HUGO.'89"));
  EXPECT_NE(row(sc.snap("menu"), 22).find("GALV1900.'00"), std::string::npos);
  // Esc on the name leaves everything as it was.
  Scenario name;
  name.run("\"1\" ESC SNAP menu");
  EXPECT_NE(row(name.snap("menu"), 22).find("GALV1900.'00"), std::string::npos);
}

TEST(NewStorm, AnExistingFileIsReplacedOnlyWhenTheUserSaysSo) {
  Scenario sc;
  sc.dir.write("HUGO.'89", "old\r\n");
  sc.run(
      "\"1\" \"hugo\" ENTER ENTER SNAP ask \"n\" SNAP fresh \"hugo\" ENTER ENTER \"Y\" "
      "\"27\" ESC",
      "", Date{9, 10, 1989});
  EXPECT_NE(row(sc.snap("ask"), 25).find("File Exists! Do You Want to Overwrite it? (Y/N)"),
            std::string::npos);
  EXPECT_NE(row(sc.snap("fresh"), 6).find(" *** NEW STORM INFORMATION *** "), std::string::npos);
  EXPECT_EQ(sc.file("HUGO.'89"), "old\r\n");  // Esc on the first point: the old file stays

  sc.run("\"1\" \"hugo\" ENTER ENTER \"y\" " +
             point("27.3", "94.5", "08/17/83", "18:00", "115", "29.92") + "\"y\"",
         "", Date{9, 10, 1989});
  EXPECT_EQ(sc.file("HUGO.'89"), kExampleLine);
}

TEST(NewStorm, NamesThatAreNoFileNamesAreRefused) {
  Scenario sc;
  sc.run("\"1\" \"..\\\\x\" ENTER ENTER SNAP bad", "", Date{9, 10, 1989});
  EXPECT_NE(row(sc.snap("bad"), 25).find("ERROR! Invalid Storm Name"), std::string::npos);
}

TEST(UpdateStorm, ReviewThenAppendPointsUntilNo) {
  Scenario sc;
  useSettings(sc, "CDT", "MPH", "in");
  Settings s;
  s.timeZone = "CDT";
  s.stormSlots[0] = "HUGO.'89    ";
  sc.dir.write("kirvo6.DFT", settingsFileText(s));
  sc.dir.write("HUGO.'89", kExampleLine);
  sc.runScreen("SNAP review ENTER " + point("28", "95", "08/17/83", "19:00", "100", "29.5") +
                   "\"y\" SNAP another \"y\" " +
                   point("28.5", "95.5", "08/18/83", "01:00", "90", "29.6") +
                   "\"y\" \"n\" SNAP list",
               updateStorm);
  test::Snapshot review = sc.snap("review");
  EXPECT_NE(row(review, 4).find(" *** LAST STORM INFORMATION INPUT *** "), std::string::npos);
  EXPECT_NE(row(review, 9).find("► 27.3"), std::string::npos);
  EXPECT_NE(row(review, 13).find("08/17/83"), std::string::npos);
  EXPECT_NE(row(review, 15).find("13:00"), std::string::npos);
  EXPECT_NE(row(review, 17).find("►  115"), std::string::npos);
  EXPECT_NE(row(review, 19).find("►  29.92"), std::string::npos);
  EXPECT_NE(row(sc.snap("another"), 22).find(" ENTER ANOTHER DATA POINT ? (Y/N) "),
            std::string::npos);
  EXPECT_EQ(sc.file("HUGO.'89"), std::string(kExampleLine) +
                                     "\"08/18/83\",\"00:00\",28,95,87,999.0471\r\n"
                                     "\"08/18/83\",\"06:00\",28.5,95.5,78,1002.434\r\n");
  EXPECT_NE(row(sc.snap("list"), 1).find(" TRACKING INFORMATION ON HUGO.'89 "), std::string::npos);
}

TEST(UpdateStorm, AMissingFileShowsThePathError) {
  Scenario sc;
  sc.runScreen("SNAP error", updateStorm);
  test::Snapshot e = sc.snap("error");
  EXPECT_NE(row(e, 13).find("Storm Data File Path Error!"), std::string::npos);
  EXPECT_NE(row(e, 16).find("Press any Key to Continue"), std::string::npos);
}

}  // namespace
}  // namespace kirvo
