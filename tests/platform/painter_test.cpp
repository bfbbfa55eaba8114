#include "platform/painter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace kirvo {
namespace {

// The framebuffer as one text line per row: '.' for colour 0, else the colour's digit.
std::vector<std::string> picture(const Framebuffer& f) {
  std::vector<std::string> rows;
  for (int y = 0; y < f.height(); ++y) {
    std::string r;
    for (int x = 0; x < f.width(); ++x) r += f.at(x, y) ? static_cast<char>('0' + f.at(x, y)) : '.';
    rows.push_back(r);
  }
  return rows;
}

int count(const Framebuffer& f, int colour) {
  int n = 0;
  for (uint8_t p : f.pixels()) n += p == colour;
  return n;
}

TEST(Painter, WindowMapsTheFrameCornersOntoTheCornerPixels) {
  Framebuffer f(640, 480);
  Painter p(f);
  p.setWindow(-61, -86, 455, 233);
  EXPECT_DOUBLE_EQ(p.pixelX(-61), 0);
  EXPECT_DOUBLE_EQ(p.pixelX(455), 639);
  EXPECT_DOUBLE_EQ(p.pixelY(-86), 0);
  EXPECT_DOUBLE_EQ(p.pixelY(233), 479);
  p.pset(-61, -86, 1);
  p.pset(455, -86, 2);
  p.pset(-61, 233, 3);
  p.pset(455, 233, 4);
  EXPECT_EQ(f.at(0, 0), 1);
  EXPECT_EQ(f.at(639, 0), 2);
  EXPECT_EQ(f.at(0, 479), 3);
  EXPECT_EQ(f.at(639, 479), 4);
  EXPECT_EQ(count(f, 0), 640 * 480 - 4);
  // Independent scales, y downwards: the middle of the view is the middle of the screen.
  EXPECT_DOUBLE_EQ(p.pixelX(197), 319.5);
  EXPECT_DOUBLE_EQ(p.pixelY(73.5), 239.5);
  EXPECT_EQ(p.point(455, 233), 4);
  EXPECT_EQ(p.point(456, 233), -1);
}

TEST(Painter, StyleStartsWithBit15AndRunsOnIntoTheNextLine) {
  Framebuffer f(24, 2);
  Painter p(f);
  p.line(0, 0, 19, 0, 1, 0xF0F0);  // 20 pixels: the pattern and four more bits
  p.line(0, 1, 11, 1, 2, 0xF0F0);  // the same style goes on at bit 11
  EXPECT_EQ(picture(f),
            (std::vector<std::string>{"1111....1111....1111....", "....2222................"}));
}

TEST(Painter, StyleTable) {
  struct Case {
    uint16_t style;
    const char* row;
  };
  for (const Case& c :
       {Case{0x8000, "1...............1..."}, Case{0x1111, "...1...1...1...1...1"},
        Case{0xAAAA, "1.1.1.1.1.1.1.1.1.1."}, Case{0xFFFF, "11111111111111111111"}}) {
    Framebuffer f(20, 1);
    Painter p(f);
    p.line(0, 0, 19, 0, 1, c.style);
    EXPECT_EQ(picture(f)[0], c.row) << std::hex << c.style;
  }
}

TEST(Painter, LineIncludesBothEndsAndIsClippedAtTheEdges) {
  Framebuffer f(5, 4);
  Painter p(f);
  p.line(-2, -2, 7, 7, 1);
  EXPECT_EQ(picture(f), (std::vector<std::string>{"1....", ".1...", "..1..", "...1."}));
  EXPECT_DOUBLE_EQ(p.pen().x, 7);
  EXPECT_DOUBLE_EQ(p.pen().y, 7);
  // A line from far away keeps its direction.
  Framebuffer g(5, 4);
  Painter q(g);
  q.line(-1e7 + 2, 1, 1e7 + 2, 1, 2);
  q.line(2, -1e7, 2, 1e7, 3);
  EXPECT_EQ(picture(g), (std::vector<std::string>{"..3..", "22322", "..3..", "..3.."}));
}

TEST(Painter, RelativeMovesDrawFromThePen) {
  Framebuffer f(6, 4);
  Painter p(f);
  p.moveTo(1, 1);
  p.lineBy(3, 0, 1);
  p.lineBy(0, 2, 2);
  p.moveBy(-3, 0);
  p.lineTo(1, 3, 3);
  EXPECT_EQ(picture(f), (std::vector<std::string>{"......", ".1112.", "....2.", ".3..2."}));
}

TEST(Painter, BoxAndFilledBox) {
  Framebuffer f(6, 5);
  Painter p(f);
  p.box(0, 0, 4, 3, 1);
  p.fillBox(5, 4, 2, 2, 2);  // corners in any order, clipped to the screen
  EXPECT_EQ(picture(f),
            (std::vector<std::string>{"11111.", "1...1.", "1.2222", "112222", "..2222"}));
}

TEST(Painter, ArcRunsCounterClockwiseOnTheScreenFromStartToEnd) {
  Framebuffer f(21, 21);
  Painter p(f);
  const double pi = std::numbers::pi;
  p.arc(10, 10, 8, 1, 0, pi / 2, 1.0);  // right to top
  EXPECT_EQ(f.at(18, 10), 1);
  EXPECT_EQ(f.at(10, 2), 1);
  EXPECT_EQ(f.at(2, 10), 0);
  EXPECT_EQ(f.at(10, 18), 0);
  EXPECT_EQ(f.at(16, 5), 1);  // 45 degrees up and right
  // From 4.35 through 0 to 0.1: the lower left, the lower right and just past 0.
  Framebuffer g(21, 21);
  Painter q(g);
  q.arc(10, 10, 8, 2, 4.35, 0.1, 1.0);
  auto endAt = [](double t) {
    return std::pair{10 + static_cast<int>(std::nearbyint(8 * std::cos(t))),
                     10 - static_cast<int>(std::nearbyint(8 * std::sin(t)))};
  };
  for (double t : {4.35, 0.1, 0.0}) {
    auto [x, y] = endAt(t);
    EXPECT_EQ(g.at(x, y), 2) << t;
  }
  EXPECT_EQ(g.at(16, 15), 2);  // lower right
  EXPECT_EQ(g.at(10, 2), 0);   // the top is not on this arc
  EXPECT_EQ(g.at(2, 10), 0);   // nor the left
}

TEST(Painter, CircleRadiusIsMeasuredAlongXAndTheAspectSetsTheHeight) {
  Framebuffer f(640, 350);
  Painter p(f);
  p.setWindow(0, 0, 319.5, 199.5);  // two pixels a unit across
  p.circle(100, 100, 10, 1);        // 20 pixels across, 0.729 of that up and down
  long cx = std::lround(p.pixelX(100)), cy = std::lround(p.pixelY(100));
  EXPECT_EQ(f.at(static_cast<int>(cx + 20), static_cast<int>(cy)), 1);
  EXPECT_EQ(f.at(static_cast<int>(cx - 20), static_cast<int>(cy)), 1);
  long ry = std::lround(20 * 4.0 / 3.0 * 350 / 640);
  EXPECT_EQ(f.at(static_cast<int>(cx), static_cast<int>(cy - ry)), 1);
  EXPECT_EQ(f.at(static_cast<int>(cx), static_cast<int>(cy + ry)), 1);
  EXPECT_EQ(f.at(static_cast<int>(cx), static_cast<int>(cy - ry - 1)), 0);
  EXPECT_DOUBLE_EQ(p.pen().x, 100);
}

TEST(Painter, FloodFillStaysInsideARing) {
  Framebuffer f(40, 40);
  Painter p(f);
  p.circle(20, 20, 12, 2, 1.0);
  p.pset(20, 20, 5);  // something of another colour inside is filled over
  int ring = count(f, 2);
  p.paint(20, 21, 3, 2);
  EXPECT_EQ(count(f, 2), ring);
  EXPECT_EQ(f.at(20, 20), 3);
  EXPECT_EQ(f.at(0, 0), 0);
  EXPECT_EQ(f.at(39, 39), 0);
  // Every filled pixel is inside the ring, and every inner pixel is filled.
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 40; ++x) {
      double d = std::hypot(x - 20, y - 20);
      if (d < 11) {
        EXPECT_EQ(f.at(x, y), 3) << x << "," << y;
      } else if (d > 13) {
        EXPECT_EQ(f.at(x, y), 0) << x << "," << y;
      }
    }
  // Filling again with the border colour turns the disc into one colour; a seed on the border
  // fills nothing.
  p.paint(20, 20, 2, 2);
  EXPECT_EQ(count(f, 3), 0);
  p.paint(32, 20, 4, 2);
  EXPECT_EQ(count(f, 4), 0);
}

