#include "tui/fastprt.h"

#include "platform/numtext.h"

namespace kirvo {

void FASTPRT(TextScreen& screen, std::string_view text, int row, int col, int attribute) {
  int offset = (row - 1) * TextScreen::kCols + (col - 1);
  auto attr = static_cast<uint8_t>(attribute & 0xFF);
  for (char ch : text) screen.put(offset++, static_cast<uint8_t>(ch), attr);
}

int centredColumn(int length) {
  return static_cast<int>(roundHalfEven(40.5 - length / 2.0));
}

void FASTPRTC(TextScreen& screen, std::string_view text, int row, int attribute) {
  FASTPRT(screen, text, row, centredColumn(static_cast<int>(text.size())), attribute);
}

void FASTPRTR(TextScreen& screen, std::string_view text, int row, int rightCol, int attribute) {
  FASTPRT(screen, text, row, rightCol - static_cast<int>(text.size()) + 1, attribute);
}

}  // namespace kirvo
