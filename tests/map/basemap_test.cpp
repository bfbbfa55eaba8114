// The base map on the graphics screen: its stages, labels, city mark and cancel.
#include "map/basemap.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "map/coastline.h"
#include "map/landseeds.h"
#include "model/settings.h"
#include "platform/headless/png.h"
#include "platform/render.h"
#include "tui/tuirig.h"

namespace kirvo {
namespace {

constexpr MapView kFull{-61, -88, 456, 235};
constexpr MapView kGulf{0, 0, 320, 200};

// A machine in a graphics mode with the set-up of the map screen for it.
struct MapRig {
  explicit MapRig(VideoMode mode, std::string_view script = "") : rig(script) {
    rig.machine.setMode(mode);
    const ModeGeometry& g = rig.machine.graphics().geometry();
    setup.rows = g.rows;
    setup.cols = g.cols;
    cga = mode == VideoMode::Cga320x200;
    seeds = builtInLandSeeds();
    setLandSeedColours(seeds, cga ? SeedPalette::Cga : SeedPalette::EgaVga);
    settings.trackToCity.name = "NONE";
  }
  void draw() {
    setup.gridColour = cga ? (settings.monitorType == "COLOR" ? 1 : 3) : 12;
    setup.cityColour = settings.monitorType == "MONOCHROME" ? 3 : 2;
    drawBaseMap(rig.machine, settings, setup, seeds, coastline, plotCancelled);
  }
  GraphicsScreen& g() { return rig.machine.graphics(); }
  int at(double x, double y) { return g().painter().point(x, y); }
  // How many pixels of the screen have the colour.
  int count(int colour) {
    int n = 0;
    for (uint8_t px : g().frame().pixels()) n += px == colour;
    return n;
  }

  // A row of the text grid read back: a cell that holds exactly the glyph of a letter, digit,
  // comma or blank in the text colour gives that character, any other cell '.'.
  std::string row(int r) {
    GraphicsScreen ref;
    ref.setMode(g().mode());
    const int h = g().geometry().cellHeight;
    const std::string known = " 0123456789,ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
    for (size_t i = 0; i < known.size(); ++i)
      ref.drawChar(1, static_cast<int>(i) + 1, static_cast<uint8_t>(known[i]), g().textColor());
    std::string out;
    for (int c = 1; c <= setup.cols; ++c) {
      char found = '.';
      for (size_t i = 0; i < known.size() && found == '.'; ++i) {
        bool same = true;
        for (int y = 0; y < h && same; ++y)
          for (int x = 0; x < 8 && same; ++x)
            same = g().frame().at((c - 1) * 8 + x, (r - 1) * h + y) ==
                   ref.frame().at(static_cast<int>(i) * 8 + x, y);
        if (same) found = known[i];
      }
      out += found;
    }
    return out;
  }
  // The digits of a row, the others blanked.
  std::string digits(int r) {
    std::string s = row(r);
    for (char& ch : s)
      if (ch < '0' || ch > '9') ch = ' ';
    return s;
  }
  bool textAnywhere(const std::string& text) {
    for (int r = 1; r <= setup.rows; ++r)
      if (row(r).find(text) != std::string::npos) return true;
    return false;
  }