TEST(Painter, FloodFillOfTheWholeScreenAndOutsideSeeds) {
  Framebuffer f(64, 48);
  Painter p(f);
  p.box(10, 10, 20, 20, 1);
  p.paint(0, 0, 2, 1);
  EXPECT_EQ(count(f, 0), 9 * 9);
  EXPECT_EQ(count(f, 2), 64 * 48 - 11 * 11);
  p.paint(-1, 5, 3, 1);
  p.paint(5, 48, 3, 1);
  EXPECT_EQ(count(f, 3), 0);
}

TEST(Painter, FillWithinARectangleStopsAtItsEdges) {
  Framebuffer f(12, 6);
  Painter p(f);
  p.box(2, 1, 6, 4, 1);
  p.pset(6, 2, 0);  // a gap in the right side
  p.paintWithin(4, 2, 2, 1, {1, 0, 8, 5});
  EXPECT_EQ(picture(f), (std::vector<std::string>{
                            ".22222222...",
                            ".21111122...",
                            ".21222222...",
                            ".21222122...",
                            ".21111122...",
                            ".22222222...",
                        }));
  // A seed outside the rectangle fills nothing.
  p.paintWithin(10, 2, 3, 1, {1, 0, 8, 5});
  EXPECT_EQ(count(f, 3), 0);
}

TEST(Painter, GetAndPutRoundTrip) {
  Framebuffer f(12, 10);
  Painter p(f);
  p.setWindow(0, 0, 5.5, 4.5);  // two pixels a unit
  p.line(0, 0, 5.5, 4.5, 1);
  p.circle(3, 2, 1.5, 2, 1.0);
  Framebuffer before = f;
  PixelBlock b = p.get(1, 1, 4, 3);
  EXPECT_EQ(b.width, 7);
  EXPECT_EQ(b.height, 5);
  p.fillBox(0, 0, 5.5, 4.5, 7);
  p.put(1, 1, b);
  for (int y = 2; y <= 6; ++y)
    for (int x = 2; x <= 8; ++x) EXPECT_EQ(f.at(x, y), before.at(x, y)) << x << "," << y;
  EXPECT_EQ(f.at(0, 0), 7);
  // Xor twice leaves the screen as it was; a block put half off the screen is clipped.
  Framebuffer kept = f;
  p.put(4, 3, b, PutMode::Xor);
  p.put(4, 3, b, PutMode::Xor);
  EXPECT_EQ(f.pixels(), kept.pixels());
}

}  // namespace
}  // namespace kirvo
