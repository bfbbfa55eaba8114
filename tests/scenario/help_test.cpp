// F1 opens the help viewer on the screen's topic; Esc brings the screen back as it was.
#include <gtest/gtest.h>

#include "support/helpfile.h"
#include "support/scenario.h"

namespace kirvo {
namespace {

using test::Scenario;

using test::numberedHelpFile;

std::string row(const test::Snapshot& s, int r) {
  return s.text.at(static_cast<size_t>(r - 1));
}

TEST(Help, F1OnTheMainMenuShowsTopic41AndPagesToTheTop) {
  Scenario sc;
  sc.dir.write("kirvo.hlp", numberedHelpFile());
  sc.run("SNAP menu F1 SNAP p41 PGUP SNAP p21 PGUP SNAP p1 PGUP SNAP top ESC SNAP back");
  test::Snapshot p41 = sc.snap("p41");
  EXPECT_EQ(row(p41, 1).find("*** KIRVO HELP UTILITY ***"), 26u);
  EXPECT_EQ(row(p41, 3), "  ║   record 41" + std::string(62, ' ') + "║  ");
  EXPECT_NE(row(p41, 22).find("record 60"), std::string::npos);
  EXPECT_NE(row(p41, 2).find(" ▲ MORE ▲ "), std::string::npos);
  EXPECT_NE(row(p41, 23).find(" ▼ MORE ▼ "), std::string::npos);
  EXPECT_NE(row(p41, 25).find("Press <PgUP> , <PgDN> or <ESC> to RETURN"), std::string::npos);
  EXPECT_EQ(p41.attribute(3, 7), 47);    // help text
  EXPECT_EQ(p41.attribute(2, 36), 32);   // MORE marker
  EXPECT_EQ(p41.attribute(3, 4), 0x2F);  // the frame, white on green

  EXPECT_NE(row(sc.snap("p21"), 3).find("record 21"), std::string::npos);
  test::Snapshot p1 = sc.snap("p1");
  EXPECT_NE(row(p1, 3).find("record 1 "), std::string::npos);
  EXPECT_EQ(row(p1, 2).find("MORE"), std::string::npos);
  test::Snapshot top = sc.snap("top");
  EXPECT_NE(row(top, 24).find(" *** TOP OF DATA *** "), std::string::npos);
  EXPECT_EQ(top.attribute(24, 30), 207);
  EXPECT_NE(row(top, 3).find("record 1 "), std::string::npos);
  EXPECT_EQ(sc.sounds(), std::vector<std::string>{"beep"});

  test::Snapshot menu = sc.snap("menu"), back = sc.snap("back");
  EXPECT_EQ(back.text, menu.text);
  EXPECT_EQ(back.attr, menu.attr);
}

TEST(Help, LastPageAndAnyKeyPagesDown) {
  Scenario sc;
  sc.dir.write("kirvo.hlp", numberedHelpFile());
  // From 41, seven pages on with letters and PgDn reach 181; then up to the last page. The
  // first SNAP lets the start-up wait pass, so that F1 reaches the menu.
  sc.run("SNAP menu F1 \"a\" \"b\" PGDN \"c\" \"d\" ENTER \"e\" SNAP p181 " +
         std::string("PGDN PGDN PGDN PGDN PGDN PGDN PGDN PGDN SNAP p341 PGDN SNAP bottom"));
  EXPECT_NE(row(sc.snap("p181"), 3).find("record 181"), std::string::npos);
  test::Snapshot last = sc.snap("p341");
  EXPECT_NE(row(last, 22).find("record 360"), std::string::npos);
  EXPECT_EQ(row(last, 23).find("MORE"), std::string::npos);
  test::Snapshot bottom = sc.snap("bottom");
  EXPECT_NE(row(bottom, 24).find(" *** BOTTOM OF DATA *** "), std::string::npos);
  EXPECT_NE(row(bottom, 3).find("record 341"), std::string::npos);
  // Paging onto the last page already counts as passing 340: it beeps too.
  EXPECT_EQ(sc.sounds(), (std::vector<std::string>{"beep", "beep"}));
}

TEST(Help, AMissingHelpFileShowsBlankPagesAndIsNotCreated) {
  Scenario sc;
  sc.dataDir = sc.snaps.path();  // nothing shipped there
  sc.run("SNAP menu F1 SNAP blank ESC");
  test::Snapshot b = sc.snap("blank");
  EXPECT_EQ(row(b, 3), "  ║" + std::string(74, ' ') + "║  ");
  EXPECT_FALSE(sc.dir.exists("kirvo.hlp"));
}

TEST(Help, FirstStartCopiesTheShippedFiles) {
  Scenario sc;
  test::TempDir shipped;
  shipped.write("kirvo.hlp", numberedHelpFile());
  shipped.write("kirvocty.dat", "cities");
  sc.dataDir = shipped.path();
  sc.dir.write("KIRVOCTY.DAT", "mine");
  sc.run("");
  EXPECT_EQ(sc.file("kirvo.hlp"), numberedHelpFile());
  EXPECT_EQ(sc.file("KIRVOCTY.DAT"), "mine");  // the user's own file is kept
  EXPECT_FALSE(sc.dir.exists("kirvocty.dat"));
}

}  // namespace
}  // namespace kirvo
