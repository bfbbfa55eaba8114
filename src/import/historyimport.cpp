#include "import/historyimport.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <map>
#include <ostream>
#include <set>

#include "import/bdeck.h"
#include "import/fields.h"
#include "import/mapreach.h"
#include "import/stormnames.h"
#include "import/stormupdate.h"
#include "platform/newfiles.h"
#include "platform/printable.h"
#include "platform/text.h"

namespace kirvo {

StormPoint toStormPoint(const BestTrackPoint& p) {
  // Two digits each, written in place: "mm/dd/yy" and "hh:mm".
  auto two = [](char* at, int v) {
    at[0] = static_cast<char>('0' + v / 10 % 10);
    at[1] = static_cast<char>('0' + v % 10);
  };
  StormPoint s;
  char date[] = "00/00/00", time[] = "00:00";
  two(date, p.month);
  two(date + 3, p.day);
  two(date + 6, p.year % 100);
  two(time, p.hour);
  two(time + 3, p.minute);
  s.date.assign(date, 8);
  s.time.assign(time, 5);
  s.latitude = p.latitude;
  s.longitude = p.longitude;
  s.wind = p.wind;
  s.pressure = p.pressure;
  return s;
}

std::string stormFileText(const std::vector<BestTrackPoint>& points) {
  std::string text;
  for (const BestTrackPoint& p : points) appendStormFileLine(text, toStormPoint(p));
  return text;
}

bool selected(const BestTrackStorm& storm, const ImportOptions& o) {
  if (o.fromYear && storm.year < *o.fromYear) return false;
  if (o.toYear && storm.year > *o.toYear) return false;
  if (!o.basins.empty() && o.basins.count(storm.basin()) == 0) return false;
  if (!o.storms.empty() && o.storms.count(storm.id) == 0) return false;
  if (o.namedOnly && o.names.count(storm.id) == 0 && isUnnamed(storm.name)) return false;
  return true;
}

namespace {

namespace fs = std::filesystem;

// True for a temporary an importer killed midway left: its own ".NAME.kirvo-import.XXXXXX",
// or the fixed "NAME.kirvo-import" of earlier versions.
bool isStaleTemporary(std::string_view name) {
  if (name.size() > 21 && name[0] == '.' &&
      name.substr(name.size() - 20, kImportTemporaryMark.size()) == kImportTemporaryMark) {
    for (char c : name.substr(name.size() - 6))
      if (!std::isalnum(static_cast<unsigned char>(c))) return false;
    return true;
  }
  return name.size() > 13 && name.ends_with(".kirvo-import");
}

// Removes the stale temporaries of the directory (plain files only: a link is none of ours).
int removeStaleTemporaries(const fs::path& dir) {
  int removed = 0;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::error_code fileEc;
    if (isStaleTemporary(it->path().filename().string()) && !it->is_symlink(fileEc) &&
        it->is_regular_file(fileEc) && removeFile(it->path()))
      ++removed;
  }
  return removed;
}

// The files of the output directory by their upper-case names: the program finds its storm
// files without regard to case, so "galv1900.'00" is the file GALV1900.'00 would replace.
// Listed once; looking each name up in the directory would make the import quadratic.
std::map<std::string, std::string> filesByUpperName(const fs::path& dir) {
  std::map<std::string, std::string> files;
  std::error_code ec;
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    std::string name = it->path().filename().string();
    files.emplace(upper(name), name);
  }
  return files;
}

// The storms of one run, each written (or added to) as soon as it has been read.
class StormImporter {
 public:
  StormImporter(const ImportOptions& o, std::ostream& out, std::ostream& err)
      : o_(o), out_(out), err_(err), dir_(o.outputDir) {
    for (const auto& [id, name] : o.names) namer_.giveName(id, name);
    removeStaleTemporaries(dir_);
    existingFiles_ = filesByUpperName(dir_);
  }

  void problem(const BestTrackProblem& p, bool note = false) {
    if (++problems_ > kMaxListedProblems) return;
    // A field quoted from the input may hold a terminal's control sequences.
    err_ << o_.input << (p.line > 0 ? ":" + std::to_string(p.line) : "") << ": "
         << (note ? "warning: " : "") << printableText(p.message) << "\n";
    if (problems_ == kMaxListedProblems)
      err_ << o_.input << ": further problems are counted, not listed\n";
  }

  void storm(BestTrackStorm&& s);

  ImportSummary finish(int skippedLines, int warnings) {
    sum_.skippedLines = skippedLines;
    sum_.warnings += warnings;
    for (const auto& [id, name] : o_.names) {
      if (!seen_.count(id)) {
        err_ << o_.input << ": no storm " << id << " for --name " << id << "=" << name << "\n";
        ++sum_.warnings;
      }
    }
    for (const std::string& id : o_.storms) {
      if (!seen_.count(id)) {
        err_ << o_.input << ": no storm " << id << " for --storm\n";
        ++sum_.warnings;
      }
    }
    return sum_;
  }

 private:
  const ImportOptions& o_;
  std::ostream& out_;
  std::ostream& err_;
  const fs::path dir_;
  StormFileNamer namer_;
  std::map<std::string, std::string> existingFiles_;
  std::set<std::string> seen_;
  ImportSummary sum_;
  int problems_ = 0;
  std::string text_;  // the file being written, kept for the next
};

