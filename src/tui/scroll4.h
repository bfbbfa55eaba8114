// Scrolling a window by one line with a new line of text.
#pragma once

#include <string_view>

#include "platform/textscreen.h"

namespace kirvo {

// Scrolls rows top..bottom, columns left..right by `lines`, up for direction 1 and down for -1
// (any other direction does nothing). Freed lines take the attribute of the cell at
// (top - 1, left - 1), the window's frame corner, and the text is written in it at column left
// of the freed line: row bottom after scrolling up, row top after scrolling down. The caller's
// four edges come back decremented by one, as callers expect.
void SCROLL4(TextScreen& screen, int& top, int& left, int& bottom, int& right, int lines,
             int direction, std::string_view text);

}  // namespace kirvo
