// The display as RGB pixels, as a monitor would show it: a graphics mode at its own size with
// its palette applied, the text mode as 80 x 25 cells of 8 x 16 pixels.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/display.h"

namespace kirvo {

struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // 3 bytes per pixel, row by row
  bool operator==(const RgbImage&) const = default;
};

RgbImage renderGraphics(const GraphicsScreen& screen);
// Blinking characters show their foreground only while `blinkOn`.
RgbImage renderText(const TextScreen& text, bool blinkOn = true);
RgbImage renderDisplay(const Display& display, bool blinkOn = true);

}  // namespace kirvo
