// kirvo-export-benchmark [FILE [ROUNDS [SIZES]]]: the whole imported best-track history
// (kirvo-import FILE DIR), once and sixteen times over (SIZES "1,16", the default, or "1"),
// exported by kirvo-export to each of its five formats against ogr2ogr writing the same features
// (read from a GeoPackage of them); both as separate processes, their wall time (best of ROUNDS)
// and peak memory. Prints the figures and their ratios; fails only when a run fails.
#include <fcntl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "import/importer.h"

#ifndef KIRVO_EXPORT_PROGRAM
#define KIRVO_EXPORT_PROGRAM "kirvo-export"
#endif

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

struct Run {
  bool ok = false;
  double seconds = 0;
  long peakKb = 0;
};

// One process to its end: wall time and peak resident memory.
Run run(const std::vector<std::string>& argv) {
  Run r;
  const Clock::time_point start = Clock::now();
  pid_t pid = fork();
  if (pid == 0) {
    int null = ::open("/dev/null", O_RDWR);
    dup2(null, 1);
    dup2(null, 2);
    std::vector<char*> c;
    for (const std::string& a : argv) c.push_back(const_cast<char*>(a.c_str()));
    c.push_back(nullptr);
    execvp(c[0], c.data());
    _exit(127);
  }
  int status = 0;
  rusage use{};
  if (pid < 0 || wait4(pid, &status, 0, &use) != pid) return r;
  r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
  r.peakKb = use.ru_maxrss;
  r.ok = WIFEXITED(status) && WEXITSTATUS(status) <= 1;
  return r;
}

// Several processes one after the other (ogr2ogr writes one layer per file in a call).
Run runAll(const std::vector<std::vector<std::string>>& argvs) {
  Run all;
  all.ok = true;
  for (const auto& a : argvs) {
    Run r = run(a);
    all.ok = all.ok && r.ok;
    all.seconds += r.seconds;
    all.peakKb = std::max(all.peakKb, r.peakKb);
  }
  return all;
}

Run best(int rounds, const std::function<Run()>& once) {
  Run b;
  for (int i = 0; i < rounds; ++i) {
    Run r = once();
    if (!r.ok) return r;
    if (i == 0 || r.seconds < b.seconds) b.seconds = r.seconds;
    b.peakKb = std::max(b.peakKb, r.peakKb);
    b.ok = true;
  }
  return b;
}

}  // namespace

