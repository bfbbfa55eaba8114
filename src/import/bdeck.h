// The ATCF best-track deck of one storm ("b-deck", bal092024.dat), as the forecasters keep it
// while the storm lives: one comma-separated line per time and wind radius,
//   AL, 09, 2024092418,   , BEST,   0, 205N,  862W,  70,  979, HU,  34, NEQ, ...,  HELENE, ...
// with BASIN, CY, YYYYMMDDHH, minutes, TECH, TAU, latitude and longitude in tenths of a degree
// with their hemisphere, VMAX in knots, MSLP in millibars, and the storm's name in field 28.
#pragma once

#include <memory>
#include <string_view>

#include "import/besttrack.h"

namespace kirvo {

// True when the text reads as a deck rather than HURDAT2: of its first non-empty lines, one
// begins like a deck line (two letters, a storm number, a ten-digit date and hour) before one
// begins like a HURDAT2 line (an eight-character storm id or date).
bool looksLikeBDeck(std::string_view text);

// The deck as one storm (id AL092024, from the basin, number and first year; name the last one
// the deck gives, "UNNAMED" when it gives none but INVEST). Only BEST lines at TAU 0 are
// points; the lines that repeat a time for another wind radius are taken once, the minutes of
// field 4 are kept, and the points are put in time order. A malformed line, and a line of
// another storm than most of the deck's, is reported and skipped; a deck of another basin
// than AL is read with a note.
BestTrack parseBDeck(std::string_view text);

// The same line by line. Only the point lines are held, each time once (a line that repeats
// the one before it for another wind radius is not kept), at most kMaxHeldPoints of them.
class BDeckParser {
 public:
  BDeckParser();
  ~BDeckParser();
  // One line of the deck (not empty once trimmed), numbered from 1.
  void line(int number, std::string_view line);
  // The deck's storm and problems, after its last line.
  BestTrack finish();

 private:
  struct Held;
  std::unique_ptr<Held> held_;
};

}  // namespace kirvo
