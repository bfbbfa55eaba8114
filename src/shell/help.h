// The help viewer: twenty records of kirvo.hlp at a time over the screen, which comes back
// exactly as it was.
#pragma once

#include <cstdint>

#include "app/program.h"

namespace kirvo {

inline constexpr const char* kHelpFileName = "kirvo.hlp";

// Shows the help from record `topic` on; the topic holds the same value again on return.
void showHelp(Program& program, int16_t& topic);

}  // namespace kirvo
