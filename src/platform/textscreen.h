// The 80 x 25 text screen: cells of a code page 437 byte and an attribute byte, a cursor and
// the current colours. It knows nothing of front ends; each row records whether it changed
// since a front end last looked.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

namespace kirvo {

// An attribute byte: bits 0-3 foreground, bits 4-6 background, bit 7 blink.
constexpr uint8_t makeAttribute(int fg, int bg) {
  return static_cast<uint8_t>((fg & 15) + 16 * bg + ((fg & 16) ? 128 : 0));
}

struct Cell {
  uint8_t ch = ' ';
  uint8_t attr = 7;
  bool operator==(const Cell&) const = default;
};

class TextScreen {
 public:
  static constexpr int kRows = 25;
  static constexpr int kCols = 80;
  static constexpr int kCells = kRows * kCols;

  // Cells by 1-based row and column; both must be on the screen.
  const Cell& at(int row, int col) const { return cells_[index(row, col)]; }
  // Writes one cell by its offset from the top-left cell; offsets off the screen are ignored,
  // as writes past the end of the visible page would be.
  void put(int offset, uint8_t ch, uint8_t attr);
  void put(int row, int col, uint8_t ch, uint8_t attr) {
    put((row - 1) * kCols + col - 1, ch, attr);
  }

  // The current colours of ordinary output: foreground 0-31 (16-31 blinking), background 0-7.
  void setColor(int fg, int bg);
  int foreground() const { return fg_; }
  int background() const { return bg_; }
  uint8_t currentAttribute() const { return makeAttribute(fg_, bg_); }

  // The cursor, 1-based. Column 81 means "past the end of the row": the next character wraps.
  void locate(int row, int col);
  int cursorRow() const { return row_; }
  int cursorCol() const { return col_; }
  void setCursorVisible(bool visible);
  bool cursorVisible() const { return cursorVisible_; }

  // Ordinary text output at the cursor in the current colours, wrapping at column 80 and
  // scrolling the screen up at the bottom, as a console does. Every byte is shown as its glyph.
  void print(std::string_view text);
  // Moves the cursor to column 1 of the next row, scrolling at the bottom.
  void newLine();
  // Blanks every cell in the current colours and homes the cursor.
  void clear();
  // Scrolls rows top..bottom, columns left..right by `lines` (up when `up`), filling freed
  // lines with blanks in `fillAttr`. Edges are clamped to the screen.
  void scroll(int top, int left, int bottom, int right, int lines, bool up, uint8_t fillAttr);

  // Rows changed since the last call of takeChanges (bit r-1 for row r).
  uint32_t takeChanges();
  bool anyChanges() const { return changed_ != 0 || cursorMoved_; }
  // True once after the cursor moved or was shown or hidden.
  bool takeCursorChange();

  const std::array<Cell, kCells>& cells() const { return cells_; }
  void restoreCells(const std::array<Cell, kCells>& cells);

 private:
  static int index(int row, int col) { return (row - 1) * kCols + (col - 1); }
  void markRow(int row) { changed_ |= 1u << (row - 1); }
  void markAll() { changed_ = (1u << kRows) - 1; }

  std::array<Cell, kCells> cells_{};
  int fg_ = 7;
  int bg_ = 0;
  int row_ = 1;
  int col_ = 1;
  bool cursorVisible_ = false;
  uint32_t changed_ = (1u << kRows) - 1;
  bool cursorMoved_ = true;
};

}  // namespace kirvo
