// The program from start-up to the main menu and back to DOS, run headless.
#include <gtest/gtest.h>

#include "model/settings.h"
#include "support/scenario.h"

namespace kirvo {
namespace {

using test::Scenario;

// The main menu of a first start, as the screen shows it (UTF-8).
const std::vector<std::string> kMenuText = {
    "                                                                                ",
    "              H U R R I C A N E   T R A C K I N G   P R O G R A M               ",
    "             │               * M a i n   M e n u *               │              ",
    "             │                                                   │              ",
    "             │      0    Configure Your System                   │              ",
    "             │                                                   │              ",
    "             │      1    Enter a New Storm                       │              ",
    "             │                                                   │              ",
    "             │      2    Update, Edit, List, or Print Storm      │              ",
    "             │                                                   │              ",
    "             │      3    Track a Storm on the Map                │              ",
    "             │                                                   │              ",
    "             │      4    Change Track-to City                    │              ",
    "             │                                                   │              ",
    "             │      5    Return to DOS                           │              ",
    "             │                                                   │              ",
    "             ╘═════════════════► SELECT OPTION ◄═════════════════╛              ",
    "                                                                                ",
    "                                                                                ",
    "                    ┌─────────────────────────────────────┐                     ",
    "                    │  Track-To City: Houston, TX         │                     ",
    "                    │  Current Storm: GALV1900.'00        │                     ",
    "                    └─────────────────────────────────────┘                     ",
    "    <F1> HELP                                                                   ",
    "                                                                                ",
};

// The expected attribute of every cell, built from the menu's table of colours.
std::vector<std::vector<int>> menuAttributes(const ColorTable& ct) {
  // Rows and columns count from 1 as on the screen, hence 26 by 81 with row 0 and column 0 unused.
  // An attribute is foreground plus 16 times background. Every cell starts in the backdrop colours
  // and the fills below paint over one another, so their order matters.
  std::vector<std::vector<int>> a(26, std::vector<int>(81, ct[12] + 16 * ct[11]));
  // Both ends are painted: fill(24, 4, 14, ...) colours eleven cells.
  auto fill = [&](int row, int from, int to, int attr) {
    for (int c = from; c <= to; ++c) a[row][c] = attr;
  };
  int window = ct[14] + 16 * 7;
  // Status window rows 20-23 with its shadow; menu window rows 2-17 with its shadow.
  for (int r = 21; r <= 23; ++r) fill(r, 19, 20, 0);
  fill(24, 19, 57, 0);
  for (int r = 20; r <= 23; ++r) fill(r, 21, 59, window);
  for (int r = 3; r <= 17; ++r) fill(r, 12, 13, 0);
  fill(18, 12, 64, 0);
  for (int r = 2; r <= 17; ++r) fill(r, 14, 66, window);
  // The title and the texts lie inside the window, so they must be painted after it.
  fill(2, 14, 66, ct[5]);
  fill(3, 30, 50, ct[7]);
  for (int r : {5, 7, 9, 11, 13, 15}) fill(r, 20, 22, ct[5]);
  // key is the screen column of the highlighted letter, not an offset into the text. For {7, 26,
  // 17, 34} the text covers columns 26-42 and column 34 is the N of "New".
  struct Text {
    int row, col, len, key;
  };
  for (Text t : {Text{5, 26, 21, 26},
                 {7, 26, 17, 34},
                 {9, 26, 34, 26},
                 {11, 26, 24, 26},
                 {13, 26, 20, 27},
                 {15, 26, 13, 36}}) {
    fill(t.row, t.col, t.col + t.len - 1, ct[6]);
    // Set after the text's fill, which would otherwise cover the letter again.
    a[t.row][t.key] = ct[22];
  }
  // The prompt itself takes columns 32-48; its colour runs three cells into the border on either
  // side.
  fill(17, 29, 51, ct[10]);
  fill(21, 24, 38, ct[7]);
  fill(22, 24, 37, ct[7]);
  // These two ranges are as long as "Houston, TX" (11) and "GALV1900.'00" (12), so the table fits
  // only a menu showing the default city and storm.
  fill(21, 39, 49, ct[6]);
  fill(22, 39, 50, ct[6]);
  fill(24, 4, 14, ct[7]);
  return a;
}

// The loop asserts, so the first wrong cell ends the comparison instead of reporting up to 2000
// failures. A failed ASSERT returns from this helper only; the calling test goes on.
void expectMenu(const test::Snapshot& s, const ColorTable& ct) {
  ASSERT_EQ(s.text.size(), 25u);
  EXPECT_EQ(s.text, kMenuText);
  auto want = menuAttributes(ct);
  for (int r = 1; r <= 25; ++r)
    for (int c = 1; c <= 80; ++c)
      ASSERT_EQ(s.attribute(r, c), want[r][c]) << "row " << r << " column " << c;
}

// The colours come from the program's own applyMonitorColors, so expectMenu checks which table
// entry each cell uses, not the entries' values.
ColorTable colours(const std::string& monitor) {
  Settings s;
  s.monitorType = monitor;
  ColorTable ct{};
  applyMonitorColors(s, ct);
  return ct;
}

// Compared byte for byte, line ends included. Tests also make variants by replacing the first
// match of a text such as "29.77"; if that text is gone, find gives npos and replace throws.
const std::string kDefaultsFile =
    "0,\"0.01\",\"CGA\",\"COLOR\",\"NONE\",\"NONE\",\"FULL\",\"\",\"KIRVO.PLT\",\"GMT\",\"MPH\","
    "\"in\"\r\n\"GALV1900.'00\",\"\",\"\",\"\"\r\n\"Y\",\"Y\",\"N\",\"D\",\"N\",\"N\",\"S\"\r\n"
    "-61,-88,456,235\r\n29.77,95.37,\"Houston, TX\",81,52\r\n";

TEST(MainMenu, FirstStartShowsTheMenuAndReturnToDosSaves) {
  Scenario sc;
  sc.run("SNAP menu \"5\"");
  EXPECT_TRUE(sc.ended);
  expectMenu(sc.snap("menu"), colours("COLOR"));
  EXPECT_EQ(sc.file("kirvo6.DFT"), kDefaultsFile);
  // Back in DOS: light grey on black, the screen cleared.
  test::Snapshot dos = sc.snap("final");
  EXPECT_EQ(dos.text[0], std::string(80, ' '));
  EXPECT_EQ(dos.attribute(1, 1), 0x07);
  EXPECT_TRUE(sc.sounds().empty());
}

TEST(MainMenu, MonochromeSwitchColoursTheScreensButIsNotStored) {
  Scenario sc;
  sc.run("SNAP menu \"d\"", "/x /m");
  expectMenu(sc.snap("menu"), colours("MONOCHROME"));
  // The fourth field must still read "COLOR", although the run showed monochrome colours.
  EXPECT_EQ(sc.file("kirvo6.DFT"), kDefaultsFile);
}

TEST(MainMenu, WrongKeysBeepAndChangeNothing) {
  Scenario sc;
  sc.run("SNAP before \"x\" DOWN ENTER SNAP after");
  EXPECT_FALSE(sc.ended);
  // One beep for each of the three keys: the menu takes neither arrows nor Enter.
  EXPECT_EQ(sc.sounds(), (std::vector<std::string>{"beep", "beep", "beep"}));
  test::Snapshot before = sc.snap("before"), after = sc.snap("after");
  EXPECT_EQ(after.text, before.text);
  EXPECT_EQ(after.attr, before.attr);
}

TEST(MainMenu, ChoiceKeysComeBackToTheMenu) {
  Scenario sc;
  // The map's keys open its first question, which Esc leaves. "N" opens the new-storm screen,
  // which Esc on the name leaves with its tone.
  sc.run("\"3\" ESC \"T\" ESC \"t\" ESC \"N\" ESC \"n\" ESC SNAP menu");
  EXPECT_FALSE(sc.ended);
  expectMenu(sc.snap("menu"), colours("COLOR"));
  // Only the two Esc on the storm name sound. A choice letter refused in either case would add a
  // beep to this list.
  EXPECT_EQ(sc.sounds(), (std::vector<std::string>{"tone 600 6", "tone 600 6"}));
}

TEST(MainMenu, TheMenuShowsTheStoredCityAndStorm) {
  Scenario sc;
  std::string file = kDefaultsFile;
  // Padded to 12 characters, the length of the name it replaces.
  file.replace(file.find("GALV1900.'00"), 12, "ALLEN.'80   ");
  file.replace(file.find("Houston, TX"), 11, "Miami, FL");
  sc.dir.write("kirvo6.DFT", file);
  sc.run("SNAP menu");
  test::Snapshot m = sc.snap("menu");
  EXPECT_EQ(m.text[20],
            "                    │  Track-To City: Miami, FL           │                     ");
  EXPECT_EQ(m.text[21],
            "                    │  Current Storm: ALLEN.'80           │                     ");
}

TEST(MainMenu, ADefaultsFileThatCannotBeReadIsKeptAsideWithANotice) {
  Scenario sc;
  // Written by a version that let a latitude of 1E99 through.
  std::string file = kDefaultsFile;
  // VGA is a valid value other than the default. Finding CGA in the saved file shows that one bad
  // number discards all the stored settings, not just its own field.
  file.replace(file.find("\"CGA\""), 5, "\"VGA\"");
  file.replace(file.find("29.77"), 5, "INF");
  sc.dir.write("kirvo6.DFT", file);
  // SPACE answers the notice; "5" then leaves from the menu, which writes the defaults file anew.
  sc.run("SNAP notice SPACE SNAP menu \"5\"");
  EXPECT_TRUE(sc.ended);
  EXPECT_EQ(sc.file("kirvo6.DFT.bad"), file);
  EXPECT_EQ(sc.file("kirvo6.DFT"), kDefaultsFile);
  test::Snapshot n = sc.snap("notice");
  // The 49 cells from column 16 include the padding, so the centring of each line is checked too.
  EXPECT_EQ(n.cells(13, 16, 49), "   Defaults File KIRVO6.DFT Could Not Be Read!   ");
  EXPECT_EQ(n.cells(14, 16, 49), "          It is kept as kirvo6.DFT.bad;          ");
  EXPECT_EQ(n.cells(15, 16, 49), "         the built-in defaults are used.         ");
  EXPECT_EQ(n.cells(16, 16, 49), "            Press any Key to Continue            ");
  EXPECT_EQ(sc.sounds(), std::vector<std::string>{"beep"});
  expectMenu(sc.snap("menu"), colours("COLOR"));
}

}  // namespace
}  // namespace kirvo
