#include "mapscreen/maprules.h"

#include "model/stormtrack.h"
#include "model/trackmath.h"
#include "platform/numtext.h"

namespace kirvo {

MapAdapter mapAdapterOf(const std::string& adapterType) {
  if (adapterType == "VGA") return MapAdapter::Vga;
  if (adapterType == "EGA") return MapAdapter::Ega;
  return MapAdapter::Cga;
}

MapScreenSetup mapScreenSetup(const std::string& adapterType, const std::string& monitorType,
                              const ColorTable& colors) {
  MapScreenSetup s;
  const bool colour = monitorType == "COLOR";
  const MapAdapter a = mapAdapterOf(adapterType);
  switch (a) {
    case MapAdapter::Vga:
      s.mode = VideoMode::Vga640x480;
      s.paletteFirst = colour ? 32 : 48;
      break;
    case MapAdapter::Ega:
      s.mode = VideoMode::Ega640x350;
      s.paletteFirst = colour ? 0 : 16;
      break;
    case MapAdapter::Cga:
      s.mode = VideoMode::Cga320x200;
      s.cgaBackground = colors[role::ScreenBackground];
      s.cgaPalette = colors[role::CgaPalette];
      break;
  }
  const ModeGeometry g = modeGeometry(s.mode);
  s.rows = g.rows;
  s.cols = g.cols;
  const bool cga = a == MapAdapter::Cga;
  s.symbolStoreWords = cga ? 2000 : 8000;
  s.seedPalette = cga ? SeedPalette::Cga : SeedPalette::EgaVga;
  s.gridColour = cga ? (colour ? 1 : 3) : 12;
  static constexpr std::array<int16_t, 6> kEgaColours{0, 2, 4, 5, 8, 6};
  for (size_t i = 1; i <= 5; ++i) s.trackColors[i] = cga ? (colour ? 2 : 3) : kEgaColours[i];
  static constexpr std::array<uint16_t, 6> kPatterns{0, 0xFFFF, 0x3333, 0xAAAA, 0xF18F, 0x0F0F};
  const bool solid = !cga && colour;
  for (size_t i = 1; i <= 5; ++i) s.trackStyles[i] = solid ? kSolidLine : kPatterns[i];
  s.messageRow = mapMessageRow(a);
  s.messageCol = cga ? 10 : 15;
  s.promptRow = a == MapAdapter::Vga ? 29 : 24;
  return s;
}

std::optional<MapView> regionView(const std::string& name) {
  if (name == "GULF") return MapView{0, 0, 320, 200};
  if (name == "EAST") return MapView{126, -78, 446, 122};
  if (name == "FULL") return kFullView;
  return std::nullopt;
}

int segmentColourIndex(const std::string& displayMethod, int k, int stormColour, int16_t wind,
                       const std::string& windUnits) {
  if (displayMethod == "I") {
    int mph = windInMph(wind, windUnits);
    if (mph < 39) return 4;
    if (mph <= 74) return 2;
    if (mph <= 131) return 3;
    return 1;
  }
  if (displayMethod == "C" && k > 1) return 5;
  return stormColour;
}

std::vector<PointBoxLine> pointBoxLines(const StormPoint& p, const Settings& s, MapAdapter a) {
  const std::string pressure = s.pressureUnits == "in" ? "##.## in" : " #### mb";
  const double lat = p.latitude, lon = p.longitude, wind = p.wind, press = p.pressure;
  if (a != MapAdapter::Cga) {
    std::string text = formatUsing(" \\      \\  \\   \\ \\ \\  ##.# N  ###.# W ### \\ \\  ",
                                   {p.date, p.time, s.timeZone, lat, lon, wind, s.windUnits}) +
                       formatUsing(pressure, {press});
    return {{1, 25, text}};
  }
  return {
      {1, 15, formatUsing(" \\      \\ \\   \\ ##.# ###.#", {p.date, p.time, lat, lon})},
      {2, 24, formatUsing(" ### \\ \\ ", {wind, s.windUnits}) + formatUsing(pressure, {press})}};
}

int mapMessageRow(MapAdapter a) {
  return a == MapAdapter::Vga ? 27 : 23;
}

PointBoxLine trackCutNotice(int k, int kept, MapAdapter a) {
  const bool cga = a == MapAdapter::Cga;
  const std::string storm = "Storm " + std::to_string(k);
  const std::string all = std::to_string(kTrackStoreSize) + (cga ? " in all" : " points in all");
  std::string text = kept > 0 ? storm + " cut at point " + std::to_string(kept) + ": " + all
                              : storm + " left out: " + all;
  // Blanks before it to the width of the longest, so that it covers the notice of a storm before.
  const size_t width = cga ? 37 : 44;
  if (text.size() < width) text.insert(0, width - text.size(), ' ');
  const int cols = cga ? 40 : 80;
  return {mapMessageRow(a), cols + 1 - static_cast<int>(text.size()), std::move(text)};
}

PanZoomKey panZoomKeyOf(const Key& key) {
  const uint8_t last = key.isExtended() ? key.scan : key.ch;
  switch (last) {
    case 73:  // page up, "I"
      return PanZoomKey::ZoomIn;
    case 81:  // page down, "Q"
      return PanZoomKey::ZoomOut;
    case 77:  // cursor right, "M"
      return PanZoomKey::Right;
    case 75:  // cursor left, "K"
      return PanZoomKey::Left;
    case 72:  // cursor up, "H"
      return PanZoomKey::Up;
    case 80:  // cursor down, "P"
      return PanZoomKey::Down;
    case 71:  // Home, "G"
      return PanZoomKey::Home;
    case 79:  // End, "O"
      return PanZoomKey::End;
    case 13:
      return PanZoomKey::Enter;
    default:
      return PanZoomKey::Other;
  }
}

PanZoomStep panZoomStep(const MapView& v, PanZoomKey key) {
  auto moved = [&](int dl, int dt, int dr, int db) {
    return MapView{static_cast<int16_t>(v.left + dl), static_cast<int16_t>(v.top + dt),
                   static_cast<int16_t>(v.right + dr), static_cast<int16_t>(v.bottom + db)};
  };
  auto step = [&](bool allowed, MapView to, const char* label, const char* refused) {
    return allowed ? PanZoomStep{true, to, label} : PanZoomStep{false, v, refused};
  };
  switch (key) {
    case PanZoomKey::ZoomIn:
      return step(v.right - v.left > 120, moved(40, 25, -40, -25), "      ZOOM IN       ",
                  "      MIN ZOOM      ");
    case PanZoomKey::ZoomOut:
      return step(v.right - v.left < 516, moved(-40, -25, 40, 25), "      ZOOM OUT      ",
                  "      MAX ZOOM      ");
    case PanZoomKey::Right:
      return step(v.right < 456, moved(5, 0, 5, 0), "     PAN RIGHT      ", "     MAX RIGHT      ");
    case PanZoomKey::Left:
      return step(v.left > -61, moved(-5, 0, -5, 0), "      PAN LEFT      ",
                  "      MAX LEFT      ");
    case PanZoomKey::Up:
      return step(v.top > -88, moved(0, -5, 0, -5), "       PAN UP       ", "       MAX UP       ");
    case PanZoomKey::Down:
      return step(v.bottom < 240, moved(0, 5, 0, 5), "      PAN DOWN      ",
                  "      MAX DOWN      ");
    default:
      return PanZoomStep{false, v, ""};
  }
}

MapView homeView(const std::string& defaultMap, const MapView& current) {
  if (defaultMap == "GULF" || defaultMap == "FULL") return *regionView("GULF");
  if (defaultMap == "EAST") return *regionView("EAST");
  return current;
}

}  // namespace kirvo