void StormImporter::storm(BestTrackStorm&& s) {
  ++sum_.stormsRead;
  seen_.insert(s.id);
  if (!selected(s, o_)) return;
  ++sum_.selected;
  std::vector<BestTrackPoint> kept = keepMapReach(s.points);
  if (kept.empty()) {
    ++sum_.outsideMap;
    return;
  }
  std::string file = namer_.fileNameFor(s.id, s.name, s.year);
  if (file.empty()) {
    err_ << o_.input << ":" << s.line << ": storm " << s.id << ": no free file name, skipped\n";
    ++sum_.failed;
    return;
  }
  auto existing = existingFiles_.find(file);
  bool exists = existing != existingFiles_.end();
  if (!exists && o_.update) {
    // A storm named since the last update: its file under the earlier name stays.
    std::vector<std::string> earlier = s.earlierNames;
    earlier.push_back(s.id);
    for (const std::string& name : earlier) {
      auto old = existingFiles_.find(importFileName(cleanStormName(name), s.year));
      if (old != existingFiles_.end() && old->first != file) {
        err_ << (dir_ / old->second).string() << ": storm " << s.id << " under an earlier name; "
             << file << " is written with all its points\n";
      }
    }
  }
  fs::path target = dir_ / (exists ? existing->second : file);
  std::string path = target.string();
  const size_t within = kept.size();
  if (within > kMaxStormPoints) {
    kept.resize(kMaxStormPoints);
    err_ << path << ": " << within << " points; KIRVO holds " << kMaxStormPoints
         << " points of a storm: the first " << kMaxStormPoints << " imported\n";
    ++sum_.warnings;
  }
  if (exists && o_.update) {
    int appended = 0;
    UpdateResult u = updateStormFile(target, s, kept, o_, err_, appended, sum_.warnings);
    if (u == UpdateResult::Failed) {
      ++sum_.failed;
      return;
    }
    ++(u == UpdateResult::Appended ? sum_.updated : sum_.upToDate);
    sum_.appended += appended;
    if (o_.verbose) {
      out_ << existing->second << "  " << s.id << "  "
           << (appended ? std::to_string(appended) + " points added" : "up to date") << "\n";
    }
    return;
  }
  if (exists && !o_.force) {
    std::optional<std::string> bytes = readPlainFile(target);
    std::string wrong = bytes ? storedFileDamage(*bytes) : "";
    if (!wrong.empty()) {
      err_ << path << ": damaged, " << wrong << "; storm " << s.id
           << " skipped (--force writes the file anew)\n";
      ++sum_.damaged;
      return;
    }
    err_ << path << ": exists, storm " << s.id
         << " skipped (--update adds its new points, --force overwrites)\n";
    ++sum_.existing;
    return;
  }
  text_.clear();
  for (const BestTrackPoint& p : kept) appendStormFileLine(text_, toStormPoint(p));
  Written w = writeThroughTemporary(target, text_, exists, kImportTemporaryMark);
  if (w == Written::Taken) {
    err_ << path << ": made by another program meanwhile, kept; storm " << s.id << " skipped\n";
    ++sum_.existing;
    return;
  }
  if (w == Written::Failed) {
    err_ << path << ": cannot be written (" << std::strerror(errno) << "), storm " << s.id
         << " skipped\n";
    ++sum_.failed;
    return;
  }
  ++sum_.written;
  if (o_.verbose) {
    out_ << file << "  " << s.id << "  " << kept.size() << " of " << s.points.size() << " points\n";
  }
}

}  // namespace

ImportSummary importBestTrack(const BestTrack& track, const ImportOptions& o, std::ostream& out,
                              std::ostream& err) {
  StormImporter importer(o, out, err);
  for (const BestTrackProblem& p : track.problems) importer.problem(p);
  for (const BestTrackProblem& p : track.notes) importer.problem(p, true);
  for (const BestTrackStorm& s : track.storms) importer.storm(BestTrackStorm(s));
  return importer.finish(track.skippedLines, track.warnings);
}

ImportSummary importHistory(const ImportOptions& o, bool bDeck, const std::vector<InputLine>& first,
                            CompressedLines& input, int& number, std::ostream& out,
                            std::ostream& err) {
  bool cut = false;
  StormImporter importer(o, out, err);
  // Feeds the lines read so far and then the rest.
  auto feed = [&](auto&& take) {
    for (const InputLine& l : first) take(l.number, std::string_view(l.text));
    while (std::optional<std::string_view> line = input.next(cut)) {
      ++number;
      std::string_view trimmed = bestfields::trim(*line);
      if (!trimmed.empty()) take(number, trimmed);
    }
  };
  ImportSummary summary;
  if (bDeck) {
    BDeckParser parser;
    feed([&](int n, std::string_view l) { parser.line(n, l); });
    if (!input.failed()) {
      BestTrack track = parser.finish();
      for (const BestTrackProblem& p : track.problems) importer.problem(p);
      for (const BestTrackProblem& p : track.notes) importer.problem(p, true);
      for (BestTrackStorm& s : track.storms) importer.storm(std::move(s));
      summary = importer.finish(track.skippedLines, track.warnings);
    }
  } else {
    BestTrackParser parser([&](BestTrackStorm&& s) { importer.storm(std::move(s)); },
                           [&](BestTrackProblem&& p) { importer.problem(p); });
    feed([&](int n, std::string_view l) { parser.line(n, l); });
    // The storm the damage cut short is not written.
    if (!input.failed()) parser.finish();
    summary = importer.finish(parser.skippedLines(), parser.warnings());
  }
  return summary;
}

}  // namespace kirvo
