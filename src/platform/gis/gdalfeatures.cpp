#include "platform/gis/gdalfeatures.h"

#include <cpl_conv.h>
#include <cpl_error.h>
#include <fcntl.h>
#include <gdal_priv.h>
#include <ogr_spatialref.h>
#include <ogrsf_frmts.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/statvfs.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <sstream>
#include <system_error>

#include "platform/fdwrite.h"

namespace kirvo {

namespace fs = std::filesystem;

namespace {

std::string lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

// GDAL's last message on one line (a driver may pass on a server's lines), or a plain
// fallback when it left none.
std::string gdalMessage(const std::string& fallback) {
  const char* m = CPLGetLastErrorMsg();
  if (!m || !*m) return fallback;
  std::string line;
  for (const char* c = m; *c; ++c) {
    const bool blank = *c == '\n' || *c == '\r' || *c == '\t' || *c == ' ';
    if (!blank)
      line += *c;
    else if (!line.empty() && line.back() != ' ')
      line += ' ';
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  return line.empty() ? fallback : line;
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

// "1980-08-03T18:00:00Z" into the feature's field; false for any other text. Read by hand:
// every point has one, and sscanf costs more than the rest of the feature.
bool setDateTime(OGRFeature& f, int i, const std::string& iso) {
  if (iso.size() != 20 || iso[4] != '-' || iso[7] != '-' || iso[10] != 'T' || iso[13] != ':' ||
      iso[16] != ':' || iso[19] != 'Z')
    return false;
  bool digits = true;
  auto num = [&](size_t at, size_t n) {
    int v = 0;
    for (size_t k = at; k < at + n; ++k) {
      const char c = iso[k];
      if (c < '0' || c > '9') digits = false;
      v = v * 10 + (c - '0');
    }
    return v;
  };
  const int y = num(0, 4), mo = num(5, 2), d = num(8, 2), h = num(11, 2), mi = num(14, 2),
            s = num(17, 2);
  if (!digits) return false;
  f.SetField(i, y, mo, d, h, mi, static_cast<float>(s), 100);
  return true;
}

// The work directories of the exporter beside its outputs: ".kirvo-export.XXXXXX", locked
// (flock) while their export runs. One holding kReplacing was being moved into place.
constexpr std::string_view kWorkPrefix = ".kirvo-export.";
constexpr const char* kReplacing = "REPLACING";
constexpr const char* kOldSet = "old";

bool isWorkDirName(const std::string& n) {
  return n.size() == kWorkPrefix.size() + 6 && n.compare(0, kWorkPrefix.size(), kWorkPrefix) == 0;
}

// The names a replacement removes besides those it moves in, one per line in kReplacing.
std::vector<std::string> namesToRemove(const fs::path& work) {
  std::vector<std::string> names;
  FILE* f = std::fopen((work / kReplacing).c_str(), "r");
  if (!f) return names;
  char line[4096];
  while (std::fgets(line, sizeof line, f)) {
    std::string n(line);
    if (!n.empty() && n.back() == '\n') n.pop_back();
    if (!n.empty() && n.find('/') == std::string::npos && n != "." && n != "..") names.push_back(n);
  }
  std::fclose(f);
  return names;
}

// The files of a set that a killed export had begun to move into place: the rest moved in,
// so that the directory holds the new set whole.
void finishReplacement(const fs::path& dir, const fs::path& work) {
  std::error_code ec;
  for (fs::directory_iterator it(work, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string n = it->path().filename().string();
    if (n == kReplacing || n == kOldSet || !it->is_regular_file(ec)) continue;
    fs::rename(it->path(), dir / n, ec);
  }
  for (const std::string& n : namesToRemove(work)) fs::remove(dir / n, ec);
}

// The work left by exports that ended without cleaning up (kill -9, a crash): any work
// directory of ours that no running export holds locked.
void removeStaleWork(const fs::path& dir) {
  std::error_code ec;
  std::vector<fs::path> stale;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string n = it->path().filename().string();
    if (isWorkDirName(n) && it->symlink_status(ec).type() == fs::file_type::directory)
      stale.push_back(it->path());
  }
  for (const fs::path& work : stale) {
    const int fd = ::open(work.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0) continue;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
      if (fs::exists(work / kReplacing, ec)) finishReplacement(dir, work);
      fs::remove_all(work, ec);
    }
    ::close(fd);
  }
}

std::string errnoText(int e) {
  return std::strerror(e);
}

// Why a file came out short: a full disk, a file-size limit, or nothing known.
std::string shortWriteReason(const std::string& path) {
  struct statvfs fsInfo {};
  if (::statvfs(fs::path(path).parent_path().empty() ? "." : fs::path(path).parent_path().c_str(),
                &fsInfo) == 0 &&
      fsInfo.f_bavail == 0)
    return "the disk is full";
  rlimit limit{};
  std::error_code ec;
  const auto size = fs::file_size(path, ec);
  if (::getrlimit(RLIMIT_FSIZE, &limit) == 0 && limit.rlim_cur != RLIM_INFINITY && !ec &&
      size >= limit.rlim_cur)
    return "the file-size limit (ulimit -f) was reached";
  return "a write failed";
}

// Reads a file a block at a time, for the checks that must not hold it in memory.
template <typename Each>
// `dropped`: a file only read to be replaced, removed once open so that the disk never gets
// its bytes.
bool streamFile(const std::string& path, Each&& each, bool dropped = false) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  if (dropped) ::unlink(path.c_str());
  std::vector<char> buf(1 << 16);
  for (;;) {
    const ssize_t n = ::read(fd, buf.data(), buf.size());
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      ::close(fd);
      return false;
    }
    if (n == 0) break;
    each(std::string_view(buf.data(), static_cast<size_t>(n)));
  }
  ::close(fd);
  return true;
}

// Counts the occurrences of `needle` in a stream of blocks, across their joins, and keeps the
// stream's last bytes.
class Counter {
 public:
  explicit Counter(std::string needle) : needle_(std::move(needle)) {}
  void operator()(std::string_view block) {
    const size_t n = needle_.size();
    if (!carry_.empty()) {
      // Only the matches that start in the carried bytes: those within the block come below.
      const std::string join = carry_ + std::string(block.substr(0, n - 1));
      for (size_t at = join.find(needle_); at != std::string::npos && at < carry_.size();
           at = join.find(needle_, at + 1))
        ++count_;
    }
    for (size_t at = block.find(needle_); at != std::string_view::npos;
         at = block.find(needle_, at + n))
      ++count_;
    keepLast(carry_, block, n - 1);
    keepLast(tail_, block, 64);
  }
  long long count() const { return count_; }
  const std::string& tail() const { return tail_; }

