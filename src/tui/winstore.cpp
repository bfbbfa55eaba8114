#include "tui/winstore.h"

#include <algorithm>

namespace kirvo {

namespace {

int word(const WindowStore& b, int i) {
  auto at = static_cast<size_t>(2 * i);
  return b[at] | (b[at + 1] << 8);
}

void setWord(WindowStore& b, int i, int v) {
  auto at = static_cast<size_t>(2 * i);
  b[at] = static_cast<uint8_t>(v & 0xFF);
  b[at + 1] = static_cast<uint8_t>((v >> 8) & 0xFF);
}

int offsetOf(const WindowStore& b, int k) {
  return word(b, 2 * k);
}
int lengthOf(const WindowStore& b, int k) {
  return word(b, 2 * k + 1);
}

// Cells of display pages other than page 0 are not shown; they read as blanks.
Cell readCell(const TextScreen& s, int page, int row, int col) {
  if (page != 0 || row < 1 || row > TextScreen::kRows || col < 1 || col > TextScreen::kCols)
    return Cell{};
  return s.at(row, col);
}

}  // namespace

int WINSTORE(TextScreen& screen, int /*attribute*/, WindowStore* buffer, int command, int page,
             int top, int left, int bottom, int right, int slot, int size) {
  using namespace winstore;
  if (buffer == nullptr) return kNoBuffer;
  WindowStore& b = *buffer;
  if (command == kInit) {
    if (slot < 1) return kBadSlot;
    if (size < 1024 || 4 + 4 * slot > size) return kNoRoom;
    // Two bytes beyond the capacity, so that a slot that ends exactly at it stays in bounds.
    b.assign(static_cast<size_t>(size) + 2, 0);
    setWord(b, 0, size);
    setWord(b, 1, slot);
    setWord(b, 2, 4 + 4 * slot);
    return kOk;
  }
  if (command != kSave && command != kRestore) return kBadCommand;
  if (b.size() < 4) return kNoBuffer;
  int capacity = word(b, 0);
  int slots = word(b, 1);
  if (slot < 1 || slot > slots) return kBadSlot;
  if (bottom < top || right < left) return kEmptyRectangle;
  int n = (bottom - top + 1) * (right - left + 1) * 2;
  int offset = offsetOf(b, slot);

  if (command == kRestore) {
    if (offset == 0 || n > lengthOf(b, slot)) return kRestoreTooBig;
    size_t at = static_cast<size_t>(offset);
    for (int r = top; r <= bottom; ++r)
      for (int c = left; c <= right; ++c, at += 2)
        if (page == 0) screen.put(r, c, b[at], b[at + 1]);
    return kOk;
  }

  if (offset == 0) return kSlotNotPlaced;
  if (offset + n - 1 > capacity) return kNoRoom;
  int length = lengthOf(b, slot);
  if (n > length) {
    int diff = n - length;
    for (int k = slots; k > slot; --k)
      if (offsetOf(b, k) != 0 && offsetOf(b, k) + diff + lengthOf(b, k) - 1 > capacity)
        return kNoRoom;
    for (int k = slots; k > slot; --k) {
      int o = offsetOf(b, k);
      if (o == 0) continue;
      int len = lengthOf(b, k);
      std::copy_backward(b.begin() + o, b.begin() + o + len, b.begin() + o + diff + len);
      setWord(b, 2 * k, o + diff);
    }
    setWord(b, 2 * slot + 1, n);
  }
  if (slot < slots && offsetOf(b, slot + 1) == 0) setWord(b, 2 * (slot + 1), offset + n);
  size_t at = static_cast<size_t>(offset);
  for (int r = top; r <= bottom; ++r)
    for (int c = left; c <= right; ++c, at += 2) {
      Cell cell = readCell(screen, page, r, c);
      b[at] = cell.ch;
      b[at + 1] = cell.attr;
    }
  return kOk;
}

int WINSTORE(TextScreen& screen, WindowStore& buffer, int command, TextRect cells, int slot) {
  return WINSTORE(screen, 0, &buffer, command, 0, cells.top, cells.left, cells.bottom, cells.right,
                  slot, 0);
}

}  // namespace kirvo
