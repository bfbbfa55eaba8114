// The forecasts of an export: read from beside the storm files given, and written after the
// storms' own layers as the layers forecast_points, forecast_track and cone.
#pragma once

#include <string>
#include <vector>

#include "export/forecastfeatures.h"
#include "export/stormsource.h"
#include "platform/dosfiles.h"
#include "platform/featurefile.h"

namespace kirvo {

struct ForecastExport {
  std::vector<ForecastFeatures> storms;  // the storms with a forecast, in the inputs' order
  std::vector<std::string> problems;     // forecast files there that cannot be read
  bool any() const { return !storms.empty(); }
};

ForecastExport readForecasts(const DosFiles& files, const std::vector<StormFileRef>& storms);

// The files a one-layer format makes for the forecast layers: OUT with "_forecast_points",
// "_forecast_track" and "_cone" before its extension.
std::vector<std::string> forecastOutputPaths(const std::string& out);

// Adds the features, layer after layer (some writers take one layer after the other), the
// forecast layers numbered from `firstLayer`. False when the file refused one.
bool addForecasts(FeatureFile& file, size_t firstLayer, const ForecastExport& forecasts);

}  // namespace kirvo
