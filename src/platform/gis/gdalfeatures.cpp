#include "platform/gis/gdalfeatures.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <fcntl.h>
#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>
#include <stdlib.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <set>
#include <system_error>

namespace kirvo {

namespace fs = std::filesystem;

namespace {

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// GDAL's last message, or a plain fallback when it left none.
std::string gdalMessage(const std::string& fallback) {
  const char* m = CPLGetLastErrorMsg();
  return m && *m ? std::string(m) : fallback;
}

// The formats that hold one layer per file, whatever the driver says.
bool oneLayerDriver(const std::string& driver) {
  static const std::set<std::string> one = {
      "ESRI Shapefile", "CSV", "GeoJSON", "GeoJSONSeq", "FlatGeobuf", "MapInfo File", "GPX"};
  return one.count(driver) > 0;
}

// A date-time is stored as one where the driver keeps it in ISO 8601 form; elsewhere (CSV
// writes "1980/08/03 18:00:00+00", a shapefile keeps the day only) it goes as its text.
bool nativeDateTime(GDALDriver* driver) {
  const std::string name = driver->GetDescription();
  if (name == "CSV" || name == "ESRI Shapefile" || name == "KML" || name == "LIBKML") return false;
  const char* types = driver->GetMetadataItem(GDAL_DMD_CREATIONFIELDDATATYPES);
  return types && std::strstr(types, "DateTime");
}

OGRFieldType ogrType(FieldKind kind, bool dateTimes) {
  switch (kind) {
    case FieldKind::Integer:
      return OFTInteger;
    case FieldKind::Real:
      return OFTReal;
    case FieldKind::DateTime:
      return dateTimes ? OFTDateTime : OFTString;
    case FieldKind::Text:
      break;
  }
  return OFTString;
}

// "1980-08-03T18:00:00Z" into the feature's field.
bool setDateTime(OGRFeature& f, int i, const std::string& iso) {
  int y, mo, d, h, mi, s;
  if (std::sscanf(iso.c_str(), "%4d-%2d-%2dT%2d:%2d:%2dZ", &y, &mo, &d, &h, &mi, &s) != 6)
    return false;
  f.SetField(i, y, mo, d, h, mi, static_cast<float>(s), 100);
  return true;
}

class GdalFeatureFile : public FeatureFile {
 public:
  GdalFeatureFile(GDALDriver* driver, FeatureFormat format, std::vector<std::string> paths,
                  std::vector<LayerDef> layers)
      : driver_(driver),
        format_(std::move(format)),
        paths_(std::move(paths)),
        layerDefs_(std::move(layers)),
        dateTimes_(nativeDateTime(driver)) {}

  ~GdalFeatureFile() override {
    closeDatasets();
    if (!tempDir_.empty()) {
      std::error_code ec;
      fs::remove_all(tempDir_, ec);
    }
  }

  bool open() {
    const fs::path target(paths_.front());
    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    std::string templ = (dir / ("." + target.filename().string() + ".XXXXXX")).string();
    if (!mkdtemp(templ.data())) {
      error_ = "cannot write in " + dir.string() + ": " + std::strerror(errno);
      return false;
    }
    tempDir_ = templ;
    srs_.SetWellKnownGeogCS("WGS84");
    srs_.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    if (format_.multiLayer) {
      GDALDataset* ds = createDataset(paths_.front());
      if (!ds) return false;
      // A writer of one layer after the other (KML) gets each when its first feature comes.
      if (!ensureLayers(sequential() ? 1 : layerDefs_.size())) return false;
    } else {
      for (size_t i = 0; i < layerDefs_.size(); ++i) {
        GDALDataset* ds = createDataset(paths_.at(i));
        if (!ds || !createLayer(ds, layerDefs_[i])) return false;
      }
    }
    // One transaction per file: a GeoPackage writes its features many times faster so.
    for (GDALDataset* ds : datasets_)
      transactions_.push_back(ds->StartTransaction() == OGRERR_NONE);
    return true;
  }

