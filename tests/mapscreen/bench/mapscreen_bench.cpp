// The whole storm map at VGA, auto advance with delay 0, for the ten storms of the 1980s
// sample season with the most points: the first drawing (storms loaded and projected) and a
// redraw after pan and zoom (storms 1-3 kept). Each reports "x_memset", its time over that of
// a memset of the 640 x 480 frame, and the redraw also "x_first", its time over the first. The
// base map alone (coastline, fills, grid and city) on the full and on the zoomed view reports
// "of_drawing", its share of the drawing of the same view.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "app/program.h"
#include "map/basemap.h"
#include "mapscreen/mapscreen.h"
#include "mapscreen/stormmap.h"
#include "model/stormfile.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"

namespace kirvo {
namespace {

using Clock = std::chrono::steady_clock;

double memsetSeconds() {
  std::vector<uint8_t> frame(640 * 480);
  int repeats = 0;
  auto start = Clock::now();
  do {
    std::memset(frame.data(), repeats & 15, frame.size());
    benchmark::DoNotOptimize(frame[static_cast<size_t>(repeats) % frame.size()]);
    ++repeats;
  } while (Clock::now() - start < std::chrono::milliseconds(20));
  return std::chrono::duration<double>(Clock::now() - start).count() / repeats;
}

// A program on the headless front end over the sample storms, with the map set up at VGA.
struct MapBench {
  MapBench()
      : frontEnd({}, {}),
        clock(Date{1, 1, 1990}),
        machine(frontEnd, clock, DosFiles(std::filesystem::path(KIRVO_SOURCE_DIR) / "data/storms")),
        p(machine) {
    p.colors = {};
    applyMonitorColors(p.settings, p.colors);
    p.palette = builtInPalette();
    Settings& s = p.settings;
    s.adapterType = "VGA";
    s.autoAdvanceDelay = "0";
    s.defaultMap = "FULL";
    s.mapWindow = kFullView;
    visit.delaySetting = 0;
    // The ten storms of 1980-1989 with the most points, tagged 1 to 10.
    listStormFiles(p.files, s, visit.storms);
    std::vector<std::pair<int, int>> sizes;  // points, list index
    for (int i = 1; i <= visit.storms.count; ++i) {
      const std::string& name = visit.storms.names[static_cast<size_t>(i)];
      const size_t y = name.find(".'");
      if (y == std::string::npos || name[y + 2] != '8') continue;
      auto data = p.files.read(stormFilePath(s, name));
      sizes.push_back(
          {data ? static_cast<int>(std::count(data->begin(), data->end(), '\n')) : 0, i});
    }
    std::sort(sizes.rbegin(), sizes.rend());
    sizes.resize(std::min<size_t>(sizes.size(), 10));
    for (size_t k = 0; k < sizes.size(); ++k) {
      visit.storms.numbers[static_cast<size_t>(sizes[k].second)] = static_cast<int16_t>(k + 1);
      if (k < 4) s.stormSlots[k] = visit.storms.names[static_cast<size_t>(sizes[k].second)];
      points += sizes[k].first;
    }
    visit.nStorms = static_cast<int16_t>(sizes.size());
    MapScreenSetup setup = mapScreenSetup(s.adapterType, s.monitorType, p.colors);
    machine.setMode(setup.mode);
    applyMapScreenSetup(p, setup, visit);
  }
  HeadlessFrontEnd frontEnd;
  VirtualClock clock;
  Machine machine;
  Program p;
  MapVisit visit;
  int points = 0;
};

double firstSeconds = 0, redrawSeconds = 0;

void BM_FirstDrawing(benchmark::State& state) {
  MapBench b;
  drawStormMap(b.p, b.visit);  // reads the coastline, as the first map of a run does
  double seconds = 0;
  for (auto _ : state) {
    b.visit.tracksKept = 0;
    auto start = Clock::now();
    drawStormMap(b.p, b.visit);
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
  }
  firstSeconds = seconds / static_cast<double>(state.iterations());
  state.counters["points"] = b.points;
  state.counters["x_memset"] = firstSeconds / memsetSeconds();
}

void BM_PanZoomRedraw(benchmark::State& state) {
  MapBench b;
  drawStormMap(b.p, b.visit);
  b.p.settings.mapWindow = {39, -23, 356, 170};  // two steps of zoom in from the full map
  double seconds = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    drawStormMap(b.p, b.visit);
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
  }
  const double per = seconds / static_cast<double>(state.iterations());
  redrawSeconds = per;
  state.counters["x_memset"] = per / memsetSeconds();
  if (firstSeconds > 0) state.counters["x_first"] = per / firstSeconds;
}

// The base map of the first drawing (range 0) or of the redraw (range 1) alone.
void BM_BaseMap(benchmark::State& state) {
  MapBench b;
  drawStormMap(b.p, b.visit);
  const bool zoomed = state.range(0) == 1;
  if (zoomed) b.p.settings.mapWindow = {39, -23, 356, 170};
  MapVisit& m = b.visit;
  int16_t cancelled = 0;
  double seconds = 0;
  for (auto _ : state) {
    auto start = Clock::now();
    drawBaseMap(b.machine, b.p.settings, m.baseMap, m.seeds, b.p.coastline, cancelled);
    seconds += std::chrono::duration<double>(Clock::now() - start).count();
  }
  const double per = seconds / static_cast<double>(state.iterations());
  const double drawing = zoomed ? redrawSeconds : firstSeconds;
  if (drawing > 0) state.counters["of_drawing"] = per / drawing;
}

BENCHMARK(BM_FirstDrawing)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PanZoomRedraw)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BaseMap)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kirvo

BENCHMARK_MAIN();
