// The PC's own text colours on a terminal that can show them: picked from the 256-colour cube
// and grey ramp, or given as 24-bit values on a direct-colour terminal. A terminal with only
// 8 or 16 colours keeps its own.
#pragma once

#include <string>

#include "platform/palette.h"

namespace kirvo {

enum class PcColorSource {
  Terminal,  // the terminal's colours 0-15, whatever they look like
  Cube256,   // the nearest of colours 16-255 (the 6 x 6 x 6 cube and the grey ramp)
  Direct,    // 24-bit values, as a direct-colour terminal description numbers them
};

// The terminal type to describe the terminal by: "xterm-256color" for TERM=xterm when the
// terminal is xterm itself (it sets XTERM_VERSION, and always has 256 colours) or says it has
// direct colour (COLORTERM truecolor or 24bit); "mlterm-256color" for TERM=mlterm when it is
// mlterm itself (it sets MLTERM, and shows 256 colours whatever its TERM says); otherwise `term`.
std::string colorTerminalType(const std::string& term, const char* xtermVersion,
                              const char* colorTerm, const char* mltermVersion = nullptr);

// Where the colours come from on a terminal with `colors` colours (as its description says).
PcColorSource choosePcColorSource(int colors);

// Colour n of the 256-colour palette as xterm defines 16-255.
Rgb xterm256Rgb(int n);
// The colour 16-255 nearest to `c`.
int nearestCube256(Rgb c);

// The terminal colour number of PC colour 0-15; `terminalColor` is what Terminal gives.
int pcColorNumber(int pcColor, PcColorSource source, int terminalColor);

}  // namespace kirvo
