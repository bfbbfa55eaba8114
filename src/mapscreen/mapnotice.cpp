#include "mapscreen/mapnotice.h"

#include "tui/fastprt.h"
#include "tui/makew.h"

namespace kirvo {

void showMapNotice(Program& p, std::string_view line1, std::string_view line2) {
  MAKEW(p.screen, {12, 15, 16, 65}, kFramedWindow, 15, p.ct(role::Window));
  p.machine.beep();
  if (!line1.empty()) FASTPRTC(p.screen, line1, 13, p.ct(role::Heading));
  if (!line2.empty()) FASTPRTC(p.screen, line2, 14, p.ct(role::Heading));
  FASTPRTC(p.screen, kContinuePrompt, 15, p.ct(role::Heading));
  p.machine.waitKey();
}

}  // namespace kirvo
