// Colours of the PC's adapters as 8-bit RGB: the 16 text colours, the EGA's 64 colour numbers
// and the VGA's 18-bit values.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace kirvo {

struct Rgb {
  uint8_t r = 0, g = 0, b = 0;
  bool operator==(const Rgb&) const = default;
};

// The 16 standard colours (0 black, 1 blue, ... 6 brown, 7 light grey, ... 15 white).
Rgb textColorRgb(int colour);
// An EGA colour number 0-63: bits 0-2 blue, green, red at two thirds, bits 3-5 at one third.
Rgb egaColorRgb(int egaColour);
// A VGA value 65536 x blue + 256 x green + red, each 0-63.
Rgb vgaValueRgb(int32_t value);

using Palette16 = std::array<Rgb, 16>;
// What the palette holds after a mode is set on an EGA or VGA: the 16 standard colours.
Palette16 defaultPalette();
// The 4-colour palette of the 320 x 200 mode: the background (a colour 0-15) and palette
// 0 (green, red, brown) or 1 (cyan, magenta, white); entries 4-15 as by default.
Palette16 cgaPalette(int background, int paletteNumber);

}  // namespace kirvo
