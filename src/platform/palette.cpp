#include "platform/palette.h"

namespace kirvo {

namespace {
uint8_t sixBits(int v) {
  return static_cast<uint8_t>(((v & 63) << 2) | ((v & 63) >> 4));
}
}  // namespace

Rgb textColorRgb(int colour) {
  static constexpr std::array<Rgb, 16> kColours = {{{0x00, 0x00, 0x00},
                                                    {0x00, 0x00, 0xAA},
                                                    {0x00, 0xAA, 0x00},
                                                    {0x00, 0xAA, 0xAA},
                                                    {0xAA, 0x00, 0x00},
                                                    {0xAA, 0x00, 0xAA},
                                                    {0xAA, 0x55, 0x00},
                                                    {0xAA, 0xAA, 0xAA},
                                                    {0x55, 0x55, 0x55},
                                                    {0x55, 0x55, 0xFF},
                                                    {0x55, 0xFF, 0x55},
                                                    {0x55, 0xFF, 0xFF},
                                                    {0xFF, 0x55, 0x55},
                                                    {0xFF, 0x55, 0xFF},
                                                    {0xFF, 0xFF, 0x55},
                                                    {0xFF, 0xFF, 0xFF}}};
  return kColours[static_cast<size_t>(colour & 15)];
}

Rgb egaColorRgb(int c) {
  auto channel = [c](int primary, int secondary) {
    return static_cast<uint8_t>(((c >> primary) & 1) * 0xAA + ((c >> secondary) & 1) * 0x55);
  };
  return {channel(2, 5), channel(1, 4), channel(0, 3)};
}

Rgb vgaValueRgb(int32_t v) {
  return {sixBits(v & 0xFF), sixBits((v >> 8) & 0xFF), sixBits(v >> 16)};
}

Palette16 defaultPalette() {
  Palette16 p;
  for (int i = 0; i < 16; ++i) p[static_cast<size_t>(i)] = textColorRgb(i);
  return p;
}

Palette16 cgaPalette(int background, int paletteNumber) {
  Palette16 p = defaultPalette();
  p[0] = textColorRgb(background);
  bool second = paletteNumber & 1;
  p[1] = textColorRgb(second ? 3 : 2);
  p[2] = textColorRgb(second ? 5 : 4);
  p[3] = textColorRgb(second ? 7 : 6);
  return p;
}

}  // namespace kirvo
