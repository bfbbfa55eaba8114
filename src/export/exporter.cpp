#include "export/exporter.h"

#include <cctype>
#include <filesystem>
#include <ostream>
#include <set>
#include <variant>

#include "export/stormfeatures.h"
#include "export/stormsource.h"
#include "model/matchfile.h"
#include "platform/commandline.h"
#include "platform/dosfiles.h"
#include "platform/text.h"

#ifndef KIRVO_VERSION
#define KIRVO_VERSION "0"
#endif

namespace kirvo {

namespace fs = std::filesystem;

const char* const kExportUsage =
    "usage: kirvo-export [options] INPUT... -o OUT\n"
    "Writes the storms of KIRVO storm files to a GIS file through GDAL. Each INPUT is a storm\n"
    "file or a directory of them (every NAME.'YY in it). The format follows OUT's extension:\n"
    "  .gpkg GeoPackage, .geojson GeoJSON, .kml KML, .shp ESRI Shapefile, .csv CSV\n"
    "\n"
    "options:\n"
    "  -o, --output OUT     the file to write\n"
    "  --format NAME        the GDAL driver to write with (GPKG, GeoJSON, KML, LIBKML,\n"
    "                       \"ESRI Shapefile\", CSV, FlatGeobuf, ...), whatever OUT's extension\n"
    "  --match FILE         only the storms FILE names (a match file of the storm search)\n"
    "  --century-from YY    two-digit years below YY are 20yy (default: every year is 19yy;\n"
    "                       --century-from 50 gives the imported 2000-2015 storms their years)\n"
    "  --force              replace OUT when it exists (default: refuse)\n"
    "  --help               this text\n"
    "  --version            the version\n"
    "\n"
    "Layers: \"points\", one point per observation (storm, name, year, time, lat, lon, wind_kt,\n"
    "wind_mph, pressure_mb, category, point), and \"tracks\", one line per storm through its\n"
    "points in order (storm, name, year, start, end, points, max_wind_kt, min_pressure_mb,\n"
    "max_category). GeoPackage and KML hold both in OUT; the formats of one layer per file\n"
    "write the points to OUT and the tracks beside it, OUT with \"_tracks\" before the\n"
    "extension (storms_tracks.shp). Coordinates are longitude and latitude in WGS 84\n"
    "(EPSG:4326), west negative; times ISO 8601 in UTC (1980-08-03T18:00:00Z), a date-time\n"
    "field where the format keeps one as such, its text elsewhere. A pressure of 0 (none\n"
    "recorded) is left empty. category is TD, TS or 1 to 5 (Saffir-Simpson). A shapefile cuts\n"
    "field names to 10 characters (pressure_m, max_wind_k, min_pressu, max_catego). In KML the\n"
    "name is each placemark's own name (its label in Google Earth). A storm of one point has no\n"
    "track line.\n"
    "\n"
    "Exit status: 0 when all was exported, 1 when some input could not be read (each said on\n"
    "standard error with its file and line; the rest is exported), 2 for a usage error, an\n"
    "existing OUT without --force or an OUT that cannot be written.\n";

namespace {

struct ExportOptions {
  std::vector<std::string> inputs;
  std::string output;
  std::string format;
  std::string matchFile;
  int centuryFrom = 0;
  bool force = false;
};

int usageError(std::ostream& err, const std::string& why) {
  err << "kirvo-export: " << why << "\n"
      << "Try 'kirvo-export --help'.\n";
  return 2;
}

bool twoDigits(const std::string& s, int& v) {
  if (s.empty() || s.size() > 2) return false;
  v = 0;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
    v = v * 10 + (c - '0');
  }
  return true;
}

// The progress count, rewritten in place on a terminal.
class Progress {
 public:
  Progress(std::ostream& err, bool on, size_t total)
      : err_(err), on_(on && total >= 50), total_(total) {}
  void step(size_t done) {
    if (on_ && (done % 25 == 0 || done == total_))
      err_ << "\rexporting storm " << done << " of " << total_ << std::flush;
  }
  void done() {
    if (on_) err_ << "\r" << std::string(40, ' ') << "\r" << std::flush;
  }

 private:
  std::ostream& err_;
  bool on_;
  size_t total_;
};

}  // namespace

std::vector<std::string> outputPaths(const std::string& out, bool multiLayer) {
  if (multiLayer) return {out};
  const fs::path p(out);
  fs::path tracks = p;
  tracks.replace_filename(p.stem().string() + "_tracks" + p.extension().string());
  return {out, tracks.string()};
}

