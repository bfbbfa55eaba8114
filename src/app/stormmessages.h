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
// The current storm's file could not be opened: with no current storm (slot 1 blank, as after
// the current storm was deleted) says so and how to choose one, otherwise the path error.
void showCurrentStormError(Program& p);

}  // namespace kirvo
