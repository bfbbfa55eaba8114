#include "platform/terminal/cellstyle.h"

namespace kirvo {

namespace {

// PC colour order is blue-green-red in bits 0-2; curses (ANSI) order is red-green-blue.
constexpr int kAnsiOfPc[8] = {0, 4, 2, 6, 1, 5, 3, 7};

// A bright foreground on its own dark form (white on light grey) is seen on 8 colours only
// where the terminal's bold brightens it, and many do not: it takes the colour that stands out
// from the background instead, black on a light one, light grey on a dark one, and stays bold.
int eightColourForeground(int fg, int bg) {
  if (!(fg & 8) || (fg & 7) != bg) return fg & 7;
  constexpr bool kLight[8] = {false, false, true, true, false, false, true, true};
  return kLight[bg] ? 0 : 7;
}

int paletteSize(ColorMode mode) {
  return mode == ColorMode::Sixteen ? 16 : 8;
}

}  // namespace

ColorMode chooseColorMode(int colors, int pairs) {
  if (colors < 8 || pairs < 64) return ColorMode::Mono;
  if (colors >= 16 && pairs > 128) return ColorMode::Sixteen;
  return pairs > 64 ? ColorMode::Eight : ColorMode::EightTight;
}

int terminalColor(int pcColor, ColorMode mode) {
  int base = kAnsiOfPc[pcColor & 7];
  return mode == ColorMode::Sixteen && (pcColor & 8) ? base + 8 : base;
}

int pairCount(ColorMode mode) {
  switch (mode) {
    case ColorMode::Mono:
      return 0;
    case ColorMode::EightTight:
      return 63;
    case ColorMode::Eight:
      return 64;
    case ColorMode::Sixteen:
      return 128;
  }
  return 0;
}

PairColors pairColors(int pair, ColorMode mode) {
  int n = paletteSize(mode);
  int index = mode == ColorMode::EightTight ? pair : pair - 1;
  return {index % n, index / n};
}

CellStyle cellStyle(uint8_t attr, ColorMode mode, bool picture) {
  int fg = attr & 15;
  int bg = (attr >> 4) & 7;
  bool bright = (fg & 8) != 0;
  CellStyle s;
  s.blink = (attr & 128) != 0;
  switch (mode) {
    case ColorMode::Mono:
      s.bold = bright;
      s.reverse = bg != 0;
      s.hidden = !bright && (fg & 7) == bg;
      return s;
    case ColorMode::Sixteen:
      s.pair = 1 + bg * 16 + fg;
      return s;
    case ColorMode::Eight:
      s.pair = 1 + bg * 8 + (picture ? fg & 7 : eightColourForeground(fg, bg));
      s.bold = bright;
      return s;
    case ColorMode::EightTight:
      s.pair = bg * 8 + (picture || bg == 0 ? fg & 7 : eightColourForeground(fg, bg));
      s.bold = bright;
      if (s.pair == 0) {
        // Black on black borrows light grey on black: dark grey becomes dim grey, black
        // text stays unseen.
        s.pair = 7;
        s.bold = false;
        s.dim = bright;
        s.hidden = !bright;
      }
      return s;
  }
  return s;
}

}  // namespace kirvo
