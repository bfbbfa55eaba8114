// The map screen: graphics set-up by adapter and monitor, the first drawing, the finished-map
// wait, pan and zoom on F10, and the way out.
#pragma once

#include "app/program.h"
#include "mapscreen/maprules.h"
#include "mapscreen/mapvisit.h"

namespace kirvo {

// Sets the map screen up for the visit's storms, draws it and runs it until the user leaves it
// (through the plotter dialog when a plotter port is set) or the drawing is cancelled.
void prepareMapScreen(Program& p, MapVisit& visit);

// The palette, land, grid and track colours and styles of the set-up, for a mode already set.
void applyMapScreenSetup(Program& p, const MapScreenSetup& setup, MapVisit& visit);

}  // namespace kirvo