 private:
  static void keepLast(std::string& kept, std::string_view block, size_t most) {
    if (block.size() >= most) {
      kept.assign(block.substr(block.size() - most));
    } else {
      kept.append(block);
      if (kept.size() > most) kept.erase(0, kept.size() - most);
    }
  }
  std::string needle_, carry_, tail_;
  long long count_ = 0;
};

// The records of a CSV file, header included: line ends outside quotes.
long long csvRecords(const std::string& path, bool& read) {
  long long records = 0;
  bool quoted = false, pending = false;
  read = streamFile(path, [&](std::string_view b) {
    for (char c : b) {
      if (c == '"') quoted = !quoted;
      if (c == '\n' && !quoted) {
        ++records;
        pending = false;
      } else {
        pending = true;
      }
    }
  });
  return records + (pending ? 1 : 0);
}

// "RRGGBB" as KML's aabbggrr.
std::string kmlColour(const std::string& rgb) {
  if (rgb.size() != 6) return "ffffffff";
  return lower("ff" + rgb.substr(4, 2) + rgb.substr(2, 2) + rgb.substr(0, 2));
}

// Where `needle` is in `hay` from `from` on, or npos (memmem: the KML is tens of megabytes).
size_t findIn(std::string_view hay, std::string_view needle, size_t from = 0) {
  if (from > hay.size()) return std::string_view::npos;
  const void* at = ::memmem(hay.data() + from, hay.size() - from, needle.data(), needle.size());
  return at ? static_cast<size_t>(static_cast<const char*>(at) - hay.data())
            : std::string_view::npos;
}

// The opening of <SimpleData name="NAME">VALUE</SimpleData>, to look up in a placemark.
std::string simpleDataOpen(const std::string& name) {
  return name.empty() ? "" : "<SimpleData name=\"" + name + "\">";
}

// The value of the SimpleData whose opening is `open` in a placemark's text.
std::string_view simpleData(std::string_view placemark, const std::string& open) {
  if (open.empty()) return {};
  const size_t at = findIn(placemark, open);
  if (at == std::string_view::npos) return {};
  const size_t from = at + open.size();
  const size_t to = findIn(placemark, "</SimpleData>", from);
  return to == std::string_view::npos ? std::string_view() : placemark.substr(from, to - from);
}

// GDAL's KML with what map programs take from KML itself: a TimeStamp for each point, a
// TimeSpan for each track and a shared style per category. Written as a new file, a
// placemark at a time, so that memory stays flat; the placemarks are counted on the way.
struct KmlFinish {
  bool ok = false;
  long long placemarks = 0;
  bool whole = false;  // the document's end was there
  std::string error;
};

// `more` (may be empty) is a second KML of GDAL's whose layers go after those of `path`.
KmlFinish finishKml(const std::string& path, const std::string& more,
                    const std::vector<LayerDef>& layers) {
  KmlFinish r;
  std::string timeOpen, beginOpen, endOpen;
  std::vector<std::string> styleOpens;
  std::vector<FeatureStyle> styles;
  std::set<std::string, std::less<>> styleKeys;
  for (const LayerDef& l : layers) {
    for (const FieldDef& f : l.fields) {
      if (f.role == FieldRole::Time) timeOpen = simpleDataOpen(f.name);
      if (f.role == FieldRole::TimeBegin) beginOpen = simpleDataOpen(f.name);
      if (f.role == FieldRole::TimeEnd) endOpen = simpleDataOpen(f.name);
      if (f.role == FieldRole::StyleKey) styleOpens.push_back(simpleDataOpen(f.name));
    }
    for (const FeatureStyle& s : l.styles)
      if (styleKeys.insert(s.key).second) styles.push_back(s);
  }
  const std::string out = path + ".finished";
  const int fd = ::open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) {
    r.error = errnoText(errno);
    return r;
  }
  std::string written;
  bool failedWrite = false;
  int writeErrno = 0;
  off_t put = 0, queued = 0;  // bytes written, and those of them sent on to the disk
  auto flush = [&](bool all) {
    if (written.size() < (all ? 1u : (1u << 16))) return;
    if (!writeAll(fd, written)) {
      failedWrite = true;
      writeErrno = errno;
    }
    put += static_cast<off_t>(written.size());
    written.clear();
    // The disk starts on what is written while the rest is made, so that the fsync before
    // the rename has little left to wait for.
    if (put - queued >= (4 << 20)) {
      ::sync_file_range(fd, queued, put - queued, SYNC_FILE_RANGE_WRITE);
      queued = put;
    }
  };
  std::string styleBlock;
  for (const FeatureStyle& s : styles) {
    const std::string c = kmlColour(s.rgb);
    styleBlock += "<Style id=\"category_" + s.key + "\"><IconStyle><color>" + c +
                  "</color></IconStyle><LineStyle><color>" + c +
                  "</color><width>2</width></LineStyle></Style>\n";
  }
  // One placemark, from the start of its first line to the end of its last, written with its
  // time and style.
  auto placemark = [&](std::string_view p) {
    ++r.placemarks;
    // After the name: KML wants the time and the style before the data and the geometry.
    size_t at = findIn(p, "</name>");
    at = at == std::string_view::npos ? p.find('>') + 1 : at + 7;
    written.append(p.substr(0, at));
    const std::string_view when = simpleData(p, timeOpen);
    if (!when.empty()) {
      written.append("<TimeStamp><when>").append(when).append("</when></TimeStamp>");
    } else {
      const std::string_view begin = simpleData(p, beginOpen);
      const std::string_view end = simpleData(p, endOpen);
      if (!begin.empty() || !end.empty()) {
        written += "<TimeSpan>";
        if (!begin.empty()) written.append("<begin>").append(begin).append("</begin>");
        if (!end.empty()) written.append("<end>").append(end).append("</end>");
        written += "</TimeSpan>";
      }
    }
    for (const std::string& open : styleOpens) {
      const std::string_view key = simpleData(p, open);
      if (styleKeys.count(key)) {
        written.append("<styleUrl>#category_").append(key).append("</styleUrl>");
        break;
      }
    }
    written.append(p.substr(at));
    flush(false);
  };
  bool stylesPut = false;
  int ends = 0;  // documents whose end was there
  // The lines of one file; the second's own head (up to its <Document>) and the first's end
  // are left out, so that the layers of both stand in one document. Placemarks are taken
  // whole from the blocks read; the lines between them one by one.
  std::string end, pending;
  auto pump = [&](const std::string& file, bool second) {
    bool inBody = !second;
    // One line between placemarks, its end included.
    auto take = [&](std::string_view l) {
      if (!inBody) {
        inBody = l.find("<Document") != std::string_view::npos;
        return;
      }
      const bool docEnd = l.find("</Document>") != std::string_view::npos;
      const bool kmlEnd = l.find("</kml>") != std::string_view::npos;
      if (docEnd || kmlEnd) {
        if (kmlEnd) ++ends;
        if (!second) end += l;
        return;
      }
      written += l;
      if (!stylesPut && l.find("<Document") != std::string_view::npos) {
        written += styleBlock;
        stylesPut = true;
      }
      flush(false);
    };
    std::string buf;
    size_t pos = 0;  // the start of the first line not yet taken
    // The lines of buf up to `upto` (a line's start, or buf's end when `last`).
    auto lines = [&](size_t upto, bool last) {
      while (pos < upto) {
        const size_t nl = buf.find('\n', pos);
        if (nl == std::string::npos || nl >= upto) {
          if (last) take(std::string_view(buf).substr(pos, upto - pos));
          pos = upto;
          return;
        }
        take(std::string_view(buf).substr(pos, nl + 1 - pos));
        pos = nl + 1;
      }
    };
    auto process = [&](bool last) {
      const std::string_view b(buf);
      for (;;) {
        if (!inBody) {
          const size_t nl = b.find('\n', pos);
          if (nl == std::string_view::npos) {
            if (last) lines(b.size(), true);
            break;
          }
          lines(nl + 1, false);
          continue;
        }
        const size_t at = findIn(b, "<Placemark", pos);
        if (at == std::string_view::npos) {
          // The last line may be cut short, and a placemark's start with it.
          const size_t nl = b.rfind('\n');
          if (last)
            lines(b.size(), true);
          else if (nl != std::string_view::npos && nl + 1 > pos)
            lines(nl + 1, false);
          break;
        }
        const size_t nlBefore = b.rfind('\n', at);
        const size_t lineStart = nlBefore == std::string_view::npos || nlBefore < pos
                                     ? pos
                                     : std::max(pos, nlBefore + 1);
        lines(lineStart, false);
        const size_t close = findIn(b, "</Placemark>", at);
        size_t stop = std::string_view::npos;
        if (close != std::string_view::npos) {
          const size_t nl = b.find('\n', close);
          stop = nl != std::string_view::npos ? nl + 1 : (last ? b.size() : stop);
        }
        if (stop == std::string_view::npos) {
          // A placemark not ended in what was read: more to come, or the file ends in it.
          if (last) {
            pending.append(b.substr(pos));
            pos = b.size();
          }
          break;
        }
        placemark(b.substr(lineStart, stop - lineStart));
        pos = stop;
      }
      buf.erase(0, pos);
      pos = 0;
    };
    const bool ok = streamFile(
        file,
        [&](std::string_view block) {
          if (!pending.empty()) return;  // a file cut inside a placemark: the rest is its
          buf.append(block);
          process(false);
        },
        true);
    if (pending.empty()) process(true);
    return ok;
  };
  bool read = pump(path, false);
  if (read && !more.empty() && pending.empty()) read = pump(more, true);
  r.whole = pending.empty() && ends == (more.empty() ? 1 : 2);
  written += end;
  written += pending;
  flush(true);
  const bool synced = !failedWrite && ::fsync(fd) == 0;
  if (!failedWrite && !synced) writeErrno = errno;
  ::close(fd);
  if (!read || failedWrite || !synced) {
    r.error = !read ? "cannot be read back" : errnoText(writeErrno);
    std::error_code ec;
    fs::remove(out, ec);
    return r;
  }
  std::error_code ec;
  fs::rename(out, path, ec);
  if (ec) {
    r.error = ec.message();
    return r;
  }
  r.ok = true;
  return r;
}

