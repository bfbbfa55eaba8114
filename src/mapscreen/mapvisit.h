// One visit of the storm map, from the storm selection to the way out: the storms chosen, what
// the graphics set-up gave, and what the drawing keeps from one drawing to the next (pan and
// zoom redraw the same storms).
#pragma once

#include <array>
#include <cstdint>

#include "map/basemap.h"
#include "map/landseeds.h"
#include "model/stormfile.h"
#include "model/stormtrack.h"
#include "platform/painter.h"

namespace kirvo {

struct MapVisit {
  StormFileList storms;    // the tag list's storms, tagged 1 to nStorms in their numbers
  int16_t nStorms = 0;     // storms to draw, the tag count of the storm selection
  float delaySetting = 0;  // seconds per storm hour, the number in autoAdvanceDelay
  int16_t tracksKept = 0;  // 1: storms 1-3 are loaded and projected from the last drawing
  StormTrack tracks;       // storms 1-3 in slots 1-3, the storm drawn after them in slot 4
  BaseMapSetup baseMap;    // text grid, grid and city colours of the mode
  LandSeeds seeds{};       // with the fill colours of the mode
  std::array<int16_t, 6> trackColors{};               // entries 1-5
  std::array<uint16_t, 6> trackStyles{};              // entries 1-5, bit 15 first
  int symbolStoreWords = 8000;                        // capacity of the symbol background store
  std::array<int16_t, kTrackStoreSize + 1> pointX{};  // projected points, by track store index
  std::array<int16_t, kTrackStoreSize + 1> pointY{};
  PixelBlock symbolBackground;  // the pixels under the last symbol drawn
  LogicalPoint symbolAt;        // their top-left corner in map coordinates
  bool symbolStored = false;

  // Slots 1-4: the track store ran out while loading it, or its file was too long to read whole.
  std::array<bool, 5> slotCut{};
  bool forecastHidden = false;  // the F key on the finished map hides the forecasts
  bool forecastFound = false;   // a storm of the last drawing has a forecast file
  bool cancelled = false;       // F9 ended the last drawing
};

// How a drawing of the map ended.
enum class MapDrawEnd { Finished, Cancelled };

}  // namespace kirvo
