// What the PC's screen shows: the video mode, the text screen of the text mode and the
// graphics screen of the graphics modes.
#pragma once

#include "platform/graphics.h"
#include "platform/textscreen.h"

namespace kirvo {

struct Display {
  VideoMode mode = VideoMode::Text80x25;
  TextScreen text;
  GraphicsScreen graphics;
};

}  // namespace kirvo
