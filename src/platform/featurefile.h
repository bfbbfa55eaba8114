// Map features out to a GIS file: layers of points or lines in longitude and latitude
// (EPSG:4326) with typed fields. The writer behind it (GDAL, in platform/gis) is linked only
// into the tools that export; the rest of the program never sees it.
#pragma once

#include <memory>
#include <string>
#include <utility>
#include <variant>
#include <vector>

namespace kirvo {

enum class FieldKind { Integer, Real, Text, DateTime };

// What a field means to a map program that knows time and styles (KML's TimeStamp, TimeSpan
// and styleUrl); the field stays in the data as well.
enum class FieldRole { Data, Time, TimeBegin, TimeEnd, StyleKey };

struct FieldDef {
  std::string name;
  FieldKind kind;
  FieldRole role = FieldRole::Data;
};

enum class GeometryKind { Point, Line, Polygon };

// A look for the features whose StyleKey field holds `key`: a colour "RRGGBB".
struct FeatureStyle {
  std::string key;
  std::string rgb;
};

struct LayerDef {
  std::string name;
  GeometryKind geometry;
  std::vector<FieldDef> fields;
  std::vector<FeatureStyle> styles;
};

// A date-time field's value is its ISO 8601 text in UTC ("1980-08-03T18:00:00Z").
using FieldValue = std::variant<std::monostate, int, double, std::string>;

struct Feature {
  // One for a point, in order for a line, around the ring for a polygon (the first again last).
  std::vector<std::pair<double, double>> lonLat;
  std::vector<FieldValue> values;  // one per field of the layer, in its order
};

// One output being written. Nothing is seen at its path until close() succeeds; an output
// dropped without close() leaves nothing behind.
class FeatureFile {
 public:
  virtual ~FeatureFile() = default;
  virtual bool add(size_t layer, const Feature& feature) = 0;
  virtual bool close() = 0;
  // Why the last call failed.
  virtual const std::string& error() const = 0;
};

struct FeatureFormat {
  std::string driver;      // the writer's name of the format ("GPKG")
  bool multiLayer = true;  // false: one file per layer
  bool database = false;   // layers written into an existing database (PostGIS), not files
};

class FeatureFiles {
 public:
  virtual ~FeatureFiles() = default;
  // The format a file name's extension stands for, or the one named; nullopt-like empty
  // driver when there is none.
  virtual FeatureFormat formatForPath(const std::string& path) const = 0;
  virtual FeatureFormat formatNamed(const std::string& name) const = 0;
  // The files the output makes: `paths` holds, for a one-layer format, one path per layer.
  // Existing files are replaced (when the output closes). In a database, layers of the same
  // names are refused unless `replace`, and replaced with it.
  virtual std::unique_ptr<FeatureFile> create(const FeatureFormat& format,
                                              const std::vector<std::string>& paths,
                                              const std::vector<LayerDef>& layers, bool replace,
                                              std::string& error) const = 0;
};

}  // namespace kirvo
