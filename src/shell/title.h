// The title screen: the logo (or, with "/S", the name as text) and the version line, drawn in
// the graphics mode that start-up has set.
#pragma once

#include <cstdint>
#include <span>

#include "platform/painter.h"
#include "app/program.h"

namespace kirvo {

inline constexpr const char* kVersionLine = "Version 6.0 05/31/90";

// A relative move of the pen in logical units.
struct PenMove {
  double dx, dy;
};

// Draws a pen-move list from `start` in one colour: each move draws a line from the pen to its
// new place; a move of (0, 0) lifts the pen, so that the next move only carries it (setting a
// single point where it lands) and the one after draws again.
void drawPenMoves(Painter& painter, LogicalPoint start, std::span<const PenMove> moves, int colour);

// Sets the colours by adapter and monitor, draws the logo unless `startupOptionS` is 1, and
// writes the texts. Returns without waiting.
void showTitleScreen(Program& program, int16_t startupOptionS);

}  // namespace kirvo
