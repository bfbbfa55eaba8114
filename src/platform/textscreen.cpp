#include "platform/textscreen.h"

#include <algorithm>

namespace kirvo {

void TextScreen::put(int offset, uint8_t ch, uint8_t attr) {
  if (offset < 0 || offset >= kCells) return;
  Cell& c = cells_[static_cast<size_t>(offset)];
  if (c.ch == ch && c.attr == attr) return;
  c = {ch, attr};
  markRow(offset / kCols + 1);
}

void TextScreen::setColor(int fg, int bg) {
  fg_ = fg & 31;
  bg_ = bg & 7;
}

void TextScreen::locate(int row, int col) {
  row_ = std::clamp(row, 1, kRows);
  col_ = std::clamp(col, 1, kCols);
  cursorMoved_ = true;
}

void TextScreen::setCursorVisible(bool visible) {
  if (cursorVisible_ != visible) cursorMoved_ = true;
  cursorVisible_ = visible;
}

void TextScreen::newLine() {
  col_ = 1;
  if (row_ == kRows) {
    scroll(1, 1, kRows, kCols, 1, true, currentAttribute());
  } else {
    ++row_;
  }
  cursorMoved_ = true;
}

void TextScreen::print(std::string_view text) {
  for (char ch : text) {
    if (col_ > kCols) newLine();
    put(row_, col_, static_cast<uint8_t>(ch), currentAttribute());
    ++col_;
  }
  cursorMoved_ = true;
}

void TextScreen::clear() {
  Cell blank{' ', currentAttribute()};
  cells_.fill(blank);
  markAll();
  locate(1, 1);
}

void TextScreen::scroll(int top, int left, int bottom, int right, int lines, bool up,
                        uint8_t fillAttr) {
  top = std::max(top, 1);
  left = std::max(left, 1);
  bottom = std::min(bottom, kRows);
  right = std::min(right, kCols);
  if (top > bottom || left > right || lines <= 0) return;
  int height = bottom - top + 1;
  lines = std::min(lines, height);
  auto copyRow = [&](int from, int to) {
    for (int c = left; c <= right; ++c) cells_[index(to, c)] = cells_[index(from, c)];
  };
  if (up) {
    for (int r = top; r + lines <= bottom; ++r) copyRow(r + lines, r);
    for (int r = bottom - lines + 1; r <= bottom; ++r)
      for (int c = left; c <= right; ++c) cells_[index(r, c)] = {' ', fillAttr};
  } else {
    for (int r = bottom; r - lines >= top; --r) copyRow(r - lines, r);
    for (int r = top; r < top + lines; ++r)
      for (int c = left; c <= right; ++c) cells_[index(r, c)] = {' ', fillAttr};
  }
  for (int r = top; r <= bottom; ++r) markRow(r);
}

uint32_t TextScreen::takeChanges() {
  uint32_t c = changed_;
  changed_ = 0;
  return c;
}

bool TextScreen::takeCursorChange() {
  bool c = cursorMoved_;
  cursorMoved_ = false;
  return c;
}

void TextScreen::restoreCells(const std::array<Cell, kCells>& cells) {
  cells_ = cells;
  markAll();
}

}  // namespace kirvo
