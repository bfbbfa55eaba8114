#include "platform/terminal/colorpairs.h"

#include <gtest/gtest.h>

#include <climits>

namespace kirvo {
namespace {

TEST(PicturePairs, TwoColoursKeepTheirPairUntilAllAreUsed) {
  PicturePairs p;
  p.reset(10, 13);
  struct {
    int fg, bg;
    short pair;
    bool fresh;
    uint64_t restarts;
  } steps[] = {
      {1, 2, 10, true, 0},
      {1, 2, 10, false, 0},
      {2, 1, 11, true, 0},
      {3, 3, 12, true, 0},
      {2, 1, 11, false, 0},
      // All used: from the first again, the old ones forgotten.
      {4, 4, 10, true, 1},
      {1, 2, 11, true, 1},
      {4, 4, 10, false, 1},
  };
  for (const auto& s : steps) {
    PicturePairs::Given g = p.pair(s.fg, s.bg);
    EXPECT_EQ(g.pair, s.pair) << s.fg << "/" << s.bg;
    EXPECT_EQ(g.fresh, s.fresh) << s.fg << "/" << s.bg;
    EXPECT_EQ(p.restarts(), s.restarts) << s.fg << "/" << s.bg;
  }
}

TEST(PicturePairs, NoPairPastTheLargestNumberAPairCanHave) {
  PicturePairs p;
  p.reset(SHRT_MAX - 1, INT_MAX);
  EXPECT_EQ(p.pair(0, 1).pair, SHRT_MAX - 1);
  EXPECT_EQ(p.pair(0, 2).pair, SHRT_MAX - 1);
  EXPECT_EQ(p.restarts(), 1u);
  // A direct colour's value and the terminal's own background stay apart.
  p.reset(5, 100);
  EXPECT_NE(p.pair(0xFFFFFF, -1).pair, p.pair(0xFFFFFF, 0).pair);
}

}  // namespace
}  // namespace kirvo
