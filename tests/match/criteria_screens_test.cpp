// The storm matching's criteria screens: the first question, the options, the change-current
// screen, the parameter form and the strength dialogs, run headless.
#include <gtest/gtest.h>

#include "map/projection.h"
#include "match/matchrun.h"
#include "model/trackmath.h"
#include "platform/numtext.h"

namespace kirvo::test {
namespace {

const ColorTable ct = colourTable();

// The years search over ALLEN.'80 alone, run to its end: every storm of 00-90 matches.
const std::string kYearsToTheEnd = "ENTER ENTER ENTER \"N\"";

bool shows(const Snapshot& s, const std::string& text) {
  for (int r = 1; r <= 25; ++r)
    if (cells(s, r).find(text) != std::string::npos) return true;
  return false;
}

// Whether the field's first place carries the editing cursor (intensity and blink).
bool editing(const Snapshot& s, int row, int col) {
  return (s.attribute(row, col) & 0x88) == 0x88;
}

TEST(MatchCriteriaScreens, CurrentLeavesTheMatchFileAndTheSlotsAsTheyWere) {
  MatchRun r;
  Settings s = stormSettings("ALLEN.'80   ");
  s.stormSlots = {"ALLEN.'80   ", "HUGO.'89    ", "AL.'88      ", "DIANA.'84   "};
  r.setSettings(s);
  const std::string matches = matchLines({"HUGO.'89", "AL.'88"});
  r.sc.dir.write("MATCH.DAT", matches);
  const std::string defaults = r.sc.file("kirvo6.DFT");
  r.run("SNAP question \"c\"");
  ASSERT_TRUE(r.returned);
  EXPECT_EQ(r.matchFile(), matches);
  EXPECT_EQ(r.sc.file("kirvo6.DFT"), defaults);
  EXPECT_EQ(r.after.stormSlots, s.stormSlots);
  EXPECT_EQ(r.useMatchSelections, 1);

  Snapshot q = r.sc.snap("question");
  EXPECT_TRUE(shows(q, "Use Current VESPO Selections or New Selections?"));
  EXPECT_TRUE(shows(q, "       CURRENT        "));
  EXPECT_TRUE(shows(q, "         NEW          "));
  // NEW is highlighted at first.
  int row = 0;
  for (int k = 1; k <= 25; ++k)
    if (cells(q, k).find("   NEW   ") != std::string::npos) row = k;
  ASSERT_NE(row, 0);
  const int newAt = static_cast<int>(cells(q, row).find("         NEW")) + 1;
  EXPECT_EQ(q.attribute(row, newAt), (ct[11] & 7) * 16 + 7);
  // The hot keys C and N in ColorTable[19].
  const int cAt = static_cast<int>(cells(q, row).find("CURRENT")) + 1;
  EXPECT_EQ(q.attribute(row, cAt), 7 * 16 + ct[19]);

  // Leaving: the screen cleared in 7 on 0.
  Snapshot f = r.sc.snap("final");
  for (int k = 1; k <= 25; ++k) {
    EXPECT_EQ(cells(f, k), std::string(80, ' '));
    EXPECT_EQ(f.attribute(k, 40), 0x07);
  }
}

TEST(MatchCriteriaScreens, NewEscAndEnterEmptySlotsTwoToFour) {
  for (const char* key : {"\"N\"", "ESC", "ENTER"}) {
    MatchRun r;
    Settings s = stormSettings("ALLEN.'80   ");
    s.stormSlots = {"ALLEN.'80   ", "HUGO.'89    ", "AL.'88      ", "DIANA.'84   "};
    r.setSettings(s);
    r.run(std::string(key) + " \"T\" ENTER " + kYearsToTheEnd);
    ASSERT_TRUE(r.returned) << key;
    const std::array<std::string, 4> slots = {"ALLEN.'80   ", "", "", ""};
    EXPECT_EQ(r.after.stormSlots, slots) << key;
    EXPECT_EQ(r.saved().stormSlots, slots) << key;
    EXPECT_EQ(r.matchFile(), matchLines({"ALLEN.'80"})) << key;
  }
}

TEST(MatchCriteriaScreens, TheOptionsScreen) {
  MatchRun r;
  r.run("\"N\" SNAP options ENTER SNAP none");
  Snapshot o = r.sc.snap("options");
  EXPECT_EQ(centred(o, 1, 37), " *** STORM MATCH SELECTIONS MENU *** ");
  EXPECT_EQ(o.attribute(1, centredColumn(37)), ct[5]);
  EXPECT_EQ(centred(o, 3, 47), " Select Search options from the following list.");
  EXPECT_EQ(centred(o, 4, 46), " Use arrow keys to move highlight, <T> to TAG,");
  EXPECT_EQ(centred(o, 5, 38), " <U> to UNTAG, <CNTL> <U> to untag all");
  EXPECT_EQ(centred(o, 6, 29), "Press <RETURN> when finished.");
  EXPECT_EQ(o.attribute(3, centredColumn(47)), ct[6]);
  EXPECT_EQ(cells(o, 25, 4, 11), " <F1> HELP ");
  EXPECT_EQ(cells(o, 25, 63, 14), " <ENTER> DONE ");
  EXPECT_EQ(o.attribute(25, 63), ct[7]);
  // The tag list at 11:28: title on row 12, the five options on rows 14-18.
  EXPECT_NE(cells(o, 12, 28, 23).find("SEARCH OPTIONS"), std::string::npos);
  const char* const options[] = {"Years of Occurrence ", "Storm Location      ",
                                 "Time of Season      ", "Track-to City Loc.  ",
                                 "Storm Strength      "};
  for (int k = 0; k < 5; ++k) EXPECT_EQ(cells(o, 14 + k, 31, 20), options[k]) << k;

  // Nothing tagged: a beep, the notice, and the list again.
  Snapshot n = r.sc.snap("none");
  EXPECT_EQ(centred(n, 22, 35), " You Must Tag at Least One Option! ");
  EXPECT_EQ(n.attribute(22, centredColumn(35)), ct[5]);
  EXPECT_EQ(r.sc.sounds().back(), "beep");
  EXPECT_EQ(cells(n, 14, 31, 20), options[0]);
}

TEST(MatchCriteriaScreens, OnlyStrengthSkipsTheChangeCurrentScreenAndTheForm) {
  MatchRun r;
  r.storm("SIXTY5.'80", {point("08/01/80", "20", "60", 65)});
  r.run(newSearch({5}) + " SNAP strength " + item(3) + " SNAP place ENTER ENTER \"N\"");
  ASSERT_TRUE(r.returned);
  Snapshot s = r.sc.snap("strength");
  EXPECT_EQ(centred(s, 1, 37), " STORM STRENGTH SELECTION PARAMETERS ");
  EXPECT_EQ(cells(s, 25, 4, 11), " <F1> HELP ");
  EXPECT_EQ(cells(s, 25, 65, 14), " <ENTER> DONE ");
  EXPECT_FALSE(shows(s, "CHANGE CURRENT SELECTIONS MENU"));
  // The list at 4:28 in frame style 1, its items a centred block.
  EXPECT_EQ(cells(s, 4, 27, 1), "\xDA");
  EXPECT_TRUE(cells(s, 5, 28, 40).find(" MINIMUM STORM STRENGTH ") != std::string::npos);
  EXPECT_TRUE(cells(s, 7, 28, 40).find("Tropical Depression") != std::string::npos);
  EXPECT_TRUE(cells(s, 13, 28, 40).find("Cat. V Hurricane") != std::string::npos);
  Snapshot p = r.sc.snap("place");
  EXPECT_EQ(cells(p, 17, 27, 1), "\xDA");
  EXPECT_TRUE(cells(p, 18, 28, 40).find("LOCATIONS OF SEARCH") != std::string::npos);
  EXPECT_TRUE(cells(p, 20, 28, 40).find(" Anywhere Along Track ") != std::string::npos);
  EXPECT_TRUE(cells(p, 22, 28, 40).find(" At Track-to Location Only ") != std::string::npos);
  // Category I needs a wind above 64 knots: both storms reach it.
  EXPECT_EQ(r.matchFile(), matchLines({"ALLEN.'80", "SIXTY5.'80"}));
}

TEST(MatchCriteriaScreens, OnlyYearsEditsTheTwoYearFieldsAlone) {
  MatchRun r;
  r.run(newSearch({1}) + " SNAP first ENTER SNAP second ENTER ENTER \"N\"");
  ASSERT_TRUE(r.returned);
  Snapshot first = r.sc.snap("first"), second = r.sc.snap("second");
  EXPECT_FALSE(shows(first, "CHANGE CURRENT SELECTIONS MENU"));
  EXPECT_EQ(centred(first, 1, 34), " STORM MATCH SELECTION PARAMETERS ");
  EXPECT_EQ(cells(first, 5, 43, 2), "00");
  EXPECT_TRUE(editing(first, 5, 43));
  // Today is 01/01/1990.
  EXPECT_EQ(cells(second, 5, 63, 2), "90");
  EXPECT_TRUE(editing(second, 5, 63));
  // The places of the other fields stay blank in ColorTable[1].
  for (auto [row, col] : {std::pair{9, 43}, {9, 63}, {11, 63}, {15, 43}, {19, 43}, {21, 63}}) {
    EXPECT_EQ(cells(second, row, col, 5), "     ");
    EXPECT_EQ(second.attribute(row, col), ct[1]) << row << "," << col;
  }
  EXPECT_EQ(r.matchFile(), matchLines({"ALLEN.'80"}));
}

// Today's two digits would end the search in 1926 for a program that reads years as 19yy.
TEST(MatchCriteriaScreens, AfterTheCenturyTheYearsReachTo99) {
  MatchRun r;
  r.run(newSearch({1}) + " ENTER SNAP second", Date{12, 24, 2026});
  EXPECT_EQ(cells(r.sc.snap("second"), 5, 63, 2), "99");
}

TEST(MatchCriteriaScreens, TheParameterFormScreen) {
  MatchRun r;
  r.run(newSearch({1, 2, 3, 4}) + " END SNAP form");
  Snapshot f = r.sc.snap("form");
  const std::vector<std::string> rows = {
      "        ╔══════════════ STORM MATCH SELECTION PARAMETERS ═════════════╗         ",
      "        ║                                                             ║         ",
      "        ║           YEAR OF OCCURRENCE SELECTION PARAMETERS           ║         ",
      "        ║                                                             ║         ",
      "        ║                 Starting year?  00    Ending Year?          ║         ",
      "        ║                                                             ║         ",
      "        ║             STORM LOCATION SELECTION PATAMETERS             ║         ",
      "        ║                                                             ║         ",
      "        ║      Storm's Current Latitude?          Longitude?          ║         ",
      "        ║                                                             ║         ",
      "        ║                Search Radius from Location, Miles?          ║         ",
      "        ║                                                             ║         ",
      "        ║                 SEASON SELECTION PARAMETERS                 ║         ",
      "        ║                                                             ║         ",
      "        ║      season ══► MID    Starts?               Ends?          ║         ",
      "        ║                                                             ║         ",
      "        ║             TRACK-TO CITY SELECTION PARAMETERS              ║         ",
      "        ║                                                             ║         ",
      "        ║      Track-to City's Latitude?          Longitude?          ║         ",
      "        ║                                                             ║         ",
      "        ║           Search Radius from Track-to City, Miles?          ║         ",
      "        ║                                                             ║         ",
      "        ╚═════════════════════════════════════════════════════════════╝         ",
      "                                                                                ",
      "    <F1> HELP                   <PgUp> RESELECT                  <END> DONE     ",
  };
  for (int k = 1; k <= 25; ++k) EXPECT_EQ(f.text[static_cast<size_t>(k - 1)], rows[k - 1]) << k;
  EXPECT_EQ(f.attribute(1, centredColumn(34)), ct[5]);
  EXPECT_EQ(f.attribute(3, 20), ct[3]);
  EXPECT_EQ(f.attribute(5, 27), ct[6]);
  EXPECT_EQ(f.attribute(15, 27), ct[7]);
  EXPECT_EQ(f.attribute(2, 40), ct[14] + 16 * ct[12]);
}

TEST(MatchCriteriaScreens, TheFieldsShowTheCurrentStormTheCityAndTheRadii) {
  MatchRun r;
  // Field by field; each is drawn when it is edited.
  r.run(newSearch({1, 2, 3, 4}) +
        " END ENTER ENTER ENTER ENTER ENTER ENTER ENTER ENTER ENTER SNAP last");
  Snapshot f = r.sc.snap("last");
  EXPECT_EQ(cells(f, 5, 43, 2), "00");
  EXPECT_EQ(cells(f, 5, 63, 2), "90");
  // ALLEN's latest point: 17.5 N, 75.6 W, in August.
  EXPECT_EQ(cells(f, 9, 43, 5), "17.5\xF9");
  EXPECT_EQ(cells(f, 9, 63, 5), "75.6\xF9");
  EXPECT_EQ(cells(f, 11, 63, 5), "100.0");
  EXPECT_EQ(cells(f, 15, 27, 5), "MID  ");
  EXPECT_EQ(cells(f, 15, 43, 5), "07/16");
  EXPECT_EQ(cells(f, 15, 63, 5), "09/20");
  EXPECT_EQ(cells(f, 19, 43, 5), "29.77");
  EXPECT_EQ(cells(f, 19, 63, 5), "95.37");
  EXPECT_EQ(cells(f, 21, 63, 5), "100.0");
  EXPECT_TRUE(editing(f, 21, 63));
}

TEST(MatchCriteriaScreens, TheChangeCurrentScreen) {
  MatchRun r;
  r.run(newSearch({2}) + " SNAP screen");
  Snapshot s = r.sc.snap("screen");
  EXPECT_EQ(centred(s, 3, 40), " *** CHANGE CURRENT SELECTIONS MENU *** ");
  EXPECT_EQ(cells(s, 6, 25, 17), "Current Storm \xCD\xCD\x10");
  EXPECT_EQ(cells(s, 6, 43, 12), "ALLEN.'80   ");
  EXPECT_EQ(cells(s, 8, 28, 28), " Change Current Storm? (Y/N)");
  EXPECT_EQ(cells(s, 10, 17, 25), "Current Track-to City \xCD\xCD\x10");
  EXPECT_EQ(cells(s, 10, 43, 11), "Houston, TX");
  EXPECT_EQ(cells(s, 12, 20, 36), " Change Current Track-to City? (Y/N)");
  EXPECT_EQ(cells(s, 8, 58, 1), "N");
  EXPECT_EQ(cells(s, 12, 58, 1), "N");
  EXPECT_EQ(s.attribute(12, 58), ct[5]);
  EXPECT_EQ(s.attribute(6, 26), ct[6]);
  EXPECT_EQ(s.attribute(6, 43), ct[7]);
  EXPECT_EQ(cells(s, 25, 65, 12), " <END> DONE ");
  EXPECT_TRUE(editing(s, 8, 58));
}

TEST(MatchCriteriaScreens, ChangingTheCurrentStormReadsItsLocationAndAsksAgain) {
  MatchRun r;
  r.storm("HUGO.'89", {point("09/10/89", "15", "50"), point("09/22/89", "33.5", "80.5")});
  // Y: the storm list (ALLEN, HUGO), HUGO chosen; the same question again.
  r.run(newSearch({2}) +
        " \"Y\" ENTER SNAP list DOWN ENTER SNAP again ENTER SNAP city END SNAP form");
  Snapshot again = r.sc.snap("again");
  EXPECT_EQ(cells(again, 6, 43, 22), "HUGO.'89" + std::string(14, ' '));
  EXPECT_EQ(cells(again, 3, 10, 10), "\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD\xCD");
  EXPECT_TRUE(editing(again, 8, 58));
  EXPECT_EQ(cells(again, 8, 58, 1), "N");
  EXPECT_TRUE(editing(r.sc.snap("city"), 12, 58));
  Snapshot f = r.sc.snap("form");
  EXPECT_EQ(cells(f, 9, 43, 5), "33.5\xF9");
  // Saved at once by the storm selection.
  EXPECT_EQ(r.saved().stormSlots[0], "HUGO.'89    ");
}

TEST(MatchCriteriaScreens, ChangingTheCityGoesBackToTheSameQuestion) {
  MatchRun r;
  r.sc.dir.write("kirvocty.dat", [] {
    std::string text = "29.77,95.37,\"Houston, TX\"\r\n30.42,87.22,\"Pensacola, FL\"\r\n";
    for (int k = 3; k <= 20; ++k) text += "20,80,\"City " + std::to_string(k) + "\"\r\n";
    return text;
  }());
  r.run(newSearch({4}) + " ENTER \"Y\" ENTER DOWN ENTER SNAP again END SNAP form");
  Snapshot again = r.sc.snap("again");
  EXPECT_EQ(cells(again, 10, 43, 23), "Pensacola, FL" + std::string(10, ' '));
  EXPECT_TRUE(editing(again, 12, 58));
  Snapshot f = r.sc.snap("form");
  EXPECT_EQ(cells(f, 19, 43, 5), "30.42");
}

// The season of the latest point of the current storm.
TEST(MatchCriteriaScreens, TheLatestPointGivesTheSeason) {
  struct Case {
    const char* date;
    const char* timeZone;
    const char* time;
    const char* name;
    const char* start;
  };
  for (const Case& c : {Case{"05/01/80", "GMT", "12:00", "EARLY", "05/01"},
                        Case{"07/15/80", "GMT", "12:00", "EARLY", "05/01"},
                        Case{"07/16/80", "GMT", "00:00", "MID  ", "07/16"},
                        // Shown in Central time, 07/16 03:00 GMT is still 07/15.
                        Case{"07/16/80", "CST", "03:00", "EARLY", "05/01"},
                        Case{"09/20/80", "GMT", "12:00", "MID  ", "07/16"},
                        Case{"09/21/80", "GMT", "12:00", "LATE ", "09/21"},
                        Case{"11/30/80", "GMT", "12:00", "LATE ", "09/21"}}) {
    MatchRun r;
    Settings s = stormSettings("ALLEN.'80   ");
    s.timeZone = c.timeZone;
    r.setSettings(s);
    r.storm("ALLEN.'80", {point("05/01/80", "10", "50"), point(c.date, "20", "60", 50, c.time)});
    r.run(newSearch({3}) + " END SNAP form");
    Snapshot f = r.sc.snap("form");
    EXPECT_EQ(cells(f, 15, 27, 5), c.name) << c.date << " " << c.timeZone;
    EXPECT_EQ(cells(f, 15, 43, 5), c.start) << c.date << " " << c.timeZone;
    EXPECT_FALSE(shows(r.sc.snap("form"), "DATE ERROR"));
  }
}

TEST(MatchCriteriaScreens, ALatestDateInNoSeasonPrintsDateError) {
  for (const char* date : {"12/01/80", "04/30/80"}) {
    MatchRun r;
    r.storm("ALLEN.'80", {point("08/01/80", "10", "50"), point(date, "20", "60")});
    r.run("\"N\" SNAP options");
    Snapshot o = r.sc.snap("options");
    EXPECT_EQ(cells(o, 1, 1, 10), "DATE ERROR") << date;
    EXPECT_EQ(r.sc.sounds(), std::vector<std::string>{"beep"}) << date;
  }
  // The season keeps its value: none yet, so the form shows no name and an empty mask.
  MatchRun r;
  r.storm("ALLEN.'80", {point("12/01/80", "20", "60")});
  r.run(newSearch({3}) + " END SNAP form");
  Snapshot f = r.sc.snap("form");
  EXPECT_EQ(cells(f, 15, 27, 5), "     ");
  EXPECT_EQ(cells(f, 15, 43, 5), "\xF9\xF9/\xF9\xF9");
}

TEST(MatchCriteriaScreens, TheSeasonDayIsChecked) {
  MatchRun r;
  r.run(newSearch({3}) + " END \"1301\" ENTER SNAP refused \"0231\" ENTER SNAP accepted");
  Snapshot no = r.sc.snap("refused");
  EXPECT_EQ(cells(no, 25, 27, 25), "\x0F  ERROR! INVALID DATE  \x0F");
  EXPECT_EQ(no.attribute(25, 30), 15 + 16 * ct[14]);
  EXPECT_EQ(no.attribute(25, 1), 15 + 16 * ct[14]);
  EXPECT_EQ(r.sc.sounds().back(), "beep");
  // The same field again.
  EXPECT_TRUE(editing(no, 15, 43));
  EXPECT_EQ(cells(no, 15, 43, 5), "13/01");
  Snapshot yes = r.sc.snap("accepted");
  // The message line cleared: one blank between the marks, all in ColorTable[11] on itself.
  EXPECT_EQ(cells(yes, 25).find("ERROR"), std::string::npos);
  EXPECT_EQ(yes.attribute(25, 1), ct[11] * 16 + ct[11]);
  EXPECT_EQ(yes.attribute(25, 40), ct[11] * 16 + ct[11]);
  EXPECT_TRUE(editing(yes, 15, 63));
  EXPECT_EQ(cells(yes, 15, 43, 5), "02/31");
}

TEST(MatchCriteriaScreens, FieldsOfOptionsNotUsedArePassedOverInTheDirectionOfTravel) {
  MatchRun r;
  // Years and the city: from field 2, Enter goes on to field 8; up from field 8 back to 2.
  r.run(newSearch({1, 4}) + " END ENTER ENTER SNAP down UP SNAP up");
  Snapshot down = r.sc.snap("down"), up = r.sc.snap("up");
  EXPECT_TRUE(editing(down, 19, 43));
  EXPECT_EQ(cells(down, 9, 43, 5), "     ");
  EXPECT_TRUE(editing(up, 5, 63));
}

TEST(MatchCriteriaScreens, PageUpGoesBackToTheOptions) {
  MatchRun r;
  // Years, then PgUp on the form: the options again, years still tagged; untag, tag strength.
  r.run(newSearch({1}) +
        " \"85\" PGUP SNAP options \"U\" DOWN DOWN DOWN DOWN \"T\" ENTER SNAP next");
  Snapshot o = r.sc.snap("options");
  EXPECT_EQ(cells(o, 14, 28, 23), " \x10 Years of Occurrence ");
  EXPECT_EQ(centred(r.sc.snap("next"), 1, 37), " STORM STRENGTH SELECTION PARAMETERS ");
}

TEST(MatchCriteriaScreens, RadiiAreMilesHeldInDegrees) {
  EXPECT_EQ(dataNumberText(1.4459f * 69.171f).substr(0, 5), "100.0");
  // Shown again after "Change Search Parameters?": 50 miles held as 50 / 69.171 degrees.
  MatchRun r;
  r.run(newSearch({2}) + " END ENTER ENTER " + typed("50", 5) + " ENTER ENTER \"Y\" ENTER END " +
        "ENTER ENTER SNAP again");
  EXPECT_EQ(cells(r.sc.snap("again"), 11, 63, 5),
            (dataNumberText(50.0f / 69.171f * 69.171f) + "\xF9\xF9\xF9\xF9\xF9").substr(0, 5));
}

TEST(MatchCriteriaScreens, TheCityIsRewrittenFromItsFieldTexts) {
  // Also when the city is not searched: 30.417 becomes 30.41, and the map position follows.
  MatchRun r;
  Settings s = stormSettings("ALLEN.'80   ");
  s.trackToCity = {30.417f, 87.2168f, "Pensacola, FL", 0, 0};
  r.setSettings(s);
  r.run(newSearch({1}) + " ENTER ENTER ENTER \"N\"");
  ASSERT_TRUE(r.returned);
  const TrackToCity& city = r.saved().trackToCity;
  EXPECT_EQ(city.latitude, 30.41f);
  EXPECT_EQ(city.longitude, 87.21f);
  EXPECT_EQ(city.name, "Pensacola, FL");
  MapPoint at = projectToMap(30.41f, 87.21f);
  EXPECT_EQ(city.mapX, at.x);
  EXPECT_EQ(city.mapY, at.y);
}

}  // namespace
}  // namespace kirvo::test
