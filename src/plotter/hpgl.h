// The plot of the map and its tracks as HP-GL instructions: border and title, coastline, grid
// with labels, the track-to city, and each storm with its name, points, annotations,
// hurricane symbol and 12-hour projection. Pure: it takes the settings, the coastline and the
// storms and hands every line to a PlotOutput; it draws nothing and waits for nothing itself.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "map/coastline.h"
#include "model/forecast.h"
#include "model/settings.h"
#include "model/stormpoint.h"

namespace kirvo {

// The label terminator.
inline constexpr char kEtx = '\x03';

// One storm of the plot: the storm file name its label shows and its points in the shown
// units, in track order.
struct PlotStorm {
  std::string name;
  std::vector<StormPoint> points;
  std::optional<Forecast> forecast =
      std::nullopt;  // drawn after the track: the cone, the track, the labels
};

// Where the plot goes and what it asks of its surroundings.
class PlotOutput {
 public:
  virtual ~PlotOutput() = default;
  // Sends one line, CR LF included; false when it could not be sent.
  virtual bool send(std::string_view line) = 0;
  // The first instruction has gone out: F9 may cancel the plot from now on.
  virtual void started() {}
  // A point between two instructions at which F9 may cancel the plot: true once cancelled.
  virtual bool cancelled() = 0;
  // Holds the plot until the user has changed pens: the message (the continue prompt
  // included) on the message line, a beep before it and, with `secondBeep`, one after it.
  virtual void penChange(std::string_view message, bool secondBeep) = 0;
  // Storm k of the map (k from 1); called once per storm, in order, when it is drawn.
  virtual PlotStorm storm(int k) = 0;
};

enum class PlotEnd {
  NotStarted,    // the first instruction could not be sent; nothing else was tried
  Finished,      // every instruction was sent
  Cancelled,     // F9: the end sequence followed at the next check
  OutputFailed,  // a line could not be sent; the end sequence was tried after it
};

// Sends the plot of `nStorms` storms. `paperSize` is the dialog's paper answer (empty when it
// was not asked). The coastline must have been read whole.
PlotEnd writePlot(const Settings& settings, std::string_view paperSize, int nStorms,
                  const CoastlineTable& coastline, PlotOutput& out);

// The line the F9 handler sends: the plotter's abort instruction.
inline constexpr std::string_view kAbortLine = "\x1b.K\r\n";

}  // namespace kirvo
