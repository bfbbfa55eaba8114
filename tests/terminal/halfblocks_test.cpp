#include "platform/terminal/halfblocks.h"

#include <gtest/gtest.h>

namespace kirvo {
namespace {

TEST(HalfBlocks, LayoutKeepsFourByThree) {
  struct {
    int cols, rows;
    HalfBlockLayout want;  // top, left, cols, rows
  } cases[] = {
      {80, 25, {0, 6, 67, 25}},                                // 67 x 50 half cells
      {80, 30, {0, 0, 80, 30}},                                // exactly 4:3
      {200, 50, {0, 33, 133, 50}}, {80, 60, {15, 0, 80, 30}},  // tall: the width decides
      {0, 0, {0, 0, 0, 0}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(halfBlockLayout(c.cols, c.rows), c.want) << c.cols << "x" << c.rows;
}

// A picture of 4 x 4 pixels in two cells: each half cell stands for 2 x 2 pixels.
TEST(HalfBlocks, EachHalfTakesItsBoxsInk) {
  const Rgb k{0, 0, 0}, r{255, 0, 0}, g{0, 255, 0}, b{0, 0, 255};
  struct {
    const char* name;
    Rgb pixels[16];
    HalfCell left, right;
  } cases[] = {
      {"background only", {k, k, k, k, k, k, k, k, k, k, k, k, k, k, k, k}, {k, k}, {k, k}},
      {"one dot is enough", {k, k, k, k, k, k, k, r, k, k, k, k, k, k, k, k}, {k, k}, {r, k}},
      {"most of the ink wins", {r, g, k, k, g, k, k, k, b, b, k, b, b, b, b, b}, {g, b}, {k, b}},
      {"filled halves", {r, r, g, g, r, r, g, g, b, b, k, k, b, b, k, k}, {r, b}, {g, k}},
  };
  for (const auto& c : cases) {
    RgbImage img{4, 4, {}};
    for (const Rgb& p : c.pixels) img.rgb.insert(img.rgb.end(), {p.r, p.g, p.b});
    std::vector<HalfCell> cells = halfBlockCells(img, k, 2, 1);
    ASSERT_EQ(cells.size(), 2u) << c.name;
    EXPECT_EQ(cells[0], c.left) << c.name;
    EXPECT_EQ(cells[1], c.right) << c.name;
  }
}

// A picture of 100 x 40 pixels in 10 x 2 cells (boxes of 10 x 10): land over the left half,
// the sea (background) elsewhere; a thin track, a dotted grid line and a label on top.
TEST(HalfBlocks, ThinThingsWinOverAreasAndDotsShowLightly) {
  const Rgb sea{0, 0, 170}, land{170, 85, 0}, track{255, 255, 85}, grid{85, 255, 85},
      ink{255, 255, 255};
  RgbImage img{100, 40, {}};
  img.rgb.resize(100 * 40 * 3);
  auto set = [&](int x, int y, Rgb c) {
    uint8_t* p = img.rgb.data() + (static_cast<size_t>(y) * 100 + x) * 3;
    p[0] = c.r, p[1] = c.g, p[2] = c.b;
  };
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 100; ++x) set(x, y, x < 50 ? land : sea);
  // A track one pixel wide across the land and the sea, along row 5.
  for (int x = 0; x < 100; ++x) set(x, 5, track);
  // A dotted grid line down column 85, a dot every 4 pixels.
  for (int y = 0; y < 40; y += 4) set(85, y, grid);
  // Glyph ink at pixels 20-27 of rows 30-37: a label the terminal writes as characters.
  std::vector<bool> text(100 * 40, false);
  for (int y = 30; y < 38; ++y)
    for (int x = 20; x < 28; ++x) {
      set(x, y, ink);
      text[static_cast<size_t>(y) * 100 + x] = true;
    }
  // Enough land that it counts as an area: every pixel of its colour then is area.
  std::vector<HalfCell> cells = halfBlockCells(img, sea, 10, 2, text);
  ASSERT_EQ(cells.size(), 20u);
  for (int cx = 0; cx < 10; ++cx) {
    SCOPED_TRACE(cx);
    // The track wins its boxes over land and sea alike.
    EXPECT_EQ(cells[static_cast<size_t>(cx)].top, track);
    EXPECT_EQ(cells[static_cast<size_t>(cx)].bottom, cx < 5 ? land : sea);
  }
  // The grid's dots show in every other half cell down its column (not under the track's half
  // cell, nor the one after), the label's ink nowhere.
  EXPECT_EQ(cells[18].top, grid);
  EXPECT_EQ(cells[18].bottom, sea);
  EXPECT_EQ(cells[12].top, land);
  EXPECT_EQ(cells[12].bottom, land);
}

// Where two tracks run through one cell, each shows in one half.
TEST(HalfBlocks, TwoTracksInOneCellShowBoth) {
  const Rgb sea{0, 0, 170}, a{255, 85, 85}, b{85, 255, 255};
  RgbImage img{10, 20, {}};
  for (int i = 0; i < 200; ++i) img.rgb.insert(img.rgb.end(), {sea.r, sea.g, sea.b});
  auto set = [&](int x, int y, Rgb c) {
    uint8_t* p = img.rgb.data() + (static_cast<size_t>(y) * 10 + x) * 3;
    p[0] = c.r, p[1] = c.g, p[2] = c.b;
  };
  // Both in the upper half: a on rows 2-3, b on row 6.
  for (int x = 0; x < 10; ++x) {
    set(x, 2, a);
    set(x, 3, a);
    set(x, 6, b);
  }
  std::vector<HalfCell> cells = halfBlockCells(img, sea, 1, 1);
  ASSERT_EQ(cells.size(), 1u);
  EXPECT_EQ(cells[0], (HalfCell{a, b}));
}

TEST(HalfBlocks, MorePixelsThanTheImageRepeatIt) {
  const Rgb k{0, 0, 0}, w{255, 255, 255};
  RgbImage img{1, 2, {255, 255, 255, 0, 0, 0}};
  std::vector<HalfCell> cells = halfBlockCells(img, k, 3, 2);
  ASSERT_EQ(cells.size(), 6u);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(cells[i], (HalfCell{w, w})) << i;
    EXPECT_EQ(cells[3 + i], (HalfCell{k, k})) << i;
  }
}

TEST(HalfBlocks, NearestTerminalColours) {
  struct {
    Rgb rgb;
    int colors;
    int want;
  } cases[] = {
      // 16 colours: the terminal's own, in curses order.
      {{0, 0, 170}, 16, 4},
      {{170, 85, 0}, 16, 3},
      {{85, 85, 85}, 16, 8},
      {{255, 135, 0}, 16, 3},  // orange: brown
      {{40, 0, 80}, 8, 0},
      // 256: the cube and the grey ramp only, as the text screens take them, never 0-15.
      {{0, 0, 0}, 256, 16},
      {{0, 0, 170}, 256, 19},
      {{170, 85, 0}, 256, 130},  // the PC's brown, not the terminal's yellow
      {{255, 255, 85}, 256, 227},
      {{255, 135, 0}, 256, 208},
      {{128, 128, 128}, 256, 244},
  };
  for (const auto& c : cases)
    EXPECT_EQ(nearestTerminalColor(c.rgb, c.colors), c.want)
        << int(c.rgb.r) << "," << int(c.rgb.g) << "," << int(c.rgb.b) << " of " << c.colors;
  for (int pc = 0; pc < 16; ++pc) EXPECT_EQ(nearestPcColor(textColorRgb(pc)), pc);
  // Teal: dark grey among 16, cyan among the 8 a terminal shows as colours.
  EXPECT_EQ(nearestPcColor({0, 95, 95}), 8);
  EXPECT_EQ(nearestPcColor({0, 95, 95}, 8), 3);
}

TEST(HalfBlocks, GlyphsWithTextAttributes) {
  struct {
    int top, bottom;
    HalfBlockGlyph want;
  } cases[] = {
      {1, 1, {U' ', 0x10}},         // one dark colour: a blank on it
      {14, 14, {0x2588, 0x0E}},     // one bright colour: a full block
      {14, 1, {kUpperHalf, 0x1E}},  // bright over dark
      {1, 14, {kLowerHalf, 0x1E}},  // dark over bright: the lower half in the bright one
      {2, 4, {kUpperHalf, 0x42}},  {15, 9, {kUpperHalf, 0x1F}},  // both bright: the bottom darkens
  };
  for (const auto& c : cases)
    EXPECT_EQ(halfBlockGlyph(c.top, c.bottom), c.want) << c.top << " over " << c.bottom;
}

// The text grid's characters land on the nearest terminal cells; runs stay whole.
TEST(HalfBlocks, GraphicsTextOverThePicture) {
  const HalfBlockLayout l{0, 6, 67, 25};  // an 80 x 25 terminal
  auto run = [](int row, int col, const std::string& s, int colour = 15) {
    std::vector<GraphicsText> t;
    for (size_t i = 0; i < s.size(); ++i)
      t.push_back({row, col + static_cast<int>(i), static_cast<uint8_t>(s[i]), colour});
    return t;
  };
  auto text = [](const std::vector<OverlayChar>& o) {
    std::string s;
    for (const OverlayChar& c : o) s += static_cast<char>(c.ch);
    return s;
  };
  // Column 25 of 80 is 24.5 / 80 of the picture's 67 columns: 20 in, 26 on the terminal.
  std::vector<OverlayChar> box = halfBlockText(run(1, 25, "08/11/80"), 30, 80, l, 80);
  ASSERT_EQ(box.size(), 8u);
  EXPECT_EQ(box[0], (OverlayChar{0, 26, '0', 15}));
  EXPECT_EQ(box[7], (OverlayChar{0, 33, '0', 15}));
  EXPECT_EQ(text(box), "08/11/80");
  // The last of 30 rows is the last of 25; a run that would pass the terminal's edge ends there.
  std::vector<OverlayChar> edge = halfBlockText(run(30, 1, std::string(80, '=')), 30, 80, l, 80);
  ASSERT_EQ(edge.size(), 80u);
  EXPECT_EQ(edge.front(), (OverlayChar{24, 0, '=', 15}));
  EXPECT_EQ(edge.back().x, 79);
  std::vector<OverlayChar> box55 = halfBlockText(run(1, 25, std::string(55, '#')), 30, 80, l, 80);
  EXPECT_EQ(box55.front().x, 25);
  EXPECT_EQ(box55.back().x, 79);
  // Rows 3 and 4 of 30 fall on terminal row 2: the later goes down to row 3, and row 5, which
  // falls on row 3, to row 4.
  std::vector<GraphicsText> lines = run(3, 1, "ABCD");
  for (GraphicsText t : run(4, 1, "x  y", 2)) lines.push_back(t);
  for (GraphicsText t : run(5, 3, "z")) lines.push_back(t);
  std::vector<OverlayChar> moved = halfBlockText(lines, 30, 80, l, 80);
  EXPECT_EQ(text(moved), "ABCDx  yz");
  EXPECT_EQ(moved[0].y, 2);
  EXPECT_EQ(moved[4], (OverlayChar{3, 6, 'x', 2}));
  EXPECT_EQ(moved[8].y, 4);
  // At the last row there is no room below: written over, blanks too.
  // Rows 27 to 29 fall on rows 22, 22 and 23, so go to 22, 23 and 24, where row 30 falls.
  std::vector<GraphicsText> last;
  for (GraphicsText t : run(27, 1, "ABCD")) last.push_back(t);
  for (GraphicsText t : run(28, 1, "EFGH")) last.push_back(t);
  for (GraphicsText t : run(29, 1, "IJKL")) last.push_back(t);
  for (GraphicsText t : run(30, 1, "x  y", 2)) last.push_back(t);
  std::vector<OverlayChar> bottom = halfBlockText(last, 30, 80, l, 80);
  EXPECT_EQ(text(bottom), "ABCDEFGHx  y");
  EXPECT_EQ(bottom.back().y, 24);
  // On one row, a blank of a later run does not hide a character of an earlier one.
  std::vector<GraphicsText> same = run(1, 1, "AB");
  for (GraphicsText t : run(1, 4, " ")) same.push_back(t);
  EXPECT_EQ(text(halfBlockText(same, 30, 80, l, 80)), "AB ");
  EXPECT_TRUE(halfBlockText({}, 30, 80, l, 80).empty());
}

// The 40 columns of the 320 x 200 grid on a picture of 80 terminal columns (100 x 30): each
// grid cell covers two terminal cells. The characters go cell by cell from the nearest cell;
// the rest of what the run covers is blank, so no half block shows within its text.
TEST(HalfBlocks, FortyColumnTextOverEightyColumns) {
  const HalfBlockLayout l = halfBlockLayout(100, 30);
  ASSERT_EQ(l, (HalfBlockLayout{0, 10, 80, 30}));
  std::vector<GraphicsText> t;
  auto add = [&](int row, int col, const std::string& s) {
    for (size_t i = 0; i < s.size(); ++i)
      t.push_back({row, col + static_cast<int>(i), static_cast<uint8_t>(s[i]), 3});
  };
  add(1, 3, "GALV1900.'00 09/12/00 12:00 45.2  74.5");
  add(2, 3, "GILBERT.'88");
  add(2, 26, "75 MPH  0.00 in");
  std::vector<std::string> rows(2, std::string(100, '.'));  // '.' where no text is
  for (const OverlayChar& o : halfBlockText(t, 25, 40, l, 100)) {
    ASSERT_LT(o.y, 2);
    ASSERT_EQ(rows[static_cast<size_t>(o.y)][static_cast<size_t>(o.x)], '.') << o.y << "," << o.x;
    rows[static_cast<size_t>(o.y)][static_cast<size_t>(o.x)] = static_cast<char>(o.ch);
  }
  // Column 3 covers terminal columns 14 and 15 (4 and 5 of the picture), column 40 88 and 89.
  EXPECT_EQ(rows[0], std::string(14, '.') + " GALV1900.'00 09/12/00 12:00 45.2  74.5" +
                         std::string(37, ' ') + std::string(10, '.'));
  // Grid row 2 is terminal row 1; column 26 starts at 61, 25.5 grid cells in.
  EXPECT_EQ(rows[1], std::string(14, '.') + " GILBERT.'88" + std::string(10, ' ') +
                         std::string(24, '.') + " 75 MPH  0.00 in" + std::string(14, ' ') +
                         std::string(10, '.'));
}

// Two runs of one row that the picture squeezes together: the later starts a blank after the
// earlier, and runs passing the right edge push those before them left.
TEST(HalfBlocks, RunsOfOneRowKeepApart) {
  const HalfBlockLayout l{0, 6, 67, 25};  // an 80 x 25 terminal
  auto place = [&](const std::vector<std::pair<int, std::string>>& runs) {
    std::vector<GraphicsText> t;
    for (const auto& [col, s] : runs)
      for (size_t i = 0; i < s.size(); ++i)
        t.push_back({1, col + static_cast<int>(i), static_cast<uint8_t>(s[i]), 15});
    std::string row(80, '.');
    for (const OverlayChar& o : halfBlockText(t, 30, 80, l, 80))
      row[static_cast<size_t>(o.x)] = static_cast<char>(o.ch);
    return row;
  };
  // Column 16 alone starts at 18, but "GALV1900.'00" from column 3 ends at 19.
  EXPECT_EQ(place({{3, "GALV1900.'00"}, {16, "09/12/00"}}),
            std::string(8, '.') + "GALV1900.'00 09/12/00" + std::string(51, '.'));
  // "=" ends at the edge, so "#" from column 40 (39 alone) ends a blank before it.
  EXPECT_EQ(place({{1, "AB"}, {40, std::string(33, '#')}, {71, std::string(10, '=')}}),
            std::string(6, '.') + "AB" + std::string(28, '.') + std::string(33, '#') + " " +
                std::string(10, '='));
}

// A stipple or a hatch laid over the map (a forecast cone) in a colour the map also uses for
// land or for many lines: it shows lightly over the sea, in one half of each cell, and a coast
// line through it wins its boxes. A picture of 100 x 40 pixels in 10 x 2 cells.
TEST(HalfBlocks, APatternOverTheSeaShowsLightlyAndTheCoastThroughIt) {
  const Rgb sea{0, 0, 170}, pattern{255, 255, 85}, coast{170, 85, 0};
  struct {
    const char* name;
    bool hatch;       // a diagonal hatch, one pixel in four; else one pixel in each 2 x 2
    bool landFilled;  // the pattern's colour fills the left half; else it draws lines there
  } cases[] = {
      {"stipple, the colour of land", false, true},
      {"stipple, the colour of lines", false, false},
      {"hatch, the colour of land", true, true},
      {"hatch, the colour of lines", true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RgbImage img{100, 40, {}};
    img.rgb.resize(100 * 40 * 3);
    auto set = [&](int x, int y, Rgb colour) {
      uint8_t* p = img.rgb.data() + (static_cast<size_t>(y) * 100 + x) * 3;
      p[0] = colour.r, p[1] = colour.g, p[2] = colour.b;
    };
    for (int y = 0; y < 40; ++y)
      for (int x = 0; x < 100; ++x) {
        const bool dot = c.hatch ? (x + y) % 4 == 0 : x % 2 == 0 && y % 2 == 0;
        if (x < 50)
          set(x, y, c.landFilled || y % 2 == 0 ? pattern : sea);
        else
          set(x, y, x >= 60 && dot ? pattern : sea);
      }
    // The coast down column 81, through the pattern.
    for (int y = 0; y < 40; ++y) set(81, y, coast);
    std::vector<HalfCell> cells = halfBlockCells(img, sea, 10, 2);
    ASSERT_EQ(cells.size(), 20u);
    for (size_t cy = 0; cy < 2; ++cy)
      for (size_t cx : {6u, 7u, 9u}) {
        const HalfCell& cell = cells[cy * 10 + cx];
        SCOPED_TRACE(cx);
        EXPECT_TRUE((cell == HalfCell{pattern, sea}) || (cell == HalfCell{sea, pattern}));
      }
    EXPECT_EQ(cells[8], (HalfCell{coast, coast}));
    EXPECT_EQ(cells[18], (HalfCell{coast, coast}));
  }
}

}  // namespace
}  // namespace kirvo