  bool add(size_t layer, const Feature& feature) override {
    if (!ensureLayers(layer + 1)) return false;
    if (sequential() && layer + 1 < layers_.size()) {
      error_ = paths_.front() + ": the format takes the layers one after the other";
      return false;
    }
    OGRLayer* l = layers_.at(layer);
    const LayerDef& def = layerDefs_.at(layer);
    OGRFeature f(l->GetLayerDefn());
    for (size_t i = 0; i < feature.values.size() && i < def.fields.size(); ++i) {
      const int field = fieldIndex_.at(layer).at(i);
      const FieldValue& v = feature.values[i];
      if (std::holds_alternative<std::monostate>(v)) {
        f.SetFieldNull(field);
      } else if (const int* n = std::get_if<int>(&v)) {
        f.SetField(field, *n);
      } else if (const double* x = std::get_if<double>(&v)) {
        f.SetField(field, *x);
      } else {
        const std::string& s = std::get<std::string>(v);
        if (def.fields[i].kind != FieldKind::DateTime || !dateTimes_ || !setDateTime(f, field, s))
          f.SetField(field, s.c_str());
      }
    }
    if (def.geometry == GeometryKind::Point) {
      if (!feature.lonLat.empty()) {
        OGRPoint p(feature.lonLat[0].first, feature.lonLat[0].second);
        f.SetGeometry(&p);
      }
    } else if (def.geometry == GeometryKind::Polygon) {
      OGRLinearRing ring;
      for (const auto& [lon, lat] : feature.lonLat) ring.addPoint(lon, lat);
      ring.closeRings();
      OGRPolygon polygon;
      polygon.addRing(&ring);
      f.SetGeometry(&polygon);
    } else {
      OGRLineString line;
      line.setNumPoints(static_cast<int>(feature.lonLat.size()), FALSE);
      for (size_t i = 0; i < feature.lonLat.size(); ++i)
        line.setPoint(static_cast<int>(i), feature.lonLat[i].first, feature.lonLat[i].second);
      f.SetGeometry(&line);
    }
    CPLErrorReset();
    if (l->CreateFeature(&f) != OGRERR_NONE) {
      error_ =
          paths_.front() + ": " + gdalMessage("a feature cannot be written (is the disk full?)");
      return false;
    }
    ++counts_.at(layer);
    return true;
  }

  bool close() override {
    if (!ensureLayers(layerDefs_.size())) return false;
    CPLErrorReset();
    for (size_t i = 0; i < datasets_.size(); ++i) {
      if (transactions_[i] && datasets_[i]->CommitTransaction() != OGRERR_NONE) {
        error_ = paths_.front() + ": " + gdalMessage("the features cannot be written");
        return false;
      }
    }
    closeDatasets();
    if (CPLGetLastErrorType() >= CE_Failure) {
      error_ = paths_.front() + ": " + gdalMessage("the file cannot be written");
      return false;
    }
    return readBack() && syncAll() && moveIntoPlace();
  }

  const std::string& error() const override { return error_; }

