// The storm screens' messages about storm files, shown where a storm file operation failed.
#pragma once

#include "app/program.h"

namespace kirvo {

// Row-25 message of the entry screens when a storm already holds as many points as the
// track store can take.
inline constexpr const char* kStormFullMessage = "Storm File Full! No More Than 400 Points.";

// "No Storm Files Found!", waits for a key.
void showNoStormFiles(Program& p);
// "Storm Data File Path Error!" on a cleared screen, waits for a key.
void showStormFilePathError(Program& p);

}  // namespace kirvo
