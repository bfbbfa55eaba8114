// The tracking list of the current storm, its summary, and the print question after it.
#pragma once

#include <string>
#include <vector>

#include "app/program.h"
#include "model/trackwalk.h"
#include "storm/report.h"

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
// Shows the summary's lines, then asks whether to print the report with them.
void showStormSummary(Program& program, const TrackSummary& summary);
// The summary's sentences (68 characters each) for the storm of this name; a line that this
// summary has nothing for stays blank and out of `filled`.
SummaryLines summaryLines(const Settings& settings, std::string_view stormName,
                          const TrackSummary& summary);

// The current storm's name without its trailing blanks.
std::string shortStormName(const Program& program);
// The list's notice of the lines (numbered from 1) of the storm file that it leaves out.
std::string unreadableLinesMessage(const std::string& file, const std::vector<int>& lines);

}  // namespace kirvo
