// A storm's forecast as map features: the official forecast hours as points with their wind
// radii, one line per technique, and the cone as one polygon. Pure: a forecast in, features out.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "model/forecast.h"
#include "platform/dosfiles.h"
#include "platform/featurefile.h"

namespace kirvo {

// The three layers, "forecast_points", "forecast_track" and "cone", and their fields in order.
const std::vector<LayerDef>& forecastLayers();

struct ForecastFeatures {
  std::vector<Feature> points;  // the official forecast hours
  std::vector<Feature> tracks;  // one per technique of two points or more
  std::optional<Feature> cone;  // the official track's cone
};

// The features of the forecast of the storm file `stormFile` ("HELENE.'24").
ForecastFeatures forecastFeatures(const std::string& stormFile, const Forecast& forecast);

// The forecast kept beside a storm file (host directory ending in "/", or empty, and its name),
// nullopt when there is none; `problem` says why one that is there cannot be read.
std::optional<Forecast> readForecastBeside(const DosFiles& files, const std::string& dir,
                                           const std::string& stormFile, std::string& problem);

}  // namespace kirvo
