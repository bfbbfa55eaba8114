// Whole-program runs that reach the storm map, and the map read back from its PNG snapshots:
// pixels as palette colour numbers at map points, and text cells as characters.
#pragma once

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "map/projection.h"
#include "mapscreen/maprules.h"
#include "model/settings.h"
#include "platform/graphics.h"
#include "platform/headless/png.h"
#include "platform/numtext.h"
#include "platform/palette.h"
#include "support/scenario.h"

namespace kirvo::test {

// One point of a fixture storm in stored units (GMT, knots, millibars).
struct FixturePoint {
  std::string date, time;
  float latitude, longitude;
  int wind;
  float pressure = 1000;
};

inline std::string stormFileText(const std::vector<FixturePoint>& points) {
  std::string text;
  for (const FixturePoint& p : points)
    text += "\"" + p.date + "\",\"" + p.time + "\"," + dataNumberText(p.latitude) + "," +
            dataNumberText(p.longitude) + "," + std::to_string(p.wind) + "," +
            dataNumberText(p.pressure) + "\r\n";
  return text;
}

// A storm along latitude 25 N, a point every three degrees of longitude from 95 W, six hours
// apart on one day, with the given winds.
inline std::vector<FixturePoint> lineStorm(const std::vector<int>& winds, float latitude = 25) {
  std::vector<FixturePoint> out;
  for (size_t i = 0; i < winds.size(); ++i) {
    int hour = static_cast<int>(i) * 6;
    std::string hh = (hour % 24 < 10 ? "0" : "") + std::to_string(hour % 24);
    std::string day = std::to_string(1 + hour / 24);
    out.push_back({"06/0" + day + "/89", hh + ":00", latitude, 95.0f - 3.0f * static_cast<float>(i),
                   winds[i]});
  }
  return out;
}

// A map screen read back from its snapshot.
class MapPicture {
 public:
  MapPicture(RgbImage image, const Settings& s, const PaletteTable& palette)
      : image_(std::move(image)), view_(regionView(s.defaultMap).value_or(s.mapWindow)) {
    const bool colour = s.monitorType == "COLOR";
    mode_ = s.adapterType == "VGA"   ? VideoMode::Vga640x480
            : s.adapterType == "EGA" ? VideoMode::Ega640x350
                                     : VideoMode::Cga320x200;
    GraphicsScreen g;
    g.setMode(mode_);
    const int first = s.adapterType == "VGA" ? (colour ? 32 : 48) : (colour ? 0 : 16);
    if (mode_ != VideoMode::Cga320x200) {
      for (int k = 0; k < 16; ++k) g.setPaletteEntry(k, palette[static_cast<size_t>(first + k)]);
    } else {
      ColorTable ct{};
      applyMonitorColors(s, ct);
      g.setCgaColors(ct[role::ScreenBackground], ct[role::CgaPalette]);
    }
    colours_ = g.palette();
  }

  const RgbImage& image() const { return image_; }
  MapView& view() { return view_; }
  const MapView& view() const { return view_; }
  bool sized(int w, int h) const { return image_.width == w && image_.height == h; }

  // The colour number of a pixel, -1 for a colour outside the palette or off the picture.
  int pixel(int px, int py) const {
    if (px < 0 || py < 0 || px >= image_.width || py >= image_.height) return -1;
    const uint8_t* p = image_.rgb.data() + (static_cast<size_t>(py) * image_.width + px) * 3;
    for (int k = 0; k < 16; ++k)
      if (colours_[static_cast<size_t>(k)] == Rgb{p[0], p[1], p[2]}) return k;
    return -1;
  }
  // The pixel nearest to a map point of the view.
  int px(double x) const {
    return static_cast<int>(
        std::nearbyint((x - view_.left) * (image_.width - 1) / (view_.right - view_.left)));
  }
  int py(double y) const {
    return static_cast<int>(
        std::nearbyint((y - view_.top) * (image_.height - 1) / (view_.bottom - view_.top)));
  }
  int at(double x, double y) const { return pixel(px(x), py(y)); }
  int atLatLon(float lat, float lon, double dx = 0, double dy = 0) const {
    MapPoint p = projectToMap(lat, lon);
    return at(p.x + dx, p.y + dy);
  }

  // The pixels of one text cell (1-based row and column) in colour `fg`, a row of 8 bits each
  // (bit 7 the leftmost), top first.
  std::vector<uint8_t> cellRows(int row, int col, int fg) const {
    GraphicsScreen ref;
    ref.setMode(mode_);
    const int h = ref.geometry().cellHeight;
    std::vector<uint8_t> rows(static_cast<size_t>(h), 0);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < 8; ++x)
        if (pixel((col - 1) * 8 + x, (row - 1) * h + y) == fg)
          rows[static_cast<size_t>(y)] |= static_cast<uint8_t>(0x80 >> x);
    return rows;
  }

  // The characters of text cells (1-based row and column) written in colour `fg`: a cell that
  // is not exactly one printable character in that colour on colour 0 reads as '?'.
  std::string text(int row, int col, int length, int fg = 15) const {
    GraphicsScreen ref;
    ref.setMode(mode_);
    const int h = ref.geometry().cellHeight;
    std::string out;
    for (int c = col; c < col + length; ++c) {
      char found = '?';
      for (int ch = 32; ch < 127 && found == '?'; ++ch) {
        ref.drawChar(1, 1, static_cast<uint8_t>(ch), 1);
        bool same = true;
        for (int y = 0; y < h && same; ++y)
          for (int x = 0; x < 8 && same; ++x) {
            const int want = ref.frame().at(x, y) ? fg : 0;
            same = pixel((c - 1) * 8 + x, (row - 1) * h + y) == want;
          }
        if (same) found = static_cast<char>(ch);
      }
      out += found;
    }
    return out;
  }

 private:
  RgbImage image_;
  MapView view_;
  VideoMode mode_;
  Palette16 colours_{};
};

// A program run in a directory prepared with a defaults file and storm files.
struct MapScenario {
  MapScenario() {
    settings.adapterType = "VGA";
    settings.defaultMap = "GULF";
    settings.autoAdvanceDelay = "0";
    settings.drawLatLonLines = "N";
    settings.annotateTrack = "N";
    settings.trackToCity.name = "NONE";
    settings.stormSlots = {"", "", "", ""};
  }
  void storm(const std::string& fileName, const std::vector<FixturePoint>& points) {
    sc.dir.write(fileName, stormFileText(points));
  }
  // Runs the program: main-menu choice 3, "NO" to the matches, the tag-list keys, End on the
  // first parameter, then `afterParameters`.
  void run(const std::string& tagKeys, const std::string& afterParameters) {
    sc.dir.write(kDefaultsFileName, settingsFileText(settings));
    sc.run("\"3\" \"N\" " + tagKeys + " END " + afterParameters);
  }
  MapPicture picture(const std::string& name) const {
    auto image = readPng(sc.snaps.path() / (name + ".png"));
    EXPECT_TRUE(image) << name;
    return MapPicture(image ? *image : RgbImage{}, settings, builtInPalette());
  }
  // The settings as the program left them in the defaults file.
  Settings saved() const {
    Settings s;
    EXPECT_TRUE(parseSettings(sc.file(kDefaultsFileName), s));
    return s;
  }

  Scenario sc;
  Settings settings;
};

}  // namespace kirvo::test