int main(int argc, char** argv) {
  std::string file = argc > 1 ? argv[1] : "data/hurdat2-atlantic-1851-2015.txt.gz";
  int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 2;
  // The sixteenfold history takes minutes: a quick run measures the history once only.
  const bool sixteen = argc <= 3 || std::string(argv[3]) != "1";
  if (!fs::is_regular_file(file)) {
    std::cerr << "kirvo-export-benchmark: no " << file << "\n";
    return 1;
  }
  const fs::path self = fs::absolute(fs::path(argv[0])).parent_path();
  const std::string exporter = (self / KIRVO_EXPORT_PROGRAM).string();
  const fs::path work =
      fs::temp_directory_path() / ("kirvo-export-benchmark-" + std::to_string(getpid()));
  auto cleanUp = [&] {
    std::error_code ec;
    fs::remove_all(work, ec);
  };
  std::ostringstream importOut, importErr;
  fs::create_directories(work);
  const fs::path once = work / "x1" / "storms";
  if (kirvo::importMain({file, once.string()}, importOut, importErr) != 0) {
    std::cerr << importErr.str();
    cleanUp();
    return 1;
  }
  // Sixteen times the history: sixteen directories of the same storm files.
  std::vector<std::string> inputs16;
  for (int i = 0; sixteen && i < 16; ++i) {
    const fs::path d = work / "x16" / ("copy" + std::to_string(i));
    fs::create_directories(d.parent_path());
    fs::copy(once, d, fs::copy_options::recursive);
    inputs16.push_back(d.string());
  }

  struct Format {
    const char* ext;
    const char* driver;
    bool oneFile;
  };
  const Format formats[] = {{"gpkg", "GPKG", true},
                            {"geojson", "GeoJSON", false},
                            {"kml", "KML", true},
                            {"shp", "ESRI Shapefile", false},
                            {"csv", "CSV", false}};
  int failures = 0;
  std::printf("kirvo-export against ogr2ogr writing the same features; best of %d rounds\n",
              rounds);
  std::printf("%-5s %-8s %10s %10s %7s %10s %10s %7s\n", "size", "format", "export s", "ogr2ogr s",
              "time", "export MB", "ogr2ogr MB", "memory");
  for (int size : {1, 16}) {
    if (size == 16 && !sixteen) continue;
    const fs::path dir = work / ("x" + std::to_string(size));
    const std::vector<std::string> inputs =
        size == 1 ? std::vector<std::string>{once.string()} : inputs16;
    // The features as kirvo-export makes them, for ogr2ogr to read.
    const std::string source = (dir / "source.gpkg").string();
    std::vector<std::string> sourceArgs = {exporter, "--force"};
    sourceArgs.insert(sourceArgs.end(), inputs.begin(), inputs.end());
    sourceArgs.insert(sourceArgs.end(), {"-o", source});
    if (!run(sourceArgs).ok) {
      std::cerr << "kirvo-export-benchmark: the source GeoPackage cannot be written\n";
      ++failures;
      continue;
    }
    for (const Format& f : formats) {
      const std::string ours = (dir / (std::string("ours.") + f.ext)).string();
      std::vector<std::string> exportArgs = {exporter, "--force"};
      exportArgs.insert(exportArgs.end(), inputs.begin(), inputs.end());
      exportArgs.insert(exportArgs.end(), {"-o", ours});
      Run k = best(rounds, [&] { return run(exportArgs); });
      const std::string theirs = (dir / (std::string("theirs.") + f.ext)).string();
      const std::string theirTracks = (dir / (std::string("theirs_tracks.") + f.ext)).string();
      Run g = best(rounds, [&] {
        std::error_code ec;
        fs::remove(theirs, ec);
        fs::remove(theirTracks, ec);
        // The layer options kirvo-export writes with, so that the files are the same.
        std::vector<std::string> options;
        const std::string ext = f.ext;
        if (ext == "geojson") options = {"-lco", "RFC7946=YES"};
        if (ext == "shp") options = {"-lco", "ENCODING=UTF-8"};
        if (ext == "csv") options = {"-lco", "CREATE_CSVT=YES", "-lco", "STRING_QUOTING=IF_NEEDED"};
        auto call = [&](const std::string& out, const std::vector<std::string>& more) {
          std::vector<std::string> a = {"ogr2ogr", "-f", f.driver};
          a.insert(a.end(), options.begin(), options.end());
          a.insert(a.end(), more.begin(), more.end());
          a.insert(a.end(), {out, source});
          return a;
        };
        if (f.oneFile) return run(call(theirs, {}));
        std::vector<std::string> lineOptions;
        if (ext == "csv") lineOptions = {"-lco", "GEOMETRY=AS_WKT"};
        std::vector<std::string> points = call(theirs, {}), tracks = call(theirTracks, lineOptions);
        points.push_back("points");
        tracks.push_back("tracks");
        return runAll({points, tracks});
      });
      if (!k.ok || !g.ok) {
        std::printf("%-5s %-8s %s\n", size == 1 ? "1x" : "16x", f.ext,
                    !k.ok ? "kirvo-export failed" : "ogr2ogr failed");
        ++failures;
        continue;
      }
      std::printf("%-5s %-8s %10.3f %10.3f %6.2fx %10.1f %10.1f %6.2fx\n", size == 1 ? "1x" : "16x",
                  f.ext, k.seconds, g.seconds, k.seconds / g.seconds, k.peakKb / 1024.0,
                  g.peakKb / 1024.0, static_cast<double>(k.peakKb) / static_cast<double>(g.peakKb));
      std::fflush(stdout);
    }
  }
  cleanUp();
  return failures == 0 ? 0 : 1;
}
