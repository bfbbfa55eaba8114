// A graphics screen as a terminal image sees it: the picture scaled to the pixels the image
// takes, and which cell-aligned rectangles of it changed since the picture the terminal shows.
// Pure, so it is tested without a terminal.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/graphics.h"
#include "platform/terminal/sixelimage.h"

namespace kirvo {

// Colour numbers (0-15) of a picture, row by row.
struct IndexedImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> pixels;
  bool operator==(const IndexedImage&) const = default;
};

// The screen's pixels scaled to `size`, each pixel taking the colour of the one it falls on.
IndexedImage scaleFrame(const Framebuffer& frame, PixelSize size);

// A rectangle of pixels of an image.
struct PixelRect {
  int x = 0, y = 0, width = 0, height = 0;
  bool operator==(const PixelRect&) const = default;
};

// The rectangles, in whole cells of `cell` from the image's top-left corner (the last column and
// row of cells may be cut by the image's edge), that cover every pixel where `after` differs
// from `before`; few and small: runs of changed cells on a cell row join across short gaps, and
// runs of neighbouring rows that overlap join into one rectangle when that costs little. Both
// images must have the same size. Empty when nothing changed.
std::vector<PixelRect> changedRects(const IndexedImage& before, const IndexedImage& after,
                                    PixelSize cell);

// The part of the picture inside `r`.
IndexedImage crop(const IndexedImage& image, const PixelRect& r);

}  // namespace kirvo
