// The storm selection and the plotting parameters before the map.
#include "mapscreen/stormselect.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "mapscenario.h"
#include "model/matchfile.h"
#include "support/helpfile.h"
#include "tui/fastprt.h"

namespace kirvo {
namespace {

using test::lineStorm;
using test::MapScenario;

StormFileList listOf(const std::vector<std::string>& names) {
  StormFileList l;
  for (const std::string& n : names) {
    l.names.push_back(n);
    l.numbers.push_back(0);
  }
  l.count = static_cast<int16_t>(names.size());
  return l;
}

TEST(StormSelection, ThePreviousSelectionComesUpTagged) {
  struct Case {
    std::array<std::string, 4> slots;
    std::vector<std::string> list;
    std::vector<int16_t> tags;
    int count;
  } cases[] = {
      {{"A", "B", "", ""}, {"B", "A"}, {2, 1}, 2},
      // X is not in the list: the count still takes its slot.
      {{"A", "X", "", ""}, {"A", "B"}, {1, 0}, 2},
      // The count stops at the first empty slot.
      {{"A", "", "B", ""}, {"A", "B"}, {1, 0}, 1},
      {{"", "A", "", ""}, {"A"}, {0}, 0},
      {{"A", "B", "C", "D"}, {"D", "C", "B", "A", "E"}, {4, 3, 2, 1, 0}, 4},
  };
  for (const Case& c : cases) {
    StormFileList l = listOf(c.list);
    EXPECT_EQ(preTagSelection(c.slots, l), c.count);
    EXPECT_EQ(std::vector<int16_t>(l.numbers.begin() + 1, l.numbers.end()), c.tags);
  }
}

TEST(StormSelection, TheSelectionScreenAndTheTaggedList) {
  MapScenario ms;
  ms.storm("A.'89", lineStorm({40, 50}));
  ms.storm("B.'89", lineStorm({40, 50}, 20));
  ms.settings.stormSlots = {"B.'89       ", "A.'89       ", "", ""};
  ms.sc.dir.write(kDefaultsFileName, settingsFileText(ms.settings));
  ms.sc.run("\"3\" SNAP question \"N\" SNAP tags ESC");
  test::Snapshot q = ms.sc.snap("question");
  bool asked = false;
  for (const std::string& row : q.text)
    asked |= row.find("Use Storm VESPO Selections?") != std::string::npos;
  EXPECT_TRUE(asked);
  test::Snapshot t = ms.sc.snap("tags");
  EXPECT_EQ(t.cells(1, centredColumn(28), 28), " *** STORM TRACKING MAP *** ");
  EXPECT_EQ(t.cells(3, centredColumn(39), 39), " Select Storms from the following list.");
  EXPECT_EQ(t.cells(6, centredColumn(29), 29), "Press <RETURN> when finished.");
  // Position 2 with a shadow: the last item on row 22; numbered tags.
  EXPECT_EQ(t.cells(21, 34, 9), " 2►A.'89 ");
  EXPECT_EQ(t.cells(22, 34, 9), " 1►B.'89 ");
}

TEST(StormSelection, NothingTaggedIsRefusedAndTheListComesAgain) {
  MapScenario ms;
  ms.storm("A.'89", lineStorm({40, 50}));
  ms.settings.stormSlots[0] = "A.'89       ";
  ms.sc.dir.write(kDefaultsFileName, settingsFileText(ms.settings));
  ms.sc.run("\"3\" \"N\" CTRL-U ENTER SNAP again \"T\" ENTER SNAP params ESC \"5\"");
  test::Snapshot a = ms.sc.snap("again");
  EXPECT_NE(a.text[24].find("YOU MUST TAG AT LEAST ONE STORM!"), std::string::npos);
  // The refusal's beep; the other sound is the field editor's Esc.
  EXPECT_EQ(ms.sc.sounds(), (std::vector<std::string>{"beep", "tone 600 6"}));
  EXPECT_EQ(ms.sc.snap("params").cells(2, 23, 35), " *** STORM PLOTTING PARAMETERS *** ");
  // Esc on the parameters leaves the map, but the new selection stays.
  EXPECT_EQ(ms.saved().stormSlots[0], "A.'89       ");
}

TEST(StormSelection, TheParameterScreen) {
  MapScenario ms;
  ms.storm("A.'89", lineStorm({40, 50}));
  ms.settings.stormSlots[0] = "A.'89       ";
  ms.sc.dir.write(kDefaultsFileName, settingsFileText(ms.settings));
  ms.sc.run("\"3\" \"N\" ENTER SNAP params ESC");
  test::Snapshot p = ms.sc.snap("params");
  const std::string blank(80, ' ');
  const std::string side =
      "      │                                                               │         ";
  const std::vector<std::string> expected = {
      blank,
      "      ╒═══════════════ *** STORM PLOTTING PARAMETERS *** ═════════════╕         ",
      side,
      side,
      "      │               Draw Latitude and Longitude Lines? (Y/N) N      │         ",
      side,
      "      │                          Auto Advance The Storm? (Y/N) Y      │         ",
      side,
      "      │                          Auto Advance Time Delay (Sec) 0      │         ",
      side,
      "      │                      Pause between Storm Tracks? (Y/N) N      │         ",
      side,
      "      │  Display method: Standard, Intensity, Compare? (S/I/C) S      │         ",
      side,
      "      │                          Annotate Storm Track? (Y/N/D) N      │         ",
      side,
      "      │               Plot a 12 hour Projected Location? (Y/N) N      │         ",
      side,
      "      ╘═══════════════════════════════════════════════════════════════╛         ",
      blank,
      blank,
      "                    NOTE: After the Storm Map is displayed:                     ",
      "          <F9> Cancels the Plot, <F10> Key Activates Pan/Zoom Feature           ",
      "                         <RETURN> Returns to Main Menu                          ",
      blank,
  };
  EXPECT_EQ(p.text, expected);
  ColorTable ct{};
  applyMonitorColors(ms.settings, ct);
  EXPECT_EQ(p.attribute(5, 62), ct[role::Prompt]);
  EXPECT_EQ(p.attribute(2, 30), ct[role::Heading]);
  EXPECT_EQ(p.attribute(22, 30), ct[role::BrightText]);
  // The values in view from the start, as the field editor shows them; the first is being edited.
  for (int row : {7, 9, 11, 13, 15, 17})
    EXPECT_EQ(p.attribute(row, 64), 16 * ct[role::Window] + 7) << row;
}

TEST(StormSelection, EscOnTheParametersKeepsOnlyTheDelay) {
  MapScenario ms;
  ms.storm("A.'89", lineStorm({40, 50}));
  ms.settings.stormSlots[0] = "A.'89       ";
  ms.sc.dir.write(kDefaultsFileName, settingsFileText(ms.settings));
  // Fields 1 and 2 changed, field 3 set to 5, Esc on field 5.
  ms.sc.run("\"3\" \"N\" ENTER \"Y\" ENTER \"N\" ENTER \"5\" ENTER ENTER ESC SNAP menu \"5\"");
  Settings s = ms.saved();
  EXPECT_EQ(s.autoAdvanceDelay, "5");
  EXPECT_EQ(s.drawLatLonLines, "N");
  EXPECT_EQ(s.autoAdvance, "Y");
  EXPECT_EQ(ms.sc.snap("menu").cells(11, 26, 24), "Track a Storm on the Map");
}

TEST(StormSelection, LettersAreStoredAsTyped) {
  MapScenario ms;
  ms.storm("A.'89", lineStorm({40, 50}));
  ms.settings.stormSlots[0] = "A.'89       ";
  ms.sc.dir.write(kDefaultsFileName, settingsFileText(ms.settings));
  ms.sc.run(
      "\"3\" \"N\" ENTER ENTER ENTER ENTER ENTER \"x\" ENTER ENTER ENTER SNAP map ENTER \"5\"");
  EXPECT_EQ(ms.saved().displayMethod, "X");
  // A method outside S, I and C: the storm's own colour, no legend key.
  test::MapPicture m = ms.picture("map");
  MapPoint a = projectToMap(25, 95), b = projectToMap(25, 92);
  EXPECT_EQ(m.at((a.x + b.x) / 2, a.y), 2);
}

TEST(StormSelection, YesWithoutAMatchFileOffersTheStormFiles) {
  MapScenario ms;
  ms.storm("A.'89", lineStorm({40, 50}));
  ms.settings.stormSlots[0] = "A.'89       ";
  ms.sc.dir.write(kDefaultsFileName, settingsFileText(ms.settings));
  // "CURRENT" keeps the matching's last selection, which was never made.
  ms.sc.run("\"3\" \"Y\" \"C\" SNAP notice SPACE SNAP tags ESC ESC");
  test::Snapshot n = ms.sc.snap("notice");
  EXPECT_EQ(n.cells(13, centredColumn(20), 20), "MATCH.DAT not Found!");
  EXPECT_EQ(n.cells(14, centredColumn(30), 30), "You Must First Run VESPO.EXE !");
  EXPECT_EQ(n.cells(15, centredColumn(25), 25), kContinuePrompt);
  EXPECT_EQ(ms.sc.snap("tags").cells(22, 34, 9), " 1►A.'89 ");
}

TEST(StormSelection, TheMatchFileSuppliesTheCandidates) {
  MapScenario ms;
  ms.storm("A.'89", lineStorm({40, 50}));
  ms.storm("B.'89", lineStorm({40, 50}));
  ms.storm("C.'89", lineStorm({40, 50}));
  ms.settings.stormSlots[0] = "C.'89       ";
  ms.sc.dir.write(kDefaultsFileName, settingsFileText(ms.settings));
  ms.sc.dir.write("MATCH.DAT", "\"C.'89       \"\r\n\"A.'89       \"\r\n");
  ms.sc.run("\"3\" \"Y\" \"C\" SNAP tags ESC ESC");
  test::Snapshot t = ms.sc.snap("tags");
  EXPECT_EQ(t.cells(21, 34, 9), " 1►C.'89 ");
  EXPECT_EQ(t.cells(22, 34, 9), "   A.'89 ");
}

// The matching asked for from the map sets a topic of its own; once it ends, F1 on the tag
// list opens the map's help page again.
TEST(StormSelection, TheTagListHasTheMapsHelpTopicWithOrWithoutTheMatching) {
  for (const char* answer : {"\"N\"", "\"Y\" \"C\""}) {
    SCOPED_TRACE(answer);
    MapScenario ms;
    ms.storm("A.'89", lineStorm({40, 50}));
    ms.settings.stormSlots[0] = "A.'89       ";
    ms.sc.dir.write(kDefaultsFileName, settingsFileText(ms.settings));
    ms.sc.dir.write("MATCH.DAT", "\"A.'89       \"\r\n");
    ms.sc.dir.write("kirvo.hlp", test::numberedHelpFile());
    ms.sc.run("\"3\" " + std::string(answer) + " SNAP tags F1 SNAP help ESC SNAP back ESC ESC");
    EXPECT_NE(ms.sc.snap("help").text[2].find("record 281 "), std::string::npos);
    EXPECT_EQ(ms.sc.snap("back").text, ms.sc.snap("tags").text);
  }
}

TEST(StormSelection, ADelayThatIsNoSaneNumberOfSecondsIsRefused) {
  for (const char* delay : {"9E99", "1E40", "-1", "61"}) {
    SCOPED_TRACE(delay);
    MapScenario ms;
    ms.storm("A.'89", lineStorm({40, 50}));
    ms.settings.stormSlots[0] = "A.'89       ";
    ms.sc.dir.write(kDefaultsFileName, settingsFileText(ms.settings));
    // Refused: the field is edited again; a sane delay then passes, and Esc keeps it.
    ms.sc.run("\"3\" \"N\" ENTER ENTER ENTER \"" + std::string(delay) +
              "\" ENTER SNAP refused HOME \"60\" DEL DEL ENTER SNAP next ESC \"5\"");
    test::Snapshot r = ms.sc.snap("refused");
    EXPECT_EQ(r.text[24],
              "                  ☼  ERROR! DELAY MUST BE BETWEEN 0 & 60  ☼                     ");
    EXPECT_EQ(r.attribute(25, 30), 0x4F);
    EXPECT_EQ(r.attribute(9, 64), 0xCF);  // still in the delay field
    EXPECT_EQ(ms.sc.snap("next").attribute(11, 64), 0xCF);
    EXPECT_EQ(ms.saved().autoAdvanceDelay, "60");
  }
}

// True when a row of the snapshot holds the text.
bool shows(const test::Snapshot& s, const std::string& text) {
  for (const std::string& row : s.text)
    if (row.find(text) != std::string::npos) return true;
  return false;
}

// A match file of more names than a 16-bit count holds: every one is offered.
TEST(StormSelection, EveryNameOfALargeMatchFileIsOffered) {
  for (int names : {40000, 65537}) {
    SCOPED_TRACE(names);
    MapScenario ms;
    ms.storm("A.'89", lineStorm({40, 50}));
    ms.settings.stormSlots[0] = "A.'89       ";
    ms.sc.dir.write(kDefaultsFileName, settingsFileText(ms.settings));
    std::vector<std::string> list;
    char name[32];
    for (int i = 0; i < names; ++i) {
      std::snprintf(name, sizeof name, "S%05d.'89", i);
      list.push_back(name);
    }
    ms.sc.dir.write("MATCH.DAT", matchFileText(list));
    // End goes to the last item.
    ms.sc.run("\"3\" \"Y\" \"C\" SNAP tags END SNAP last ESC ESC");
    EXPECT_TRUE(shows(ms.sc.snap("tags"), "S00000.'89"));
    std::snprintf(name, sizeof name, "S%05d.'89", names - 1);
    EXPECT_TRUE(shows(ms.sc.snap("last"), name)) << name;
  }
}

// A name in the match file that points outside the storm files path is passed over: the map
// never opens that file.
TEST(StormSelection, AMatchFileNameWithADirectoryIsPassedOver) {
  MapScenario ms;
  ms.storm("A.'89", lineStorm({40, 50}));
  ms.settings.stormSlots[0] = "A.'89       ";
  ms.sc.dir.write(kDefaultsFileName, settingsFileText(ms.settings));
  ms.sc.dir.write("MATCH.DAT", "\"..\\OUT.'89\"\r\n\"A.'89\"\r\n");
  ms.sc.run("\"3\" \"Y\" \"C\" SNAP tags ESC ESC");
  EXPECT_FALSE(shows(ms.sc.snap("tags"), "OUT"));
  EXPECT_TRUE(shows(ms.sc.snap("tags"), "A.'89"));
}

}  // namespace
}  // namespace kirvo
