// The storm map drawn by whole-program runs, read back from the PNG snapshots.
#include "mapscreen/stormmap.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "mapscenario.h"
#include "mapscreen/mapscreen.h"
#include "mapscreen/stormselect.h"

namespace kirvo {
namespace {

using test::lineStorm;
using test::MapPicture;
using test::MapScenario;

// The VGA colour numbers of track colour indices 1-5.
constexpr int kTrackColour[6] = {0, 2, 4, 5, 8, 6};

// The map point halfway between points i and i + 1 of a line storm.
MapPoint midway(const std::vector<test::FixturePoint>& s, size_t i) {
  MapPoint a = projectToMap(s[i].latitude, s[i].longitude);
  MapPoint b = projectToMap(s[i + 1].latitude, s[i + 1].longitude);
  return {static_cast<int16_t>((a.x + b.x) / 2), static_cast<int16_t>((a.y + b.y) / 2)};
}

// Centre of the legend key of row L on the VGA colour screen.
int legendKey(MapPicture& m, int row) {
  const MapView& v = m.view();
  const double h = v.bottom - v.top, w = v.right - v.left;
  return m.at(v.left + w * 0.011, v.top + (row - 0.5) * h * 0.033);
}

TEST(StormMap, SixStormsGetLegendRowsAndColoursOneToFiveThenOne) {
  MapScenario ms;
  std::vector<std::vector<test::FixturePoint>> storms;
  for (int k = 1; k <= 6; ++k) {
    storms.push_back(lineStorm({40, 50}, 12.0f + 2.5f * static_cast<float>(k)));
    ms.storm("S" + std::to_string(k) + ".'89", storms.back());
  }
  ms.run("CTRL-U CTRL-T ENTER", "SNAP map ENTER \"5\"");
  MapPicture m = ms.picture("map");
  ASSERT_TRUE(m.sized(640, 480));
  constexpr int kIndex[6] = {1, 2, 3, 4, 5, 1};
  for (int k = 1; k <= 6; ++k) {
    SCOPED_TRACE(k);
    EXPECT_EQ(m.text(k, 3, 12), "S" + std::to_string(k) + ".'89      ");
    EXPECT_EQ(legendKey(m, k), kTrackColour[kIndex[k - 1]]);
    MapPoint mid = midway(storms[static_cast<size_t>(k - 1)], 0);
    EXPECT_EQ(m.at(mid.x, mid.y), kTrackColour[kIndex[k - 1]]);
  }
  // Storms 4 and later are loaded into slot 4 one after another: the last one stays there.
  EXPECT_EQ(ms.saved().stormSlots, (std::array<std::string, 4>{"S1.'89      ", "S2.'89      ",
                                                               "S3.'89      ", "S6.'89      "}));
}

TEST(StormMap, CompareDrawsTheFirstStormWithItsKeyAndTheOthersInIndexFive) {
  MapScenario ms;
  ms.settings.displayMethod = "C";
  auto a = lineStorm({40, 50}, 20), b = lineStorm({40, 50}, 15), c = lineStorm({40, 50}, 10);
  ms.storm("A.'89", a);
  ms.storm("B.'89", b);
  ms.storm("C.'89", c);
  ms.run("CTRL-U CTRL-T ENTER", "SNAP map ENTER");
  MapPicture m = ms.picture("map");
  EXPECT_EQ(legendKey(m, 1), kTrackColour[1]);
  EXPECT_NE(legendKey(m, 2), kTrackColour[5]);
  EXPECT_NE(legendKey(m, 3), kTrackColour[5]);
  EXPECT_EQ(m.text(2, 3, 5), "B.'89");
  MapPoint pa = midway(a, 0), pb = midway(b, 0), pc = midway(c, 0);
  EXPECT_EQ(m.at(pa.x, pa.y), kTrackColour[1]);
  EXPECT_EQ(m.at(pb.x, pb.y), kTrackColour[5]);
  EXPECT_EQ(m.at(pc.x, pc.y), kTrackColour[5]);
}

TEST(StormMap, IntensityColoursEachSegmentByTheWindOfItsEndInMph) {
  struct Case {
    const char* units;
    std::vector<int> knots;    // as stored
    std::vector<int> indices;  // of the segments ending at points 2, 3, ...
  } cases[] = {
      // 35, 35, 60, 74, 75 and 140 mph.
      {"MPH", {30, 30, 52, 64, 65, 122}, {4, 2, 2, 3, 1}},
      // 64 kt is 74 mph, 65 kt 75 mph.
      {"Kts", {64, 64, 65}, {2, 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.units);
    MapScenario ms;
    ms.settings.displayMethod = "I";
    ms.settings.windUnits = c.units;
    auto storm = lineStorm(c.knots);
    ms.storm("I.'89", storm);
    ms.settings.stormSlots[0] = "I.'89       ";
    ms.run("ENTER", "SNAP map ENTER");
    MapPicture m = ms.picture("map");
    for (size_t i = 0; i < c.indices.size(); ++i) {
      MapPoint mid = midway(storm, i);
      EXPECT_EQ(m.at(mid.x, mid.y), kTrackColour[c.indices[i]]) << i;
    }
    // No legend key with intensity colours.
    EXPECT_NE(legendKey(m, 1), kTrackColour[1]);
  }
}

// True when the pixel column over a point holds the colour between 2 and 8 pixels above it:
// the top of a day circle, clear of the track line.
bool circleAbove(const MapPicture& m, float lat, float lon, int colour) {
  MapPoint p = projectToMap(lat, lon);
  for (int dy = 2; dy <= 8; ++dy)
    if (m.pixel(m.px(p.x), m.py(p.y) - dy) == colour) return true;
  return false;
}

TEST(StormMap, DayCirclesMarkTheFirstPointOfEachDate) {
  MapScenario ms;
  ms.settings.annotateTrack = "D";
  std::vector<test::FixturePoint> s = {{"06/01/89", "00:00", 25, 95, 40},
                                       {"06/01/89", "12:00", 25, 92, 40},
                                       {"06/02/89", "00:00", 25, 89, 40},
                                       {"06/02/89", "12:00", 25, 86, 40}};
  ms.storm("D.'89", s);
  ms.settings.stormSlots[0] = "D.'89       ";
  ms.run("ENTER", "SNAP map ENTER");
  MapPicture m = ms.picture("map");
  EXPECT_TRUE(circleAbove(m, 25, 95, kTrackColour[1]));
  EXPECT_FALSE(circleAbove(m, 25, 92, kTrackColour[1]));
  EXPECT_TRUE(circleAbove(m, 25, 89, kTrackColour[1]));
}

TEST(StormMap, APointNearTheEdgeGetsMarksButNoSymbol) {
  struct Case {
    float longitude;
    int16_t x;  // in the GULF view, right edge 320
    bool symbol;
  } cases[] = {{59.0f, 316, false}, {59.3f, 314, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.x);
    MapScenario ms;
    ms.settings.annotateTrack = "Y";
    ms.storm("E.'89", {{"06/01/89", "00:00", 25, c.longitude, 40}});
    ms.settings.stormSlots[0] = "E.'89       ";
    ms.run("ENTER", "SNAP map ENTER");
    MapPicture m = ms.picture("map");
    ASSERT_EQ(projectToMap(25, c.longitude).x, c.x);
    // The plus sign, and inside where the symbol would lie the open sea or the symbol.
    EXPECT_EQ(m.at(c.x - 2, 90), kTrackColour[1]);
    EXPECT_EQ(m.at(c.x, 92), kTrackColour[1]);
    EXPECT_EQ(m.at(c.x + 2, 88) != 0, c.symbol);
  }
}

TEST(StormMap, ThePointBoxShowsTheLastPointOfTheFirstStorm) {
  MapScenario ms;
  ms.storm("A.'89", lineStorm({50, 60}, 25));
  ms.storm("B.'89", lineStorm({50, 70, 80}, 20));
  ms.run("CTRL-U CTRL-T ENTER", "SNAP map ENTER");
  MapPicture m = ms.picture("map");
  EXPECT_EQ(m.text(1, 25, 55), " 06/01/89  06:00 GMT  25.0 N   92.0 W  69 MPH  29.53 in");
}

TEST(StormMap, TwelveHourProjectionWithItsLabel) {
  MapScenario ms;
  ms.settings.plot12HourProjection = "Y";
  // Two points six hours apart, 3 degrees west to east: the projection lies two legs on.
  auto s = lineStorm({40, 50});
  ms.storm("P.'89", s);
  ms.settings.stormSlots[0] = "P.'89       ";
  ms.run("ENTER", "SNAP map ENTER");
  MapPicture m = ms.picture("map");
  MapPoint a = projectToMap(25, 95), b = projectToMap(25, 92);
  const int px = b.x + 2 * (b.x - a.x);
  EXPECT_EQ(m.at(px, b.y), kTrackColour[1]);
  const MapView& v = m.view();
  int col =
      static_cast<int>(std::nearbyint(std::floor(80.0 * (px - v.left) / (v.right - v.left)) - 6.5));
  int row = static_cast<int>(std::floor(29.5 * (b.y - v.top) / (v.bottom - v.top)));
  EXPECT_EQ(m.text(row, col, 12), "12 Hr. Proj.");
}

TEST(StormMap, NoProjectionWhenTheLastTwoPointsShareTheirTime) {
  MapScenario ms;
  ms.settings.plot12HourProjection = "Y";
  ms.storm("P.'89", {{"06/01/89", "00:00", 25, 95, 40}, {"06/01/89", "00:00", 25, 92, 40}});
  ms.settings.stormSlots[0] = "P.'89       ";
  ms.run("ENTER", "SNAP map ENTER");
  MapPicture m = ms.picture("map");
  MapPoint b = projectToMap(25, 92);
  EXPECT_NE(m.at(b.x + 40, b.y), kTrackColour[1]);
}

TEST(StormMap, F9DuringTheDrawingEndsItAtOnceAndGoesBackToTheMenu) {
  MapScenario ms;
  ms.settings.autoAdvanceDelay = "1";
  ms.storm("A.'89", lineStorm({40, 50, 60, 70}));
  ms.storm("B.'89", lineStorm({40, 50}, 20));
  // No wait of the drawing follows the cancel: the second snapshot is the menu's.
  ms.run("CTRL-U CTRL-T ENTER", "WAITSNAP w1 F9 WAITSNAP w2 SNAP menu");
  EXPECT_TRUE(ms.sc.snaps.exists("w1.png"));
  EXPECT_FALSE(ms.sc.snaps.exists("w2.png"));
  test::Snapshot menu = ms.sc.snap("menu");
  EXPECT_EQ(menu.cells(11, 26, 24), "Track a Storm on the Map");
  EXPECT_EQ(ms.sc.snap("w2").text, menu.text);
  EXPECT_EQ(ms.sc.sounds(), (std::vector<std::string>{"beep"}));
}

// A long delay (30 s a point) or a key at every point: F9 ends the wait it comes in, the
// message and the beep follow, and no further point is drawn.
TEST(StormMap, F9EndsTheWaitItComesIn) {
  for (const char* advance : {"Y", "N"}) {
    SCOPED_TRACE(advance);
    MapScenario ms;
    ms.settings.autoAdvance = advance;
    ms.settings.autoAdvanceDelay = "5";
    ms.settings.stormSlots[0] = "A.'89       ";
    ms.storm("A.'89", lineStorm({40, 50, 60, 70}));
    ms.sc.dir.write(kDefaultsFileName, settingsFileText(ms.settings));
    double waited = -1;
    // A cancelled drawing leaves the map at once; a finished one would wait for a key the
    // script no longer has, and the selection would not return.
    bool cancelled = false;
    const std::string first = advance == std::string("Y") ? "" : "SPACE ";
    ms.sc.runScreen("\"N\" ENTER END " + first + "WAITSNAP w1 F9", [&](Program& p) {
      const double before = p.machine.clock().secondsSinceMidnight();
      selectMapStorms(p);
      waited = p.machine.clock().secondsSinceMidnight() - before;
      cancelled = true;
    });
    EXPECT_TRUE(cancelled);
    EXPECT_LT(waited, 30);
    EXPECT_EQ(ms.sc.sounds(), (std::vector<std::string>{"beep"}));
  }
}

// A long storm over the north of the Gulf: a point every six hours, a tenth of a degree apart.
std::vector<test::FixturePoint> longStorm(int points, float latitude) {
  std::vector<test::FixturePoint> out;
  for (int i = 0; i < points; ++i) {
    const int day = 1 + i / 4, hour = i % 4 * 6;
    out.push_back({"06/" + std::string(day < 10 ? "0" : "") + std::to_string(day) + "/89",
                   std::string(hour < 10 ? "0" : "") + std::to_string(hour) + ":00", latitude,
                   95.0f - 0.1f * static_cast<float>(i), 40});
  }
  return out;
}

TEST(StormMap, AStormCutShortByTheTrackStoreSaysSoOnTheMessageRow) {
  struct Case {
    const char* adapter;
    int storms, points;
    const char* keys;  // after the parameters; the snapshot "map" is read
    int row, col;
    std::string notice;
  } cases[] = {
      // Three storms of 118 fill entries 1-356; the fourth gets entries 358-400.
      {"VGA", 4, 118, "SNAP map ENTER", 27, 39, "Storm 4 cut at point 43: 400 points in all"},
      {"EGA", 4, 118, "SNAP map ENTER", 23, 39, "Storm 4 cut at point 43: 400 points in all"},
      {"CGA", 4, 118, "SNAP map ENTER", 23, 6, "Storm 4 cut at point 43: 400 in all"},
      // Storm 5 goes into slot 4 after storm 4 and is cut at the same place.
      {"VGA", 5, 118, "SNAP map ENTER", 27, 39, "Storm 5 cut at point 43: 400 points in all"},
      // Storm 3 takes the last entries, 269-400; storm 4 gets none, and its notice covers
      // storm 3's.
      {"VGA", 4, 133, "SNAP map ENTER", 27, 44, "  Storm 4 left out: 400 points in all"},
      {"CGA", 4, 133, "SNAP map ENTER", 23, 11, "  Storm 4 left out: 400 in all"},
      // Storm 3 is kept for the redraw after pan and zoom, and its notice with it.
      {"VGA", 3, 150, "F10 ENTER SNAP map ENTER", 27, 39,
       "Storm 3 cut at point 98: 400 points in all"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.adapter) + " " + std::to_string(c.storms));
    MapScenario ms;
    ms.settings.adapterType = c.adapter;
    for (int k = 1; k <= c.storms; ++k)
      ms.storm("L" + std::to_string(k) + ".'89",
               longStorm(c.points, 27.0f + 0.5f * static_cast<float>(k)));
    ms.run("CTRL-U CTRL-T ENTER", std::string(c.keys) + " \"5\"");
    const MapPicture m = ms.picture("map");
    const int fg = std::string(c.adapter) == "CGA" ? 3 : 15;
    EXPECT_EQ(m.text(c.row, c.col, static_cast<int>(c.notice.size()), fg), c.notice);
  }
}

// A storm file far longer than its points can reach is read only so far, and the map says the
// storm was cut there.
TEST(StormMap, AStormFileTooLongToReadWholeSaysSo) {
  MapScenario ms;
  ms.storm("L1.'89", longStorm(10, 27.5f));
  std::string junk;
  while (junk.size() < 300000) junk += "a note that is no storm point, again and again\r\n";
  ms.sc.dir.write("L1.'89", ms.sc.file("L1.'89") + junk + stormFileText(longStorm(20, 28.0f)));
  ms.run("CTRL-U CTRL-T ENTER", "SNAP map ENTER \"5\"");
  EXPECT_EQ(ms.picture("map").text(27, 39, 42, 15), "Storm 1 cut at point 10: 400 points in all");
}

TEST(StormMap, NoNoticeWhenEveryStormFitsTheTrackStore) {
  MapScenario ms;
  for (int k = 1; k <= 4; ++k)
    ms.storm("L" + std::to_string(k) + ".'89", longStorm(98, 27.0f + 0.5f * static_cast<float>(k)));
  ms.run("CTRL-U CTRL-T ENTER", "SNAP map ENTER");
  // Entries 1-98, 100-197, 199-296, 298-395: nothing left out.
  EXPECT_NE(ms.picture("map").text(27, 39, 6), "Storm ");
}

TEST(StormMap, AutoAdvanceWaitsDelaySecondsPerStormHour) {
  MapScenario ms;
  ms.settings.autoAdvanceDelay = "1";
  ms.storm("A.'89", lineStorm({40, 50, 60}));
  ms.settings.stormSlots[0] = "A.'89       ";
  // Each six-hour leg waits six seconds: the snapshots come at the waits before points 2 and 3.
  ms.run("ENTER", "WAITSNAP w1 WAITSNAP w2 SNAP map ENTER");
  EXPECT_EQ(ms.picture("w1").text(1, 25, 16), " 06/01/89  00:00");
  EXPECT_EQ(ms.picture("w2").text(1, 25, 16), " 06/01/89  06:00");
  EXPECT_EQ(ms.picture("map").text(1, 25, 16), " 06/01/89  12:00");
}

TEST(StormMap, ManualAdvanceWaitsForAKeyAtEveryPoint) {
  MapScenario ms;
  ms.settings.autoAdvance = "N";
  ms.storm("A.'89", lineStorm({40, 50}));
  ms.settings.stormSlots[0] = "A.'89       ";
  ms.run("ENTER", "SNAP p1 SPACE SNAP p2 SPACE SNAP map ENTER");
  MapPicture p1 = ms.picture("p1");
  EXPECT_EQ(p1.text(29, 5, 25), kContinuePrompt);
  EXPECT_EQ(ms.picture("p2").text(1, 25, 16), " 06/01/89  00:00");
}

// The F9 handler holds the drawing: once the drawing is over nothing may call it, and the F9
// handler set before the drawing, if any, is back.
TEST(StormMap, TheDrawingGivesBackTheF9HandlerItFound) {
  for (const bool outer : {false, true}) {
    SCOPED_TRACE(outer);
    test::Scenario sc;
    bool drawn = false, handlerLeft = true, outerCalled = false;
    sc.runScreen("", [&](Program& p) {
      Events& e = p.machine.events();
      if (outer) e.setHandler(Event::F9, [&] { outerCalled = true; });
      MapVisit visit;
      const MapScreenSetup setup = mapScreenSetup("VGA", p.settings.monitorType, p.colors);
      p.machine.setMode(setup.mode);
      applyMapScreenSetup(p, setup, visit);
      drawn = drawStormMap(p, visit) == MapDrawEnd::Finished;
      handlerLeft = static_cast<bool>(e.handler(Event::F9));
      if (handlerLeft) e.handler(Event::F9)();
      p.machine.setTextMode();
    });
    EXPECT_TRUE(drawn);
    EXPECT_EQ(handlerLeft, outer);
    EXPECT_EQ(outerCalled, outer);
  }
}

// The map loads its storms into a track store of its own: the storm screens' current storm,
// loaded before, is still there after the map.
TEST(StormMap, TheDrawingLeavesTheCurrentStormAlone) {
  test::Scenario sc;
  sc.dir.write("A.'89", test::stormFileText(lineStorm({40, 50, 60})));
  bool drawn = false;
  StormTrack before, after;
  sc.runScreen("", [&](Program& p) {
    p.settings.autoAdvance = "Y";
    p.settings.pauseBetweenTracks = "N";
    p.settings.stormSlots = {"A.'89", "", "", ""};
    p.stormTrack.trackEnd[1] = 1;
    p.stormTrack.point[1] = {"08/01/88", "12:00", 20, 70, 35, 1000};
    before = p.stormTrack;
    MapVisit visit;
    visit.nStorms = 1;
    const MapScreenSetup setup = mapScreenSetup("VGA", p.settings.monitorType, p.colors);
    p.machine.setMode(setup.mode);
    applyMapScreenSetup(p, setup, visit);
    drawn = drawStormMap(p, visit) == MapDrawEnd::Finished &&
            trackSlotPoints(visit.tracks, 1).last == 3;
    after = p.stormTrack;
    p.machine.setTextMode();
  });
  EXPECT_TRUE(drawn);
  EXPECT_EQ(after.trackEnd, before.trackEnd);
  EXPECT_TRUE(after.point == before.point);
}

// A delay stored before the field refused it: the map is drawn without waiting, and ends.
TEST(StormMapDeathTest, AStoredDelayOfNoSaneSizeNeverHangsTheMap) {
  for (const char* delay : {"9E99", "inf", "1E39"}) {
    SCOPED_TRACE(delay);
    EXPECT_EXIT(
        {
          ::alarm(20);
          MapScenario ms;
          ms.settings.autoAdvanceDelay = delay;
          ms.storm("A.'89", lineStorm({40, 50, 60}));
          ms.settings.stormSlots[0] = "A.'89       ";
          ms.run("ENTER", "SNAP map ENTER \"5\"");
          std::exit(ms.sc.ended && ms.picture("map").text(1, 25, 16) == " 06/01/89  12:00" ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

}  // namespace
}  // namespace kirvo
