#include "export/exporter.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <filesystem>
#include <ostream>
#include <regex>
#include <set>
#include <sstream>
#include <variant>

#include "export/besttrackinput.h"
#include "export/forecastexport.h"
#include "export/stormfeatures.h"
#include "export/stormsource.h"
#include "model/matchfile.h"
#include "platform/commandline.h"
#include "platform/dosfiles.h"
#include "platform/printable.h"
#include "platform/text.h"

#ifndef KIRVO_VERSION
#define KIRVO_VERSION "0"
#endif

namespace kirvo {

namespace fs = std::filesystem;

const char* const kExportUsage =
    "usage: kirvo-export [options] INPUT... -o OUT\n"
    "Writes storms to a GIS file through GDAL. Each INPUT is a storm file, a directory of them\n"
    "(every NAME.'YY in it), or a best-track history (HURDAT2) or ATCF b-deck as kirvo-import\n"
    "reads them (gzip-compressed or not): any other file. The format follows OUT's extension:\n"
    "  .gpkg GeoPackage, .geojson GeoJSON, .kml KML, .shp ESRI Shapefile, .csv CSV\n"
    "and \"PG:dbname=... host=...\" writes into an existing PostGIS database.\n"
    "\n"
    "options:\n"
    "  -o, --output OUT     the file to write (or PostGIS connection)\n"
    "  --format NAME        the GDAL driver to write with (GPKG, GeoJSON, KML, LIBKML,\n"
    "                       \"ESRI Shapefile\", CSV, FlatGeobuf, PostgreSQL, PGDUMP, ODS, XLSX,\n"
    "                       ...), whatever OUT's extension\n"
    "  --match FILE         only the storms FILE names (a match file of the storm search)\n"
    "  --century-from YY    storm files: two-digit years below YY are 20yy (default: every\n"
    "                       year is 19yy, as in KIRVO); a best-track input has its own years\n"
    "  --from YEAR          best-track input: seasons from YEAR on (four digits)\n"
    "  --to YEAR            best-track input: seasons up to YEAR\n"
    "  --year YEAR          best-track input: the one season YEAR\n"
    "  --storm ID           best-track input: only this storm (ATCF id, AL011900); repeatable\n"
    "  --basin XX[,YY]      best-track input: only these basins (AL, EP, ...)\n"
    "  --map-reach          best-track input: only the points within the map's reach (0 to 45 N,\n"
    "                       40 to 115 W), as kirvo-import keeps them (default: every point)\n"
    "  --force              replace OUT when it exists, or its layers (default: refuse)\n"
    "  -h, --help           this text\n"
    "  --version            the version\n"
    "\n"
    "Layers: \"points\", one point per observation (storm, id, name, year, time, lat, lon,\n"
    "wind_kt, wind_mph, pressure_mb, category, status, point), and \"tracks\", one line per\n"
    "storm through its points in order (storm, id, name, year, first_time, last_time, points,\n"
    "max_wind_kt, min_pressure_mb, max_category). storm is the storm file's name (for a\n"
    "best-track input the one kirvo-import gives it), id the ATCF id and status the point's\n"
    "status (HU, TS, EX, ...), both empty for storm files. GeoPackage, KML and PostGIS hold\n"
    "both layers in OUT; the formats of one layer per file write the points to OUT and the\n"
    "tracks beside it, OUT with \"_tracks\" before the extension (storms_tracks.shp).\n"
    "Coordinates are longitude and latitude in WGS 84 (EPSG:4326), west negative; times ISO\n"
    "8601 in UTC (1980-08-03T18:00:00Z), a date-time field where the format keeps one (CSV\n"
    "declares them DateTime in its .csvt). A pressure of 0 (none recorded) is left empty.\n"
    "category is TD, TS or 1 to 5 (Saffir-Simpson). A shapefile cuts field names to 10\n"
    "characters (pressure_m, max_wind_k, min_pressu, max_catego). In KML the name is each\n"
    "placemark's own name, each point has its TimeStamp and each track its TimeSpan, and the\n"
    "placemarks are coloured by category. A storm of one point, or with every point at one\n"
    "position, has no track line.\n"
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
  BestTrackChoice choice;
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

std::optional<int> fourDigitYear(const std::string& s) {
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || s.size() != 4) return std::nullopt;
  return v;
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

std::string shownOutput(const std::string& out) {
  // A database connection's password stays out of every message.
  static const std::regex password(R"((password\s*=\s*)('[^']*'|\S*))", std::regex::icase);
  return printableText(std::regex_replace(out, password, "$1***"));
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
                                                  {"force"},
                                                  {"from", 0, true},
                                                  {"to", 0, true},
                                                  {"year", 0, true},
                                                  {"storm", 0, true},
                                                  {"basin", 0, true},
                                                  {"map-reach"}});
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
  BestTrackChoice& c = o.choice;
  for (const CommandOption& opt : line.options) {
    const std::string& v = opt.value;
    if (opt.name == "output") {
      o.output = v;
    } else if (opt.name == "format") {
      o.format = v;
    } else if (opt.name == "match") {
      o.matchFile = v;
    } else if (opt.name == "century-from") {
      if (!twoDigits(v, o.centuryFrom))
        return usageError(err, "--century-from needs a two-digit year (00 to 99)");
    } else if (opt.name == "force") {
      o.force = true;
    } else if (opt.name == "from" || opt.name == "to" || opt.name == "year") {
      const std::optional<int> year = fourDigitYear(v);
      if (!year) return usageError(err, "--" + opt.name + " needs a four-digit year");
      if (opt.name != "to") c.fromYear = year;
      if (opt.name != "from") c.toYear = year;
    } else if (opt.name == "storm") {
      if (v.empty()) return usageError(err, "--storm needs a storm id (AL011900)");
      c.storms.insert(upper(v));
    } else if (opt.name == "basin") {
      std::stringstream list(upper(v));
      std::string basin;
      if (v.empty()) return usageError(err, "--basin needs a basin (AL)");
      while (std::getline(list, basin, ',')) {
        if (basin.size() != 2 || !std::isalpha(static_cast<unsigned char>(basin[0])) ||
            !std::isalpha(static_cast<unsigned char>(basin[1])))
          return usageError(err, "basin \"" + printableText(basin) + "\" is not two letters");
        c.basins.insert(basin);
      }
    } else if (opt.name == "map-reach") {
      c.mapReachOnly = true;
    }
  }
  if (c.fromYear && c.toYear && *c.fromYear > *c.toYear)
    return usageError(err, "--from " + std::to_string(*c.fromYear) + " comes after --to " +
                               std::to_string(*c.toYear));
  o.inputs = line.operands;
  if (o.output.empty()) return usageError(err, "no output: give -o OUT");
  if (o.inputs.empty()) return usageError(err, "no input: give storm files or directories");
  return o;
}

