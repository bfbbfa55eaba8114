/*
 * Runs whole pop-up lists from scripted keys and checks the answer, the screen cells, the sounds
 * and the fields written back. A Rig takes the key script and POPLISTX draws the PopList on its
 * screen, then reads keys until ENTER, ESC or a hot key ends it. rig.screen() is the final screen,
 * rig.seen(k) the one at key wait k, counted from 0. At position "05:10" the frame starts on row
 * 5, with the title on row 6, a line on row 7 and the items from row 8.
 */
#include "tui/poplistx.h"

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

// Window 1 on 7, title 15 on 4, hot keys in 4.
constexpr int kWindow = 0x71;
constexpr int kTitle = 0x4F;
constexpr int kLit = 0x17;
constexpr int kHot = 0x74;
constexpr int kHotLit = 0x14;

PopList popList(std::vector<std::string> items, int rows, int maxColumns = 1) {
  PopList p;
  p.title = "PICK";
  p.rows = rows;
  // The count is taken before the move below, which leaves the parameter without a dependable
  // size.
  p.n = static_cast<int>(items.size());
  p.maxColumns = maxColumns;
  p.items = std::move(items);
  p.fg = 1;
  p.bg = 7;
  p.titleFg = 15;
  p.titleBg = 4;
  p.hotKeyFg = 4;
  p.position = "05:10";
  return p;
}

std::string repeat(const std::string& s, int n) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

PopList yesNo() {
  PopList p = popList({"YES", "NO"}, 1, 2);
  p.title = "Do you wish to change storms?";
  p.alignment = 2;
  p.hotKeyMode = 1;
  p.hotKeys = "YN";
  p.position = "10:26";
  p.frameStyle = 0;
  // The list starts on "NO", so an answer of 1 can only come from the "Y" key.
  p.choice = 2;
  return p;
}

// The storm utility menu, cell by cell: a 26-wide inside (the title's 25 + 1) at rows 9-15,
// columns 27-52; the items centred as a block, their hot keys in their own colour.
TEST(PopListDemo, StormUtilityMenuAt08Colon27) {
  Rig rig("ENTER");
  PopList p = popList({"List", "Update", "Edit", "Rename", "Delete"}, 5);
  p.title = " What do you want to do? ";
  p.alignment = 1;
  p.hotKeyMode = 1;
  p.hotKeys = "LUERD";
  p.position = "08:27";
  p.explode = 1;
  p.shadow = 1;
  p.choice = 1;
  EXPECT_EQ(POPLISTX(rig.machine, p), 1);

  const TextScreen& s = rig.screen();
  const std::string line = repeat("═", 26);
  const std::vector<std::string> expected = {
      "  ╒" + line + "╕",                // 8
      "  │ What do you want to do?  │",  // 9
      "  │" + repeat("═", 26) + "│",     // 10
      "  │          List            │",  // 11
      "  │          Update          │",  // 12
      "  │          Edit            │",  // 13
      "  │          Rename          │",  // 14
      "  │          Delete          │",  // 15
      "  ╘" + line + "╛",                // 16
      std::string(30, ' '),              // 17: the shadow, columns 24-51
  };
  for (int r = 8; r <= 17; ++r)
    EXPECT_EQ(rowText(s, r, 24, 30), expected[static_cast<size_t>(r - 8)]) << "row " << r;
  EXPECT_EQ(rowAttrs(s, 9, 27, 26), attrs(kTitle, 26));
  EXPECT_EQ(sameAttr(s, 10, 26, 28), kWindow);
  // Item 1 highlighted with its "L" in the hot-key colour on the highlight.
  EXPECT_EQ(rowAttrs(s, 11, 27, 26), attrs(kLit, 10) + attrs(kHotLit, 1) + attrs(kLit, 15));
  for (int r = 12; r <= 15; ++r)
    EXPECT_EQ(rowAttrs(s, r, 27, 26), attrs(kWindow, 10) + attrs(kHot, 1) + attrs(kWindow, 15))
        << r;
  for (int r = 9; r <= 16; ++r) EXPECT_EQ(rowAttrs(s, r, 24, 2), attrs(0, 2)) << r;
  EXPECT_EQ(rowAttrs(s, 17, 24, 28), attrs(0, 28));
  // POPLISTX works on the caller's struct: the padded title and items come back in it, and
  // alignment and explode come back 0, so a second call starts from these values.
  EXPECT_EQ(p.title, " What do you want to do?  ");
  // Centred as a block: the longest names have 6 letters, so each item gets (26 - 6) / 2 = 10
  // blanks before it.
  EXPECT_EQ(p.items[0], "          List            ");
  EXPECT_EQ(p.alignment, 0);
  EXPECT_EQ(p.explode, 0);
}

