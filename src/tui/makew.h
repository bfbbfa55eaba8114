// Framed windows.
#pragma once

#include <string_view>

#include "platform/textscreen.h"
#include "tui/textrect.h"

namespace kirvo {

// The frame characters of a window.
enum class FrameStyle : int {
  Blank = 0,            // blanks
  Single = 1,           // single lines
  Double = 2,           // double lines
  DoubleSides = 3,      // double sides, single top and bottom
  DoubleTopBottom = 4,  // double top and bottom, single sides
};

// How a window is drawn: its frame, whether it opens from the centre outwards, and whether it
// casts a black shadow two columns left and one row down.
struct WindowStyle {
  FrameStyle frame = FrameStyle::DoubleTopBottom;
  bool explode = false;
  bool shadow = false;
};
// The window most screens open: double top and bottom, opening from the centre, with a shadow.
inline constexpr WindowStyle kFramedWindow{FrameStyle::DoubleTopBottom, true, true};

// Draws a window whose inside is rows top..bottom, columns left..right, its frame one cell
// outside. style 0-4 picks the frame characters; fg 0-31 (16-31 blinking) and bg 0-7 the
// colours; explode 1 opens it from the centre outwards; shadow != 0 adds a black shadow two
// columns left and one row down; a title that fits is set into the top line as "[title]".
void MAKEW(TextScreen& screen, int top, int left, int bottom, int right, int style, int fg, int bg,
           int explode, int shadow, std::string_view title);

// The same window by value: `inside` is the window's inside, the frame one cell outside it.
void MAKEW(TextScreen& screen, TextRect inside, WindowStyle style, int fg, int bg,
           std::string_view title = "");

}  // namespace kirvo
