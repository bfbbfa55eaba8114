#include "app/errorwindow.h"

#include "tui/fastprt.h"
#include "tui/makew.h"

namespace kirvo {

void showErrorWindow(Program& p, std::string_view line1, std::string_view line2,
                     std::string_view line3) {
  MAKEW(p.screen, {11, 15, 18, 65}, kFramedWindow, 15, p.ct(role::Window));
  p.machine.beep();
  int row = 13;
  for (std::string_view line : {line1, line2, line3}) {
    if (!line.empty()) FASTPRTC(p.screen, line, row, p.ct(role::Heading));
    ++row;
  }
  FASTPRTC(p.screen, kContinuePrompt, 16, p.ct(role::Heading));
  p.machine.waitKey();
}

}  // namespace kirvo
