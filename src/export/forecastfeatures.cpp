#include "export/forecastfeatures.h"

#include <cmath>
#include <cstdio>

#include "export/stormfeatures.h"
#include "model/forecastmath.h"
#include "model/trackmath.h"
#include "platform/text.h"

namespace kirvo {

namespace {

std::string iso(const ForecastTime& t) {
  char b[32];
  std::snprintf(b, sizeof b, "%04d-%02d-%02dT%02d:%02d:00Z", t.year, t.month, t.day, t.hour,
                t.minute);
  return b;
}

// Tenths of a degree as the forecast gives them, west negative.
double tenths(float v) {
  return static_cast<double>(std::lround(static_cast<double>(v) * 10)) / 10;
}

template <typename T>
void put(std::vector<FieldValue>& values, const T& v) {
  values.emplace_back(std::in_place_type<T>, v);
}

}  // namespace

const std::vector<LayerDef>& forecastLayers() {
  using K = FieldKind;
  static const std::vector<LayerDef> layers = [] {
    std::vector<FieldDef> point = {
        {"storm", K::Text},      {"advisory", K::DateTime}, {"tau", K::Integer},
        {"time", K::DateTime},   {"lat", K::Real},          {"lon", K::Real},
        {"wind_kt", K::Integer}, {"wind_mph", K::Integer},  {"pressure_mb", K::Integer},
        {"category", K::Text}};
    for (const char* kt : {"34", "50", "64"})
      for (const char* q : {"ne", "se", "sw", "nw"})
        point.push_back({std::string("r") + kt + "_" + q, K::Integer});
    return std::vector<LayerDef>{
        {"forecast_points", GeometryKind::Point, point},
        {"forecast_track",
         GeometryKind::Line,
         {{"storm", K::Text}, {"advisory", K::DateTime}, {"technique", K::Text}}},
        {"cone", GeometryKind::Polygon, {{"storm", K::Text}, {"advisory", K::DateTime}}},
    };
  }();
  return layers;
}

ForecastFeatures forecastFeatures(const std::string& stormFile, const Forecast& f) {
  ForecastFeatures out;
  const std::string storm(withoutTrailingBlanks(stormFile));
  const std::string advisory = iso(f.advisory);
  const ForecastTrack* official = f.official();
  if (official) {
    for (const ForecastPoint& p : official->points) {
      Feature feature;
      feature.lonLat = {{-tenths(p.longitude), tenths(p.latitude)}};
      std::vector<FieldValue>& v = feature.values;
      put(v, storm);
      put(v, advisory);
      put(v, p.tau);
      put(v, iso(p.valid));
      put(v, tenths(p.latitude));
      put(v, -tenths(p.longitude));
      put(v, p.wind);
      put(v, static_cast<int>(windInMph(static_cast<int16_t>(p.wind), "Kts")));
      if (p.pressure > 0)
        put(v, p.pressure);
      else
        v.emplace_back();
      put(v, categoryCode(static_cast<int16_t>(p.wind)));
      for (int r : p.radii) put(v, r);
      out.points.push_back(std::move(feature));
    }
    const std::vector<std::array<double, 2>> outline = coneOutline(*official, f.advisory.year);
    if (outline.size() >= 4) {
      Feature cone;
      for (const auto& ll : outline) cone.lonLat.push_back({-ll[1], ll[0]});
      put(cone.values, storm);
      put(cone.values, advisory);
      out.cone = std::move(cone);
    }
  }
  for (const ForecastTrack& t : f.tracks) {
    if (t.points.size() < 2) continue;
    Feature line;
    for (const ForecastPoint& p : t.points)
      line.lonLat.push_back({-tenths(p.longitude), tenths(p.latitude)});
    put(line.values, storm);
    put(line.values, advisory);
    put(line.values, t.technique);
    out.tracks.push_back(std::move(line));
  }
  return out;
}

std::optional<Forecast> readForecastBeside(const DosFiles& files, const std::string& dir,
                                           const std::string& stormFile, std::string& problem) {
  problem.clear();
  const std::string path = dir + forecastFileName(stormFile);
  if (!files.exists(path)) return std::nullopt;
  std::optional<std::string> bytes = files.read(path);
  if (!bytes) {
    problem = path + ": the forecast cannot be read";
    return std::nullopt;
  }
  ForecastRead r = readForecast(*bytes);
  if (!r.forecast) problem = path + ":" + std::to_string(r.line) + ": " + r.why;
  return r.forecast;
}

}  // namespace kirvo
