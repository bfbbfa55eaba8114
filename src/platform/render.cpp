#include "platform/render.h"

#include "platform/consolefont.h"

namespace kirvo {

RgbImage renderGraphics(const GraphicsScreen& screen) {
  const Framebuffer& f = screen.frame();
  RgbImage img{f.width(), f.height(), {}};
  img.rgb.resize(f.pixels().size() * 3);
  const Palette16& pal = screen.palette();
  uint8_t* out = img.rgb.data();
  for (uint8_t p : f.pixels()) {
    const Rgb& c = pal[p & 15];
    *out++ = c.r;
    *out++ = c.g;
    *out++ = c.b;
  }
  return img;
}

RgbImage renderText(const TextScreen& text, bool blinkOn) {
  constexpr int kCellH = 16;
  const ConsoleFont& font = vgaFont(kCellH);
  RgbImage img{TextScreen::kCols * 8, TextScreen::kRows * kCellH, {}};
  img.rgb.resize(static_cast<size_t>(img.width) * static_cast<size_t>(img.height) * 3);
  for (int r = 1; r <= TextScreen::kRows; ++r)
    for (int c = 1; c <= TextScreen::kCols; ++c) {
      const Cell& cell = text.at(r, c);
      Rgb fg = textColorRgb(cell.attr & 15), bg = textColorRgb((cell.attr >> 4) & 7);
      bool showFg = blinkOn || !(cell.attr & 128);
      const uint8_t* glyph = font.glyph(cell.ch);
      for (int y = 0; y < kCellH; ++y) {
        uint8_t bits = y < font.height() ? glyph[y] : 0;
        uint8_t* p = img.rgb.data() +
                     (static_cast<size_t>((r - 1) * kCellH + y) * static_cast<size_t>(img.width) +
                      static_cast<size_t>((c - 1) * 8)) *
                         3;
        for (int x = 0; x < 8; ++x) {
          const Rgb& v = (showFg && (bits & (0x80 >> x))) ? fg : bg;
          *p++ = v.r;
          *p++ = v.g;
          *p++ = v.b;
        }
      }
    }
  return img;
}

RgbImage renderDisplay(const Display& display, bool blinkOn) {
  if (display.mode == VideoMode::Text80x25) return renderText(display.text, blinkOn);
  return renderGraphics(display.graphics);
}

}  // namespace kirvo
