// The message line on row 25.
#pragma once

#include <string_view>

#include "platform/textscreen.h"

namespace kirvo {

// Clears row 25 in fg on bg; a message that is not empty is then printed centred through the
// ordinary text output between two blinking character 15 marks, leaving the current colour at
// fg on bg and the cursor after the line.
void ROW25M(TextScreen& screen, std::string_view message, int fg, int bg);

}  // namespace kirvo
