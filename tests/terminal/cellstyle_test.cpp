#include "platform/terminal/cellstyle.h"

#include <curses.h>
#include <gtest/gtest.h>

#include <set>
#include <utility>

#include "platform/terminal/sizenotice.h"

namespace kirvo {
namespace {

TEST(CellStyle, PcColoursAsTerminalColours) {
  // PC order: black blue green cyan red magenta brown grey, then the bright ones.
  const int sixteen[16] = {COLOR_BLACK,     COLOR_BLUE,        COLOR_GREEN,      COLOR_CYAN,
                           COLOR_RED,       COLOR_MAGENTA,     COLOR_YELLOW,     COLOR_WHITE,
                           8 + COLOR_BLACK, 8 + COLOR_BLUE,    8 + COLOR_GREEN,  8 + COLOR_CYAN,
                           8 + COLOR_RED,   8 + COLOR_MAGENTA, 8 + COLOR_YELLOW, 8 + COLOR_WHITE};
  for (int pc = 0; pc < 16; ++pc) {
    EXPECT_EQ(terminalColor(pc, ColorMode::Sixteen), sixteen[pc]) << pc;
    EXPECT_EQ(terminalColor(pc, ColorMode::Eight), sixteen[pc & 7]) << pc;
  }
}

TEST(CellStyle, ChoosesModeByColoursAndPairs) {
  struct {
    int colors, pairs;
    ColorMode mode;
  } cases[] = {
      {0, 0, ColorMode::Mono},         {2, 2, ColorMode::Mono},
      {8, 64, ColorMode::EightTight},  {8, 256, ColorMode::Eight},
      {16, 256, ColorMode::Sixteen},   {256, 65536, ColorMode::Sixteen},
      {16, 64, ColorMode::EightTight}, {256, 32, ColorMode::Mono},
  };
  for (const auto& c : cases)
    EXPECT_EQ(chooseColorMode(c.colors, c.pairs), c.mode) << c.colors << " " << c.pairs;
}

TEST(CellStyle, AttributesTable) {
  struct {
    uint8_t attr;
    ColorMode mode;
    CellStyle style;
  } cases[] = {
      // pair, bold, dim, blink, reverse, hidden
      {0x07, ColorMode::Sixteen, {1 + 7, false, false, false, false, false}},
      {0x1F, ColorMode::Sixteen, {1 + 16 + 15, false, false, false, false, false}},
      {0x9E, ColorMode::Sixteen, {1 + 16 + 14, false, false, true, false, false}},
      {0x08, ColorMode::Sixteen, {1 + 8, false, false, false, false, false}},
      {0x1F, ColorMode::Eight, {1 + 8 + 7, true, false, false, false, false}},
      {0xC4, ColorMode::Eight, {1 + 32 + 4, false, false, true, false, false}},
      {0x4E, ColorMode::EightTight, {32 + 6, true, false, false, false, false}},
      {0x00, ColorMode::EightTight, {7, false, false, false, false, true}},
      {0x08, ColorMode::EightTight, {7, false, true, false, false, false}},
      // A bright foreground on its own dark form: black on a light background, light grey on
      // a dark one, bold, whether or not the terminal's bold brightens.
      {0x7F, ColorMode::Eight, {1 + 56 + 0, true, false, false, false, false}},
      {0x7F, ColorMode::EightTight, {56 + 0, true, false, false, false, false}},
      {0x6E, ColorMode::Eight, {1 + 48 + 0, true, false, false, false, false}},
      {0x19, ColorMode::Eight, {1 + 8 + 7, true, false, false, false, false}},
      {0x08, ColorMode::Eight, {1 + 0 + 7, true, false, false, false, false}},
      {0x78, ColorMode::Eight, {1 + 56 + 0, true, false, false, false, false}},
      {0x07, ColorMode::Mono, {0, false, false, false, false, false}},
      {0x70, ColorMode::Mono, {0, false, false, false, true, false}},
      {0x0F, ColorMode::Mono, {0, true, false, false, false, false}},
      {0x87, ColorMode::Mono, {0, false, false, true, false, false}},
      {0x00, ColorMode::Mono, {0, false, false, false, false, true}},
  };
  // In a picture the colours stay.
  EXPECT_EQ(cellStyle(0x7F, ColorMode::Eight, true).pair, 1 + 56 + 7);
  EXPECT_EQ(cellStyle(0x7F, ColorMode::EightTight, true).pair, 56 + 7);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.attr);
    CellStyle s = cellStyle(c.attr, c.mode);
    EXPECT_EQ(s.pair, c.style.pair);
    EXPECT_EQ(s.bold, c.style.bold);
    EXPECT_EQ(s.dim, c.style.dim);
    EXPECT_EQ(s.blink, c.style.blink);
    EXPECT_EQ(s.reverse, c.style.reverse);
    EXPECT_EQ(s.hidden, c.style.hidden);
  }
}

// Every attribute's pair is in range and holds its own colours; distinct colours never share
// a pair.
TEST(CellStyle, PairsHoldTheirColours) {
  for (ColorMode mode : {ColorMode::EightTight, ColorMode::Eight, ColorMode::Sixteen}) {
    std::set<std::pair<int, int>> seen;
    for (int attr = 0; attr < 256; ++attr) {
      CellStyle s = cellStyle(static_cast<uint8_t>(attr), mode);
      ASSERT_GE(s.pair, 1);
      ASSERT_LE(s.pair, pairCount(mode));
      PairColors p = pairColors(s.pair, mode);
      int fg = mode == ColorMode::Sixteen ? attr & 15 : attr & 7;
      int bg = (attr >> 4) & 7;
      if (mode == ColorMode::EightTight && fg == 0 && bg == 0) continue;
      // A bright foreground on its own dark form takes another colour (AttributesTable).
      if (mode != ColorMode::Sixteen && (attr & 8) && fg == bg) continue;
      EXPECT_EQ(p.fg, fg) << attr;
      EXPECT_EQ(p.bg, bg) << attr;
      seen.insert({p.fg, p.bg});
    }
    EXPECT_EQ(seen.size(), mode == ColorMode::Sixteen ? 128u
                           : mode == ColorMode::Eight ? 64u
                                                      : 63u);
  }
}

TEST(SizeNotice, FitsTheTerminal) {
  struct {
    int cols, rows;
    std::vector<std::string> lines;
  } cases[] = {
      {200,
       10,
       {"KIRVO needs a terminal of at least 80 x 25; this one is 200 x 10. Please enlarge it."}},
      {70,
       20,
       {"KIRVO needs a terminal of at least 80 x 25; this one is 70 x 20.", "Please enlarge it."}},
      {40,
       24,
       {"KIRVO needs a terminal of at least", "80 x 25; this one is 40 x 24. Please",
        "enlarge it."}},
      {6,
       3,
       {"KIRVO", "needs", "a", "termin", "al of", "at", "least", "80 x 2", "5;", "this", "one is",
        "6 x 3.", "Please", "enlarg", "e it."}},
      {0, 0, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(sizeNoticeLines(c.cols, c.rows), c.lines) << c.cols;
}

}  // namespace
}  // namespace kirvo
