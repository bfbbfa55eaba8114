// The map screen: the finished-map wait, pan and zoom, the adapter fallback.
#include <gtest/gtest.h>

#include "mapscenario.h"
#include "mapscreen/maprules.h"
#include "mapscreen/stormselect.h"
#include "shell/mainmenu.h"
#include "support/glyphshape.h"
#include "tui/fastprt.h"

namespace kirvo {
namespace {

using test::lineStorm;
using test::MapPicture;
using test::MapScenario;

// Puts one three-point storm in the directory and names it in the first slot, padded to 12
// characters as saved slots are, so that ENTER alone gets a run through the tag list.
void oneStorm(MapScenario& ms, const std::string& defaultMap) {
  ms.settings.defaultMap = defaultMap;
  ms.storm("A.'89", lineStorm({40, 50, 60}));
  ms.settings.stormSlots[0] = "A.'89       ";
}

// The sound log's entry for a finished drawing, as against the "beep" of a refused key.
const std::string kTone = "tone 1300 3";

// A zoom step takes 40 off the left and right and 25 off the top and bottom, and a pan step moves
// the view by 5. From the full map five zooms give -61 + 200 = 139 and 456 - 200 = 256. A step
// past a limit changes only the label: a third RIGHT from EAST would put the right edge at 461,
// beyond the full map's 456. The letters act as arrows, M right, K left and H up, so x ends at 0 +
// 5 - 5 - 5 = -5.
TEST(MapScreen, PanAndZoomStepsTheirLabelsAndTheViewKept) {
  struct Case {
    const char* defaultMap;
    const char* keys;  // after F10; SNAP last is taken before the Enter that ends
    const char* label;
    MapView saved;
  } cases[] = {
      {"FULL", "PGUP PGUP PGUP PGUP PGUP", "      ZOOM IN       ", {139, 37, 256, 110}},
      {"FULL", "PGUP PGUP PGUP PGUP PGUP PGUP", "      MIN ZOOM      ", {139, 37, 256, 110}},
      {"FULL", "PGDN", "      MAX ZOOM      ", {-61, -88, 456, 235}},
      {"GULF", "PGUP PGUP PGUP", "      ZOOM IN       ", {120, 75, 200, 125}},
      {"GULF", "PGUP PGUP PGUP PGUP", "      MIN ZOOM      ", {120, 75, 200, 125}},
      {"EAST", "RIGHT RIGHT", "     PAN RIGHT      ", {136, -78, 456, 122}},
      {"EAST", "RIGHT RIGHT RIGHT", "     MAX RIGHT      ", {136, -78, 456, 122}},
      {"GULF", "LEFT", "      PAN LEFT      ", {-5, 0, 315, 200}},
      {"FULL", "LEFT", "      MAX LEFT      ", {-61, -88, 456, 235}},
      {"FULL", "UP", "       MAX UP       ", {-61, -88, 456, 235}},
      {"GULF", "UP DOWN DOWN", "      PAN DOWN      ", {0, 5, 320, 205}},
      {"GULF", "\"M\" \"K\" \"K\" \"H\"", "       PAN UP       ", {-5, -5, 315, 195}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.defaultMap) + ": " + c.keys);
    MapScenario ms;
    oneStorm(ms, c.defaultMap);
    // The first ENTER draws the chosen view and ends pan and zoom, the second leaves the map, and
    // "5" ends the program from the main menu.
    ms.run("ENTER", std::string("SNAP map F10 ") + c.keys + " SNAP last ENTER ENTER \"5\"");
    ms.settings.mapWindow = *regionView(c.defaultMap);
    MapPicture m = ms.picture("last");
    // The padding is part of the check: a blank cell must be all colour 0, so remains of a longer
    // label would read as '?'.
    EXPECT_EQ(m.text(27, 15, 20), c.label);
    EXPECT_EQ(ms.saved().mapWindow, c.saved);
    EXPECT_TRUE(ms.sc.ended);
    // Enter in pan and zoom sounds again after its drawing.
    EXPECT_EQ(ms.sc.sounds(), (std::vector<std::string>{kTone, kTone}));
  }
}

TEST(MapScreen, TheOutlineOfTheNextViewMovesOverTheMap) {
  MapScenario ms;
  oneStorm(ms, "FULL");
  // Both snapshots come before Enter, so the full map is still on the screen and points convert
  // with its view. The outline's left side goes from -21 after one step to 19 after two, and y 150
  // lies between top and bottom of both.
  ms.run("ENTER", "F10 PGUP SNAP one PGUP SNAP two ENTER ENTER");
  ms.settings.mapWindow = {-61, -88, 456, 235};
  MapPicture one = ms.picture("one"), two = ms.picture("two");
  // In colour 2 (the city mark's entry); the earlier one drawn over in colour 0.
  EXPECT_EQ(one.at(-21, 150), 2);
  EXPECT_EQ(two.at(19, 150), 2);
  EXPECT_EQ(two.at(-21, 150), 0);
}

TEST(MapScreen, KeyHelpInPanAndZoom) {
  MapScenario ms;
  oneStorm(ms, "GULF");
  // F1 opens this help only inside pan and zoom; on the finished map it beeps.
  ms.run("ENTER", "F10 F1 SNAP help ENTER ENTER");
  MapPicture m = ms.picture("help");
  EXPECT_EQ(m.text(3, 1, 40), "   <END> Full Map, <Home> Default Map   ");
  EXPECT_EQ(m.text(4, 1, 40), "   <PgUP> Zoom-IN, <PgDn> Zoom-OUT      ");
  EXPECT_EQ(m.text(5, 1, 40), "   <Arrow Keys> PAN, <Return> Done      ");
}

// Home takes the region of the settings, except that from FULL it goes to the GULF view, 0, 0,
// 320, 200, as the full map is what End gives.
TEST(MapScreen, HomeGivesTheDefaultRegionAndEndTheFullMap) {
  struct Case {
    const char* defaultMap;
    const char* keys;
    MapView saved;
    std::vector<std::string> sounds;
  } cases[] = {
      // Home redraws and pan and zoom goes on; Enter draws again and sounds.
      {"FULL", "HOME ENTER", {0, 0, 320, 200}, {kTone, kTone}},
      {"EAST", "PGUP HOME ENTER", {126, -78, 446, 122}, {kTone, kTone}},
      {"LAST", "HOME ENTER", {10, 10, 300, 190}, {kTone, kTone}},
      // End draws the full map and ends pan and zoom without a sound.
      {"GULF", "PGUP END", {-61, -88, 456, 235}, {kTone}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.defaultMap) + ": " + c.keys);
    MapScenario ms;
    oneStorm(ms, c.defaultMap);
    // Gives LAST a view of its own to come back to; the named regions do not use it.
    ms.settings.mapWindow = {10, 10, 300, 190};
    ms.run("ENTER", std::string("F10 ") + c.keys + " ENTER \"5\"");
    EXPECT_EQ(ms.saved().mapWindow, c.saved);
    EXPECT_EQ(ms.sc.sounds(), c.sounds);
  }
}

