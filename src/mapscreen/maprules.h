// The rules of the storm map that need no screen: the graphics set-up chosen by adapter and
// monitor, the colour of a track segment, the point box texts, and the steps of pan and zoom.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "map/landseeds.h"
#include "model/colortable.h"
#include "model/mapview.h"
#include "model/settings.h"
#include "model/stormpoint.h"
#include "platform/graphics.h"
#include "platform/keys.h"

namespace kirvo {

enum class MapAdapter { Cga, Ega, Vga };

// "VGA" and "EGA" name those; any other value is the 4-colour screen.
MapAdapter mapAdapterOf(const std::string& adapterType);

// What the map screen's graphics set-up chooses for an adapter and monitor.
struct MapScreenSetup {
  VideoMode mode = VideoMode::Vga640x480;
  int rows = 30, cols = 80;  // the mode's text grid
  // EGA and VGA: the palette table entries of colours 0-15 start here.
  int paletteFirst = 32;
  // The 4-colour screen: background colour and palette number.
  int cgaBackground = 1, cgaPalette = 0;
  int symbolStoreWords = 8000;
  SeedPalette seedPalette = SeedPalette::EgaVga;
  int16_t gridColour = 12;
  std::array<int16_t, 6> trackColors{};  // entries 1-5
  std::array<uint16_t, 6> trackStyles{};
  int messageRow = 27, messageCol = 15;  // the pan and zoom labels
  int promptRow = 29;                    // "Press any Key to Continue" while drawing
};

MapScreenSetup mapScreenSetup(const std::string& adapterType, const std::string& monitorType,
                              const ColorTable& colors);

// The view a region name selects, or nullopt for "LAST" and any other value.
std::optional<MapView> regionView(const std::string& name);
inline constexpr MapView kFullView{-61, -88, 456, 235};

// The track colour index (1-5) of a segment ending at a point of storm k, whose own index
// is `stormColour`.
int segmentColourIndex(const std::string& displayMethod, int k, int stormColour, int16_t wind,
                       const std::string& windUnits);

// The point box: one line on EGA and VGA (row 1, column 25), two on the 4-colour screen
// (row 1, column 15 and row 2, column 24).
struct PointBoxLine {
  int row, col;
  std::string text;
};
std::vector<PointBoxLine> pointBoxLines(const StormPoint& p, const Settings& s, MapAdapter a);

// The row of the map's messages: the pan and zoom labels and the notices of the drawing.
int mapMessageRow(MapAdapter a);
// The notice that storm k was cut short after `kept` points where the track store ran out,
// ending at the message row's last column (clear of the pan and zoom labels on 80 columns);
// a storm that got no entry at all is "left out".
PointBoxLine trackCutNotice(int k, int kept, MapAdapter a);

// The keys of pan and zoom, recognised by the last character of their code, so the letters
// that equal the scan codes act like the keys.
enum class PanZoomKey { ZoomIn, ZoomOut, Right, Left, Up, Down, Enter, End, Home, Other };
PanZoomKey panZoomKeyOf(const Key& key);

// One step of pan or zoom: allowed or refused on the view before it, the view after it, and
// the 20-character label shown.
struct PanZoomStep {
  bool allowed = false;
  MapView view;
  const char* label = "";
};
// Only for the six moving keys.
PanZoomStep panZoomStep(const MapView& view, PanZoomKey key);
// The view the Home key gives: "GULF" for "GULF" and "FULL", "EAST" for "EAST", else unchanged.
MapView homeView(const std::string& defaultMap, const MapView& current);

}  // namespace kirvo
