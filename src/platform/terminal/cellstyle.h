// How a cell's attribute byte is drawn on a terminal: PC colours as the terminal's colours,
// bright foregrounds as colours 8-15 or as bold, bit 7 as blink.
#pragma once

#include <cstdint>

namespace kirvo {

enum class ColorMode {
  Mono,        // no colours: bright as bold, a coloured background as reverse video
  EightTight,  // 8 colours and only 64 colour pairs, so black on black has no pair of its own
  Eight,       // 8 colours, bright foregrounds bold
  Sixteen,     // 16 colours
};

// The mode for a terminal that has `colors` colours and `pairs` colour pairs (0 and 0 when it
// has no colours).
ColorMode chooseColorMode(int colors, int pairs);

struct CellStyle {
  int pair = 0;  // the colour pair; 0 is the terminal's own colours
  bool bold = false;
  bool dim = false;
  bool blink = false;
  bool reverse = false;
  bool hidden = false;  // the glyph is drawn as a blank (its colour is its background's)
  bool operator==(const CellStyle&) const = default;
};

// A bright foreground on its own dark form takes a colour that stands out on 8 colours, unless
// the cell is part of a `picture`, whose colours stay as near as they can.
CellStyle cellStyle(uint8_t attr, ColorMode mode, bool picture = false);

// The terminal colour (curses COLOR_* numbering) of a PC colour 0-15 in a mode.
int terminalColor(int pcColor, ColorMode mode);

// The pairs a mode uses are 1..pairCount(mode); pairColors gives each one's PC colours.
int pairCount(ColorMode mode);
struct PairColors {
  int fg;
  int bg;
};
PairColors pairColors(int pair, ColorMode mode);

}  // namespace kirvo
