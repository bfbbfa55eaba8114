// Main-menu choice "Configure Your System": the eight lists of hardware and units, then the two
// paths; accepted, the settings are saved and the colours set for the monitor.
#pragma once

#include <string>

#include "app/program.h"

namespace kirvo {

void configurationMenu(Program& program);

// The storm files path as stored: trailing blanks dropped, a "\" appended to a path that lacks
// it (the text then cut to 44 characters), leading blanks dropped.
std::string stormFilesPathOf(std::string text);

}  // namespace kirvo
