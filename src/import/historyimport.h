// kirvo-import: a best-track history (HURDAT2) or a b-deck into storm files, one file per storm,
// each written (or, with --update, added to) as soon as its lines are read.
#pragma once

#include <iosfwd>
#include <string>
#include <vector>

#include "import/besttrack.h"
#include "import/importoptions.h"
#include "model/stormpoint.h"
#include "platform/compressedfile.h"

namespace kirvo {

// The point as a storm file holds it: "mm/dd/yy", "hh:mm", GMT, knots, millibars.
StormPoint toStormPoint(const BestTrackPoint& p);

// The bytes of a storm file for these points.
std::string stormFileText(const std::vector<BestTrackPoint>& points);

// True when the options take this storm (years, basins, ids, named only).
bool selected(const BestTrackStorm& storm, const ImportOptions& options);

// Writes the storm files of the parsed best track (a HURDAT2 history or a deck); problems go to
// `err`, one line each, prefixed with the input file's name and line for problems of the input.
ImportSummary importBestTrack(const BestTrack& track, const ImportOptions& options,
                              std::ostream& out, std::ostream& err);

// A line of the input, trimmed, with its number.
struct InputLine {
  int number;
  std::string text;
};

// Writes the storm files of a HURDAT2 history or, when `bDeck`, of a b-deck: the lines read
// already (`first`, to tell the layout), then the rest of `input`, whose lines `number`
// counts. Of an input that cannot be read to its end, a history's storms before the damage are
// written, a b-deck's none.
ImportSummary importHistory(const ImportOptions& o, bool bDeck, const std::vector<InputLine>& first,
                            CompressedLines& input, int& number, std::ostream& out,
                            std::ostream& err);

}  // namespace kirvo
