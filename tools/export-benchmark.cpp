// kirvo-export-benchmark [FILE [ROUNDS]]: the whole imported best-track history (kirvo-import
// FILE DIR) exported to a GeoPackage, against the time it takes just to read the same storm
// files through the model's reader. Prints figures; fails only when the import or the export
// fails.
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "export/exporter.h"
#include "export/stormsource.h"
#include "import/importer.h"
#include "platform/dosfiles.h"
#include "platform/gis/gdalfeatures.h"

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

}  // namespace

int main(int argc, char** argv) {
  std::string file = argc > 1 ? argv[1] : "data/hurdat2-atlantic-1851-2015.txt.gz";
  int rounds = argc > 2 ? std::max(1, std::atoi(argv[2])) : 3;
  if (!fs::is_regular_file(file)) {
    std::cerr << "kirvo-export-benchmark: no " << file << "\n";
    return 1;
  }
  const fs::path work =
      fs::temp_directory_path() / ("kirvo-export-benchmark-" + std::to_string(getpid()));
  const fs::path dir = work / "storms";
  const std::string out = (work / "history.gpkg").string();
  auto cleanUp = [&] {
    std::error_code ec;
    fs::remove_all(work, ec);
  };
  std::ostringstream importOut, importErr;
  fs::create_directories(work);
  if (kirvo::importMain({file, dir.string()}, importOut, importErr) != 0) {
    std::cerr << importErr.str();
    cleanUp();
    return 1;
  }

  const kirvo::DosFiles files(fs::current_path());
  const kirvo::GdalFeatureFiles formats;
  double read = 1e9, exported = 1e9;
  size_t storms = 0, points = 0;
  int status = 0;
  for (int r = 0; r < rounds && status == 0; ++r) {
    // Reading alone: every storm file through the model's reader, as the export reads them.
    Clock::time_point t = Clock::now();
    kirvo::StormInputs inputs = kirvo::stormInputs(files, {dir.string()});
    points = 0;
    for (const kirvo::StormFileRef& ref : inputs.files)
      points += kirvo::readStorm(files, ref).points.size();
    read = std::min(read, secondsSince(t));
    storms = inputs.files.size();

    // The whole command, as a user runs it.
    std::ostringstream o, e;
    t = Clock::now();
    status = kirvo::exportMain({"--force", "--century-from", "50", dir.string(), "-o", out}, o, e,
                               formats, false);
    exported = std::min(exported, secondsSince(t));
    if (status != 0) std::cerr << e.str() << o.str();
  }
  std::error_code ec;
  const auto bytes = fs::file_size(out, ec);
  cleanUp();

  std::printf("storm files: %zu, %zu points; best of %d rounds\n", storms, points, rounds);
  std::printf("read the files:        %9.3f ms  (%.0f storms/s)\n", read * 1e3, storms / read);
  std::printf("export to GeoPackage:  %9.3f ms  (%.0f storms/s, %.1f x the read; %ju bytes)\n",
              exported * 1e3, storms / exported, exported / read,
              static_cast<uintmax_t>(ec ? 0 : bytes));
  return status == 0 ? 0 : 1;
}
