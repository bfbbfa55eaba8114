// A graphics screen on a terminal without images: the picture as half blocks in the colour
// pairs of its colours, and the screen's text as characters over it.
#pragma once

#include <functional>
#include <vector>

#include "platform/graphics.h"
#include "platform/terminal/colorpairs.h"
#include "platform/terminal/halfblocks.h"

namespace kirvo {

class HalfBlockPresenter {
 public:
  // The pairs past the text screen's are the pictures'; the colours must be set up.
  explicit HalfBlockPresenter(const TerminalColors& colors) : colors_(colors) {}
  void start() { pairs_.reset(colors_.firstPicturePair, colors_.pairs); }

  // The picture and its text: only the cells that changed since the frame shown.
  void draw(const GraphicsScreen& g);
  // Only the text, as characters where the half blocks would put them: the picture is passed
  // over. `fresh` when the terminal was just cleared for it.
  void drawTextOnly(const GraphicsScreen& g, bool fresh);
  // The terminal shows something else now: the next frame draws every cell and its text.
  void forget() {
    shownHalf_.clear();
    shownText_.clear();
  }
  // Only the picture's cells are drawn anew (its text drawn over them is still there).
  void forgetCells() { shownHalf_.clear(); }

 private:
  // The graphics screen's text as terminal characters over the picture; drawCell redraws a
  // picture cell by its index.
  void drawTextOverlay(const GraphicsScreen& g, const HalfBlockLayout& l,
                       const std::function<void(size_t)>& drawCell);
  void drawChar(const OverlayChar& o, const Palette16& palette);
  // The pair of two terminal colours, set to them when it is new.
  short picturePair(int fg, int bg);

  const TerminalColors& colors_;
  PicturePairs pairs_;
  HalfBlockLayout layout_;
  std::vector<HalfCell> shownHalf_;
  std::vector<OverlayChar> shownText_;  // the graphics text drawn over the half blocks
};

}  // namespace kirvo
