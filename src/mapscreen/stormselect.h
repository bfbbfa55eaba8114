// Main-menu choice "Track a Storm on the Map": the storms to plot, chosen from the storm files
// or the matches of the storm matching, and the seven plotting parameters; then the map.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "app/program.h"

namespace kirvo {

void selectMapStorms(Program& p);

// The tags of the previous selection: candidate k gets tag s when its name is stormSlots slot
// s. Returns the tag count to start from: the slots that are not empty, counted from slot 1 up
// to the first empty one (whether or not the list holds them).
int preTagSelection(const std::array<std::string, 4>& slots, StormFileList& candidates);

// The match file's names, in file order; nullopt when it cannot be opened.
std::optional<std::vector<std::string>> readMatchFile(const DosFiles& files);

}  // namespace kirvo