TEST(PopList, YesNoHotKeysAnswerAtOnce) {
  const std::pair<const char*, int> cases[] = {{"\"n\"", 2}, {"\"N\"", 2}, {"\"y\"", 1}};
  for (auto [key, answer] : cases) {
    Rig rig(key);
    PopList p = yesNo();
    EXPECT_EQ(POPLISTX(rig.machine, p), answer) << key;
    EXPECT_EQ(p.choice, answer);
    // 31 wide (the title's 29 + 2), columns of 14 at 26 and 43; "NO" stays highlighted.
    const TextScreen& s = rig.screen();
    // Two columns of 14 and a gap of 3 make 31. "YES" gets 5 blanks before it, 5.5 cut down, and
    // "NO" gets 6.
    EXPECT_EQ(rowText(s, 13, 26, 31), "     YES               NO      ") << key;
    EXPECT_EQ(rowAttrs(s, 13, 43, 14), attrs(kLit, 6) + attrs(kHotLit, 1) + attrs(kLit, 7)) << key;
    EXPECT_EQ(rowAttrs(s, 13, 26, 14), attrs(kWindow, 5) + attrs(kHot, 1) + attrs(kWindow, 8));
    EXPECT_EQ(rowText(s, 12, 25, 33), std::string(33, ' '));  // style 0: blank lines
    EXPECT_TRUE(rig.sounds().empty());
  }
}

TEST(PopList, BuiltHotKeys) {
  Rig rig(R"("h")");
  PopList p = popList({"Save", "Show"}, 2);
  // No hot keys are given, so mode 1 takes from each item its first letter not used yet: "S" for
  // Save, then "h" for Show.
  p.hotKeyMode = 1;
  EXPECT_EQ(POPLISTX(rig.machine, p), 2);
  EXPECT_EQ(p.hotKeys, "Sh");
  // "Show" has its "h" in the hot-key colour; rows 8 and 9 at column 10.
  EXPECT_EQ(rowAttrs(rig.screen(), 9, 10, 4),
            attrs(kWindow, 1) + attrs(kHot, 1) + attrs(kWindow, 2));
}

TEST(PopList, BuiltHotKeysMayBeFewerThanItems) {
  Rig rig(R"("b")");
  // The second "A" has no unused letter and adds nothing to the built string, so later positions
  // in it fall behind the item numbers.
  PopList p = popList({"A", "A", "B"}, 3);
  p.hotKeyMode = 1;
  EXPECT_EQ(POPLISTX(rig.machine, p), 2);  // the position of "B" in "AB", not its item
  EXPECT_EQ(p.hotKeys, "AB");
}

TEST(PopList, HotKeysWithoutColourStillAnswer) {
  Rig rig(R"("e")");
  PopList p = popList({"List", "Update", "Edit"}, 3);
  p.hotKeys = "LUE";
  EXPECT_EQ(POPLISTX(rig.machine, p), 3);
  // Row 9 is checked because row 8 carries the highlight; without hotKeyMode the letters keep the
  // window colour.
  EXPECT_EQ(rowAttrs(rig.seen(0), 9, 10, 4), attrs(kWindow, 4));
}

TEST(PopList, NegativeChoiceOnlyShows) {
  Rig rig("");
  PopList p = popList({"ONE", "TWO", "THREE", "FOUR"}, 4);
  // A negative choice only displays: item 3 is lit, on row 8 + 2 = 10, and the call returns at
  // once with the sign removed.
  p.choice = -3;
  p.explode = 1;
  EXPECT_EQ(POPLISTX(rig.machine, p), 3);
  EXPECT_EQ(p.choice, 3);
  EXPECT_EQ(p.explode, 0);
  EXPECT_TRUE(rig.frontEnd.seen.empty());  // no key was read
  EXPECT_EQ(rowAttrs(rig.screen(), 10, 10, 5), attrs(kLit, 5));
  EXPECT_EQ(rowAttrs(rig.screen(), 8, 10, 3), attrs(kWindow, 3));
}

TEST(PopList, Alignments) {
  struct Case {
    int alignment;
    std::string yes, no;
  };
  // A title of 5 makes one column 6 wide.
  const Case cases[] = {
      {0, "YES", "NO"},
      {1, " YES  ", " NO   "},
      {2, " YES  ", "  NO  "},
      {3, "YES   ", "NO    "},
  };
  // Alignment 1 shifts all items by the blanks of the longest, (6 - 3) / 2 = 1.5 cut to 1;
  // alignment 2 centres each by itself, so "NO" gets 2; 3 only pads on the right; 0 leaves the
  // text as it was.
  for (const Case& c : cases) {
    Rig rig("ENTER");
    PopList p = popList({"YES", "NO"}, 2);
    p.title = "ABCDE";
    p.alignment = c.alignment;
    POPLISTX(rig.machine, p);
    EXPECT_EQ(p.items[0], c.yes) << c.alignment;
    EXPECT_EQ(p.items[1], c.no) << c.alignment;
    EXPECT_EQ(p.title, "ABCDE ");
  }
}

