// The text screen on the terminal: the runs of cells that changed since the last frame, and
// the cursor.
#pragma once

#include <array>

#include "platform/terminal/colorpairs.h"
#include "platform/textscreen.h"

namespace kirvo {

class TextPresenter {
 public:
  explicit TextPresenter(const TerminalColors& colors) : colors_(colors) {}

  // Row 1, column 1 at this cell of the terminal (0-based).
  void setOrigin(int top, int left) {
    top_ = top;
    left_ = left;
  }
  // The terminal shows something else now: the next frame draws every cell.
  void forget() { shownValid_ = false; }
  void hideCursor();
  // The terminal is too small for the screen: a notice in its middle says so.
  void showSizeNotice();
  // What changed since the frame shown, and the cursor; sent to the terminal.
  void present(TextScreen& s);

 private:
  void drawRun(int row, int col, int count, const TextScreen& s);
  void placeCursor(const TextScreen& s);

  const TerminalColors& colors_;
  std::array<Cell, TextScreen::kCells> shown_{};  // what the terminal shows, when shownValid_
  bool shownValid_ = false;
  int top_ = 0, left_ = 0;
  int cursorVisibility_ = -1;
};

}  // namespace kirvo
