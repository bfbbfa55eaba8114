// The storm matching search over the whole Atlantic best-track history imported into one
// directory (kirvo-import, about 1,750 storm files), against reading the same files: with cat,
// and with open and read in the process. Not a timed test: it reports its figures.
#include <benchmark/benchmark.h>
#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "app/program.h"
#include "match/matchscreens.h"
#include "match/stormsearch.h"
#include "model/stormfile.h"
#include "platform/clock.h"
#include "platform/headless/headless.h"
#include "platform/machine.h"
#include "support/besttrack.h"

namespace kirvo {
namespace {

namespace fs = std::filesystem;

struct History {
  fs::path dir;
  StormFileList list;
  long bytes = 0;
  std::string error;
};

// The history imported by kirvo-import into a temporary directory.
History importHistory() {
  History h;
  fs::path source = test::bestTrackHistoryPath();
  h.dir = fs::temp_directory_path() / ("kirvo-match-bench-" + std::to_string(::getpid()));
  const std::string command = "'" KIRVO_BINARY_DIR "/kirvo-import' '" + source.string() + "' '" +
                              h.dir.string() + "' > /dev/null";
  if (std::system(command.c_str()) != 0) {
    h.error = "kirvo-import failed";
    return h;
  }
  DosFiles files(h.dir);
  listStormFiles(files, Settings{}, h.list);
  for (const auto& e : fs::directory_iterator(h.dir)) h.bytes += static_cast<long>(e.file_size());
  return h;
}

const History& history() {
  static History h = importHistory();
  return h;
}

// Settings that convert every point (Central daylight time, MPH, inches), with Houston as
// the track-to city.
Settings convertingSettings() {
  Settings s;
  s.timeZone = "CDT";
  s.windUnits = "MPH";
  s.pressureUnits = "in";
  return s;
}

// All five options: any year, 100 miles around Miami, the middle season, 100 miles around
// Houston, Category I anywhere.
MatchCriteria allFive() {
  MatchCriteria c;
  c.matchOptions = {1, 2, 3, 4, 5};
  c.startYear = "00";
  c.endYear = "99";
  c.stormLatitude = 25.8f;
  c.stormLongitude = 80.2f;
  c.seasonName = "MID  ";
  c.seasonStart = "07/16";
  c.seasonEnd = "09/20";
  c.minWind = 64;
  c.strengthPlace = strengthplace::Anywhere;
  return c;
}

void setCounters(benchmark::State& state) {
  const History& h = history();
  state.counters["files"] = static_cast<double>(h.list.count);
  state.SetBytesProcessed(static_cast<int64_t>(h.bytes) * state.iterations());
}

// cat itself over every file of the directory.
void BM_Cat(benchmark::State& state) {
  const History& h = history();
  if (!h.error.empty()) return state.SkipWithError(h.error.c_str());
  const std::string command = "cd '" + h.dir.string() + "' && cat -- * > /dev/null";
  for (auto _ : state)
    if (std::system(command.c_str()) != 0) return state.SkipWithError("cat failed");
  setCounters(state);
}

// What cat does, without starting it: open, read and close every file.
void BM_ReadFiles(benchmark::State& state) {
  const History& h = history();
  if (!h.error.empty()) return state.SkipWithError(h.error.c_str());
  std::vector<fs::path> paths;
  for (int i = 1; i <= h.list.count; ++i)
    paths.push_back(h.dir / stormFilePath(Settings{}, h.list.names[static_cast<size_t>(i)]));
  std::vector<char> buffer(1 << 16);
  for (auto _ : state) {
    size_t total = 0;
    for (const fs::path& p : paths) {
      int fd = ::open(p.c_str(), O_RDONLY);
      for (ssize_t n; (n = ::read(fd, buffer.data(), buffer.size())) > 0;)
        total += static_cast<size_t>(n);
      ::close(fd);
    }
    benchmark::DoNotOptimize(total);
  }
  setCounters(state);
}

// The search alone, with all five options and every point converted.
void BM_SearchAllFive(benchmark::State& state) {
  const History& h = history();
  if (!h.error.empty()) return state.SkipWithError(h.error.c_str());
  DosFiles files(h.dir);
  Settings s = convertingSettings();
  MatchCriteria c = allFive();
  int matches = 0;
  for (auto _ : state) {
    StormFileList list = h.list;
    matches = findMatchingStorms(files, s, c, list);
  }
  state.counters["matches"] = matches;
  setCounters(state);
}

// The same with the progress lines drawn for every file, and the cells a front end would
// send for them (those that changed) counted.
void BM_SearchAllFiveWithProgress(benchmark::State& state) {
  const History& h = history();
  if (!h.error.empty()) return state.SkipWithError(h.error.c_str());
  HeadlessFrontEnd frontEnd({}, {});
  VirtualClock clock(Date{1, 1, 1990});
  Machine machine(frontEnd, clock, DosFiles(h.dir));
  Program p(machine);
  p.settings = convertingSettings();
  applyMonitorColors(p.settings, p.colors);
  MatchCriteria c = allFive();
  long changed = 0, files = 0;
  for (auto _ : state) {
    StormFileList list = h.list;
    std::array<Cell, TextScreen::kCells> shown = p.screen.cells();
    findMatchingStorms(p.files, p.settings, c, list, [&](int i, int n, int m) {
      showSearchProgress(p, i, n, m);
      const auto& now = p.screen.cells();
      for (size_t k = 0; k < now.size(); ++k) changed += now[k] != shown[k];
      shown = now;
      ++files;
    });
  }
  state.counters["changed cells/file"] =
      files ? static_cast<double>(changed) / static_cast<double>(files) : 0;
  setCounters(state);
}

// The history ten times over in one directory (each copy's files renamed S0000001.'YY on, the
// year kept), for the search against its floor.
struct Tenfold {
  fs::path dir;
  int files = 0;
};

bool tenfoldMade = false;

const Tenfold& tenfold() {
  static Tenfold t = [] {
    tenfoldMade = true;
    Tenfold made;
    const History& h = history();
    if (!h.error.empty()) return made;
    made.dir = h.dir.string() + "-tenfold";
    fs::create_directories(made.dir);
    for (int copy = 0; copy < 10; ++copy) {
      for (const auto& e : fs::directory_iterator(h.dir)) {
        std::string name = e.path().filename().string();
        char base[16];
        std::snprintf(base, sizeof base, "S%07d", ++made.files);
        fs::copy_file(e.path(), made.dir / (base + name.substr(name.find('.'))));
      }
    }
    return made;
  }();
  return t;
}

// The floor: what a plain C program does for the same question. It lists the directory, opens
// each file, and tests each line's position with strtod against the square.
int plainScan(const fs::path& dir, double latitude, double longitude, double radius) {
  std::vector<char> buffer(1 << 16);
  int matches = 0;
  DIR* d = ::opendir(dir.c_str());
  if (!d) return -1;
  int dfd = ::dirfd(d);
  while (dirent* e = ::readdir(d)) {
    if (e->d_name[0] == '.') continue;
    int fd = ::openat(dfd, e->d_name, O_RDONLY);
    if (fd < 0) continue;
    ssize_t n = ::read(fd, buffer.data(), buffer.size() - 1);
    ::close(fd);
    if (n <= 0) continue;
    buffer[static_cast<size_t>(n)] = 0;
    for (char* line = buffer.data(); line && *line;) {
      char* fields[4] = {};
      char* p = line;
      for (int f = 0; f < 4 && p; ++f) {
        p = std::strchr(p, ',');
        if (p) fields[f] = ++p;
      }
      if (fields[1] && fields[2]) {
        double lat = std::strtod(fields[1], nullptr), lon = std::strtod(fields[2], nullptr);
        if (std::fabs(lat - latitude) < radius && std::fabs(lon - longitude) < radius) {
          ++matches;
          break;
        }
      }
      line = std::strchr(line, '\n');
      if (line) ++line;
    }
  }
  ::closedir(d);
  return matches;
}

// The search with the track-to city Houston, 100 miles (option 4), the directory listed and
// every file read, against the plain scan; both taken in turns, the best of each kept.
void BM_SearchTenfoldAgainstPlainScan(benchmark::State& state) {
  const Tenfold& t = tenfold();
  if (t.files == 0) return state.SkipWithError("no storm files");
  DosFiles files(t.dir);
  Settings s;
  s.trackToCity.latitude = 29.77f;
  s.trackToCity.longitude = 95.37f;
  MatchCriteria c;
  c.matchOptions = {0, 0, 0, 1, 0};
  c.cityRadius = 100 / kMatchMilesPerDegree;
  using Clock = std::chrono::steady_clock;
  double best = 1e9, bestFloor = 1e9;
  int matches = 0, plainMatches = 0;
  for (auto _ : state) {
    auto t0 = Clock::now();
    StormFileList list;
    listStormFiles(files, s, list);
    matches = findMatchingStorms(files, s, c, list);
    auto t1 = Clock::now();
    plainMatches = plainScan(t.dir, 29.77, 95.37, c.cityRadius);
    auto t2 = Clock::now();
    best = std::min(best, std::chrono::duration<double>(t1 - t0).count());
    bestFloor = std::min(bestFloor, std::chrono::duration<double>(t2 - t1).count());
  }
  state.counters["files"] = t.files;
  state.counters["matches"] = matches;
  state.counters["plain matches"] = plainMatches;
  state.counters["search ms"] = best * 1e3;
  state.counters["floor ms"] = bestFloor * 1e3;
  state.counters["ratio"] = best / bestFloor;
  std::cout << "search over " << t.files << " files " << best * 1e3 << " ms ("
            << best / t.files * 1e6 << " us a file), plain scan " << bestFloor * 1e3
            << " ms: " << best / bestFloor << " x (aim: at most 1.5 x)\n";
}

BENCHMARK(BM_Cat)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SearchTenfoldAgainstPlainScan)->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_ReadFiles)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchAllFive)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SearchAllFiveWithProgress)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace kirvo

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  const kirvo::History& h = kirvo::history();
  if (h.error.empty())
    std::cout << h.list.count << " storm files, " << h.bytes << " bytes in " << h.dir << "\n";
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  if (!h.dir.empty()) std::filesystem::remove_all(h.dir);
  if (kirvo::tenfoldMade) std::filesystem::remove_all(kirvo::tenfold().dir);
  // Without its storm files the benchmark measured nothing: that is a failure.
  if (!h.error.empty()) std::cerr << h.error << "\n";
  return h.error.empty() ? 0 : 1;
}
