// The main menu: the program's one main loop.
#pragma once

#include "app/program.h"

namespace kirvo {

// Draws the menu and serves choices until "Return to DOS".
void showMainMenu(Program& program);
// Draws the menu once (without waiting for a key).
void drawMainMenu(Program& program);

}  // namespace kirvo
