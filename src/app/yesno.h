// The YES/NO pop-up question of the storm screens.
#pragma once

#include <string>

#include "app/program.h"

namespace kirvo {

// Asks under `title` at `position` ("RR:CC"), opening on item `choice` (1 YES, 2 NO); returns
// 1, 2, or 0 after Esc.
int askYesNo(Program& program, const std::string& title, const char* position, int choice);

}  // namespace kirvo
