#include "tui/row25m.h"

#include <string>

#include "platform/numtext.h"
#include "tui/fastprt.h"

namespace kirvo {

void ROW25M(TextScreen& screen, std::string_view message, int fg, int bg) {
  FASTPRT(screen, std::string(TextScreen::kCols, ' '), 25, 1, (bg & 7) * 16 + fg);
  if (message.empty()) return;
  int col = static_cast<int>(roundHalfEven(36.5 - static_cast<double>(message.size()) / 2.0));
  screen.locate(25, col);
  screen.setColor(fg + 16, bg);
  screen.print("\x0F");
  screen.setColor(fg, bg);
  screen.print("  ");
  screen.print(message);
  screen.print("  ");
  screen.setColor(fg + 16, bg);
  screen.print("\x0F");
  screen.setColor(fg, bg);
}

}  // namespace kirvo
