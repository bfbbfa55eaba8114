// The base map under the storms: frame, coastline, filled land, the latitude and longitude
// grid with its labels, and the track-to city.
#pragma once

#include <cstdint>

#include "map/coastline.h"
#include "map/landseeds.h"

namespace kirvo {

class Machine;
struct Settings;

// The coastline as the map draws it: read entry by entry by the first map of the run, then
// kept for every later one.
struct BaseMapCoastline {
  BaseMapCoastline() = default;
  BaseMapCoastline(const BaseMapCoastline&) = delete;
  BaseMapCoastline& operator=(const BaseMapCoastline&) = delete;

  CoastlineTable table;
  CoastlineReader reader{table};
};

// What the graphics set-up of the map screen chose for the mode.
struct BaseMapSetup {
  int rows = 30;  // the mode's text grid
  int cols = 80;
  int16_t gridColour = 12;
  int16_t cityColour = 2;  // ColorTable entry 17: colour and radius of the city mark
};

// Clears the graphics screen and draws the base map of `settings.mapWindow`. The seeds carry
// the fill colours of the mode. `plotCancelled` is cleared first and tested after each stage;
// the map screen arms F9, whose handler sets it, and the key is taken at the check points
// between the stages.
void drawBaseMap(Machine& machine, const Settings& settings, const BaseMapSetup& setup,
                 const LandSeeds& seeds, BaseMapCoastline& coastline, int16_t& plotCancelled);

}  // namespace kirvo