TEST(MapScreen, F10DuringTheDrawingOpensPanAndZoomOnceItIsDone) {
  MapScenario ms;
  oneStorm(ms, "GULF");
  // With no snapshot before it, F10 is read while the map is still being drawn.
  ms.run("ENTER", "F10 SNAP pz ENTER ENTER");
  MapPicture m = ms.picture("pz");
  // Columns 29 and 52 are left out: they hold the triangles, which text() would read as '?', since
  // it knows characters 32 to 126 only.
  EXPECT_EQ(m.text(1, 1, 28), std::string(25, ' ') + "===");
  EXPECT_EQ(m.text(1, 30, 22), " PAN & ZOOM ACTIVATED ");
  EXPECT_EQ(m.text(1, 53, 28), "===" + std::string(25, ' '));
  EXPECT_EQ(m.text(28, 2, 11), " <F1> HELP ");
  // Enter's sound, then the finished-map wait's own.
  EXPECT_EQ(ms.sc.sounds(), (std::vector<std::string>{kTone, kTone}));
}

TEST(MapScreen, F10AndOtherKeysInsidePanAndZoomAreIgnored) {
  for (const char* key : {"F10", "ESC", "SPACE", "\"x\""}) {
    SCOPED_TRACE(key);
    MapScenario ms;
    oneStorm(ms, "FULL");
    // F10 during the drawing opens pan and zoom after it; one zoom step, the key, Enter to draw
    // and end pan and zoom; Right on the finished map only beeps.
    ms.run("ENTER", std::string("F10 PGUP ") + key + " ENTER RIGHT ENTER \"5\"");
    // Exactly one zoom step from the full map, -61 + 40 = -21 and -88 + 25 = -63, so the key
    // between did not move the view.
    EXPECT_EQ(ms.saved().mapWindow, (MapView{-21, -63, 416, 210}));
    // Enter's sound, the finished-map wait's, the beep for Right and the wait's sound again; the
    // ignored key adds nothing.
    EXPECT_EQ(ms.sc.sounds(), (std::vector<std::string>{kTone, kTone, "beep", kTone}));
    EXPECT_TRUE(ms.sc.ended);
  }
}

