#include "tui/taglistx.h"

#include <gtest/gtest.h>

#include "tui/tuirig.h"

namespace kirvo {
namespace {

using test::attrs;
using test::kErrorSound;
using test::Rig;
using test::rowAttrs;
using test::rowText;
using test::sameAttr;

// Window 0 on 7, title 15 on 4, tags in 4: the highlight is 7 on 0.
constexpr int kWindow = 0x70;
constexpr int kTitle = 0x4F;
constexpr int kTagged = 0x74;
constexpr int kLit = 0x07;

const std::vector<std::string> kOptions = {"Years of Occurrence ", "Storm Location      ",
                                           "Time of Season      ", "Track-to City Loc.  ",
                                           "Storm Strength      "};

TagList tagList(std::vector<std::string> names, int rows, int maxColumns = 1) {
  TagList t;
  t.title = "ITEMS";
  t.rows = rows;
  t.n = static_cast<int>(names.size());
  t.maxColumns = maxColumns;
  t.names = std::move(names);
  t.tags.assign(t.names.size(), 0);
  t.fg = 0;
  t.bg = 7;
  t.titleFg = 15;
  t.titleBg = 4;
  t.tagFg = 4;
  t.position = "05:10";
  return t;
}

// "Item 101", "Item 102", ... padded to `width`.
std::vector<std::string> numberedNames(int n, size_t width = 8) {
  std::vector<std::string> names;
  for (int k = 1; k <= n; ++k) {
    names.push_back("Item " + std::to_string(100 + k));
    names.back().resize(width, ' ');
  }
  return names;
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// The storm-matching list, cell by cell: frame row 11, title row 12 from column 28, the ═ line
// on row 13, the items on rows 14-18, the shadow two columns left and one row down.
TEST(TagListDemo, FiveItemsAt11Colon28) {
  Rig rig("ENTER");
  TagList t = tagList(kOptions, 5);
  t.title = "SEARCH OPTIONS";
  t.maxTags = 5;
  t.position = "11:28";
  t.explode = 1;
  t.shadow = 1;
  TAGLISTX(rig.machine, t);

  const TextScreen& s = rig.screen();
  const std::string line = repeat("═", 23);
  const std::vector<std::string> expected = {
      "   ╒" + line + "╕",             // 11
      "   │    SEARCH OPTIONS     │",  // 12
      "   │" + line + "│",             // 13
      "   │   Years of Occurrence │",  // 14
      "   │   Storm Location      │",  // 15
      "   │   Time of Season      │",  // 16
      "   │   Track-to City Loc.  │",  // 17
      "   │   Storm Strength      │",  // 18
      "   ╘" + line + "╛",             // 19
      std::string(28, ' '),            // 20: the shadow's bottom, columns 25-49
  };
  for (int r = 11; r <= 20; ++r)
    EXPECT_EQ(rowText(s, r, 24, 28), expected[static_cast<size_t>(r - 11)]) << "row " << r;
  EXPECT_EQ(s.at(11, 27).ch, 0xD5);  // the frame's top-left corner
  EXPECT_EQ(rowAttrs(s, 12, 28, 23), attrs(kTitle, 23));
  EXPECT_EQ(sameAttr(s, 13, 27, 25), kWindow);
  EXPECT_EQ(rowAttrs(s, 14, 28, 23), attrs(kLit, 23));  // item 1 highlighted
  EXPECT_EQ(rowAttrs(s, 15, 28, 23), attrs(kWindow, 23));
  for (int r = 12; r <= 19; ++r) EXPECT_EQ(rowAttrs(s, r, 25, 2), attrs(0, 2)) << r;
  EXPECT_EQ(rowAttrs(s, 20, 25, 25), attrs(0, 25));
  EXPECT_EQ(t.title, "    SEARCH OPTIONS     ");
  EXPECT_EQ(t.explode, 0);
}

TEST(TagList, PlainTagsAndTheMaximum) {
  auto names = kOptions;
  names.push_back("Sixth Option        ");
  Rig rig(R"("T" DOWN "t" DOWN "T" DOWN "T" DOWN "T" DOWN "T" ENTER)");
  TagList t = tagList(names, 6);
  t.maxTags = 5;
  t.position = "11:28";
  TAGLISTX(rig.machine, t);

  EXPECT_EQ(t.tagCount, 5);
  EXPECT_EQ(t.tags, (std::vector<int16_t>{1, 2, 3, 4, 5, 0}));
  std::vector<std::string> sounds = kErrorSound;
  EXPECT_EQ(rig.sounds(), sounds);
  // The bottom frame line is row 12 + 6 + 1 = 19; the notice starts at 28 + 11.5 - 10, a
  // half to even.
  const TextScreen& atSixth = rig.seen(11);
  EXPECT_EQ(rowText(atSixth, 20, 30, 19), " Max. Items Tagged ");
  EXPECT_EQ(rowAttrs(atSixth, 20, 30, 19), attrs(kTitle | 0x80, 19));
  // Tagged items show " ► " in the tag colour; the notice stays through a move on the page.
  EXPECT_EQ(rowText(rig.screen(), 14, 28, 23), " ► Years of Occurrence ");
  EXPECT_EQ(rowAttrs(rig.screen(), 14, 28, 23), attrs(kTagged, 23));
  EXPECT_EQ(rowText(rig.screen(), 20, 30, 19), " Max. Items Tagged ");
}

TEST(TagList, NoLimitTagsEverything) {
  Rig rig(R"(CTRL-T ENTER)");
  TagList t = tagList(numberedNames(30), 10, 3);
  TAGLISTX(rig.machine, t);
  EXPECT_EQ(t.tagCount, 30);
  EXPECT_EQ(t.tags[29], 30);
}

TEST(TagList, CtrlTStopsAtTheMaximumAndCtrlUClears) {
  Rig rig(R"(DOWN CTRL-T ENTER)");
  TagList t = tagList(numberedNames(6), 6);
  t.maxTags = 3;
  TAGLISTX(rig.machine, t);
  EXPECT_EQ(t.tags, (std::vector<int16_t>{0, 1, 2, 3, 0, 0}));
  EXPECT_EQ(t.tagCount, 3);
  EXPECT_TRUE(rig.sounds().empty());  // no notice, no sound

  Rig again(R"(CTRL-U ENTER)");
  TAGLISTX(again.machine, t);
  EXPECT_EQ(t.tags, (std::vector<int16_t>(6, 0)));
  EXPECT_EQ(t.tagCount, 0);
}

TEST(TagList, NumberedTagsAndRenumbering) {
  Rig rig(R"(DOWN DOWN "T" UP UP "T" DOWN "T" SNAP three UP "U" ENTER)");
  TagList t = tagList({"ONE", "TWO", "THREE"}, 3);
  t.numbered = 1;
  TAGLISTX(rig.machine, t);

  // Item rows are 8, 9 and 10 (window top 6); numbers right-aligned in two places, then ►.
  const TextScreen& tagged = rig.seen(8);
  EXPECT_EQ(rowText(tagged, 8, 10, 8), " 2►ONE  ");
  EXPECT_EQ(rowText(tagged, 9, 10, 8), " 3►TWO  ");
  EXPECT_EQ(rowText(tagged, 10, 10, 8), " 1►THREE");
  EXPECT_EQ(t.tags, (std::vector<int16_t>{0, 2, 1}));
  EXPECT_EQ(t.tagCount, 2);
  EXPECT_EQ(rowText(rig.screen(), 8, 10, 8), "   ONE  ");
  EXPECT_EQ(rowText(rig.screen(), 9, 10, 8), " 2►TWO  ");
  EXPECT_EQ(rowText(rig.screen(), 10, 10, 8), " 1►THREE");
  // The list starts on the item tagged first.
  Rig again("ENTER");
  TAGLISTX(again.machine, t);
  EXPECT_EQ(rowAttrs(again.screen(), 10, 10, 8), attrs(kLit, 8));
}

TEST(TagList, TagOnATaggedItemOnlySounds) {
  Rig rig(R"("T" "T" "U" "U" ENTER)");
  TagList t = tagList({"A", "B"}, 2);
  TAGLISTX(rig.machine, t);
  EXPECT_EQ(rig.sounds(), (std::vector<std::string>{"tone 1000 1", "tone 1500 2"}));
  EXPECT_EQ(t.tagCount, 0);  // the second "U" leaves the untagged item alone
}

TEST(TagList, WrongKeysGiveTheErrorSound) {
  Rig rig(R"("x" LEFT RIGHT UP INS ENTER)");
  TagList t = tagList({"A", "B"}, 2);
  TAGLISTX(rig.machine, t);
  std::vector<std::string> expected;
  for (int i = 0; i < 5; ++i)
    expected.insert(expected.end(), kErrorSound.begin(), kErrorSound.end());
  EXPECT_EQ(rig.sounds(), expected);
}

// Items in one column of 10 at "05:10": items on rows 8-17, the bottom frame on row 18, the
// markers at columns 10 + 8 \ 2 - 2 and 20 - 8 \ 2 - 1 (the inside is 11 wide).
struct OneColumn : ::testing::Test {
  static constexpr int kUpRow = 7, kDownRow = 18, kUpCol = 12, kDownCol = 15;
};

TEST_F(OneColumn, DownMarkerAndPageByRows) {
  Rig rig(R"(DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN DOWN ENTER)");
  TagList t = tagList(numberedNames(25), 10);
  TAGLISTX(rig.machine, t);
  const TextScreen& first = rig.seen(0);
  EXPECT_EQ(rowText(first, kUpRow, kUpCol, 3), "═══");
  EXPECT_EQ(rowText(first, kDownRow, kDownCol, 3), " ▼ ");
  EXPECT_EQ(rowText(first, 8, 13, 8), "Item 101");

  const TextScreen& second = rig.screen();
  EXPECT_EQ(rowText(second, 8, 13, 8), "Item 111");
  EXPECT_EQ(rowText(second, 17, 13, 8), "Item 120");
  EXPECT_EQ(rowAttrs(second, 8, 10, 11), attrs(kLit, 11));
  EXPECT_EQ(rowText(second, kUpRow, kUpCol, 3), " ▲ ");
  EXPECT_EQ(rowText(second, kDownRow, kDownCol, 3), " ▼ ");
}

TEST_F(OneColumn, TwentyOneItemsStillShowTheDownMarker) {
  Rig rig(R"(PGDN ENTER)");
  TagList t = tagList(numberedNames(21), 10);
  TAGLISTX(rig.machine, t);
  EXPECT_EQ(rowText(rig.screen(), 8, 13, 8), "Item 111");
  EXPECT_EQ(rowText(rig.screen(), kDownRow, kDownCol, 3), " ▼ ");
}

TEST_F(OneColumn, PageDownOntoAShortLastPageLandsOnTheLastItem) {
  Rig rig(R"(DOWN DOWN DOWN DOWN DOWN DOWN DOWN PGDN PGDN ENTER)");
  TagList t = tagList(numberedNames(25), 10);
  TAGLISTX(rig.machine, t);
  const TextScreen& s = rig.screen();
  EXPECT_EQ(rowText(s, 8, 13, 8), "Item 121");
  EXPECT_EQ(rowText(s, 12, 13, 8), "Item 125");
  EXPECT_EQ(rowText(s, 13, 10, 11), "           ");  // rows past item 25 stay blank
  EXPECT_EQ(rowAttrs(s, 12, 10, 11), attrs(kLit, 11));
  EXPECT_EQ(rowText(s, kDownRow, kDownCol, 3), "═══");
  EXPECT_TRUE(rig.sounds().empty());
}

TEST_F(OneColumn, PagingPastTheEnds) {
  Rig rig(R"(PGDN PGDN PGDN "T" PGUP PGUP PGUP "T" ENTER)");
  TagList t = tagList(numberedNames(25), 10);
  TAGLISTX(rig.machine, t);
  // The third page down lands on item 25 with the error sound, the third page up on item 1.
  EXPECT_EQ(t.tags[24], 1);
  EXPECT_EQ(t.tags[0], 2);
  std::vector<std::string> expected = kErrorSound;
  expected.insert(expected.end(), kErrorSound.begin(), kErrorSound.end());
  EXPECT_EQ(rig.sounds(), expected);
}

// The notice stays until a redraw: a move on the page keeps it, a new page takes it away.
TEST(TagList, OnlyANewPageRedrawsTheWindow) {
  Rig rig(R"("T" DOWN "T" DOWN PGDN ENTER)");
  TagList t = tagList(numberedNames(25, 20), 10);
  t.maxTags = 1;
  TAGLISTX(rig.machine, t);
  // 23 wide at column 10: the notice at 10 + 11.5 - 10, a half to even.
  EXPECT_EQ(rowText(rig.seen(4), 18, 12, 19), " Max. Items Tagged ");
  EXPECT_EQ(rowText(rig.screen(), 18, 12, 19), repeat("═", 9) + " ▼ " + repeat("═", 7));
}

// 25 items in 5 rows, 3 columns shown of the 5 needed.
TEST(TagList, ColumnsAndTheCursorAcross) {
  Rig rig(R"(RIGHT RIGHT RIGHT SNAP fourth RIGHT RIGHT SNAP end LEFT LEFT LEFT HOME ENTER)");
  TagList t = tagList(numberedNames(25), 5, 3);
  t.position = "03:05";
  TAGLISTX(rig.machine, t);
  // Cell width 8 + 3; the items on rows 6-10 at columns 5, 16 and 27.
  const TextScreen& start = rig.seen(0);
  EXPECT_EQ(rowText(start, 6, 5, 33), "   Item 101   Item 106   Item 111");
  EXPECT_EQ(rowText(rig.seen(3), 6, 5, 33), "   Item 106   Item 111   Item 116");
  EXPECT_EQ(rowAttrs(rig.seen(3), 6, 27, 11), attrs(kLit, 11));
  // Right from item 21: no item 26, so the error sound and then End.
  const TextScreen& end = rig.seen(5);
  EXPECT_EQ(rowText(end, 6, 5, 33), "   Item 111   Item 116   Item 121");
  EXPECT_EQ(rowText(end, 10, 27, 11), "   Item 125");
  EXPECT_EQ(rowAttrs(end, 10, 27, 11), attrs(kLit, 11));
  EXPECT_EQ(rig.sounds(), kErrorSound);
  // Left three times from item 25 passes the first column shown once.
  EXPECT_EQ(rowText(rig.seen(8), 6, 5, 33), "   Item 106   Item 111   Item 116");
  EXPECT_EQ(rowAttrs(rig.seen(8), 10, 5, 11), attrs(kLit, 11));
  EXPECT_EQ(rowText(rig.screen(), 6, 5, 33), "   Item 101   Item 106   Item 111");
}

TEST(TagList, LayoutAndPlacement) {
  struct Case {
    std::string name;
    int n, rows, maxColumns, numbered, shadow;
    std::string position, title;
    int top, left, width;
  };
  const Case cases[] = {
      // 4 columns needed of 5 allowed: (8 + 3) * 4 = 44; middle: 12.5 - 6 rounds to 6.
      {"Item", 40, 10, 5, 0, 0, "0", "ITEMS", 6, 18, 44},
      // Numbered: a column is one cell wider; with a shadow the window moves 2 right.
      {"Item", 25, 10, 3, 1, 1, "1", "ITEMS", 2, 24, 35},
      // Bottom: the last inner row is 24, 22 with a shadow; 40 - 5.5 rounds to 34.
      {"Item", 5, 5, 1, 0, 0, "2", "ITEMS", 18, 34, 11},
      {"Item", 5, 5, 1, 0, 1, "2", "ITEMS", 16, 36, 11},
      {"Item", 5, 5, 1, 0, 0, "7", "ITEMS", 9, 34, 11},  // other values: the middle
      // "4:28" reads its row from "4:"; rows are lowered to n.
      {"Item", 3, 10, 1, 0, 0, "4:28", "ITEMS", 5, 28, 11},
      // The title widens the window.
      {"Item", 3, 3, 1, 0, 0, "0", "A TITLE OF TWENTY-ONE", 10, 30, 21},
      // Names over 37 characters force one column.
      {std::string(38, 'N'), 3, 1, 3, 0, 0, "0", "T", 11, 20, 41},
  };
  for (const Case& c : cases) {
    std::vector<std::string> names;
    for (int k = 1; k <= c.n; ++k)
      names.push_back(c.name == "Item" ? "Item " + std::to_string(100 + k) : c.name);
    Rig rig("ENTER");
    TagList t = tagList(names, c.rows, c.maxColumns);
    t.numbered = c.numbered;
    t.shadow = c.shadow;
    t.position = c.position;
    t.title = c.title;
    TAGLISTX(rig.machine, t);
    const int rows = std::min(c.rows, c.n);
    EXPECT_EQ(t.rows, rows) << c.position;
    EXPECT_EQ(static_cast<int>(t.title.size()), c.width) << c.position;
    const TextScreen& s = rig.screen();
    EXPECT_EQ(rowText(s, c.top - 1, c.left - 1, 1), "╒") << c.position << " " << c.title;
    EXPECT_EQ(rowText(s, c.top - 1, c.left + c.width, 1), "╕") << c.position;
    EXPECT_EQ(rowText(s, c.top + rows + 2, c.left - 1, 1), "╘") << c.position;
  }
}

}  // namespace
}  // namespace kirvo
