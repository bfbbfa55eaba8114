// A sixel image as a terminal shows it, decoded by libsixel.
#pragma once

#include <sixel.h>
#include <stdlib.h>

#include <optional>
#include <string>

#include "platform/render.h"

namespace kirvo::test {

// The image's RGB; nullopt when it cannot be decoded.
inline std::optional<RgbImage> decodeSixel(std::string image) {
  unsigned char* pixels = nullptr;
  unsigned char* palette = nullptr;
  int w = 0, h = 0, n = 0;
  if (SIXEL_FAILED(sixel_decode_raw(reinterpret_cast<unsigned char*>(image.data()),
                                    static_cast<int>(image.size()), &pixels, &w, &h, &palette, &n,
                                    nullptr)))
    return std::nullopt;
  RgbImage img;
  img.width = w;
  img.height = h;
  img.rgb.resize(static_cast<size_t>(w) * h * 3);
  for (size_t i = 0; i < static_cast<size_t>(w) * h; ++i)
    for (int k = 0; k < 3; ++k) img.rgb[i * 3 + k] = palette[pixels[i] * 3 + k];
  free(pixels);
  free(palette);
  return img;
}

}  // namespace kirvo::test
