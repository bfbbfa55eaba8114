// The storm matching feature: criteria, search over every storm file, and the match file that
// the map's storm selection offers.
#pragma once

#include "app/program.h"

namespace kirvo {

// Runs the feature from the map's storm selection. On return the match file has been written
// (unless the user kept the previous result or no storm files exist), stormSlots may have
// changed, and useMatchSelections is 0 when there is nothing to offer.
void runStormMatching(Program& p);

}  // namespace kirvo
