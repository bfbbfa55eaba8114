// The storm map: the base map, then every selected storm drawn point by point with its
// legend, marks, symbol and point box, in step with the storm's timing.
#pragma once

#include "app/program.h"
#include "mapscreen/mapvisit.h"

namespace kirvo {

// Draws the whole map screen in the current view for the visit's storms. Returns when all are
// drawn or after F9, saying which; the F9 handler it sets is gone again when it returns.
MapDrawEnd drawStormMap(Program& p, MapVisit& visit);

}  // namespace kirvo
