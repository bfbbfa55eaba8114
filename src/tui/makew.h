// Framed windows.
#pragma once

#include <string_view>

#include "platform/textscreen.h"

namespace kirvo {

// Draws a window whose inside is rows top..bottom, columns left..right, its frame one cell
// outside. style 0-4 picks the frame characters; fg 0-31 (16-31 blinking) and bg 0-7 the
// colours; explode 1 opens it from the centre outwards; shadow != 0 adds a black shadow two
// columns left and one row down; a title that fits is set into the top line as "[title]".
void MAKEW(TextScreen& screen, int top, int left, int bottom, int right, int style, int fg, int bg,
           int explode, int shadow, std::string_view title);

}  // namespace kirvo
