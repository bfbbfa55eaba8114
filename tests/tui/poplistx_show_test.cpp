// The display-only list without a highlight: a value that matches none of the items.
#include <gtest/gtest.h>

#include "tui/poplistx.h"
#include "tui/tuirig.h"

namespace kirvo {
namespace {

using test::attrs;
using test::Rig;
using test::rowAttrs;
using test::rowText;

constexpr int kWindow = 0x71;  // 1 on 7
// The window's colours swapped, 7 on 1: the highlight of the current item.
constexpr int kLit = 0x17;

PopList threeItems() {
  PopList p;
  p.title = "PICK";
  p.rows = 3;
  p.n = 3;
  p.items = {"ONE", "TWO", "SIX"};
  p.fg = 1;
  p.bg = 7;
  p.titleFg = 1;
  p.titleBg = 7;
  p.position = "05:10";
  return p;
}

TEST(PopListShow, NoHighlightShowsEveryItemInTheWindowColours) {
  Rig rig("");
  PopList p = threeItems();
  // A negative choice shows the list and returns without a key; the highlight it would put on item
  // 1 is taken away by noHighlight.
  p.choice = -1;
  p.noHighlight = true;
  POPLISTX(rig.machine, p);
  EXPECT_TRUE(rig.frontEnd.seen.empty());  // no key was read
  for (int row = 8; row <= 10; ++row)
    EXPECT_EQ(rowAttrs(rig.screen(), row, 10, 4), attrs(kWindow, 4)) << "row " << row;
  EXPECT_EQ(rowText(rig.screen(), 8, 10, 3), "ONE");
}

TEST(PopListShow, NoHighlightIsIgnoredWhenTheListIsActive) {
  Rig rig("DOWN ENTER");
  PopList p = threeItems();
  // Choice 0 starts an active list on item 1, lit on row 8 at the first key wait although
  // noHighlight is set.
  p.choice = 0;
  p.noHighlight = true;
  EXPECT_EQ(POPLISTX(rig.machine, p), 2);
  EXPECT_EQ(rowAttrs(rig.seen(0), 8, 10, 3), attrs(kLit, 3));
}

}  // namespace
}  // namespace kirvo
