// A graphics screen in a terminal without images: each cell shows two pixels, one above the
// other, as an upper half block (U+2580) in the top's colour on the bottom's colour.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics.h"
#include "platform/palette.h"
#include "platform/render.h"

namespace kirvo {

constexpr char32_t kUpperHalf = 0x2580;
constexpr char32_t kLowerHalf = 0x2584;

// Where the picture lies on a terminal of `cols` x `rows` cells: as large as fits with the
// PC's 4:3, taking a cell for twice as high as wide, in the middle.
struct HalfBlockLayout {
  int top = 0, left = 0;  // 0-based cell of the picture's top-left corner
  int cols = 0, rows = 0;
  bool operator==(const HalfBlockLayout&) const = default;
};
HalfBlockLayout halfBlockLayout(int cols, int rows);

struct HalfCell {
  Rgb top, bottom;
  bool operator==(const HalfCell&) const = default;
};

// The picture as cols x rows cells, row by row. Each half cell stands for a box of pixels and
// shows what a person most needs to see there: a line, a symbol, a coastline or the text of a
// track (thin things, whatever their colour) over an area fill, an area over a lone dot (the
// grid's), a dot over `background`; among pixels of one kind, the most common colour. Pixels
// marked in `text` (as many as the image has, or none) are left out: text written as
// characters over the picture shows there instead, so its glyphs leave no ink beside it.
std::vector<HalfCell> halfBlockCells(const RgbImage& image, Rgb background, int cols, int rows,
                                     const std::vector<bool>& text = {});
// The pixels of the cells of `text` on a screen of geometry `g`.
std::vector<bool> textPixels(const std::vector<GraphicsText>& text, const ModeGeometry& g);

// The curses colour nearest to `c`: one of the 16 PC colours, or on a terminal of 256 colours
// one of its 6 x 6 x 6 cube and grey ramp (16-255), as the text screens' colours are.
int nearestTerminalColor(Rgb c, int colors);
// The PC colour nearest to `c` among the first `count` (16, or 8 for a terminal whose bright
// colours are only bold).
int nearestPcColor(Rgb c, int count = 16);

// A cell of two PC colours drawn with the text screen's attribute bytes, whose background has
// only colours 0-7: the glyph and the attribute. A bright colour over a bright one shows the
// bottom in its dark form.
struct HalfBlockGlyph {
  char32_t glyph;
  uint8_t attr;
  bool operator==(const HalfBlockGlyph&) const = default;
};
HalfBlockGlyph halfBlockGlyph(int topPc, int bottomPc);

// A character of the graphics screen's text grid at a cell of the terminal (0-based).
struct OverlayChar {
  int y, x;
  uint8_t ch;
  int colour;  // the graphics colour number of the glyph
  bool operator==(const OverlayChar&) const = default;
};
// The text of a graphics screen (a grid of gridRows x gridCols) placed over its half-block
// picture, so it can be read: each run of neighbouring cells on a grid row starts at the
// terminal cell nearest to its first cell and goes on cell by cell, so words stay whole where
// the picture has fewer columns than the grid; a run starts a blank after the one before it
// on its row at the earliest, and runs that would pass the terminal's right edge move left to
// end there. A run that would fall on text of another grid row goes down a terminal row while
// the picture has one (at its last row it is written over the other); within its own row a
// blank never hides a character. Where the picture has more columns than the grid, the cells
// a run covers beyond its characters are blanks. The characters in grid order, then the blanks.
std::vector<OverlayChar> halfBlockText(const std::vector<GraphicsText>& text, int gridRows,
                                       int gridCols, const HalfBlockLayout& layout, int termCols);

}  // namespace kirvo