TEST(PopList, Widths) {
  struct Case {
    std::vector<std::string> items;
    int rows, maxColumns;
    std::string title;
    int width;
  };
  // Where the title sets the width, the result is the first width above the title's that splits
  // into equal columns with 3 cells between them: 13 gives 15, as (15 - 6) / 3 = 3, while 14 would
  // leave 8.
  const Case cases[] = {
      {{"A", "B", "C", "D"}, 2, 2, std::string(30, 'T'), 31},             // 30 - (28 MOD 2) + 2
      {{"A", "B", "C", "D"}, 2, 2, "T", 5},                               // 1 * 2 + 3
      {{"AB", "C", "D", "E", "F", "G"}, 2, 3, "T", 12},                   // 2 * 3 + 3 * 2
      {{"AB", "C", "D", "E", "F", "G"}, 2, 3, std::string(13, 'T'), 15},  // 13 - (7 MOD 3) + 3
      {{std::string(40, 'L'), "B"}, 1, 2, "T", 40},  // longer than 37: one column
  };
  for (const Case& c : cases) {
    Rig rig("ENTER");
    PopList p = popList(c.items, c.rows, c.maxColumns);
    p.title = c.title;
    p.position = "0";
    POPLISTX(rig.machine, p);
    EXPECT_EQ(static_cast<int>(p.title.size()), c.width) << c.title;
  }
}

TEST(PopList, FrameStyleGivesTheLines) {
  const std::pair<int, const char*> cases[] = {{1, "─"}, {2, "═"}, {3, "─"}, {4, "═"}, {9, "═"}};
  for (auto [style, line] : cases) {
    Rig rig("ENTER");
    PopList p = popList({"A", "B", "C"}, 3);
    p.frameStyle = style;
    POPLISTX(rig.machine, p);
    EXPECT_EQ(rowText(rig.screen(), 7, 10, 4), repeat(line, 4)) << style;
    EXPECT_EQ(p.frameStyle, style == 9 ? 4 : style);
  }
}

TEST(PopList, MovingEnterEscapeAndWrongKeys) {
  Rig rig(R"(DOWN DOWN "x" INS UP ENTER)");
  PopList p = popList({"A", "B", "C"}, 3);
  EXPECT_EQ(POPLISTX(rig.machine, p), 2);
  // One error sound for "x" and one for INS; neither moves the highlight, so UP from item 3
  // answers 2.
  std::vector<std::string> twice = kErrorSound;
  twice.insert(twice.end(), kErrorSound.begin(), kErrorSound.end());
  EXPECT_EQ(rig.sounds(), twice);

  Rig esc(R"(DOWN ESC)");
  PopList q = popList({"A", "B", "C"}, 3);
  EXPECT_EQ(POPLISTX(esc.machine, q), 0);
}

// 25 items in one column of 10 at "05:10", 8 wide: the markers at 10 + 4 - 1 and 17 - 4 - 1.
TEST(PopList, PagesLikeTheTagList) {
  std::vector<std::string> items;
  for (int k = 1; k <= 25; ++k) items.push_back("Item " + std::to_string(100 + k));
  Rig rig(R"(DOWN DOWN DOWN DOWN DOWN DOWN DOWN PGDN SNAP second PGDN ENTER)");
  PopList p = popList(items, 10);
  EXPECT_EQ(POPLISTX(rig.machine, p), 25);
  const TextScreen& first = rig.seen(0);
  EXPECT_EQ(rowText(first, 7, 13, 3), "═══");
  EXPECT_EQ(rowText(first, 18, 12, 3), " ▼ ");
  // Seven DOWN reach item 8 and PGDN adds 10: item 18, on row 8 + 7 = 15. The second PGDN would
  // reach 28 and lands on 25, on row 12.
  const TextScreen& second = rig.seen(8);
  EXPECT_EQ(rowText(second, 8, 10, 8), "Item 111");
  EXPECT_EQ(rowAttrs(second, 15, 10, 8), attrs(kLit, 8));  // item 18
  EXPECT_EQ(rowText(second, 7, 13, 3), " ▲ ");
  EXPECT_EQ(rowText(rig.screen(), 12, 10, 8), "Item 125");
  EXPECT_EQ(rowAttrs(rig.screen(), 12, 10, 8), attrs(kLit, 8));
  EXPECT_EQ(rowText(rig.screen(), 18, 12, 3), "═══");
}

TEST(PopList, StartingChoiceBeyondTheFirstPage) {
  std::vector<std::string> items;
  for (int k = 1; k <= 40; ++k) items.push_back("Name" + std::to_string(10 + k));
  Rig rig("ENTER");
  PopList p = popList(items, 5, 3);
  p.choice = 23;
  EXPECT_EQ(POPLISTX(rig.machine, p), 23);
  // Item 23 is in column 5 of 8; the page shows columns 3-5 (items 11-25).
  EXPECT_EQ(rowText(rig.screen(), 8, 10, 20), "Name21   Name26   Na");
  // Item 23 is the third of its column, so row 8 + 2 = 10; that column is the third shown, at 10 +
  // 2 * (6 + 3) = 28.
  EXPECT_EQ(rowAttrs(rig.screen(), 10, 28, 6), attrs(kLit, 6));
}

}  // namespace
}  // namespace kirvo
