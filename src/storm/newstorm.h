// New storms: the name and year form, the new-storm screen, and adding points to a storm.
#pragma once

#include "shell/program.h"

namespace kirvo {

// The name and year form under a window and name prompt the caller has drawn. On acceptance
// stormSlots slot 1 becomes the storm's file name and true is returned.
bool askStormName(Program& program);
// Main-menu choice 1.
void newStorm(Program& program);
// The "Update" choice: the last point for review, then new points appended one by one.
void updateStorm(Program& program);

}  // namespace kirvo
