// The storm file utilities of main-menu choice 2: the current storm, then list, update, edit,
// rename or delete.
#pragma once

#include "app/program.h"

namespace kirvo {

// Main-menu choice 2; returns to the main menu.
void showStormUtilities(Program& program);
// Lets the user pick the current storm from the storm files; a new choice is saved at once.
// False when there were no storm files (the user has been told).
bool changeStormSelection(Program& program);

}  // namespace kirvo
