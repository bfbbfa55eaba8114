#include "export/forecastexport.h"

#include <filesystem>

namespace kirvo {

ForecastExport readForecasts(const DosFiles& files, const std::vector<StormFileRef>& storms) {
  ForecastExport out;
  for (const StormFileRef& ref : storms) {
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
