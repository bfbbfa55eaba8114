// Saving the settings from a screen: a defaults file that cannot be written is said once a
// run, and the program goes on with the settings in memory.
#pragma once

#include "app/program.h"

namespace kirvo {

// saveSettings; the first failure of the run shows the error window over the screen. Returns
// whether the file was written.
bool saveProgramSettings(Program& program);

}  // namespace kirvo
