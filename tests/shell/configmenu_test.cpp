// Main-menu choice 0: the eight lists, the path form and what is saved, run headless.
#include "shell/configmenu.h"

#include <gtest/gtest.h>

#include <map>

#include "support/helpfile.h"
#include "support/scenario.h"

namespace kirvo {
namespace {

using test::Scenario;

const std::string kDefaultsFile =
    "0,\"0.01\",\"CGA\",\"COLOR\",\"NONE\",\"NONE\",\"FULL\",\"\",\"KIRVO.PLT\",\"GMT\",\"MPH\","
    "\"in\"\r\n\"GALV1900.'00\",\"\",\"\",\"\"\r\n\"Y\",\"Y\",\"N\",\"D\",\"N\",\"N\",\"S\"\r\n"
    "-61,-88,456,235\r\n29.77,95.37,\"Houston, TX\",81,52\r\n";

// Line 1 of the defaults file with its twelve fields replaced as given (field 1 is the 0).
std::string defaultsWith(const std::map<int, std::string>& fields) {
  std::vector<std::string> line1 = {"0",        "\"0.01\"", "\"CGA\"", "\"COLOR\"",     "\"NONE\"",
                                    "\"NONE\"", "\"FULL\"", "\"\"",    "\"KIRVO.PLT\"", "\"GMT\"",
                                    "\"MPH\"",  "\"in\""};
  for (const auto& [k, v] : fields) line1[static_cast<size_t>(k - 1)] = v;
  std::string text;
  for (const std::string& f : line1) text += (text.empty() ? "" : ",") + f;
  return text + kDefaultsFile.substr(kDefaultsFile.find("\r\n"));
}

std::string row(const test::Snapshot& s, int r) {
  return s.text.at(static_cast<size_t>(r - 1));
}

// Every list accepted as it stands, then both paths.
const std::string kAcceptAll = "\"0\" ENTER ENTER ENTER ENTER ENTER ENTER ENTER ENTER ENTER ENTER";

// The lists of a first start.
const std::vector<std::string> kListsScreen = {
    "                                                                                ",
    "    ╒═════════════════ *** SYSTEM CONFIGURATION MENU *** ═══════════════════╕   ",
    "    │                                                                       │   ",
    "    │                                                                       │   ",
    "    │  ╒══════════════╕ ╒══════════════╕ ╒══════════════╕ ╒══════════════╕  │   ",
    "    │  │Adapter Type? │ │Default Map?  │ │Plotter Type? │ │Plotter Port? │  │   ",
    "    │  │══════════════│ │══════════════│ │══════════════│ │══════════════│  │   ",
    "    │  │     CGA      │ │     GULF     │ │ NONE         │ │     NONE     │  │   ",
    "    │  │     EGA      │ │     EAST     │ │ HP7470A      │ │     COM1     │  │   ",
    "    │  │     VGA      │ │     FULL     │ │ HP7475A      │ │     COM2     │  │   ",
    "    │  ╘══════════════╛ │     LAST     │ │ HP7550A      │ │     LPT1     │  │   ",
    "    │                   ╘══════════════╛ │ HP COLORPRO  │ │     LPT2     │  │   ",
    "    │                                    │ EPSON HI80   │ │     LPT3     │  │   ",
    "    │                   ╒══════════════╕ ╘══════════════╛ │     FILE     │  │   ",
    "    │                   │ Time Zone?   │                  ╘══════════════╛  │   ",
    "    │                   │══════════════│                                    │   ",
    "    │                   │     GMT      │                                    │   ",
    "    │  ╒══════════════╕ │     CST      │ ╒══════════════╕ ╒══════════════╕  │   ",
    "    │  │Monitor Type? │ │     CDT      │ │ Wind Speed?  │ │ C. Pressure? │  │   ",
    "    │  │══════════════│ │     EST      │ │══════════════│ │══════════════│  │   ",
    "    │  │  COLOR       │ │     EDT      │ │     MPH      │ │      in      │  │   ",
    "    │  │  MONOCHROME  │ │     AST      │ │     Kts      │ │      mb      │  │   ",
    "    │  ╘══════════════╛ ╘══════════════╛ ╘══════════════╛ ╘══════════════╛  │   ",
    "    ╘═══════════════════════════════════════════════════════════════════════╛   ",
    "                                                                                ",
};

// One list on the screen: its frame's top row, its text column, its items, the item
// highlighted (0 for none) and the columns of its hot keys, item by item (0 for none).
struct ListCells {
  int top, column, n;
  std::vector<int> hotColumns;
};

const std::vector<ListCells> kLists = {
    {5, 9, 3, {14, 14, 14}}, {5, 26, 4, {31, 31, 31, 31}}, {5, 43, 6, {44, 49, 47, 47, 47, 44}},
    {5, 60, 7, {}},          {18, 9, 2, {11, 11}},         {14, 26, 6, {}},
    {18, 43, 2, {48, 48}},   {18, 60, 2, {66, 66}},
};

// Checks every cell of the eight lists: shown lists in ColorTable[11] on 7 with the item
// swapped, the active one in 7 on ColorTable[11]; hot keys in ColorTable[19] (15).
void expectLists(const test::Snapshot& s, const std::vector<int>& lit, int active) {
  for (size_t i = 0; i < kLists.size(); ++i) {
    const ListCells& l = kLists[i];
    bool on = static_cast<int>(i) == active;
    int fg = on ? 7 : 1, bg = on ? 1 : 7;
    for (int r = l.top; r <= l.top + l.n + 3; ++r) {
      for (int c = l.column - 1; c <= l.column + 14; ++c) {
        int item = r - l.top - 2;
        bool inItem = item >= 1 && item <= l.n && c >= l.column && c < l.column + 14;
        bool highlighted = inItem && item == lit[i];
        int want = highlighted ? fg * 16 + bg : bg * 16 + fg;
        if (inItem && !l.hotColumns.empty() && l.hotColumns[static_cast<size_t>(item - 1)] == c)
          want = (highlighted ? fg : bg) * 16 + 15;
        ASSERT_EQ(s.attribute(r, c), want) << "list " << i + 1 << " row " << r << " col " << c;
      }
    }
  }
}

TEST(Configuration, TheEightListsAreShownThenActiveInTurn) {
  Scenario sc;
  sc.run(R"("0" SNAP first ENTER ENTER ENTER ENTER SNAP fifth)");
  test::Snapshot first = sc.snap("first");
  EXPECT_EQ(first.text, kListsScreen);
  expectLists(first, {1, 3, 1, 1, 1, 1, 1, 1}, 0);
  EXPECT_EQ(first.attribute(2, 23), 79);    // the heading, ColorTable[5]
  EXPECT_EQ(first.attribute(3, 7), 0x74);   // the window, ColorTable[14] on 7
  EXPECT_EQ(first.attribute(25, 4), 0x00);  // its shadow
  EXPECT_EQ(first.attribute(1, 1), 0x17);
  expectLists(sc.snap("fifth"), {1, 3, 1, 1, 1, 1, 1, 1}, 4);
  EXPECT_TRUE(sc.sounds().empty());
}

TEST(Configuration, TheMenuKeysOpenTheLists) {
  for (const char* key : {"\"0\"", "\"c\"", "\"C\""}) {
    Scenario sc;
    sc.run(std::string(key) + " SNAP lists");
    EXPECT_EQ(sc.snap("lists").text, kListsScreen) << key;
  }
}

TEST(Configuration, AcceptedUnchangedRewritesTheSameDefaultsFile) {
  Scenario sc;
  std::string file = kDefaultsFile;
  file[0] = '7';  // written back as 0: the file is rewritten
  sc.dir.write("kirvo6.DFT", file);
  sc.run(kAcceptAll + " SNAP menu");
  EXPECT_EQ(sc.file("kirvo6.DFT"), kDefaultsFile);
  EXPECT_NE(row(sc.snap("menu"), 2).find("H U R R I C A N E"), std::string::npos);
}

TEST(Configuration, HotKeysChooseAtOnceAndListsWithoutThemBeep) {
  Scenario sc;
  // Adapter "v", map "f", plotter "5", port: "c" is no hot key, then COM1; monitor "m", time
  // zone EST by the cursor, wind "k", pressure "M".
  sc.run(R"("0" "v" "f" "5" "c" DOWN ENTER "m" DOWN DOWN DOWN ENTER "k" "M" ENTER ENTER)");
  EXPECT_EQ(sc.file("kirvo6.DFT"), defaultsWith({{3, "\"VGA\""},
                                                 {4, "\"MONOCHROME\""},
                                                 {5, "\"HP7550A\""},
                                                 {6, "\"COM1\""},
                                                 {10, "\"EST\""},
                                                 {11, "\"Kts\""},
                                                 {12, "\"mb\""}}));
  EXPECT_EQ(sc.sounds(), (std::vector<std::string>{"tone 1000 1", "tone 1500 2", "tone 500 1"}));
}

TEST(Configuration, EscOnAListKeepsItsItem) {
  Scenario sc;
  sc.run(R"("0" "e" DOWN ESC SNAP kept ESC ESC ESC ESC ESC ESC ENTER ENTER)");
  // The map list was left with Esc after a move: FULL is still highlighted.
  expectLists(sc.snap("kept"), {2, 3, 1, 1, 1, 1, 1, 1}, 2);
  EXPECT_EQ(sc.file("kirvo6.DFT"), defaultsWith({{3, "\"EGA\""}}));
}

TEST(Configuration, AValueOutsideItsListIsShownWithoutHighlightAndKept) {
  Scenario sc;
  sc.dir.write("kirvo6.DFT", defaultsWith({{3, "\"XGA\""}, {10, "\"PST\""}}));
  sc.run(R"("0" SNAP first ESC SNAP escaped ENTER ENTER ENTER ENTER SNAP zone ESC)" +
         std::string(" ENTER ENTER ENTER ENTER"));
  test::Snapshot first = sc.snap("first");
  EXPECT_EQ(first.text, kListsScreen);
  // Active, the list highlights its first item; shown, the time zones have none.
  expectLists(first, {1, 3, 1, 1, 1, 0, 1, 1}, 0);
  expectLists(sc.snap("escaped"), {0, 3, 1, 1, 1, 0, 1, 1}, 1);
  expectLists(sc.snap("zone"), {0, 3, 1, 1, 1, 1, 1, 1}, 5);
  EXPECT_EQ(sc.file("kirvo6.DFT"), defaultsWith({{3, "\"XGA\""}, {10, "\"PST\""}}));
}

// The path screen of a first start, while the storm files path is edited.
const std::vector<std::string> kPathScreen = {
    "                                                                                ",
    "                                                                                ",
    "                                                                                ",
    "    ╒═════════════════ *** SYSTEM CONFIGURATION MENU *** ═══════════════════╕   ",
    "    │                                                                       │   ",
    "    │                                                                       │   ",
    "    │     Storm Files Path: ∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙∙    │   ",
    "    │                                                                       │   ",
    "    │  Plot File Path/Name: KIRVO.PLT                                       │   ",
    "    │                                                                       │   ",
    "    │                                                                       │   ",
    "    ╘═══════════════════════════════════════════════════════════════════════╛   ",
};

TEST(Configuration, ThePathScreen) {
  Scenario sc;
  sc.run(R"("0" ENTER ENTER ENTER ENTER ENTER ENTER ENTER ENTER SNAP paths)");
  test::Snapshot s = sc.snap("paths");
  for (int r = 1; r <= 12; ++r) EXPECT_EQ(row(s, r), kPathScreen[static_cast<size_t>(r - 1)]);
  EXPECT_EQ(s.attribute(4, 23), 79);
  EXPECT_EQ(s.attribute(7, 11), 113);   // labels, ColorTable[6]
  EXPECT_EQ(s.attribute(7, 29), 0x9F);  // the cursor: 7 on ColorTable[11], bright, blinking
  EXPECT_EQ(s.attribute(7, 30), 0x17);
  EXPECT_EQ(s.attribute(9, 29), 31);  // the plot file, not yet edited: ColorTable[3]
  EXPECT_EQ(s.attribute(9, 72), 31);
  EXPECT_EQ(s.attribute(9, 73), 0x74);
}

TEST(Configuration, StormsPathTypedGetsItsBackslashAndCapitals) {
  Scenario sc;
  sc.run(R"("0" ENTER ENTER ENTER ENTER ENTER ENTER ENTER ENTER "c:\\storms" SNAP typed ENTER)" +
         std::string(" ENTER SNAP menu"));
  EXPECT_NE(row(sc.snap("typed"), 7).find("Storm Files Path: C:\\STORMS∙"), std::string::npos);
  EXPECT_EQ(sc.file("kirvo6.DFT"), defaultsWith({{8, "\"C:\\STORMS\\\""}}));
}

TEST(Configuration, SmallLettersNotRetypedStay) {
  Scenario sc;
  std::string file = defaultsWith({{8, "\"c:\\storms\\\""}, {9, "\"d:\\plots\\kirvo.plt\""}});
  sc.dir.write("kirvo6.DFT", file);
  sc.run(kAcceptAll);
  EXPECT_EQ(sc.file("kirvo6.DFT"), file);
}

TEST(Configuration, StoredStormsPaths) {
  std::string path44 = "C:\\" + std::string(41, 'X');
  struct Case {
    std::string typed, stored;
  };
  for (const Case& c : {
           Case{"C:\\STORMS", "C:\\STORMS\\"},
           Case{"C:\\STORMS\\", "C:\\STORMS\\"},
           Case{"  C:\\STORMS  ", "C:\\STORMS\\"},
           Case{"", ""},
           Case{std::string(44, ' '), ""},
           Case{path44, path44 + "\\"},  // the closing "\" kept past the 44 places
           Case{path44.substr(0, 43), path44.substr(0, 43) + "\\"},
       })
    EXPECT_EQ(stormFilesPathOf(c.typed), c.stored) << c.typed;
}

TEST(Configuration, EscInThePathFormAbandonsEverything) {
  for (const char* paths : {"ESC", R"("c:\\x" ENTER ESC)", "DOWN UP ESC"}) {
    Scenario sc;
    sc.run(R"("0" "e" "g" "5" ENTER "m" ENTER "k" "m" )" + std::string(paths) + " SNAP menu");
    EXPECT_EQ(sc.file("kirvo6.DFT"), kDefaultsFile) << paths;
    EXPECT_EQ(sc.snap("menu").attribute(2, 14), 79) << paths;  // still the colour scheme
  }
}

TEST(Configuration, EndOrAPageKeyAcceptsThePaths) {
  for (const char* paths : {"END", "PGDN", "PGUP", "ENTER UP ENTER ENTER"}) {
    Scenario sc;
    sc.run(R"("0" "e" ENTER ENTER ENTER ENTER ENTER ENTER ENTER "a" )" + std::string(paths));
    EXPECT_EQ(sc.file("kirvo6.DFT"), defaultsWith({{3, "\"EGA\""}, {8, "\"A\\\""}})) << paths;
  }
}

TEST(Configuration, MonochromeRecoloursTheMenuAtOnce) {
  Scenario sc;
  sc.run(R"("0" ENTER ENTER ENTER ENTER "m" ENTER ENTER ENTER ENTER ENTER SNAP menu)");
  EXPECT_EQ(sc.file("kirvo6.DFT"), defaultsWith({{4, "\"MONOCHROME\""}}));
  test::Snapshot m = sc.snap("menu");
  EXPECT_EQ(m.attribute(1, 1), 0x07);   // grey on black
  EXPECT_EQ(m.attribute(2, 14), 15);    // the title line, ColorTable[5]
  EXPECT_EQ(m.attribute(5, 27), 112);   // a choice text, ColorTable[6]
  EXPECT_EQ(m.attribute(5, 26), 127);   // its key letter
  EXPECT_EQ(m.attribute(17, 29), 240);  // SELECT OPTION
  EXPECT_EQ(m.attribute(4, 20), 0x70);  // the window, ColorTable[14] 0 on 7
  // And back to colour, in the same way.
  Scenario back;
  back.dir.write("kirvo6.DFT", defaultsWith({{4, "\"MONOCHROME\""}}));
  back.run(R"("0" ENTER ENTER ENTER ENTER "c" ENTER ENTER ENTER ENTER ENTER SNAP menu)");
  EXPECT_EQ(back.snap("menu").attribute(2, 14), 79);
  EXPECT_EQ(back.file("kirvo6.DFT"), kDefaultsFile);
}

TEST(Configuration, TheHelpTopicIs61) {
  Scenario sc;
  sc.dir.write("kirvo.hlp", test::numberedHelpFile());
  sc.run(R"(SNAP menu "0" SNAP lists F1 SNAP help ESC SNAP back)");
  EXPECT_NE(row(sc.snap("help"), 3).find("record 61 "), std::string::npos);
  EXPECT_EQ(sc.snap("back").text, sc.snap("lists").text);
  EXPECT_EQ(sc.snap("back").attr, sc.snap("lists").attr);
}

}  // namespace
}  // namespace kirvo
