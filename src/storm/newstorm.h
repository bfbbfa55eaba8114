// New storms: the name and year form, the new-storm screen, and adding points to a storm.
#pragma once

#include <string>

#include "app/program.h"
#include "model/stormpoint.h"

namespace kirvo {

// The name and year form under a window and name prompt the caller has drawn. On acceptance
// stormSlots slot 1 becomes the storm's file name and true is returned.
bool askStormName(Program& program);
// The screen of one point in shown units: window, heading on row 4, storm line, labels and, unless
// the point is null, its values. Shared by the update review and the record browser.
void drawPointScreen(Program& program, const std::string& heading, const StormPoint* point);
// Main-menu choice 1.
void newStorm(Program& program);
// The "Update" choice: the last point for review, then new points appended one by one.
void updateStorm(Program& program);

}  // namespace kirvo
