// The window store: saved rectangles of screen cells in numbered slots of one byte buffer.
// Layout in 16-bit words: capacity, slot count N, then per slot its byte offset (0 = not placed
// yet) and length (0 = empty); the slots' data from byte 4 + 4N on, two bytes per cell.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/textscreen.h"
#include "tui/textrect.h"

namespace kirvo {

using WindowStore = std::vector<uint8_t>;

namespace winstore {
constexpr int kInit = 0;
constexpr int kSave = 1;
constexpr int kRestore = 2;

constexpr int kOk = 0;
constexpr int kNoBuffer = 1;
constexpr int kBadSlot = 2;
constexpr int kRestoreTooBig = 3;
constexpr int kSlotNotPlaced = 4;
constexpr int kNoRoom = 5;
constexpr int kBadCommand = 10;
constexpr int kEmptyRectangle = 11;
}  // namespace winstore

// Runs one command on the store and returns its status. For kInit, `size` is the capacity in
// bytes (at least 1024) and `slot` the number of slots. For kSave and kRestore, the rectangle
// rows top..bottom, columns left..right of display page `page` is copied into or out of `slot`.
// `attribute` is not used by these commands.
int WINSTORE(TextScreen& screen, int attribute, WindowStore* buffer, int command, int page, int top,
             int left, int bottom, int right, int slot, int size);

// kSave or kRestore of the rectangle `cells` of display page 0 into or out of `slot`.
int WINSTORE(TextScreen& screen, WindowStore& buffer, int command, TextRect cells, int slot);

}  // namespace kirvo
