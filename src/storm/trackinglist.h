// The tracking list of the current storm, its summary, and the print question after it.
#pragma once

#include "app/program.h"
#include "model/trackwalk.h"

namespace kirvo {

// What the summary is made of, as the end of a list leaves it.
struct TrackSummary {
  StormPoint last;
  Leg overall;
  float averageSpeed = 0;
  float lastSpeed = 0;
};

// Reads the current storm from its start, lists it, then the summary and the print question.
void showTrackingList(Program& program);
// Fills the summary lines that this summary refills, then shows them.
void showStormSummary(Program& program, const TrackSummary& summary);
// Refills summaryLines from a summary; returns which of lines 1-4 were refilled (bit n).
unsigned fillSummaryLines(Program& program, const TrackSummary& summary);

// The current storm's name without its trailing blanks.
std::string shortStormName(const Program& program);

}  // namespace kirvo
