// What the PC's screen shows: the video mode and the text screen of the text mode.
#pragma once

#include "platform/textscreen.h"

namespace kirvo {

enum class VideoMode { Text80x25, Cga320x200, Ega640x350, Vga640x480 };

struct Display {
  VideoMode mode = VideoMode::Text80x25;
  TextScreen text;
};

}  // namespace kirvo
