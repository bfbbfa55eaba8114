// The framed notice of the map screens (a missing match file, a missing graphics adapter):
// two centred lines and the continue prompt, white on the error colour; waits for a key.
#pragma once

#include <string_view>

#include "app/program.h"

namespace kirvo {

void showMapNotice(Program& p, std::string_view line1, std::string_view line2);

}  // namespace kirvo
