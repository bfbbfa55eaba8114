// A storm's forecast on the map: the cone swept by the probability circles along the official
// track, the official track dashed with its labelled marks, and the aids' tracks thin.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "mapscreen/maprules.h"
#include "model/forecast.h"
#include "model/mapview.h"
#include "platform/graphics.h"

namespace kirvo {

inline constexpr uint16_t kForecastTrackStyle = 0xFF00;
inline constexpr uint16_t kAidTrackStyle = 0xCCCC;

// How the cone looks in a mode: a light stipple and outline in colour, a hatch pattern on the
// 4-colour screen and on a monochrome monitor. It draws only over pixels still as the base map
// left them and there of the sea or a land fill, so the coast, the grid, the city, every track
// and symbol and the text stay as they are.
struct ForecastLook {
  int trackColour = 15;
  int coneColour = 15;
  bool hatch = false;
  std::array<bool, 16> paintable{};            // base map colours the cone may draw over
  const std::vector<uint8_t>* base = nullptr;  // the base map's pixels, when kept
};
ForecastLook forecastLook(MapAdapter a, const std::string& monitorType, int trackColour,
                          int gridColour, int cityColour, const std::array<bool, 16>& landFills);

struct ForecastText {
  int rows = 30, cols = 80;  // the mode's text grid
  int lastRow = 26;          // labels stay above the message rows
  std::string timeZone = "GMT";
};

// Draws the forecast over the map of the view: the cone first, then the tracks, the marks and
// their labels ("2 AM THU"). The cone's circles use the season's table.
void drawForecast(GraphicsScreen& g, const Forecast& f, const ForecastLook& look,
                  const MapView& view, const ForecastText& text);

// The pixels of the cone for the view on a screen of this size: 1 inside, row by row.
std::vector<uint8_t> coneMask(const ForecastTrack& official, int season, const MapView& view,
                              int width, int height);

}  // namespace kirvo
