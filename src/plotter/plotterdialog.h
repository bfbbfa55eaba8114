// The plotter dialog, offered when a finished map is left and a plotter port is set, and the
// run of the plot itself over the port, the plot file or a parallel device.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>

#include "app/program.h"
#include "platform/ports.h"

namespace kirvo {

// Opens the plotter output named by plotterPort: COM1 and COM2 as serial ports, FILE as the
// file plotFileName (created or truncated), LPT1 to LPT3 as devices. nullptr when it cannot be
// opened.
using PlotterOpener = std::function<std::unique_ptr<OutputPort>(Program&)>;
std::unique_ptr<OutputPort> openPlotterOutput(Program& p);

enum class PlotRun {
  Sent,        // finished, cancelled with F9, or ended after a failed write (already told)
  OpenFailed,  // the output could not be opened or took no first instruction
};

// Sends the plot of the map's nStorms storms, tagged 1 to nStorms in `storms`; storms 1 to 3
// are taken from the map's track store `tracks` as the map left them, storm 4 and later are
// loaded into its slot 4 one at a time. F9 cancels. A write that fails halfway ends the plot
// with a message on row 25 and waits for a key.
PlotRun plotMapAndTracks(Program& p, const StormFileList& storms, int16_t nStorms,
                         StormTrack& tracks, const PlotterOpener& open = openPlotterOutput);

// Asks whether to plot the map's nStorms storms, sets the plotter up and sends the plot; the
// program goes back to the main menu afterwards, whatever happened.
void plotterDialog(Program& p, const StormFileList& storms, int16_t nStorms, StormTrack& tracks);
void plotterDialog(Program& p, const StormFileList& storms, int16_t nStorms, StormTrack& tracks,
                   const PlotterOpener& open);

}  // namespace kirvo
