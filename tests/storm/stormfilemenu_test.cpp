// The storm file utilities of main-menu choice 2: the current storm, the utility menu, rename
// and delete.
#include <gtest/gtest.h>

#include "support/stormdir.h"

namespace kirvo::test {

namespace {

const std::vector<std::string> kHugo = {R"("09/10/89","06:00",15,50,40,1000)"};
const std::vector<std::string> kAl = {R"("07/01/88","00:00",20,85,35,1002)"};

// Whether the text appears on one row of the snapshot.
bool shows(const Snapshot& s, const std::string& text) {
  for (int r = 1; r <= 25; ++r)
    if (cells(s, r).find(text) != std::string::npos) return true;
  return false;
}

bool showsMainMenu(const Snapshot& s) {
  return shows(s, "* M a i n   M e n u *");
}

// The current storm the main menu shows, without the rest of its window.
std::string menuStorm(const Snapshot& s) {
  return cells(s, 22, 39, 12);
}

// The attribute of a cell of the text on the screen (the first by default), -1 when the text
// is not shown.
int attributeOf(const Snapshot& s, const std::string& text, int cell = 0) {
  for (int r = 1; r <= 25; ++r) {
    size_t at = cells(s, r).find(text);
    if (at != std::string::npos) return s.attribute(r, static_cast<int>(at) + 1 + cell);
  }
  return -1;
}

// Three storms, ALLEN.'80 the current one.
struct ThreeStorms : StormDir {
  ThreeStorms() {
    storm("AL.'88", kAl);
    storm("ALLEN.'80", kAllen);
    storm("HUGO.'89", kHugo);
  }
  std::string defaults() const { return sc.file("kirvo6.DFT"); }
  void expectStormsAsTheyWere() const {
    EXPECT_EQ(storm("AL.'88"), stormText(kAl));
    EXPECT_EQ(storm("ALLEN.'80"), stormText(kAllen));
    EXPECT_EQ(storm("HUGO.'89"), stormText(kHugo));
  }
};

// The highlighted item of a list: window colours swapped.
int highlight(const ColorTable& ct) {
  return (ct[11] & 7) * 16 + 7;
}

TEST(StormUtilities, NoToChangingStormsGoesToTheUtilityMenu) {
  for (const char* answer : {"\"N\"", "\"n\"", "ENTER"}) {
    ThreeStorms d;
    const std::string before = d.defaults();
    d.sc.run(std::string("\"2\" SNAP question ") + answer + " SNAP menu");
    Snapshot q = d.sc.snap("question"), m = d.sc.snap("menu");
    EXPECT_EQ(centred(q, 6, 30), " *** CHANGE DEFAULT STORM *** ");
    EXPECT_EQ(centred(q, 9, 31), "CURRENT STORM \xCD\xCD\xCD\x10 ALLEN.'80   ");
    EXPECT_TRUE(shows(q, "Do you wish to change storms?"));
    EXPECT_EQ(centred(m, 7, 28), " *** STORM UTILITY MENU *** ");
    EXPECT_TRUE(shows(m, " What do you want to do? "));
    for (const char* item : {"List", "Update", "Edit", "Rename", "Delete"})
      EXPECT_TRUE(shows(m, item)) << item;
    EXPECT_EQ(d.defaults(), before) << answer;
  }
}

TEST(StormUtilities, EscAtTheQuestionReturnsToTheMainMenu) {
  ThreeStorms d;
  d.sc.run("\"2\" ESC SNAP menu");
  EXPECT_TRUE(showsMainMenu(d.sc.snap("menu")));
}

TEST(StormUtilities, UtilityMenuChoices) {
  struct Case {
    const char* keys;
    const char* shown;
  } cases[] = {
      {"ESC", " TRACKING INFORMATION ON ALLEN.'80 "},
      {"\"L\"", " TRACKING INFORMATION ON ALLEN.'80 "},
      {"ENTER", " TRACKING INFORMATION ON ALLEN.'80 "},
      {"\"u\"", " *** LAST STORM INFORMATION INPUT *** "},
      {"\"E\"", " DATA POINT NUMBER  1"},
      {"\"e\"", " DATA POINT NUMBER  1"},
      {"DOWN DOWN ENTER", " DATA POINT NUMBER  1"},
      {"\"R\"", " *** RENAME STORM *** "},
      {"\"D\"", "Select Storm to Delete."},
  };
  for (const Case& c : cases) {
    ThreeStorms d;
    d.sc.run(std::string("\"2\" \"N\" ") + c.keys + " SNAP next");
    EXPECT_TRUE(shows(d.sc.snap("next"), c.shown)) << c.keys;
  }
}

TEST(StormUtilities, ChangingStormsOffersTheFilesWithTheCurrentOneHighlighted) {
  ThreeStorms d;
  d.sc.run("\"2\" \"Y\" SNAP list DOWN ENTER SNAP menu");
  Snapshot list = d.sc.snap("list");
  ColorTable ct = colourTable();
  EXPECT_EQ(centred(list, 1, 32), " *** CHANGE STORM SELECTION *** ");
  EXPECT_EQ(centred(list, 3, 44), " Select a new Storm from the following list.");
  EXPECT_TRUE(shows(list, "STORMS"));
  EXPECT_EQ(attributeOf(list, "ALLEN.'80"), highlight(ct));
  EXPECT_EQ(attributeOf(list, "AL.'88"), ct[11] + 16 * 7);
  EXPECT_EQ(d.saved().stormSlots[0], "HUGO.'89    ");
  // The utility menu follows for the new storm.
  EXPECT_EQ(centred(d.sc.snap("menu"), 7, 28), " *** STORM UTILITY MENU *** ");
}

TEST(StormUtilities, EscInTheStormListKeepsTheCurrentStorm) {
  ThreeStorms d;
  const std::string before = d.defaults();
  d.sc.run("\"2\" \"Y\" DOWN ESC SNAP menu \"L\" SNAP list");
  EXPECT_EQ(d.defaults(), before);
  EXPECT_EQ(centred(d.sc.snap("menu"), 7, 28), " *** STORM UTILITY MENU *** ");
  EXPECT_TRUE(shows(d.sc.snap("list"), " TRACKING INFORMATION ON ALLEN.'80 "));
}

TEST(StormUtilities, NoStormFilesIsSaidAndLeadsBackToTheMainMenu) {
  StormDir d;
  d.sc.run("\"2\" \"Y\" SNAP none ENTER SNAP menu");
  Snapshot none = d.sc.snap("none");
  EXPECT_EQ(centred(none, 13, 21), "No Storm Files Found!");
  EXPECT_EQ(centred(none, 16, 25), "Press any Key to Continue");
  EXPECT_TRUE(showsMainMenu(d.sc.snap("menu")));
}

// --- Rename

const std::string kToRename = "\"2\" \"N\" \"R\" ";

TEST(StormUtilities, RenamingAllenToAliceRenamesTheFileAndTheCurrentStorm) {
  ThreeStorms d;
  d.sc.run(kToRename + "SNAP form \"alice\" ENTER \"80\" ENTER SNAP menu");
  Snapshot form = d.sc.snap("form");
  EXPECT_EQ(centred(form, 4, 22), " *** RENAME STORM *** ");
  EXPECT_EQ(centred(form, 7, 32), "Current Storm Name: ALLEN.'80   ");
  EXPECT_EQ(cells(form, 9, 26, 15), "New Storm Name?");
  EXPECT_EQ(cells(form, 11, 30, 14), "YEAR OF STORM?");
  EXPECT_FALSE(d.hasStorm("ALLEN.'80"));
  EXPECT_EQ(d.storm("ALICE.'80"), stormText(kAllen));
  EXPECT_EQ(d.saved().stormSlots[0], "ALICE.'80   ");
  Snapshot menu = d.sc.snap("menu");
  EXPECT_TRUE(showsMainMenu(menu));
  EXPECT_EQ(menuStorm(menu), "ALICE.'80   ");
}

TEST(StormUtilities, AbandonedRenameChangesNothing) {
  ThreeStorms d;
  const std::string before = d.defaults();
  d.sc.run(kToRename + "\"ALICE\" ENTER ESC SNAP menu");
  d.expectStormsAsTheyWere();
  EXPECT_FALSE(d.hasStorm("ALICE.'80"));
  EXPECT_EQ(d.defaults(), before);
  EXPECT_EQ(menuStorm(d.sc.snap("menu")), "ALLEN.'80   ");
}

TEST(StormUtilities, RenameOntoAnExistingFileIsRefused) {
  for (const char* existing : {"HUGO.'89", "hugo.'89"}) {
    StormDir d;
    d.storm("ALLEN.'80", kAllen);
    d.storm(existing, kHugo);
    const std::string before = d.sc.file("kirvo6.DFT");
    d.sc.run(kToRename + "\"HUGO\" ENTER \"89\" ENTER SNAP why ENTER SNAP menu");
    Snapshot why = d.sc.snap("why");
    EXPECT_EQ(centred(why, 13, 18), "Storm File Exists!") << existing;
    EXPECT_TRUE(shows(why, "There is already a Storm file HUGO.'89;"));
    EXPECT_EQ(d.storm("ALLEN.'80"), stormText(kAllen));
    EXPECT_EQ(d.storm(existing), stormText(kHugo));
    EXPECT_EQ(d.sc.file("kirvo6.DFT"), before);
    EXPECT_EQ(menuStorm(d.sc.snap("menu")), "ALLEN.'80   ");
  }
}

TEST(StormUtilities, RenameToTheSameNameKeepsTheStorm) {
  ThreeStorms d;
  d.sc.run(kToRename + "\"ALLEN\" ENTER \"80\" ENTER SNAP menu");
  d.expectStormsAsTheyWere();
  EXPECT_EQ(d.saved().stormSlots[0], "ALLEN.'80   ");
  EXPECT_TRUE(showsMainMenu(d.sc.snap("menu")));
}

TEST(StormUtilities, RenameOfAMissingFileIsRefused) {
  StormDir d("GALV1900.'00");
  d.storm("ALLEN.'80", kAllen);
  const std::string before = d.sc.file("kirvo6.DFT");
  d.sc.run(kToRename + "\"ALICE\" ENTER \"80\" ENTER SNAP why");
  EXPECT_EQ(centred(d.sc.snap("why"), 13, 27), "Storm Data File Path Error!");
  EXPECT_FALSE(d.hasStorm("ALICE.'80"));
  EXPECT_EQ(d.sc.file("kirvo6.DFT"), before);
}

TEST(StormUtilities, RenameRefusedByTheFileSystemKeepsBothNames) {
  ThreeStorms d;
  const std::string before = d.defaults();
  RefusingDir refusing(d.sc.dir / "STORMS");
  if (!refusing.works()) GTEST_SKIP() << kNoRefusal;
  d.sc.run(kToRename + "\"ALICE\" ENTER \"80\" ENTER SNAP why ENTER SNAP menu");
  Snapshot why = d.sc.snap("why");
  EXPECT_EQ(centred(why, 13, 23), "Storm File Not Renamed!");
  EXPECT_TRUE(shows(why, "ALLEN.'80 could not be renamed."));
  d.expectStormsAsTheyWere();
  EXPECT_FALSE(d.hasStorm("ALICE.'80"));
  EXPECT_EQ(d.defaults(), before);
  EXPECT_EQ(menuStorm(d.sc.snap("menu")), "ALLEN.'80   ");
}

// --- Delete

const std::string kToDelete = "\"2\" \"N\" \"D\" ";

TEST(StormUtilities, DeletingTheCurrentStormAsksForANewDefaultAndSavesIt) {
  ThreeStorms d;
  d.sc.run(kToDelete + "SNAP list ENTER SNAP confirm \"Y\" SNAP pick DOWN ENTER SNAP menu");
  ColorTable ct = colourTable();
  Snapshot list = d.sc.snap("list"), confirm = d.sc.snap("confirm"), pick = d.sc.snap("pick");
  EXPECT_TRUE(shows(list, "Select Storm to Delete."));
  EXPECT_EQ(attributeOf(list, "ALLEN.'80"), highlight(ct));
  EXPECT_EQ(centred(confirm, 6, 27), " *** DELETE STORM FILE *** ");
  EXPECT_EQ(centred(confirm, 8, 23), "Delete this Storm file?");
  EXPECT_TRUE(shows(confirm, "STORMS\\ALLEN.'80"));
  EXPECT_EQ(attributeOf(confirm, "NO", 1), highlight(ct));  // past its hot key
  EXPECT_TRUE(shows(pick, "Select New Default Storm"));
  EXPECT_FALSE(shows(pick, "ALLEN"));
  EXPECT_EQ(attributeOf(pick, "AL.'88"), highlight(ct));
  EXPECT_FALSE(d.hasStorm("ALLEN.'80"));
  EXPECT_EQ(d.storm("AL.'88"), stormText(kAl));
  EXPECT_EQ(d.storm("HUGO.'89"), stormText(kHugo));
  EXPECT_EQ(d.saved().stormSlots[0], "HUGO.'89    ");
  EXPECT_EQ(menuStorm(d.sc.snap("menu")), "HUGO.'89    ");
}

TEST(StormUtilities, DeletingAnotherStormKeepsTheCurrentOne) {
  ThreeStorms d;
  const std::string before = d.defaults();
  d.sc.run(kToDelete + "UP ENTER \"y\" SNAP menu");
  EXPECT_FALSE(d.hasStorm("AL.'88"));
  EXPECT_EQ(d.storm("ALLEN.'80"), stormText(kAllen));
  EXPECT_EQ(d.defaults(), before);
  Snapshot menu = d.sc.snap("menu");
  EXPECT_TRUE(showsMainMenu(menu));
  EXPECT_EQ(menuStorm(menu), "ALLEN.'80   ");
}

TEST(StormUtilities, DeleteNotConfirmedDeletesNothing) {
  for (const char* keys : {"ESC", "ENTER ENTER", "ENTER \"N\"", "ENTER ESC"}) {
    ThreeStorms d;
    const std::string before = d.defaults();
    d.sc.run(kToDelete + keys + " SNAP menu");
    d.expectStormsAsTheyWere();
    EXPECT_EQ(d.defaults(), before) << keys;
    EXPECT_TRUE(showsMainMenu(d.sc.snap("menu"))) << keys;
  }
}

TEST(StormUtilities, NoNewDefaultStormLeavesNoneSaved) {
  // Esc at "Select New Default Storm", and the last storm file deleted.
  struct Case {
    bool onlyAllen;
    const char* keys;
  } cases[] = {{false, "ENTER \"Y\" ESC SNAP menu"}, {true, "ENTER \"Y\" SNAP menu"}};
  for (const Case& c : cases) {
    ThreeStorms d;
    if (c.onlyAllen) {
      std::filesystem::remove(d.sc.dir / "STORMS" / "AL.'88");
      std::filesystem::remove(d.sc.dir / "STORMS" / "HUGO.'89");
    }
    d.sc.run(kToDelete + c.keys);
    EXPECT_FALSE(d.hasStorm("ALLEN.'80"));
    EXPECT_EQ(d.saved().stormSlots[0], "");
    Snapshot menu = d.sc.snap("menu");
    EXPECT_TRUE(showsMainMenu(menu));
    EXPECT_EQ(menuStorm(menu), std::string(12, ' '));
    EXPECT_EQ(d.hasStorm("HUGO.'89"), !c.onlyAllen);
  }
}

// Without a current storm the storm screens say there is none, not that the path is wrong.
TEST(StormUtilities, WithoutACurrentStormTheStormScreensSaySo) {
  StormDir d("");
  d.storm("ALLEN.'80", kAllen);
  for (const char* choice : {"\"L\"", "\"U\"", "\"E\"", "\"R\" \"X\" ENTER ENTER"}) {
    d.sc.run(std::string("\"2\" \"N\" ") + choice + " SNAP why");
    Snapshot why = d.sc.snap("why");
    EXPECT_EQ(centred(why, 13, 26), "No Current Storm Selected!") << choice;
    EXPECT_EQ(d.storm("ALLEN.'80"), stormText(kAllen));
  }
}

TEST(StormUtilities, DeleteListStartsOnTheLastItemWithoutACurrentStorm) {
  ThreeStorms d;
  d.setSettings(stormSettings("GALV1900.'00"));
  d.sc.run(kToDelete + "SNAP list");
  EXPECT_EQ(attributeOf(d.sc.snap("list"), "HUGO.'89"), highlight(colourTable()));
}

TEST(StormUtilities, DeleteRefusedByTheFileSystemKeepsTheFile) {
  ThreeStorms d;
  const std::string before = d.defaults();
  RefusingDir refusing(d.sc.dir / "STORMS");
  if (!refusing.works()) GTEST_SKIP() << kNoRefusal;
  d.sc.run(kToDelete + "ENTER \"Y\" SNAP why ENTER SNAP menu");
  Snapshot why = d.sc.snap("why");
  EXPECT_EQ(centred(why, 13, 23), "Storm File Not Deleted!");
  EXPECT_TRUE(shows(why, "ALLEN.'80 could not be deleted."));
  d.expectStormsAsTheyWere();
  EXPECT_EQ(d.defaults(), before);
  EXPECT_EQ(menuStorm(d.sc.snap("menu")), "ALLEN.'80   ");
}

TEST(StormUtilities, RefusedSavesLeaveTheDefaultsFileAsItWas) {
  struct Case {
    const char* keys;
    const char* gone;  // the storm file the script removes, if any
    const char* made;  // the storm file the script makes, if any
    const char* current;
  } cases[] = {
      // Each failed save is said once, in the error window ("said"), and the run goes on.
      {"\"2\" \"Y\" DOWN ENTER SNAP said ENTER \"R\" ESC", nullptr, nullptr, "HUGO.'89    "},
      {"\"2\" \"N\" \"R\" \"ALICE\" ENTER \"80\" ENTER SNAP said ENTER", "ALLEN.'80", "ALICE.'80",
       "ALICE.'80   "},
      {"\"2\" \"N\" \"D\" ENTER \"Y\" ENTER SNAP said ENTER", "ALLEN.'80", nullptr, "AL.'88      "},
  };
  for (const Case& c : cases) {
    ThreeStorms d;
    d.sc.run("");  // the first start brings the shipped files
    const std::string before = d.defaults();
    RefusingDir refusing(d.sc.dir.path());
    if (!refusing.works()) GTEST_SKIP() << kNoRefusal;
    d.sc.run(std::string(c.keys) + " SNAP menu");
    EXPECT_EQ(d.defaults(), before) << c.keys;
    EXPECT_EQ(centred(d.sc.snap("said"), 13, 19), "Settings Not Saved!") << c.keys;
    // The run goes on with the new current storm.
    Snapshot menu = d.sc.snap("menu");
    EXPECT_TRUE(showsMainMenu(menu)) << c.keys;
    EXPECT_EQ(menuStorm(menu), c.current) << c.keys;
    if (c.gone) {
      EXPECT_FALSE(d.hasStorm(c.gone)) << c.keys;
    }
    if (c.made) {
      EXPECT_EQ(d.storm(c.made), stormText(kAllen)) << c.keys;
    }
  }
}

}  // namespace
}  // namespace kirvo::test
