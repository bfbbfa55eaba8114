// Reading and converting the storm files of the whole Atlantic best-track history, against
// merely reading their bytes. The files are made from HURDAT2 in a temporary directory, one
// per storm, named by the storm's identifier (AL011851.'51).
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "model/stormfile.h"
#include "support/besttrack.h"

namespace kirvo {
namespace {

namespace fs = std::filesystem;

struct History {
  fs::path dir;
  std::vector<std::string> names;  // 12-character storm file names
  long points = 0;
  long bytes = 0;
};

std::string trim(const std::string& s) {
  size_t a = s.find_first_not_of(' ');
  size_t b = s.find_last_not_of(' ');
  return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
}

std::vector<std::string> splitCommas(const std::string& line) {
  std::vector<std::string> out;
  std::stringstream in(line);
  for (std::string f; std::getline(in, f, ',');) out.push_back(trim(f));
  return out;
}

// "28.0N" is 28 north, "94.8W" 94.8 west; south and east are negative.
float coordinate(const std::string& s) {
  float v = std::strtof(s.c_str(), nullptr);
  return !s.empty() && (s.back() == 'S' || s.back() == 'E') ? -v : v;
}

History buildHistory() {
  History h;
  std::istringstream in(test::bestTrackHistory());
  h.dir = fs::temp_directory_path() / ("kirvo-bench-" + std::to_string(::getpid()));
  fs::create_directories(h.dir);
  std::string line, text, name;
  auto flush = [&] {
    if (name.empty()) return;
    std::ofstream(h.dir / stormFilePath(Settings{}, name), std::ios::binary) << text;
    h.names.push_back(name);
    h.bytes += static_cast<long>(text.size());
    text.clear();
  };
  while (std::getline(in, line)) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    auto f = splitCommas(line);
    if (f.size() >= 3 && f[0].size() == 8 && std::isalpha(static_cast<unsigned char>(f[0][0]))) {
      flush();
      name = stormFileName(f[0], f[0].substr(6, 2));
      continue;
    }
    if (f.size() < 8 || f[0].size() != 8 || f[1].size() != 4) continue;
    StormPoint p;
    p.date = f[0].substr(4, 2) + "/" + f[0].substr(6, 2) + "/" + f[0].substr(2, 2);
    p.time = f[1].substr(0, 2) + ":" + f[1].substr(2, 2);
    p.latitude = coordinate(f[4]);
    p.longitude = coordinate(f[5]);
    p.wind = static_cast<int16_t>(std::atoi(f[6].c_str()));
    p.pressure = static_cast<float>(std::atoi(f[7].c_str()));
    text += stormFileLine(p);
    ++h.points;
  }
  flush();
  return h;
}

const History& history() {
  static History h = buildHistory();
  return h;
}

// The history's directory, with settings showing CDT, MPH and inches so that every point is
// converted.
struct Bench {
  Bench() : files(history().dir) {
    settings.timeZone = "CDT";
    settings.windUnits = "MPH";
    settings.pressureUnits = "in";
  }
  DosFiles files;
  Settings settings;
  StormTrack stormTrack;
};

void setCounters(benchmark::State& state) {
  const History& h = history();
  double runs = static_cast<double>(state.iterations());
  state.counters["points/s"] =
      benchmark::Counter(static_cast<double>(h.points) * runs, benchmark::Counter::kIsRate);
  state.counters["files"] = static_cast<double>(h.names.size());
  state.SetBytesProcessed(static_cast<int64_t>(h.bytes) * state.iterations());
}

// Opening and reading every file's bytes, nothing more.
void BM_ReadBytes(benchmark::State& state) {
  const History& h = history();
  Bench b;
  for (auto _ : state) {
    size_t total = 0;
    for (const std::string& name : h.names)
      total += b.files.read(stormFilePath(b.settings, name))->size();
    benchmark::DoNotOptimize(total);
  }
  setCounters(state);
}

// Every storm loaded as the current storm: read, parsed, converted into the track store.
void BM_LoadCurrentStorm(benchmark::State& state) {
  const History& h = history();
  Bench b;
  long loaded = 0;
  for (auto _ : state) {
    for (const std::string& name : h.names) {
      b.settings.stormSlots[0] = name;
      loadCurrentStorm(b.files, b.settings, b.stormTrack);
      loaded += b.stormTrack.trackEnd[1];
    }
  }
  if (loaded != h.points * static_cast<long>(state.iterations()))
    state.SkipWithError("not every point was loaded");
  setCounters(state);
}

// The same without the file system: parsing and converting bytes already in memory.
void BM_ParseAndConvert(benchmark::State& state) {
  const History& h = history();
  Bench b;
  std::vector<std::string> data;
  for (const std::string& name : h.names)
    data.push_back(*b.files.read(stormFilePath(b.settings, name)));
  for (auto _ : state) {
    for (const std::string& d : data) {
      StormRecords records(d, b.settings);
      while (auto point = records.next()) benchmark::DoNotOptimize(point->wind);
    }
  }
  setCounters(state);
}

BENCHMARK(BM_ReadBytes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LoadCurrentStorm)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ParseAndConvert)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kirvo

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const kirvo::History& h = kirvo::history();
  std::cout << h.names.size() << " storm files, " << h.points << " points, " << h.bytes
            << " bytes in " << h.dir << "\n";
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!h.dir.empty()) std::filesystem::remove_all(h.dir);
  return 0;
}