// The storms a match file names (DOS names: case is no matter), and those found of them.
struct MatchNames {
  bool active = false;
  std::set<std::string> wanted, found;
  bool takes(const std::string& name) {
    if (!active) return true;
    const std::string u = upper(std::string(withoutTrailingBlanks(name)));
    if (!wanted.count(u)) return false;
    found.insert(u);
    return true;
  }
};

// Reads the match file. Returns 0 to go on, else the exit status: 2 when the file cannot be
// read, 1 when it names nothing.
int readMatchNames(const DosFiles& files, const std::string& matchFile, MatchNames& m,
                   std::ostream& err) {
  auto data = files.read(matchFile);
  if (!data) {
    err << "kirvo-export: " << printableText(matchFile) << ": the match file cannot be read\n";
    return 2;
  }
  m.active = true;
  for (const std::string& n : parseMatchFile(*data)) {
    const std::string name = upper(std::string(withoutTrailingBlanks(n)));
    if (!name.empty()) m.wanted.insert(name);
  }
  if (m.wanted.empty()) {
    err << "kirvo-export: " << printableText(matchFile) << ": names no storm; nothing to export\n";
    return 1;
  }
  return 0;
}

// Each name of the match file that no input holds: the first few, and how many in all.
bool tellMissing(const MatchNames& m, const std::string& matchFile, std::ostream& err) {
  constexpr size_t kShown = 10;
  size_t missing = 0;
  const std::string file = printableText(matchFile);
  for (const std::string& w : m.wanted) {
    if (m.found.count(w)) continue;
    if (missing++ < kShown)
      err << file << ": " << printableText(w) << " is in none of the inputs\n";
  }
  if (missing > kShown)
    err << file << ": " << missing << " names in all are in none of the inputs\n";
  return missing > 0;
}

}  // namespace

int exportMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err,
               const FeatureFiles& formats, bool progress, const std::atomic<bool>* stop) {
  auto stopped = [&] { return stop && stop->load(); };
  auto parsed = parseOptions(args, out, err);
  if (const int* status = std::get_if<int>(&parsed)) return *status;
  const ExportOptions& o = std::get<ExportOptions>(parsed);
  const std::string shown = shownOutput(o.output);

  const FeatureFormat format =
      o.format.empty() ? formats.formatForPath(o.output) : formats.formatNamed(o.format);
  if (format.driver.empty()) {
    if (!o.format.empty())
      return usageError(err, "no GDAL vector driver can write " + printableText(o.format));
    return usageError(err, shown +
                               ": the format cannot be told from the extension (.gpkg, .geojson, "
                               ".kml, .shp, .csv); give --format NAME");
  }
  const std::vector<std::string> paths = outputPaths(o.output, format.multiLayer);
  if (!format.database) {
    for (const std::string& p : paths) {
      std::error_code ec;
      if (fs::symlink_status(p, ec).type() != fs::file_type::not_found && !ec && !o.force) {
        err << "kirvo-export: " << printableText(p) << " exists; --force replaces it\n";
        return 2;
      }
      if (fs::is_directory(p, ec)) {
        err << "kirvo-export: " << printableText(p) << " is a directory\n";
        return 2;
      }
    }
  }

  const DosFiles files(fs::current_path());
  std::vector<std::string> stormInputsGiven, bestTrackInputs;
  for (const std::string& input : o.inputs)
    (isBestTrackInput(input) ? bestTrackInputs : stormInputsGiven).push_back(input);
  StormInputs inputs = stormInputs(files, stormInputsGiven);
  for (const std::string& p : inputs.problems) err << p << "\n";
  bool problems = !inputs.problems.empty();
  MatchNames match;
  if (!o.matchFile.empty()) {
    if (int status = readMatchNames(files, o.matchFile, match, err)) return status;
    std::vector<StormFileRef> kept;
    for (StormFileRef& ref : inputs.files)
      if (match.takes(ref.name)) kept.push_back(std::move(ref));
    inputs.files = std::move(kept);
  }

  // Replacing an input with the output would lose the storms it is made of.
  for (const std::string& p : paths) {
    std::error_code ec;
    if (format.database || !fs::exists(p, ec)) continue;
    auto same = [&](const std::string& input) {
      std::error_code e;
      return fs::equivalent(p, input, e);
    };
    bool input = std::any_of(inputs.files.begin(), inputs.files.end(),
                             [&](const StormFileRef& r) { return same(r.path()); }) ||
                 std::any_of(bestTrackInputs.begin(), bestTrackInputs.end(), same);
    if (input) {
      err << "kirvo-export: " << printableText(p) << " is one of the inputs; nothing written\n";
      return 2;
    }
  }

  // Storms with a forecast beside their files add its layers.
  const ForecastExport forecasts = readForecasts(files, inputs.files);
  for (const std::string& p : forecasts.problems) err << p << "\n";
  if (!forecasts.problems.empty()) problems = true;
  std::vector<LayerDef> layers = exportLayers();
  std::vector<std::string> allPaths = paths;
  if (forecasts.any()) {
    layers.insert(layers.end(), forecastLayers().begin(), forecastLayers().end());
    if (!format.multiLayer) {
      for (const std::string& p : forecastOutputPaths(o.output)) allPaths.push_back(p);
    }
  }
  std::string error;
  std::unique_ptr<FeatureFile> file = formats.create(format, allPaths, layers, o.force, error);
  if (!file) {
    err << "kirvo-export: " << shownOutput(error) << "\n";
    return 2;
  }
  int storms = 0, points = 0, trackCount = 0;
  bool failed = false;
  // Each storm's line follows its points: no line is held in memory.
  Progress count(err, progress, inputs.files.size());
  // Problems of an input are told up to a limit, then counted: memory and the screen stay small.
  constexpr int kMaxTold = 1000;
  int told = 0, untold = 0;
  auto tell = [&](const std::string& line) {
    if (told < kMaxTold) {
      err << line << "\n";
      ++told;
    } else {
      ++untold;
    }
  };
  auto add = [&](size_t layer, const Feature& feature) {
    if (file->add(layer, feature)) return true;
    count.done();
    err << "kirvo-export: " << shownOutput(file->error()) << "\n";
    failed = true;
    return false;
  };
  auto addStorm = [&](const std::string& where, StormFeatures&& f) {
    if (!f.problems.empty() || !f.warnings.empty()) count.done();
    for (const std::string& p : f.problems) tell(where + ": " + printableText(p));
    for (const std::string& w : f.warnings) tell(where + ": " + w);
    if (!f.problems.empty()) problems = true;
    for (const Feature& point : f.points)
      if (!add(kPointsLayer, point)) return;
    if (!f.points.empty()) ++storms;
    points += static_cast<int>(f.points.size());
    if (f.track) {
      if (!add(kTracksLayer, *f.track)) return;
      ++trackCount;
    }
  };
  for (size_t i = 0; i < inputs.files.size() && !failed; ++i) {
    const StormFileRef& ref = inputs.files[i];
    if (stopped()) break;
    count.step(i + 1);
    StormRead read = readStorm(files, ref);
    if (!read.problems.empty() || !read.warnings.empty()) count.done();
    for (const std::string& p : read.problems) tell(p);
    for (const std::string& w : read.warnings) tell(w);
    if (!read.problems.empty()) problems = true;
    if (!read.opened) continue;
    addStorm(printableText(ref.path()), stormFeatures(ref.name, read.points, o.centuryFrom));
  }
  count.done();
  for (const std::string& input : bestTrackInputs) {
    if (failed || stopped()) break;
    bool cutShort = false;
    const std::string where = printableText(input);
    const bool read = readBestTrackInput(
        input, o.choice,
        [&](const std::string& name, BestTrackSource&& s) {
          if (failed || stopped() || !match.takes(name)) return;
          addStorm(where + ": " + printableText(s.id), bestTrackFeatures(name, s));
        },
        [&](const std::string& p) {
          tell(p);
          problems = true;
        },
        error, cutShort);
    if (!read) {
      err << "kirvo-export: " << error << "\n";
      problems = true;
    }
  }
  if (untold > 0) err << "kirvo-export: " << untold << " more problems not shown\n";
  if (failed) return 2;
  if (!o.matchFile.empty() && tellMissing(match, o.matchFile, err)) problems = true;
  if (stopped()) {
    err << "kirvo-export: interrupted; " << shown << " not written\n";
    return 2;
  }
  if (forecasts.any() && !addForecasts(*file, exportLayers().size(), forecasts)) {
    err << "kirvo-export: " << shownOutput(file->error()) << "\n";
    return 2;
  }
  if (storms == 0) {
    err << "kirvo-export: nothing to export; " << shown << " not written\n";
    return 1;
  }
  if (!file->close()) {
    err << "kirvo-export: " << shownOutput(file->error()) << "\n";
    return 2;
  }
  out << shown << ": " << storms << (storms == 1 ? " storm, " : " storms, ") << points
      << (points == 1 ? " point, " : " points, ") << trackCount
      << (trackCount == 1 ? " track" : " tracks");
  if (forecasts.any())
    out << ", " << forecasts.storms.size()
        << (forecasts.storms.size() == 1 ? " forecast" : " forecasts");
  out << " (" << format.driver << ")\n";
  return problems ? 1 : 0;
}

}  // namespace kirvo