TEST(MapScreen, F10OpensPanAndZoomAgainAfterItEnds) {
  MapScenario ms;
  oneStorm(ms, "FULL");
  ms.run("ENTER", "F10 PGUP ENTER F10 PGUP ENTER ENTER \"5\"");
  // The second opening goes on from the view the first one left: two steps in all, -61 + 80 = 19.
  EXPECT_EQ(ms.saved().mapWindow, (MapView{19, -38, 376, 185}));
  // Each Enter's sound, and the finished-map wait's once: pan and zoom ends inside that wait.
  EXPECT_EQ(ms.sc.sounds(), (std::vector<std::string>{kTone, kTone, kTone}));
}

// F9 during a drawing of pan and zoom (Enter, End or Home) goes where a cancelled first
// drawing goes: back to the menu, with no key asked for.
TEST(MapScreen, F9DuringAPanAndZoomDrawingGoesBackToTheMenu) {
  for (const char* key : {"ENTER", "END", "HOME"}) {
    SCOPED_TRACE(key);
    MapScenario ms;
    // A key at every point, so the second drawing is the one that waits.
    ms.settings.autoAdvance = "N";
    oneStorm(ms, "GULF");
    ms.run("ENTER", std::string("SPACE SPACE SPACE F10 ") + key + " SPACE SNAP w1 F9 SNAP menu");
    EXPECT_TRUE(ms.sc.snaps.exists("w1.png"));
    EXPECT_EQ(ms.sc.snap("menu").cells(11, 26, 24), "Track a Storm on the Map");
  }
}

TEST(MapScreen, TheBannerShowsTheTrianglesOnEveryGraphicsScreen) {
  struct Case {
    const char* adapter;
    // The 22 characters of the banner text lie between the triangles, so left is always right +
    // 23. CGA has 40 columns and four colours, hence its own columns and text colour 3.
    int right, left, fg;  // the triangles' columns on row 1; the text colour
  } cases[] = {{"VGA", 29, 52, 15}, {"EGA", 29, 52, 15}, {"CGA", 9, 32, 3}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.adapter);
    MapScenario ms;
    oneStorm(ms, "GULF");
    ms.settings.adapterType = c.adapter;
    ms.run("ENTER", "F10 SNAP pz ENTER ENTER");
    MapPicture m = ms.picture("pz");
    EXPECT_EQ(m.text(1, c.right - 3, 3, c.fg), "===");
    EXPECT_EQ(m.text(1, c.right + 1, 22, c.fg), " PAN & ZOOM ACTIVATED ");
    EXPECT_EQ(m.text(1, c.left + 1, 3, c.fg), "===");
    // The triangles are read as raw cell rows and told apart by direction, since text() cannot
    // name them.
    EXPECT_EQ(test::triangleOf(m.cellRows(1, c.right, c.fg)), test::Triangle::Right);
    EXPECT_EQ(test::triangleOf(m.cellRows(1, c.left, c.fg)), test::Triangle::Left);
  }
}

TEST(MapScreen, OtherKeysOnTheFinishedMapBeepAndSoundAgain) {
  MapScenario ms;
  oneStorm(ms, "GULF");
  ms.run("ENTER", "\"x\" F1 SPACE SNAP menu");
  // The first tone is the finished map's. Each refused key then gives a beep and the tone again,
  // while Space leaves without a sound.
  EXPECT_EQ(ms.sc.sounds(), (std::vector<std::string>{kTone, "beep", kTone, "beep", kTone}));
  // Space leaves the map; the main menu is back and F1 works there again.
  EXPECT_EQ(ms.sc.snap("menu").cells(11, 26, 24), "Track a Storm on the Map");
}

