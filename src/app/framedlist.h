// The pop-up lists of the storm, map and matching screens in the program's colours.
#pragma once

#include <string>
#include <vector>

#include "app/program.h"
#include "tui/poplists.h"

namespace kirvo {

// The lists' colours from the colour table.
ListColours listColours(const Program& p);

// framedList in the program's colours.
PopList framedPopList(const Program& p, std::string title, int rows, std::vector<std::string> items,
                      int maxColumns, const char* position, int choice);

}  // namespace kirvo
