// The framed pop-up list of the storm, map and matching screens.
#pragma once

#include <string>
#include <vector>

#include "app/program.h"
#include "tui/poplistx.h"

namespace kirvo {

// A list in the screens' framed style: items ColorTable[11] on grey, the title white on the
// window colour, frame style 4 with the opening animation and a shadow, no hot keys; at
// `position` ("RR:CC", or "0" for the middle), opening on item `choice`.
PopList framedPopList(const Program& p, std::string title, int rows, std::vector<std::string> items,
                      int maxColumns, const char* position, int choice);

}  // namespace kirvo
