#include "plotter/plotterdialog.h"

namespace kirvo {

// Not built yet: leaving the map goes straight back to the main menu.
void plotterDialog(Program&, int16_t) {}

}  // namespace kirvo