TEST(MapScreen, EscLeavesTheMapAndTheHelpKeyWorksAgain) {
  MapScenario ms;
  oneStorm(ms, "GULF");
  ms.run("ENTER", "ESC F1 SNAP help");
  EXPECT_NE(ms.sc.snap("help").text[0], ms.sc.snap("help").text[1]);
  // No beep for F1: the map's wait, which would refuse it, is over.
  EXPECT_EQ(ms.sc.sounds(), (std::vector<std::string>{kTone}));
}

TEST(MapScreen, VgaOnAnEgaMachineFallsBackToEgaAndKeepsIt) {
  MapScenario ms;
  oneStorm(ms, "GULF");
  ms.sc.dir.write(kDefaultsFileName, settingsFileText(ms.settings));
  // The adapter must be set before the main menu opens, which run() has no place for, so the
  // defaults file is written here by hand. SPACE answers the notice.
  ms.sc.runScreen("\"3\" \"N\" ENTER END SNAP notice SPACE SNAP map ENTER \"5\"", [](Program& p) {
    p.machine.setInstalledAdapter(Adapter::Ega);
    showMainMenu(p);
  });
  test::Snapshot n = ms.sc.snap("notice");
  EXPECT_EQ(n.cells(13, centredColumn(19), 19), "VGA not Installed !");
  EXPECT_EQ(n.cells(14, centredColumn(24), 24), "EGA Substituted for VGA.");
  EXPECT_EQ(n.cells(15, centredColumn(25), 25), "Press any Key to Continue");
  // picture() takes mode and palette from these settings, which the program's own change to EGA
  // does not reach.
  ms.settings.adapterType = "EGA";
  MapPicture m = ms.picture("map");
  EXPECT_TRUE(m.sized(640, 350));
  EXPECT_EQ(ms.saved().adapterType, "EGA");
  // The beep belongs to the notice, the tone to the finished map.
  EXPECT_EQ(ms.sc.sounds(), (std::vector<std::string>{"beep", kTone}));
}

TEST(MapScreen, PalettesAndModesByAdapterAndMonitor) {
  struct Case {
    const char* adapter;
    const char* monitor;
    int width, height;
    int seaColour;  // what colour 0 shows
    Rgb sea;
  } cases[] = {
      {"VGA", "COLOR", 640, 480, 0, vgaValueRgb(2818048)},
      {"VGA", "MONOCHROME", 640, 480, 0, vgaValueRgb(0)},
      {"EGA", "COLOR", 640, 350, 0, egaColorRgb(1)},
      {"EGA", "MONOCHROME", 640, 350, 0, egaColorRgb(0)},
      {"CGA", "COLOR", 320, 200, 0, textColorRgb(1)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.adapter) + " " + c.monitor);
    MapScenario ms;
    oneStorm(ms, "GULF");
    ms.settings.adapterType = c.adapter;
    ms.settings.monitorType = c.monitor;
    ms.run("ENTER", "SNAP map ENTER");
    auto image = readPng(ms.sc.snaps.path() / "map.png");
    // The image is dereferenced below, so a missing snapshot must end the test here.
    ASSERT_TRUE(image);
    EXPECT_EQ(image->width, c.width);
    EXPECT_EQ(image->height, c.height);
    // Open sea east of the Lesser Antilles, inside the GULF view.
    MapPicture m(*image, ms.settings, builtInPalette());
    MapPoint sea = projectToMap(20, 59);
    const int px = m.px(sea.x), py = m.py(sea.y);
    // The raw bytes, three to a pixel, are compared with a colour given by the case, so the check
    // does not rest on the palette MapPicture builds for itself.
    const uint8_t* rgb = image->rgb.data() + (static_cast<size_t>(py) * image->width + px) * 3;
    EXPECT_EQ((Rgb{rgb[0], rgb[1], rgb[2]}), c.sea);
  }
}