 private:
  GDALDataset* createDataset(const std::string& path) {
    const std::string inside = (fs::path(tempDir_) / fs::path(path).filename()).string();
    CPLErrorReset();
    // The KML writer takes the field "name" for each placemark's own name (its label in Google
    // Earth) instead of its data.
    GDALDataset* ds = driver_->Create(inside.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    if (!ds) {
      error_ = path + ": " + gdalMessage("cannot be created");
      return nullptr;
    }
    datasets_.push_back(ds);
    return ds;
  }

  bool sequential() const {
    return format_.multiLayer && driver_->GetDescription() == std::string("KML");
  }

  // The layers up to `count` made in the one file of a format of layers (the others have theirs
  // from the start).
  bool ensureLayers(size_t count) {
    while (format_.multiLayer && layers_.size() < count)
      if (!createLayer(datasets_.front(), layerDefs_.at(layers_.size()))) return false;
    return true;
  }

  bool createLayer(GDALDataset* ds, const LayerDef& def) {
    CPLStringList options;
    const std::string driver = driver_->GetDescription();
    if (driver == "GeoJSON") options.SetNameValue("RFC7946", "YES");
    if (driver == "LIBKML") options.SetNameValue("FOLDER", "YES");
    if (driver == "CSV") {
      options.SetNameValue("CREATE_CSVT", "YES");
      options.SetNameValue("STRING_QUOTING", "IF_NEEDED");
      if (def.geometry != GeometryKind::Point) options.SetNameValue("GEOMETRY", "AS_WKT");
    }
    if (driver == "ESRI Shapefile") options.SetNameValue("ENCODING", "UTF-8");
    const OGRwkbGeometryType type = def.geometry == GeometryKind::Point  ? wkbPoint
                                    : def.geometry == GeometryKind::Line ? wkbLineString
                                                                         : wkbPolygon;
    CPLErrorReset();
    OGRLayer* l = ds->CreateLayer(def.name.c_str(), &srs_, type, options.List());
    if (!l) {
      error_ = paths_.front() + ": " + gdalMessage("layer " + def.name + " cannot be made");
      return false;
    }
    // Where each field went: a driver may hold fields of its own before ours (KML's Name and
    // Description, which then take "name") or shorten the names (a shapefile's 10 characters).
    std::vector<int> where;
    for (const FieldDef& field : def.fields) {
      OGRFieldDefn defn(field.name.c_str(), ogrType(field.kind, dateTimes_));
      const int before = l->GetLayerDefn()->GetFieldCount();
      if (l->CreateField(&defn) != OGRERR_NONE) {
        error_ = paths_.front() + ": " + gdalMessage("field " + field.name + " cannot be made");
        return false;
      }
      const int after = l->GetLayerDefn()->GetFieldCount();
      where.push_back(after > before ? after - 1
                                     : l->GetLayerDefn()->GetFieldIndex(field.name.c_str()));
      if (where.back() < 0) {
        error_ = paths_.front() + ": field " + field.name + " cannot be made";
        return false;
      }
    }
    layers_.push_back(l);
    fieldIndex_.push_back(std::move(where));
    counts_.push_back(0);
    return true;
  }

  // Some writers (GeoJSON, KML, CSV) do not see a write fail (a full disk): each file is read
  // back, and must hold every feature written, before it replaces anything.
  bool readBack() {
    for (size_t file = 0; file < (format_.multiLayer ? 1 : paths_.size()); ++file) {
      const std::string inside =
          (fs::path(tempDir_) / fs::path(paths_.at(file)).filename()).string();
      const char* const drivers[] = {driver_->GetDescription(), nullptr};
      CPLErrorReset();
      GDALDataset* ds = GDALDataset::Open(inside.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY,
                                          drivers, nullptr, nullptr);
      bool whole = ds != nullptr;
      std::vector<size_t> inFile;  // the layers this file holds, in its order
      if (format_.multiLayer)
        for (size_t i = 0; i < counts_.size(); ++i) inFile.push_back(i);
      else
        inFile.push_back(file);
      for (size_t j = 0; whole && j < inFile.size(); ++j) {
        // A format may list its layers in an order of its own (a GeoPackage by name).
        OGRLayer* l = format_.multiLayer ? ds->GetLayerByName(layerDefs_.at(inFile[j]).name.c_str())
                                         : nullptr;
        if (!l) l = ds->GetLayer(static_cast<int>(j));
        whole = l && l->GetFeatureCount(TRUE) == counts_.at(inFile[j]);
      }
      if (ds) GDALClose(ds);
      if (!whole) {
        error_ = paths_.at(file) +
                 ": the file cannot be written whole (is the disk full?); nothing was replaced";
        return false;
      }
    }
    return true;
  }

  // On the disk before the rename, so that a crash leaves the old output or the whole new one.
  bool syncAll() {
    std::error_code ec;
    for (fs::directory_iterator it(tempDir_, ec), end; !ec && it != end; it.increment(ec)) {
      int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;
      const bool synced = ::fsync(fd) == 0;
      ::close(fd);
      if (!synced) {
        error_ = it->path().string() + ": " + std::strerror(errno);
        return false;
      }
    }
    return true;
  }

  void closeDatasets() {
    for (GDALDataset* ds : datasets_) GDALClose(ds);
    datasets_.clear();
  }

  // Every file the writer made (a shapefile is several) goes beside the output, replacing
  // what is there; the old output's other side files of the same names go with it.
  bool moveIntoPlace() {
    const fs::path dir = fs::path(paths_.front()).parent_path();
    std::error_code ec;
    std::vector<fs::path> made;
    for (fs::directory_iterator it(tempDir_, ec), end; !ec && it != end; it.increment(ec))
      made.push_back(it->path());
    if (ec) {
      error_ = tempDir_ + ": " + ec.message();
      return false;
    }
    std::set<std::string> madeNames;
    for (const fs::path& p : made) madeNames.insert(p.filename().string());
    if (!format_.multiLayer && driver_->GetDescription() == std::string("ESRI Shapefile")) {
      for (const std::string& path : paths_) {
        for (const char* ext : {".shp", ".shx", ".dbf", ".prj", ".cpg", ".qix", ".sbn", ".sbx"}) {
          fs::path old = fs::path(path).replace_extension(ext);
          if (!madeNames.count(old.filename().string())) fs::remove(old, ec);
        }
      }
    }
    for (const fs::path& p : made) {
      fs::rename(p, dir / p.filename(), ec);
      if (ec) {
        error_ = (dir / p.filename()).string() + ": " + ec.message();
        return false;
      }
    }
    fs::remove_all(tempDir_, ec);
    tempDir_.clear();
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
      ::fsync(fd);
      ::close(fd);
    }
    return true;
  }

