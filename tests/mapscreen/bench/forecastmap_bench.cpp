// The storm map at VGA with a storm's forecast (its cone, track and labels) against the same map
// without it: four storms, the first with a five-day forecast, on the full and on a zoomed view.
// Each reports "x_without", the drawing's time over that of the map without the forecast, and
// prints the ratios at the end; the forecast should cost at most a fifth more.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "app/program.h"
#include "mapscreen/mapscreen.h"
#include "mapscreen/stormmap.h"
#include "model/forecast.h"
#include "model/stormfile.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "support/tempdir.h"

namespace kirvo {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

Forecast fiveDays() {
  Forecast f;
  f.advisory = {2024, 9, 25, 6, 0};
  ForecastTrack t{"OFCL", {}};
  for (int tau : {0, 3, 12, 24, 36, 48, 60, 72, 96, 120}) {
    ForecastPoint p;
    p.tau = tau;
    p.valid = timeOfMinutes(minutesOf(f.advisory) + tau * 60);
    p.latitude = 20.3f + 1.5f * static_cast<float>(tau) / 12;
    p.longitude = 86.0f - 0.3f * static_cast<float>(tau) / 12;
    p.wind = 80;
    p.radii = {150, 140, 100, 110, 80, 70, 50, 60, 40, 35, 25, 30};
    t.points.push_back(p);
  }
  f.tracks.push_back(t);
  return f;
}

struct ForecastBench {
  ForecastBench()
      : frontEnd({}, {}),
        clock(Date{1, 1, 1990}),
        machine(frontEnd, clock, DosFiles(dir.path())),
        p(machine) {
    for (const char* storm : {"ALLEN.'80", "GILBERT.'88", "HUGO.'89"})
      fs::copy_file(fs::path(KIRVO_SOURCE_DIR) / "data/storms" / storm, dir / storm);
    // Twelve points six hours apart up to the advisory, 09/25/24 06:00 at 20.3 N 86 W.
    std::string helene;
    for (int i = 0; i < 12; ++i) {
      const int hours = 12 + 6 * i;  // since 09/22 00:00
      char line[80];
      std::snprintf(line, sizeof line, "\"09/%02d/24\",\"%02d:00\",%.1f,%.1f,60,990\r\n",
                    22 + hours / 24, hours % 24, 20.3 - 0.7 * (11 - i), 86.0 - 0.5 * (11 - i));
      helene += line;
    }
    dir.write("HELENE.'24", helene);
    p.colors = {};
    applyMonitorColors(p.settings, p.colors);
    p.palette = builtInPalette();
    Settings& s = p.settings;
    s.adapterType = "VGA";
    s.autoAdvanceDelay = "0";
    s.defaultMap = "FULL";
    s.mapWindow = kFullView;
    s.stormSlots = {"HELENE.'24", "ALLEN.'80", "GILBERT.'88", "HUGO.'89"};
    visit.delaySetting = 0;
    listStormFiles(p.files, s, visit.storms);
    visit.nStorms = 4;
    MapScreenSetup setup = mapScreenSetup(s.adapterType, s.monitorType, p.colors);
    machine.setMode(setup.mode);
    applyMapScreenSetup(p, setup, visit);
    drawStormMap(p, visit);  // reads the coastline, as the first map of a run does
  }
  void forecast(bool on) {
    if (on)
      dir.write("HELENE.F24", forecastFileText(fiveDays()));
    else
      fs::remove(dir / "HELENE.F24");
  }
  double draw(benchmark::State& state) {
    double seconds = 0;
    for (auto _ : state) {
      visit.tracksKept = 0;
      auto start = Clock::now();
      drawStormMap(p, visit);
      seconds += std::chrono::duration<double>(Clock::now() - start).count();
    }
    return seconds / static_cast<double>(state.iterations());
  }
  test::TempDir dir;
  HeadlessFrontEnd frontEnd;
  VirtualClock clock;
  Machine machine;
  Program p;
  MapVisit visit;
};

double without[2] = {0, 0}, with[2] = {0, 0};

void BM_Map(benchmark::State& state) {
  const bool withForecast = state.range(0) == 1, zoomed = state.range(1) == 1;
  ForecastBench b;
  if (zoomed) b.p.settings.mapWindow = {39, -23, 356, 170};
  b.forecast(withForecast);
  const double per = b.draw(state);
  (withForecast ? with : without)[zoomed] = per;
  if (withForecast && without[zoomed] > 0) state.counters["x_without"] = per / without[zoomed];
}

// Without first, then with, for each view.
BENCHMARK(BM_Map)->Args({0, 0})->Args({1, 0})->Args({0, 1})->Args({1, 1})->Unit(
    benchmark::kMillisecond);

}  // namespace
}  // namespace kirvo

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  for (int zoomed = 0; zoomed < 2; ++zoomed) {
    if (kirvo::without[zoomed] > 0)
      std::printf("map with forecast / without (%s view): %.3f\n", zoomed ? "zoomed" : "full",
                  kirvo::with[zoomed] / kirvo::without[zoomed]);
  }
  return 0;
}
