#include "tui/scroll4.h"

#include "tui/fastprt.h"

namespace kirvo {

void SCROLL4(TextScreen& screen, int& top, int& left, int& bottom, int& right, int lines,
             int direction, std::string_view text) {
  if (direction == 1 || direction == -1) {
    uint8_t attr = 7;
    if (top >= 2 && top <= TextScreen::kRows + 1 && left >= 2 && left <= TextScreen::kCols + 1)
      attr = screen.at(top - 1, left - 1).attr;
    screen.scroll(top, left, bottom, right, lines, direction == 1, attr);
    FASTPRT(screen, text, direction == 1 ? bottom : top, left, attr);
  }
  --top;
  --left;
  --bottom;
  --right;
}

}  // namespace kirvo