TEST(MapScreen, LeavingTheMapOffersThePlotWhenAPlotterPortIsSet) {
  struct Case {
    const char* port;
    bool offered;
  } cases[] = {{"FILE", true}, {"COM1", true}, {"NONE", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.port);
    MapScenario ms;
    oneStorm(ms, "GULF");
    ms.settings.plotterType = "HP7475A";
    ms.settings.plotterPort = c.port;
    ms.run("ENTER", "ENTER SNAP after");
    test::Snapshot after = ms.sc.snap("after");
    // Exactly one of the two screens must follow the map: the plot's when a port is set, the main
    // menu when it is NONE. Both lines therefore compare a match with the case's flag, and fail on
    // the wrong screen as well as on a missing one.
    EXPECT_EQ(after.cells(8, 28, 25) == " *** HP PLOTTER PLOT *** ", c.offered);
    EXPECT_EQ(after.cells(11, 26, 24) == "Track a Storm on the Map", !c.offered);
  }
}

// The storms tagged for the map reach the plotter with the map's own list: storms after the
// third are loaded again by their tags, every point of every storm is plotted.
TEST(MapScreen, ThePlotterPlotsEveryStormOfTheSelection) {
  MapScenario ms;
  int points = 0;
  for (int k = 1; k <= 6; ++k) {
    // Storm k has k + 1 points, so the six differ in length and the total is 2 + 3 + ... + 7 = 27;
    // a storm plotted twice in place of another would change the count.
    std::vector<int> winds(static_cast<size_t>(k + 1), 40);
    ms.storm("S" + std::to_string(k) + ".'89",
             lineStorm(winds, 12.0f + 2.5f * static_cast<float>(k)));
    points += k + 1;
  }
  ms.settings.plotterType = "HP7475A";
  ms.settings.plotterPort = "FILE";
  ms.settings.plotFileName = "PLOT.PLT";
  // CTRL-U CTRL-T tags all six storms. The first ENTER after the parameters leaves the map, and
  // the keys up to the snapshot answer the plot's questions.
  ms.run("CTRL-U CTRL-T ENTER", "ENTER \"Y\" ENTER \"A\" ENTER SNAP menu \"5\"");
  const std::string plot = ms.sc.file("PLOT.PLT");
  size_t plotted = 0;
  // This command has to appear in the plot file once for each plotted point and nowhere else, or
  // the count no longer equals the points.
  for (size_t at = plot.find("SR.5,1.2;"); at != std::string::npos;
       at = plot.find("SR.5,1.2;", at + 1))
    ++plotted;
  EXPECT_EQ(plotted, static_cast<size_t>(points));
  EXPECT_EQ(ms.sc.snap("menu").cells(11, 26, 24), "Track a Storm on the Map");
}

// The map lends F10 to pan and zoom, F9 to the drawing and to the plot, and pan and zoom lends
// F1 to its key help: once the map and its plot are over, each key has its handler of before.
TEST(MapScreen, TheMapAndItsPlotGiveBackTheHandlersTheyFound) {
  MapScenario ms;
  oneStorm(ms, "GULF");
  ms.settings.plotterType = "HP7475A";
  ms.settings.plotterPort = "FILE";
  ms.settings.plotFileName = "PLOT.PLT";
  ms.sc.dir.write(kDefaultsFileName, settingsFileText(ms.settings));
  constexpr Event kEvents[] = {Event::F1, Event::F9, Event::F10};
  std::vector<Event> calls, callsDuring;
  ms.sc.runScreen("\"N\" ENTER END F10 F1 SNAP keys ENTER ENTER \"Y\" ENTER \"A\" ENTER",
                  [&](Program& p) {
                    Events& e = p.machine.events();
                    for (Event ev : kEvents)
                      e.setHandler(ev, [&calls, ev] { calls.push_back(ev); });
                    selectMapStorms(p);
                    callsDuring = calls;
                    for (Event ev : kEvents)
                      if (e.handler(ev)) e.handler(ev)();
                  });
  EXPECT_EQ(ms.picture("keys").text(3, 1, 40), "   <END> Full Map, <Home> Default Map   ");
  EXPECT_NE(ms.sc.file("PLOT.PLT").find("SR.5,1.2;"), std::string::npos);
  EXPECT_TRUE(callsDuring.empty());
  EXPECT_EQ(calls, std::vector<Event>(std::begin(kEvents), std::end(kEvents)));
}

}  // namespace
}  // namespace kirvo
