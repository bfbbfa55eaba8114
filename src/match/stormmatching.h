// The storm matching feature: criteria, search over every storm file, and the match file that
// the map's storm selection offers.
#pragma once

#include "app/program.h"

namespace kirvo {

// Runs the feature from the map's storm selection. On return the match file has been written
// (unless the user kept the previous result or no storm files exist) and stormSlots may have
// changed. Returns whether the map is to offer the matches: false when there is nothing to
// offer.
bool runStormMatching(Program& p);

}  // namespace kirvo