  GDALDriver* driver_;
  FeatureFormat format_;
  std::vector<std::string> paths_;
  std::vector<LayerDef> layerDefs_;
  bool dateTimes_;
  OGRSpatialReference srs_;
  std::string tempDir_;
  std::vector<GDALDataset*> datasets_;
  std::vector<bool> transactions_;
  std::vector<OGRLayer*> layers_;             // valid while the datasets are open
  std::vector<GIntBig> counts_;               // features written, per layer
  std::vector<std::vector<int>> fieldIndex_;  // per layer, each field's index in the layer
  std::string error_;
};

GDALDriver* vectorDriver(const std::string& name) {
  GDALDriver* d = GetGDALDriverManager()->GetDriverByName(name.c_str());
  if (!d || !d->GetMetadataItem(GDAL_DCAP_VECTOR) || !d->GetMetadataItem(GDAL_DCAP_CREATE))
    return nullptr;
  return d;
}

}  // namespace

GdalFeatureFiles::GdalFeatureFiles() {
  GDALAllRegister();
  // Failures come back through the calls' results; GDAL's own printing would only repeat them
  // (and its notes on shortened shapefile field names are told in the help).
  CPLSetErrorHandler(CPLQuietErrorHandler);
  // LIBKML (--format LIBKML) would take the fields "name" and "end" for a placemark's name and
  // time span, out of its data; every field stays in the data under its own name.
  CPLSetConfigOption("LIBKML_NAME_FIELD", "kirvo_kml_name");
  CPLSetConfigOption("LIBKML_END_FIELD", "kirvo_kml_end");
}

FeatureFormat GdalFeatureFiles::formatForPath(const std::string& path) const {
  const std::string ext = lower(fs::path(path).extension().string());
  if (ext == ".gpkg") return formatNamed("GPKG");
  if (ext == ".geojson" || ext == ".json") return formatNamed("GeoJSON");
  // GDAL's plain KML writer: the LIBKML one takes minutes for the 42,896 points of the whole
  // history (it is there with --format LIBKML).
  if (ext == ".kml") return formatNamed("KML");
  if (ext == ".shp") return formatNamed("ESRI Shapefile");
  if (ext == ".csv") return formatNamed("CSV");
  return {};
}

FeatureFormat GdalFeatureFiles::formatNamed(const std::string& name) const {
  GDALDriver* d = vectorDriver(name);
  if (!d) {
    // Driver names are often typed in another case ("gpkg").
    for (int i = 0; i < GetGDALDriverManager()->GetDriverCount() && !d; ++i) {
      GDALDriver* each = GetGDALDriverManager()->GetDriver(i);
      if (lower(each->GetDescription()) == lower(name)) d = vectorDriver(each->GetDescription());
    }
  }
  if (!d) return {};
  FeatureFormat f;
  f.driver = d->GetDescription();
  f.multiLayer =
      !oneLayerDriver(f.driver) && d->GetMetadataItem(GDAL_DCAP_MULTIPLE_VECTOR_LAYERS) != nullptr;
  return f;
}

std::unique_ptr<FeatureFile> GdalFeatureFiles::create(const FeatureFormat& format,
                                                      const std::vector<std::string>& paths,
                                                      const std::vector<LayerDef>& layers,
                                                      std::string& error) const {
  GDALDriver* d = vectorDriver(format.driver);
  if (!d) {
    error = "no GDAL vector driver " + format.driver;
    return nullptr;
  }
  auto file = std::make_unique<GdalFeatureFile>(d, format, paths, layers);
  if (!file->open()) {
    error = file->error();
    return nullptr;
  }
  return file;
}

}  // namespace kirvo