class GdalFeatureFile : public FeatureFile {
 public:
  GdalFeatureFile(GDALDriver* driver, FeatureFormat format, std::vector<std::string> paths,
                  std::vector<LayerDef> layers, bool replace)
      : driver_(driver),
        format_(std::move(format)),
        paths_(std::move(paths)),
        layerDefs_(std::move(layers)),
        replace_(replace),
        dateTimes_(nativeDateTime(driver)) {}

  ~GdalFeatureFile() override {
    if (database_ && !committed_ && !datasets_.empty()) datasets_.front()->RollbackTransaction();
    closeDatasets();
    if (!tempDir_.empty()) {
      std::error_code ec;
      fs::remove_all(tempDir_, ec);
    }
    if (lockFd_ >= 0) ::close(lockFd_);
  }

  bool open() {
    srs_.SetWellKnownGeogCS("WGS84");
    srs_.SetAxisMappingStrategy(OAMS_TRADITIONAL_GIS_ORDER);
    if (format_.database) return openDatabase();
    const fs::path target(paths_.front());
    fs::path dir = target.parent_path();
    if (dir.empty()) dir = ".";
    removeStaleWork(dir);
    std::string templ = (dir / (std::string(kWorkPrefix) + "XXXXXX")).string();
    if (!mkdtemp(templ.data())) {
      error_ = "cannot write in " + dir.string() + ": " + std::strerror(errno);
      return false;
    }
    tempDir_ = templ;
    // Held to the end: a later export takes a directory it cannot lock for stale.
    lockFd_ = ::open(tempDir_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (lockFd_ >= 0) ::flock(lockFd_, LOCK_EX);
    if (format_.multiLayer) {
      GDALDataset* ds = createDataset(paths_.front());
      if (!ds) return false;
      // A writer of one layer after the other (KML) gets each when its first feature comes.
      if (splitKml()) {
        // GDAL's KML writer takes one layer after the other: the tracks go to a KML of their
        // own beside it, joined to the first when it is finished, so that each storm's line
        // can follow its points.
        if (!createLayer(ds, layerDefs_.at(0))) return false;
        GDALDataset* more = createDataset(kmlMore());
        if (!more) return false;
        for (size_t i = 1; i < layerDefs_.size(); ++i)
          if (!createLayer(more, layerDefs_.at(i))) return false;
      }
      if (!ensureLayers(layerDefs_.size())) return false;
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
    OGRLayer* l = layers_.at(layer);
    const LayerDef& def = layerDefs_.at(layer);
    // One feature per layer, emptied for each: a new one costs more than its fields.
    OGRFeature& f = *features_.at(layer);
    f.Reset();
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
    // The geometry handed over, not copied.
    if (def.geometry == GeometryKind::Point) {
      if (!feature.lonLat.empty())
        f.SetGeometryDirectly(new OGRPoint(feature.lonLat[0].first, feature.lonLat[0].second));
    } else if (def.geometry == GeometryKind::Polygon) {
      auto* ring = new OGRLinearRing;
      for (const auto& [lon, lat] : feature.lonLat) ring->addPoint(lon, lat);
      ring->closeRings();
      auto* polygon = new OGRPolygon;
      polygon->addRingDirectly(ring);
      f.SetGeometryDirectly(polygon);
    } else {
      auto* line = new OGRLineString;
      line->setNumPoints(static_cast<int>(feature.lonLat.size()), FALSE);
      for (size_t i = 0; i < feature.lonLat.size(); ++i)
        line->setPoint(static_cast<int>(i), feature.lonLat[i].first, feature.lonLat[i].second);
      f.SetGeometryDirectly(line);
    }
    CPLErrorReset();
    if (l->CreateFeature(&f) != OGRERR_NONE) {
      error_ = label() + ": " +
               gdalMessage("a feature cannot be written: " +
                           (database_ ? std::string("the database refused it")
                                      : shortWriteReason(inside(format_.multiLayer ? 0 : layer))));
      return false;
    }
    ++counts_.at(layer);
    // The disk kept busy with what is written while the rest is made: the fsyncs at the end
    // then wait for little.
    if (++sinceWriteback_ == 8192) {
      sinceWriteback_ = 0;
      if (!database_) startWriteback();
    }
    return true;
  }

  bool close() override {
    if (!ensureLayers(layerDefs_.size())) return false;
    CPLErrorReset();
    for (size_t i = 0; i < datasets_.size(); ++i) {
      if (transactions_[i] && datasets_[i]->CommitTransaction() != OGRERR_NONE) {
        error_ = label() + ": " + gdalMessage("the features cannot be written");
        if (database_) error_ += "; nothing was changed in the database";
        return false;
      }
    }
    committed_ = true;
    closeDatasets();
    if (CPLGetLastErrorType() >= CE_Failure) {
      error_ = label() + ": " + gdalMessage("the file cannot be written");
      return false;
    }
    if (database_) return true;
    startWriteback();
    return check() && syncAll() && moveIntoPlace();
  }

  const std::string& error() const override { return error_; }

 private:
  // PostGIS: both layers into the existing database in one transaction, so that a failure
  // leaves its tables as they were.
  bool openDatabase() {
    database_ = true;
    CPLErrorReset();
    const char* const drivers[] = {driver_->GetDescription(), nullptr};
    GDALDataset* ds = GDALDataset::Open(paths_.front().c_str(), GDAL_OF_VECTOR | GDAL_OF_UPDATE,
                                        drivers, nullptr, nullptr);
    if (!ds) {
      error_ = label() + ": " + gdalMessage("the database cannot be opened");
      return false;
    }
    datasets_.push_back(ds);
    std::vector<int> existing;
    for (const LayerDef& def : layerDefs_) {
      for (int i = 0; i < ds->GetLayerCount(); ++i)
        if (ds->GetLayer(i) && def.name == ds->GetLayer(i)->GetName()) existing.push_back(i);
    }
    if (!existing.empty() && !replace_) {
      error_ = label() + ": the table " + ds->GetLayer(existing.front())->GetName() +
               " exists; --force replaces it";
      return false;
    }
    CPLErrorReset();
    if (ds->StartTransaction() != OGRERR_NONE) {
      error_ = label() + ": " + gdalMessage("a transaction cannot be started");
      return false;
    }
    transactions_.push_back(true);
    std::sort(existing.rbegin(), existing.rend());
    for (int i : existing) {
      if (ds->DeleteLayer(i) != OGRERR_NONE) {
        error_ = label() + ": " + gdalMessage("an existing table cannot be replaced");
        return false;
      }
    }
    return ensureLayers(layerDefs_.size());
  }

  GDALDataset* createDataset(const std::string& path) {
    const std::string inside = (fs::path(tempDir_) / fs::path(path).filename()).string();
    CPLErrorReset();
    GDALDataset* ds = driver_->Create(inside.c_str(), 0, 0, 0, GDT_Unknown, nullptr);
    if (!ds) {
      error_ = path + ": " + gdalMessage("cannot be created");
      return nullptr;
    }
    datasets_.push_back(ds);
    return ds;
  }

  bool splitKml() const {
    return format_.multiLayer && driver_->GetDescription() == std::string("KML") &&
           layerDefs_.size() > 1;
  }
  // The second KML of a split one, in the work directory.
  std::string kmlMore() const { return (fs::path(tempDir_) / ".more.kml").string(); }
  std::string driverName() const { return driver_->GetDescription(); }
  // The output as messages name it: a database connection never (its password).
  std::string label() const { return format_.database ? "the database" : paths_.front(); }

  // The layers up to `count` made in the one file of a format of layers (the others have theirs
  // from the start).
  bool ensureLayers(size_t count) {
    while (format_.multiLayer && layers_.size() < count)
      if (!createLayer(datasets_.front(), layerDefs_.at(layers_.size()))) return false;
    return true;
  }

  bool createLayer(GDALDataset* ds, const LayerDef& def) {
    CPLStringList options;
    const std::string driver = driverName();
    if (driver == "GeoJSON") options.SetNameValue("RFC7946", "YES");
    if (driver == "LIBKML") options.SetNameValue("FOLDER", "YES");
    if (driver == "CSV") {
      options.SetNameValue("CREATE_CSVT", "YES");
      options.SetNameValue("STRING_QUOTING", "IF_NEEDED");
      if (def.geometry != GeometryKind::Point) options.SetNameValue("GEOMETRY", "AS_WKT");
    }
    if (driver == "ESRI Shapefile") options.SetNameValue("ENCODING", "UTF-8");
    if (driver == "PostgreSQL") options.SetNameValue("GEOMETRY_NAME", "geom");
    const OGRwkbGeometryType type = def.geometry == GeometryKind::Point  ? wkbPoint
                                    : def.geometry == GeometryKind::Line ? wkbLineString
                                                                         : wkbPolygon;
    CPLErrorReset();
    OGRLayer* l = ds->CreateLayer(def.name.c_str(), &srs_, type, options.List());
    if (!l) {
      error_ = label() + ": " + gdalMessage("layer " + def.name + " cannot be made");
      return false;
    }
    // Where each field went: a driver may hold fields of its own before ours (KML's Name and
    // Description, which then take "name") or shorten the names (a shapefile's 10 characters).
    std::vector<int> where;
    for (const FieldDef& field : def.fields) {
      OGRFieldDefn defn(field.name.c_str(), ogrType(field.kind, dateTimes_));
      const int before = l->GetLayerDefn()->GetFieldCount();
      if (l->CreateField(&defn) != OGRERR_NONE) {
        error_ = label() + ": " + gdalMessage("field " + field.name + " cannot be made");
        return false;
      }
      const int after = l->GetLayerDefn()->GetFieldCount();
      where.push_back(after > before ? after - 1
                                     : l->GetLayerDefn()->GetFieldIndex(field.name.c_str()));
      if (where.back() < 0) {
        error_ = label() + ": field " + field.name + " cannot be made";
        return false;
      }
    }
    layers_.push_back(l);
    features_.push_back(std::make_unique<OGRFeature>(l->GetLayerDefn()));
    fieldIndex_.push_back(std::move(where));
    counts_.push_back(0);
    return true;
  }

  std::string inside(size_t file) const {
    return (fs::path(tempDir_) / fs::path(paths_.at(file)).filename()).string();
  }

  // A file that came out short, and why.
  bool shortFile(size_t file, long long got, long long wanted) {
    error_ = paths_.at(file) + ": written short (" + std::to_string(got) + " of " +
             std::to_string(wanted) + " features); " + shortWriteReason(inside(file)) +
             "; nothing was replaced";
    return false;
  }

  // The date-time fields declared as such in the .csvt beside each CSV file (the writer puts
  // String there for the ISO 8601 text it writes as it is).
  bool declareCsvDateTimes(size_t file, size_t layer) {
    const std::string csv = inside(file);
    const std::string csvt = fs::path(csv).replace_extension(".csvt").string();
    std::ifstream head(csv), types(csvt);
    std::string header, typeLine;
    if (!std::getline(head, header) || !std::getline(types, typeLine)) return true;
    auto split = [](const std::string& line) {
      std::vector<std::string> parts;
      std::stringstream in(line);
      std::string part;
      while (std::getline(in, part, ',')) parts.push_back(part);
      return parts;
    };
    const std::vector<std::string> names = split(header);
    std::vector<std::string> kinds = split(typeLine);
    if (names.size() != kinds.size()) return true;
    for (const FieldDef& f : layerDefs_.at(layer).fields) {
      if (f.kind != FieldKind::DateTime) continue;
      for (size_t i = 0; i < names.size(); ++i)
        if (names[i] == f.name) kinds[i] = "DateTime";
    }
    std::string out;
    for (size_t i = 0; i < kinds.size(); ++i) out += (i ? "," : "") + kinds[i];
    out += "\n";
    const int fd = ::open(csvt.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    const bool ok = fd >= 0 && writeAll(fd, out);
    const int why = errno;
    if (fd >= 0) ::close(fd);
    if (!ok) {
      error_ = fs::path(paths_.at(file)).replace_extension(".csvt").string() + ": " +
               errnoText(why) + "; nothing was replaced";
      return false;
    }
    return true;
  }

  // Some writers (GeoJSON, KML, CSV) do not see a write fail (a full disk): each file must be
  // found whole, every feature written in it, before it replaces anything. The text formats
  // are counted as a stream (memory stays flat at any size); the others GDAL reads back
  // where it reads the format, and otherwise their end must be there.
  bool check() {
    const std::string driver = driverName();
    const size_t files = format_.multiLayer ? 1 : paths_.size();
    long long all = 0;
    for (GIntBig c : counts_) all += c;
    for (size_t file = 0; file < files; ++file) {
      const long long wanted = format_.multiLayer ? all : counts_.at(file);
      const std::string path = inside(file);
      std::error_code ec;
      if (fs::is_directory(path, ec)) {
        // The CSV writer, for one, makes a directory of a name without its extension.
        error_ = paths_.at(file) + ": the " + driver +
                 " driver writes a directory, not a file, for this name (give OUT the format's "
                 "extension); nothing was replaced";
        return false;
      }
      if (driver == "KML") {
        const KmlFinish k = finishKml(path, splitKml() ? kmlMore() : "", layerDefs_);
        if (splitKml()) {
          std::error_code gone;
          fs::remove(kmlMore(), gone);
        }
        if (!k.ok) {
          error_ = paths_.at(file) + ": " + k.error + "; nothing was replaced";
          return false;
        }
        if (k.placemarks != wanted || !k.whole) return shortFile(file, k.placemarks, wanted);
      } else if (driver == "GeoJSON") {
        Counter features("{ \"type\": \"Feature\"");
        if (!streamFile(path, features)) return shortFile(file, 0, wanted);
        const bool whole = features.tail().size() >= 4 &&
                           features.tail().compare(features.tail().size() - 4, 4, "]\n}\n") == 0;
        if (features.count() != wanted || !whole) return shortFile(file, features.count(), wanted);
      } else if (driver == "CSV") {
        bool read = false;
        const long long records = csvRecords(path, read) - 1;  // less the header
        if (!read || records != wanted) return shortFile(file, std::max(0LL, records), wanted);
        if (!declareCsvDateTimes(file, file)) return false;
      } else if (driver_->pfnOpen) {
        const char* const drivers[] = {driver_->GetDescription(), nullptr};
        CPLErrorReset();
        GDALDataset* ds = GDALDataset::Open(path.c_str(), GDAL_OF_VECTOR | GDAL_OF_READONLY,
                                            drivers, nullptr, nullptr);
        if (!ds) {
          error_ = paths_.at(file) + ": " + gdalMessage("the file written cannot be read back") +
                   "; nothing was replaced";
          return false;
        }
        std::vector<size_t> inFile;  // the layers this file holds, in its order
        if (format_.multiLayer)
          for (size_t i = 0; i < counts_.size(); ++i) inFile.push_back(i);
        else
          inFile.push_back(file);
        long long got = 0;
        bool whole = true;
        for (size_t j = 0; j < inFile.size(); ++j) {
          OGRLayer* l = ds->GetLayerByName(layerDefs_.at(inFile[j]).name.c_str());
          if (!l) l = ds->GetLayer(static_cast<int>(j));
          const long long n = l ? l->GetFeatureCount(TRUE) : 0;
          got += n;
          if (n != counts_.at(inFile[j])) whole = false;
        }
        GDALClose(ds);
        if (!whole) return shortFile(file, got, wanted);
      } else {
        // A format GDAL only writes (PGDUMP): the writer said nothing went wrong; its bytes
        // are there, and a dump's last statement with them.
        std::error_code sized;
        const auto size = fs::file_size(path, sized);
        Counter end("COMMIT;");
        bool whole = !sized && size > 0;
        if (whole && driver == "PGDUMP")
          whole = streamFile(path, end) && end.tail().find("COMMIT;") != std::string::npos;
        if (!whole) {
          error_ = paths_.at(file) + ": written short; " + shortWriteReason(path) +
                   "; nothing was replaced";
          return false;
        }
      }
    }
    return true;
  }

  // The files written sent on to the disk (the fsyncs then wait for less). GDAL's KML goes
  // through a finishing pass that replaces it: not that one.
  void startWriteback() {
    if (driverName() == "KML") return;
    std::error_code ec;
    for (fs::directory_iterator it(tempDir_, ec), end; !ec && it != end; it.increment(ec)) {
      const int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;
      ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
      ::close(fd);
    }
  }

  // On the disk before the rename, so that a crash leaves the old output or the whole new one.
  bool syncAll() {
    std::error_code ec;
    for (fs::directory_iterator it(tempDir_, ec), end; !ec && it != end; it.increment(ec)) {
      int fd = ::open(it->path().c_str(), O_RDONLY | O_CLOEXEC);
      if (fd < 0) continue;
      const bool synced = ::fsync(fd) == 0;
      const int why = errno;
      ::close(fd);
      if (!synced) {
        error_ = label() + ": " + errnoText(why) + "; nothing was replaced";
        return false;
      }
    }
    return true;
  }

  void closeDatasets() {
    features_.clear();  // before their layers' definitions go
    for (GDALDataset* ds : datasets_) GDALClose(ds);
    datasets_.clear();
  }

  static void syncDir(const fs::path& dir) {
    int fd = ::open(dir.empty() ? "." : dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
      ::fsync(fd);
      ::close(fd);
    }
  }

  // Every file the writer made (a shapefile is several) goes beside the output as one set:
  // the names to go are written down first, so that an export killed midway is finished by
  // the next one; a rename that fails puts the old set back.
  bool moveIntoPlace() {
    fs::path dir = fs::path(paths_.front()).parent_path();
    if (dir.empty()) dir = ".";
    const fs::path work(tempDir_);
    std::error_code ec;
    std::vector<std::string> made;
    for (fs::directory_iterator it(work, ec), end; !ec && it != end; it.increment(ec))
      made.push_back(it->path().filename().string());
    if (ec) {
      error_ = tempDir_ + ": " + ec.message();
      return false;
    }
    const std::set<std::string> madeNames(made.begin(), made.end());
    // The old output's side files that the new set does not have.
    std::vector<std::string> extra;
    for (const std::string& path : paths_) {
      std::vector<const char*> exts;
      if (driverName() == "ESRI Shapefile")
        exts = {".shp", ".shx", ".dbf", ".prj", ".cpg", ".qix", ".sbn", ".sbx"};
      if (driverName() == "CSV") exts = {".csv", ".csvt", ".prj"};
      for (const char* e : exts) {
        const std::string n = fs::path(path).replace_extension(e).filename().string();
        if (!madeNames.count(n) && fs::exists(dir / n, ec)) extra.push_back(n);
      }
    }
    // The old set kept by hard links until the new one is whole.
    fs::create_directory(work / kOldSet, ec);
    std::set<std::string> kept;
    for (const std::string& n : made) {
      if (fs::symlink_status(dir / n, ec).type() == fs::file_type::regular &&
          ::link((dir / n).c_str(), (work / kOldSet / n).c_str()) == 0)
        kept.insert(n);
    }
    for (const std::string& n : extra)
      if (::link((dir / n).c_str(), (work / kOldSet / n).c_str()) == 0) kept.insert(n);
    {
      std::string list;
      for (const std::string& n : extra) list += n + "\n";
      const int fd =
          ::open((work / kReplacing).c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
      const bool ok = fd >= 0 && writeAll(fd, list) && ::fsync(fd) == 0;
      const int why = errno;
      if (fd >= 0) ::close(fd);
      if (!ok) {
        error_ = label() + ": " + errnoText(why) + "; nothing was replaced";
        return false;
      }
      syncDir(work);
    }
    std::vector<std::string> moved;
    for (const std::string& n : made) {
      fs::rename(work / n, dir / n, ec);
      if (ec) {
        error_ = (dir / n).string() + ": " + ec.message() + "; the old output is kept";
        // Back as it was: the old files where there were, none where there were not.
        for (const std::string& m : moved) {
          std::error_code back;
          if (kept.count(m))
            fs::rename(work / kOldSet / m, dir / m, back);
          else
            fs::remove(dir / m, back);
        }
        fs::remove(work / kReplacing, ec);
        return false;
      }
      moved.push_back(n);
    }
    for (const std::string& n : extra) fs::remove(dir / n, ec);
    syncDir(dir);
    fs::remove_all(work, ec);
    tempDir_.clear();
    return true;
  }

  GDALDriver* driver_;
  FeatureFormat format_;
  std::vector<std::string> paths_;
  std::vector<LayerDef> layerDefs_;
  bool replace_;
  bool dateTimes_;
  bool database_ = false;
  bool committed_ = false;
  int lockFd_ = -1;
  OGRSpatialReference srs_;
  std::string tempDir_;
  std::vector<GDALDataset*> datasets_;
  std::vector<bool> transactions_;
  std::vector<OGRLayer*> layers_;                      // valid while the datasets are open
  std::vector<std::unique_ptr<OGRFeature>> features_;  // one to fill per layer, as long
  std::vector<GIntBig> counts_;                        // features written, per layer
  int sinceWriteback_ = 0;                    // features since the disk was last started on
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
  if (path.rfind("PG:", 0) == 0) return formatNamed("PostgreSQL");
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
  f.database = f.driver == "PostgreSQL";
  // A dump holds many tables in one file, though its driver does not say so.
  if (f.driver == "PGDUMP") f.multiLayer = true;
  return f;
}

std::unique_ptr<FeatureFile> GdalFeatureFiles::create(const FeatureFormat& format,
                                                      const std::vector<std::string>& paths,
                                                      const std::vector<LayerDef>& layers,
                                                      bool replace, std::string& error) const {
  GDALDriver* d = vectorDriver(format.driver);
  if (!d) {
    error = "no GDAL vector driver " + format.driver;
    return nullptr;
  }
  auto file = std::make_unique<GdalFeatureFile>(d, format, paths, layers, replace);
  if (!file->open()) {
    error = file->error();
    return nullptr;
  }
  return file;
}

}  // namespace kirvo
