// The plotter dialog, offered when a finished map is left and a plotter port is set.
#pragma once

#include <cstdint>

#include "app/program.h"

namespace kirvo {

// Asks whether to plot the map's nStorms storms, sets the plotter up and sends the plot; the
// program goes back to the main menu afterwards, whatever happened.
void plotterDialog(Program& p, int16_t nStorms);

}  // namespace kirvo
