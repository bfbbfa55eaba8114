// The printed storm report: the print question after the summary, and the report itself.
#pragma once

#include <optional>
#include <string>

#include "app/program.h"

namespace kirvo {

// "Do you want hard copy?"; prints the report on "YES". Returns to the caller either way.
void askHardCopy(Program& program);

// The text of the report of the current storm, form feeds included; nullopt when the storm
// file cannot be read.
std::optional<std::string> stormReportText(Program& program);

// Prints the report; a printer that is not ready or fails is reported in an error window.
void printStormReport(Program& program);

}  // namespace kirvo
