// The built program in real terminals with images under a virtual X server: xterm as a VT340
// (sixel) and kitty (its graphics protocol, drawn by software OpenGL); the finished storm map
// taken with xwd and compared with the headless picture of the same map. Skipped only when the
// X server cannot start; every process it starts is ended.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "model/forecast.h"
#include "model/settings.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "platform/headless/keyscript.h"
#include "platform/headless/png.h"
#include "platform/machine.h"
#include "platform/palette.h"
#include "shell/startup.h"
#include "terminal/testrun.h"
#include "terminal/xserver.h"

namespace kirvo {
namespace {

namespace fs = std::filesystem;

const std::string kKirvo = KIRVO_BINARY_DIR "/kirvo";
const std::string kAllen = "ALLEN.'80";

int distance(Rgb a, Rgb b) {
  int dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b;
  return dr * dr + dg * dg + db * db;
}

// The palette entry nearest to a colour.
int nearest(const std::vector<Rgb>& palette, Rgb c) {
  int best = 0;
  for (size_t i = 1; i < palette.size(); ++i)
    if (distance(c, palette[i]) < distance(c, palette[static_cast<size_t>(best)]))
      best = static_cast<int>(i);
  return best;
}

struct MapRun {
  std::vector<std::string> storms;
  std::string delay;
  std::string keys;
  bool realClock = false;  // the waits on the real clock, not the virtual one of a fixed day
};

void prepare(const fs::path& dir, const MapRun& map) {
  Settings s;
  s.adapterType = "VGA";
  s.defaultMap = "GULF";
  s.autoAdvanceDelay = map.delay;
  s.stormSlots = {fs::path(map.storms.front()).filename().string(), "", "", ""};
  std::ofstream(dir / kDefaultsFileName) << settingsFileText(s);
  for (const std::string& storm : map.storms) {
    // A name is one of the program's storms; a path, a storm of the tests with its forecast.
    const fs::path from = storm.find('/') == std::string::npos
                              ? fs::path(KIRVO_SOURCE_DIR) / "data/storms" / storm
                              : fs::path(storm);
    fs::copy_file(from, dir / from.filename());
    const fs::path forecast = from.parent_path() / forecastFileName(from.filename().string());
    if (storm.find('/') != std::string::npos && fs::exists(forecast))
      fs::copy_file(forecast, dir / forecast.filename());
  }
}

// The finished map of `map` in the terminal that `terminal` starts (given the command that runs
// the program), against the headless picture: the share `need` of the points of a grid of
// 80 x 60 over the sea's box agree in their nearest palette colour, and the picture is 4:3.
// `meanwhile`, when given, runs with the X display's name once the terminal has started; the
// picture counts once it is `minWidth` pixels wide.
void expectTheMapShown(const MapRun& map, const std::vector<std::string>& terminal,
                       const std::vector<std::string>& env, double need,
                       const std::string& screen = "1024x768x24",
                       const std::function<void(const std::string&)>& meanwhile = {},
                       int minWidth = 320) {
  for (const std::string& tool : {terminal.front(), std::string("Xvfb"), std::string("xwd")})
    ASSERT_TRUE(test::onPath(tool)) << tool << " is missing: scripts/deps.sh installs it";
  ASSERT_TRUE(fs::exists(kKirvo)) << kKirvo;
  // The run's own marker goes to everything started, which is ended with the run.
  test::TerminalRun testRun(60);
  ASSERT_FALSE(testRun.dir().empty());
  const fs::path dir = testRun.dir();
  fs::create_directories(dir / "headless");
  fs::create_directories(dir / "run");
  prepare(dir / "headless", map);
  prepare(dir / "run", map);
  std::ofstream(dir / "run/keys") << map.keys;

  // The same map, headless.
  HeadlessFrontEnd fe(parseKeyScript(map.keys + " SNAP map").tokens, dir / "headless");
  VirtualClock clock(Date{1, 1, 1990});
  Machine m(fe, clock, DosFiles(dir / "headless"));
  try {
    runKirvo(m, "");
  } catch (const ScriptEnded&) {
  }
  auto want = readPng(dir / "headless" / "map.png");
  ASSERT_TRUE(want);
  ASSERT_EQ(want->width, 640);

  test::VirtualX server(screen);
  if (server.display().empty()) GTEST_SKIP() << "the virtual X server did not start";

  std::vector<std::string> argv = terminal;
  argv.insert(argv.end(), {"sh", "-c",
                           "cd '" + (dir / "run").string() + "' && exec '" + kKirvo +
                               "' --frontend=terminal --keys keys" +
                               (map.realClock ? "" : " --today 01/01/1990")});
  // The first of a name counts: the test's own settings first.
  std::vector<std::string> environment = env;
  environment.insert(environment.end(),
                     {"DISPLAY=" + server.display(), "KIRVO_DATA=" KIRVO_SOURCE_DIR "/data",
                      "KIRVO_SIXEL=", "KIRVO_GRAPHICS=", "LC_ALL=C.UTF-8"});
  test::XChild terminalProcess(argv, environment);
  ASSERT_TRUE(terminalProcess.started());
  if (meanwhile) meanwhile(server.display());

  // The palette of the map, as the image shows it.
  std::vector<Rgb> palette;
  for (int k = 32; k < 48; ++k)
    palette.push_back(vgaValueRgb(builtInPalette()[static_cast<size_t>(k)]));
  const Rgb sea = palette[0];
  // The sea's box in the headless picture: the two boxes are matched, so the frame around the
  // sea does not shift the samples.
  int wl = 640, wt = 480, wr = -1, wb = -1;
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x)
      if (test::pixelAt(*want, x, y) == sea) {
        wl = std::min(wl, x);
        wr = std::max(wr, x);
        wt = std::min(wt, y);
        wb = std::max(wb, y);
      }
  const fs::path shot = dir / "shot.xwd";
  double agree = 0;
  int left = 0, top = 0, right = -1, bottom = -1;
  for (int attempt = 0; attempt < 60 && agree < need; ++attempt) {
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_TRUE(terminalProcess.running()) << terminal.front() << " ended";
    auto img = server.shot(shot.string());
    if (!img) continue;
    // Where the map lies: the box of the sea's colour.
    left = img->width, top = img->height, right = -1, bottom = -1;
    for (int y = 0; y < img->height; ++y)
      for (int x = 0; x < img->width; ++x)
        if (distance(test::pixelAt(*img, x, y), sea) < 200) {
          left = std::min(left, x);
          right = std::max(right, x);
          top = std::min(top, y);
          bottom = std::max(bottom, y);
        }
    if (right - left < minWidth || bottom - top < 240) continue;
    // The two pictures sampled on a grid, each point as its nearest palette colour.
    int same = 0, n = 0;
    for (int gy = 0; gy < 60; ++gy)
      for (int gx = 0; gx < 80; ++gx) {
        const int wx = wl + (gx * 2 + 1) * (wr - wl + 1) / 160;
        const int wy = wt + (gy * 2 + 1) * (wb - wt + 1) / 120;
        const int sx = left + ((2 * (wx - wl) + 1) * (right - left + 1)) / (2 * (wr - wl + 1));
        const int sy = top + ((2 * (wy - wt) + 1) * (bottom - top + 1)) / (2 * (wb - wt + 1));
        same += nearest(palette, test::pixelAt(*want, wx, wy)) ==
                nearest(palette, test::pixelAt(*img, sx, sy));
        ++n;
      }
    agree = static_cast<double>(same) / n;
  }
  std::printf("%s: %.1f %% of the points agree\n", terminal.front().c_str(), agree * 100);
  EXPECT_GE(agree, need) << "the picture at (" << left << ", " << top << ")-(" << right << ", "
                         << bottom << ")";
  // A 4:3 picture.
  EXPECT_NEAR(static_cast<double>(right - left + 1) / (bottom - top + 1), 4.0 / 3.0, 0.05);
}

TEST(TerminalInXterm, TheFinishedMapAsASixelImage) {
  expectTheMapShown({{kAllen}, "0", "\"3\" \"N\" ENTER END"},
                    {"xterm", "-ti", "vt340", "-geometry", "100x40", "-e"}, {}, 0.95);
}

// mlterm (TERM=mlterm, MLTERM set) answers that it shows sixel images; its cells of 10 x 19
// make a window of 1,000 x 760 pixels.
TEST(TerminalInMlterm, TheFinishedMapAsASixelImage) {
  expectTheMapShown({{kAllen}, "0", "\"3\" \"N\" ENTER END"},
                    {"mlterm", "--geometry", "100x40", "-e"}, {}, 0.95, "1600x1200x24");
}

// A window larger than xterm draws sixel images (1,300 x 980 pixels of 6 x 13 cells, past its
// 1000 x 1000): the picture is kept within the largest the terminal reports, whole.
TEST(TerminalInXterm, TheFinishedMapWholeInALargeWindow) {
  expectTheMapShown({{kAllen}, "0", "\"3\" \"N\" ENTER END"},
                    {"xterm", "-ti", "vt340", "-geometry", "216x75", "-e"}, {}, 0.95,
                    "1600x1200x24", {}, 900);
}

// The window enlarged past that size while the map is drawn: the rest of the drawing and the
// finished map whole at the new size, no changed rectangles over a picture never shown.
TEST(TerminalInXterm, AWindowEnlargedDuringTheDrawing) {
  ASSERT_TRUE(test::onPath("xdotool")) << "xdotool is missing: scripts/deps.sh installs it";
  expectTheMapShown(
      {{kAllen}, "0.02", "\"3\" \"N\" ENTER END", true},
      {"xterm", "-ti", "vt340", "-geometry", "100x40", "-e"}, {}, 0.95, "1600x1200x24",
      [](const std::string& display) {
        // Past the title's three seconds, into the drawing of about five.
        std::this_thread::sleep_for(std::chrono::milliseconds(5000));
        const std::string command = "DISPLAY=" + display +
                                    " xdotool search --sync --classname xterm "
                                    "windowsize 1300 980 >/dev/null 2>&1";
        EXPECT_EQ(std::system(command.c_str()), 0);
        // The picture is compared once the drawing is over.
        std::this_thread::sleep_for(std::chrono::milliseconds(5000));
      },
      900);
}

// A storm with a forecast: the cone, the dashed track and the labels on the finished map; F
// hides them and leaves nothing of them in the image, F shows them again. Cells of 8 x 13 put
// the picture on the screen pixel for pixel, so a remnant the size of a label counts.
TEST(TerminalInXterm, TheForecastHiddenAndShownAgainAsASixelImage) {
  const std::string helene = KIRVO_SOURCE_DIR "/tests/terminal/fixtures/HELENE.'24";
  for (const char* keys : {"\"3\" \"N\" ENTER END \"f\"", "\"3\" \"N\" ENTER END \"f\" \"f\""}) {
    SCOPED_TRACE(keys);
    expectTheMapShown({{helene}, "0", keys},
                      {"xterm", "-ti", "vt340", "-fn", "8x13", "-geometry", "80x40", "-e"}, {},
                      0.995);
  }
}

// Four storms drawn point by point: the whole picture, then the changed rectangles placed over
// it, end as the headless map.
TEST(TerminalInKitty, TheAnimatedMapInTheKittyGraphicsProtocol) {
  expectTheMapShown(
      {{"ALLEN.'80", "ANDREW.'92", "GILBERT.'88", "HUGO.'89"},
       "0.01",
       "\"3\" \"N\" DOWN \"T\" DOWN \"T\" DOWN \"T\" ENTER END"},
      {"kitty", "--config", "NONE", "-o", "initial_window_width=100c", "-o",
       "initial_window_height=40c", "-o", "remember_window_size=no", "-o", "enable_audio_bell=no"},
      {"LIBGL_ALWAYS_SOFTWARE=1"}, 0.97);
}

}  // namespace
}  // namespace kirvo
