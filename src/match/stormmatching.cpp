#include "match/stormmatching.h"

namespace kirvo {

// Not built yet: the map then finds no match file and offers the storm files.
void runStormMatching(Program&) {}

}  // namespace kirvo
