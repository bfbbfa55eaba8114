#include "export/forecastexport.h"

#include <cctype>
#include <filesystem>
#include <set>

#include "model/forecast.h"
#include "platform/text.h"

namespace kirvo {

namespace {

// The names in one directory, in upper case, listed once for all its storm files: looking
// each forecast up alone would list the directory again for every storm without one.
class DirectoryNames {
 public:
  // True where the name may be there in any case; always when the directory cannot be listed
  // (then each name is looked up alone).
  bool mayHold(const std::string& dir, const std::string& name) {
    if (!listed_ || dir != dir_) list(dir);
    return !readable_ || names_.count(upper(name)) > 0;
  }

 private:
  void list(const std::string& dir) {
    dir_ = dir;
    listed_ = true;
    names_.clear();
    std::error_code ec;
    std::filesystem::directory_iterator it(dir.empty() ? "." : dir, ec);
    for (std::filesystem::directory_iterator end; !ec && it != end; it.increment(ec))
      names_.insert(upper(it->path().filename().string()));
    readable_ = !ec;
  }
  std::string dir_;
  bool listed_ = false, readable_ = false;
  std::set<std::string> names_;
};

}  // namespace

ForecastExport readForecasts(const DosFiles& files, const std::vector<StormFileRef>& storms) {
  ForecastExport out;
  DirectoryNames names;
  for (const StormFileRef& ref : storms) {
    if (!names.mayHold(ref.dir, forecastFileName(ref.name))) continue;
    std::string problem;
    std::optional<Forecast> f = readForecastBeside(files, ref.dir, ref.name, problem);
    if (!problem.empty()) out.problems.push_back(problem);
    if (f) out.storms.push_back(forecastFeatures(ref.name, *f));
  }
  return out;
}

std::vector<std::string> forecastOutputPaths(const std::string& out) {
  const std::filesystem::path p(out);
  std::vector<std::string> paths;
  for (const char* layer : {"_forecast_points", "_forecast_track", "_cone"}) {
    std::filesystem::path q = p;
    q.replace_filename(p.stem().string() + layer + p.extension().string());
    paths.push_back(q.string());
  }
  return paths;
}

bool addForecasts(FeatureFile& file, size_t firstLayer, const ForecastExport& forecasts) {
  for (const ForecastFeatures& f : forecasts.storms)
    for (const Feature& p : f.points)
      if (!file.add(firstLayer, p)) return false;
  for (const ForecastFeatures& f : forecasts.storms)
    for (const Feature& t : f.tracks)
      if (!file.add(firstLayer + 1, t)) return false;
  for (const ForecastFeatures& f : forecasts.storms)
    if (f.cone && !file.add(firstLayer + 2, *f.cone)) return false;
  return true;
}

}  // namespace kirvo