namespace {

// The options, or the exit status when there is nothing more to do (--help, a usage error).
std::variant<ExportOptions, int> parseOptions(const std::vector<std::string>& args,
                                              std::ostream& out, std::ostream& err) {
  ExportOptions o;
  const CommandLine line = readCommandLine(args, {{"help", 'h'},
                                                  {"version"},
                                                  {"output", 'o', true},
                                                  {"format", 0, true},
                                                  {"match", 0, true},
                                                  {"century-from", 0, true},
                                                  {"force"}});
  for (const CommandOption& opt : line.options) {
    if (opt.name == "help") {
      out << kExportUsage;
      return 0;
    }
    if (opt.name == "version") {
      out << "kirvo-export " << KIRVO_VERSION << "\n";
      return 0;
    }
  }
  if (!line.error.empty()) return usageError(err, line.error);
  for (const CommandOption& opt : line.options) {
    if (opt.name == "output") {
      o.output = opt.value;
    } else if (opt.name == "format") {
      o.format = opt.value;
    } else if (opt.name == "match") {
      o.matchFile = opt.value;
    } else if (opt.name == "century-from") {
      if (!twoDigits(opt.value, o.centuryFrom))
        return usageError(err, "--century-from needs a two-digit year (00 to 99)");
    } else if (opt.name == "force") {
      o.force = true;
    }
  }
  o.inputs = line.operands;
  if (o.output.empty()) return usageError(err, "no output: give -o OUT");
  if (o.inputs.empty()) return usageError(err, "no input: give storm files or directories");
  return o;
}

std::string upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

// Keeps the storms the match file names (DOS names: case is no matter); each name it gives
// that no input holds is told. Returns 0 to go on, else the exit status: 2 when the file cannot
// be read, 1 when it names nothing.
int keepMatched(const DosFiles& files, const std::string& matchFile,
                std::vector<StormFileRef>& storms, std::ostream& err, bool& problems) {
  auto data = files.read(matchFile);
  if (!data) {
    err << "kirvo-export: " << matchFile << ": the match file cannot be read\n";
    return 2;
  }
  std::set<std::string> wanted, found;
  for (const std::string& n : parseMatchFile(*data)) {
    const std::string name = upper(std::string(withoutTrailingBlanks(n)));
    if (!name.empty()) wanted.insert(name);
  }
  if (wanted.empty()) {
    err << "kirvo-export: " << matchFile << ": names no storm; nothing to export\n";
    return 1;
  }
  std::vector<StormFileRef> kept;
  for (StormFileRef& ref : storms) {
    if (wanted.count(upper(ref.name))) {
      found.insert(upper(ref.name));
      kept.push_back(std::move(ref));
    }
  }
  storms = std::move(kept);
  for (const std::string& w : wanted) {
    if (!found.count(w)) {
      err << matchFile << ": " << w << " is in none of the inputs\n";
      problems = true;
    }
  }
  return 0;
}

}  // namespace

int exportMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const FeatureFiles& formats, bool progress, const std::atomic<bool>* stop) {
  auto stopped = [&] { return stop && stop->load(); };
  auto parsed = parseOptions(args, out, err);
  if (const int* status = std::get_if<int>(&parsed)) return *status;
  const ExportOptions& o = std::get<ExportOptions>(parsed);

  const FeatureFormat format =
      o.format.empty() ? formats.formatForPath(o.output) : formats.formatNamed(o.format);
  if (format.driver.empty()) {
    if (!o.format.empty()) return usageError(err, "no GDAL vector driver can write " + o.format);
    return usageError(err, o.output +
                               ": the format cannot be told from the extension (.gpkg, .geojson, "
                               ".kml, .shp, .csv); give --format NAME");
  }
  const std::vector<std::string> paths = outputPaths(o.output, format.multiLayer);
  for (const std::string& p : paths) {
    std::error_code ec;
    if (fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec && !o.force) {
      err << "kirvo-export: " << p << " exists; --force replaces it\n";
      return 2;
    }
    if (fs::is_directory(p, ec)) {
      err << "kirvo-export: " << p << " is a directory\n";
      return 2;
    }
  }

  const DosFiles files(fs::current_path());
  StormInputs inputs = stormInputs(files, o.inputs);
  for (const std::string& p : inputs.problems) err << p << "\n";
  bool problems = !inputs.problems.empty();
  if (!o.matchFile.empty()) {
    if (int status = keepMatched(files, o.matchFile, inputs.files, err, problems)) return status;
  }

  std::string error;
  std::unique_ptr<FeatureFile> file = formats.create(format, paths, exportLayers(), error);
  if (!file) {
    err << "kirvo-export: " << error << "\n";
    return 2;
  }
  int storms = 0, points = 0;
  // The lines go after all the points: some writers (KML) take one layer after the other.
  std::vector<Feature> tracks;
  Progress count(err, progress, inputs.files.size());
  for (size_t i = 0; i < inputs.files.size(); ++i) {
    const StormFileRef& ref = inputs.files[i];
    if (stopped()) break;
    count.step(i + 1);
    StormRead read = readStorm(files, ref);
    if (!read.problems.empty()) {
      count.done();
      for (const std::string& p : read.problems) err << p << "\n";
      problems = true;
    }
    if (!read.opened) continue;
    StormFeatures f = stormFeatures(ref.name, read.points, o.centuryFrom);
    if (!f.problems.empty() || !f.warnings.empty()) count.done();
    for (const std::string& p : f.problems) err << ref.path() << ": " << p << "\n";
    for (const std::string& w : f.warnings) err << ref.path() << ": " << w << "\n";
    if (!f.problems.empty()) problems = true;
    for (const Feature& point : f.points) {
      if (!file->add(kPointsLayer, point)) {
        count.done();
        err << "kirvo-export: " << file->error() << "\n";
        return 2;
      }
    }
    if (f.track) tracks.push_back(std::move(*f.track));
    if (!f.points.empty()) ++storms;
    points += static_cast<int>(f.points.size());
  }
  count.done();
  if (stopped()) {
    err << "kirvo-export: interrupted; " << o.output << " not written\n";
    return 2;
  }
  for (const Feature& track : tracks) {
    if (!file->add(kTracksLayer, track)) {
      err << "kirvo-export: " << file->error() << "\n";
      return 2;
    }
  }
  if (storms == 0) {
    err << "kirvo-export: nothing to export; " << o.output << " not written\n";
    return 1;
  }
  if (!file->close()) {
    err << "kirvo-export: " << file->error() << "\n";
    return 2;
  }
  out << o.output << ": " << storms << (storms == 1 ? " storm, " : " storms, ") << points
      << (points == 1 ? " point, " : " points, ") << tracks.size()
      << (tracks.size() == 1 ? " track" : " tracks") << " (" << format.driver << ")\n";
  return problems ? 1 : 0;
}

}  // namespace kirvo