  test::Rig rig;
  Settings settings;
  BaseMapSetup setup;
  LandSeeds seeds;
  BaseMapCoastline coastline;
  int16_t plotCancelled = 0;
  bool cga = false;
};

// Digits at 1-based columns of an otherwise blank line.
std::string labels(int cols, std::vector<std::pair<int, std::string>> at) {
  std::string s(static_cast<size_t>(cols), ' ');
  for (auto& [c, text] : at) s.replace(static_cast<size_t>(c - 1), text.size(), text);
  return s;
}

TEST(BaseMap, FullViewDrawsFrameCoastFillsGridAndCity) {
  MapRig m(VideoMode::Vga640x480);
  m.settings.mapWindow = kFull;
  m.settings.trackToCity = TrackToCity{};  // Houston
  m.plotCancelled = 1;                     // left over from an earlier drawing
  m.draw();
  EXPECT_EQ(m.plotCancelled, 0);
  EXPECT_EQ(m.at(-61, 100), 3);  // frame
  EXPECT_EQ(m.at(455, 100), 3);
  EXPECT_EQ(m.at(200, -86), 3);
  EXPECT_EQ(m.at(371, 233), 3);  // the mainland coast starts on the bottom edge
  EXPECT_EQ(m.at(-40, 78), 7);   // seed 20, filled
  EXPECT_EQ(m.at(275, 32), 12);  // seed 85
  EXPECT_EQ(m.at(81, 52), 2);    // the city mark
  // 60 W over the open Atlantic, in a pixel column of its own: one pixel in four.
  Painter& p = m.g().painter();
  const int px = static_cast<int>(p.pixelX(309) + 0.5);
  int grid = 0, sea = 0;
  for (int py = static_cast<int>(p.pixelY(-30)); py < static_cast<int>(p.pixelY(45)); ++py) {
    int c = m.g().frame().at(px, py);
    grid += c == 12;
    sea += c == 0;
  }
  EXPECT_GT(grid, 5);
  EXPECT_NEAR(sea, 3 * grid, 3);
  // VGA: 30 rows of 80 columns.
  EXPECT_EQ(
      m.digits(30).substr(0, 78),
      labels(
          78,
          {{5, "110"}, {16, "100"}, {27, "90"}, {37, "80"}, {46, "70"}, {57, "60"}, {68, "50"}}));
  // 40 W works out as column 79: no label.
  EXPECT_EQ(m.row(26).substr(78), "10");
  EXPECT_EQ(m.row(20).substr(78), "20");
  EXPECT_EQ(m.row(13).substr(78), "30");
  EXPECT_EQ(m.row(5).substr(78), "40");
  // Column 21 - 5.5 + 1 = 16.5 goes to the even 16; row 29.5 * 140 / 323 = 12.8 is 12.
  EXPECT_EQ(m.row(12).substr(15, 11), "Houston, TX");
}

TEST(BaseMap, GulfViewOnEgaLabelsAndGrid) {
  MapRig m(VideoMode::Ega640x350);
  m.settings.mapWindow = kGulf;
  m.draw();
  EXPECT_EQ(m.row(25).substr(28, 2), "90");
  EXPECT_EQ(m.digits(25).substr(0, 78),
            labels(78, {{11, "100"}, {29, "90"}, {45, "80"}, {60, "70"}, {77, "60"}}));
  EXPECT_EQ(m.row(24).substr(78), "10");
  EXPECT_EQ(m.row(16).substr(78), "20");
  EXPECT_EQ(m.row(7).substr(78), "30");
}

// The map drawn anew (after a key that hides a drawing, a pan or a zoom) starts from a clear
// screen: labels written over the sea before are gone, their blanks too, so a front end that
// shows the text as text (half blocks) leaves none of them over the picture.
TEST(BaseMap, ADrawingAnewForgetsTheTextWrittenOverTheLast) {
  for (VideoMode mode : {VideoMode::Vga640x480, VideoMode::Cga320x200}) {
    MapRig fresh(mode);
    fresh.settings.mapWindow = kGulf;
    fresh.draw();
    const std::vector<GraphicsText> once = fresh.g().textCells();

    MapRig m(mode);
    m.settings.mapWindow = kGulf;
    m.draw();
    // "2 PM" written over three cells of open sea (colour 0 only) on a row of their own.
    const ModeGeometry& geo = m.g().geometry();
    auto seaOnly = [&](int row, int col) {
      for (int y = (row - 1) * geo.cellHeight; y < row * geo.cellHeight; ++y)
        for (int x = (col - 1) * 8; x < col * 8; ++x)
          if (m.g().frame().at(x, y) != 0) return false;
      return true;
    };
    int row = 0, col = 0;
    for (int r = 2; r < geo.rows && row == 0; ++r)
      for (int c = 1; c + 3 <= geo.cols && row == 0; ++c)
        if (seaOnly(r, c) && seaOnly(r, c + 1) && seaOnly(r, c + 2) && seaOnly(r, c + 3))
          row = r, col = c;
    ASSERT_GT(row, 0);
    m.g().locate(row, col);
    m.g().print("2 PM");
    ASSERT_EQ(m.g().textCells().size(), once.size() + 4);
    m.draw();
    EXPECT_EQ(m.g().textCells(), once) << "row " << row << ", column " << col;
  }
}

struct LabelCase {
  const char* what;
  MapView view;
  std::vector<std::pair<int, std::string>> labels;  // on the bottom row of 80 x 25
};

class LongitudeLabels : public ::testing::TestWithParam<LabelCase> {};

TEST_P(LongitudeLabels, OnlyInsideTheView) {
  const LabelCase& c = GetParam();
  MapRig m(VideoMode::Ega640x350);
  m.settings.mapWindow = c.view;
  m.settings.monitorType = "MONOCHROME";
  m.draw();
  EXPECT_EQ(m.digits(25).substr(0, 78), labels(78, c.labels)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(Views, LongitudeLabels,
                         ::testing::Values(
                             // 90 W at x 117 is exactly 10 right of the left edge: no label.
                             LabelCase{"ten from the left",
                                       {107, 0, 427, 200},
                                       {{18, "80"}, {33, "70"}, {50, "60"}, {68, "50"}}},
                             LabelCase{"eleven from the left",
                                       {106, 0, 426, 200},
                                       {{2, "90"}, {18, "80"}, {34, "70"}, {50, "60"}, {68, "50"}}},
                             // 117 works out as column 0 in a wide view.
                             LabelCase{"column 0",
                                       {106, 0, 1106, 200},
                                       {{5, "80"}, {10, "70"}, {16, "60"}, {21, "50"}, {27, "40"}}},
                             // and as column 79 near the right edge.
                             LabelCase{
                                 "column cols-1", {-200, 0, 120, 200}, {{43, "110"}, {61, "100"}}}),
                         [](const auto& tc) { return std::to_string(tc.index); });

TEST(BaseMap, NoGridLinesNorLabelsWhenTurnedOff) {
  MapRig m(VideoMode::Ega640x350);
  m.settings.mapWindow = kGulf;
  m.settings.drawLatLonLines = "N";
  m.settings.monitorType = "MONOCHROME";
  m.draw();
  EXPECT_EQ(m.count(0) + m.count(3), 640 * 350);  // frame and coast only
  EXPECT_GT(m.count(3), 1000);

  MapRig colour(VideoMode::Ega640x350);
  colour.settings.mapWindow = kGulf;
  colour.settings.drawLatLonLines = "N";
  colour.draw();
  EXPECT_EQ(colour.digits(25), std::string(80, ' '));
  for (int r : {7, 16, 24}) EXPECT_EQ(colour.digits(r), std::string(80, ' '));
}

TEST(BaseMap, MonochromeLeavesTheLandUnfilled) {
  MapRig m(VideoMode::Vga640x480);
  m.settings.mapWindow = kFull;
  m.settings.monitorType = "MONOCHROME";
  m.settings.trackToCity = TrackToCity{};
  m.draw();
  EXPECT_EQ(m.at(-40, 78), 0);  // seed 20 stays sea-coloured
  // Only sea, frame and coast (3, also the city with this monitor), grid (12) and labels (15).
  EXPECT_EQ(m.count(0) + m.count(3) + m.count(12) + m.count(15), 640 * 480);
  EXPECT_GT(m.count(12), 1000);
  EXPECT_GT(m.count(15), 50);
}

struct CityCase {
  const char* name;
  int16_t mapX, mapY;
  int row, col;  // 0: no label
};

class CityLabel : public ::testing::TestWithParam<CityCase> {};

TEST_P(CityLabel, PlacedRoundedAndClamped) {
  const CityCase& c = GetParam();
  MapRig m(VideoMode::Ega640x350);
  m.settings.mapWindow = kGulf;
  m.settings.drawLatLonLines = "N";
  m.settings.trackToCity.name = c.name;
  m.settings.trackToCity.mapX = c.mapX;
  m.settings.trackToCity.mapY = c.mapY;
  m.draw();
  if (c.row == 0) {
    EXPECT_FALSE(m.textAnywhere(c.name));
  } else {
    EXPECT_EQ(m.row(c.row).substr(static_cast<size_t>(c.col - 1), std::string(c.name).size()),
              c.name);
  }
  if (m.at(c.mapX, c.mapY) >= 0) {
    EXPECT_EQ(m.at(c.mapX, c.mapY), 2);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cities, CityLabel,
    ::testing::Values(CityCase{"Houston, TX", 160, 100, 12, 36},  // 35.5 to the even 36
                      CityCase{"Galveston", 160, 100, 12, 36},    // 36.5 to the even 36
                      CityCase{"Houston, TX", 2, 2, 3, 1},        // left and top clamped
                      CityCase{"Houston, TX", 318, 198, 24, 69},  // right clamped
                      CityCase{"Houston, TX", 320, 100, 0, 0},    // on the right edge
                      CityCase{"Houston, TX", 160, 0, 0, 0}),     // on the top edge
    [](const auto& tc) { return std::to_string(tc.index); });

TEST(BaseMap, ACityNamedNoneHasNoMarkNorLabel) {
  for (const char* name : {"NONE", "NONE SELECTED"}) {
    MapRig m(VideoMode::Vga640x480);
    m.settings.mapWindow = kFull;
    m.settings.trackToCity = TrackToCity{};
    m.settings.trackToCity.name = name;
    m.draw();
    EXPECT_EQ(m.count(2), 0) << name;  // no land is filled with the city colour
    EXPECT_FALSE(m.textAnywhere("NONE")) << name;
  }
}

TEST(BaseMap, TheCoastlineIsReadOncePerRun) {
  MapRig m(VideoMode::Vga640x480);
  m.settings.mapWindow = kFull;
  m.settings.monitorType = "MONOCHROME";
  EXPECT_EQ(m.coastline.reader.entriesRead(), 0);
  m.draw();
  EXPECT_TRUE(m.coastline.table.read);
  EXPECT_EQ(m.coastline.reader.entriesRead(), kCoastlineEntries);
  CoastlineTable built = builtInCoastline();
  EXPECT_EQ(m.coastline.table.X, built.X);
  EXPECT_EQ(m.coastline.table.Y, built.Y);
  // Changed in the arrays, the last line is drawn as it stands there.
  EXPECT_EQ(m.at(300, -50), 0);
  m.coastline.table.X[kCoastlineEntries] = 300;
  m.coastline.table.Y[kCoastlineEntries] = -50;
  m.draw();
  EXPECT_EQ(m.at(300, -50), 3);
  EXPECT_EQ(m.coastline.reader.entriesRead(), kCoastlineEntries);
}

TEST(BaseMap, F9AfterTheCoastSkipsFillsGridAndCity) {
  MapRig m(VideoMode::Vga640x480, "F9");
  m.rig.machine.events().setHandler(Event::F9, [&m] { m.plotCancelled = 1; });
  m.rig.machine.events().arm(Event::F9);
  m.settings.mapWindow = kFull;
  m.settings.trackToCity = TrackToCity{};
  m.draw();
  EXPECT_EQ(m.plotCancelled, 1);
  EXPECT_TRUE(m.coastline.table.read);
  EXPECT_EQ(m.at(-61, 100), 3);
  EXPECT_EQ(m.at(371, 233), 3);
  EXPECT_EQ(m.at(-40, 78), 0);  // not filled
  EXPECT_EQ(m.count(0) + m.count(3), 640 * 480);
  EXPECT_EQ(m.digits(30), std::string(80, ' '));
}

TEST(BaseMap, FullViewPictures) {
  const char* dir = std::getenv("KIRVO_MAP_PNG");
  if (!dir) GTEST_SKIP() << "set KIRVO_MAP_PNG to a directory for the pictures";
  for (auto [mode, name] :
       {std::pair{VideoMode::Vga640x480, "vga"}, std::pair{VideoMode::Ega640x350, "ega"},
        std::pair{VideoMode::Cga320x200, "cga"}}) {
    MapRig m(mode);
    m.settings.mapWindow = kFull;
    m.settings.trackToCity = TrackToCity{};
    m.draw();
    EXPECT_TRUE(
        writePng(std::string(dir) + "/basemap-full-" + name + ".png", renderGraphics(m.g())));
  }
}

}  // namespace
}  // namespace kirvo
