// The storm map: the base map, then every selected storm drawn point by point with its
// legend, marks, symbol and point box, in step with the storm's timing.
#pragma once

#include "app/program.h"

namespace kirvo {

// Draws the whole map screen in the current view for the storms of the selection
// (stormMap.nStorms). Returns when all are drawn or after F9; stormMap.plotCancelled tells
// which.
void drawStormMap(Program& p);

}  // namespace kirvo
