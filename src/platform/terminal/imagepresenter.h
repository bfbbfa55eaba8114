// A graphics screen as an image on the terminal (sixel or kitty): the whole picture when it is
// new, else only the rectangles that changed, as patches over it.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "platform/graphics.h"
#include "platform/terminal/frameregions.h"
#include "platform/terminal/outputqueue.h"
#include "platform/terminal/probe.h"

namespace kirvo {

// Where the picture goes on a terminal of cols x lines cells of `cell` pixels: as large as
// fits with the PC's 4:3 within `limit`, the last line left free (an image reaching it would
// scroll the screen), in the middle; row and col are its first cell (1-based).
struct ImagePlace {
  PixelSize size;
  int row = 0, col = 0;
  bool operator==(const ImagePlace&) const = default;
};
ImagePlace placeImage(int cols, int lines, PixelSize cell, PixelSize limit);
// The largest image: a sixel image past the terminal's largest would not be drawn at all.
PixelSize imageLimit(Images images, PixelSize sixelLimit);

// kitty's patches: the image ids of the changed rectangles placed over the whole picture (id 1).
class KittyPatches {
 public:
  // Beyond this many, kitty gets the whole picture again instead: a terminal keeps every
  // placement, and draws them all.
  static constexpr size_t kMax = 256;
  // A patch over `r`: its id, and the patches it covers go (their deletes are added to
  // `text`). Ids only grow: of two images that overlap, kitty shows the one of the higher id on
  // top, so the newest must have the highest.
  uint32_t add(const PixelRect& r, std::string& text);
  // Deletes every patch; with `restart`, ids start again (the whole picture is new).
  std::string clear(bool restart);
  size_t size() const { return patches_.size(); }

 private:
  std::vector<std::pair<PixelRect, uint32_t>> patches_;
  uint32_t nextId_ = 2;
};

class ImagePresenter {
 public:
  explicit ImagePresenter(OutputQueue& out) : out_(out) {}

  // The picture as an image of kind `images` in cells of `replyCell` (unless the terminal's
  // size gives them): only what changed since the one shown, unless it is new; false when the
  // terminal cannot take it.
  bool draw(const GraphicsScreen& g, Images images, PixelSize replyCell, PixelSize sixelLimit);
  // No image left on the terminal.
  void erase(Images images);
  // The next image is the whole picture.
  void wantWhole() { wholeImage_ = true; }
  bool wantsWhole() const { return wholeImage_; }
  bool shown() const { return imageShown_; }

 private:
  OutputQueue& out_;
  // The image on the terminal: its pixels, size, cell and first cell (1-based).
  IndexedImage shownImage_;
  PixelSize imageCell_;
  int imageRow_ = 0, imageCol_ = 0;
  KittyPatches kittyPatches_;
  bool wholeImage_ = true;
  bool imageShown_ = false;
};

}  // namespace kirvo
