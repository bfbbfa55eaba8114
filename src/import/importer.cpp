#include "import/importer.h"

#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <sstream>

#include "import/adeck.h"
#include "import/bdeck.h"
#include "import/fields.h"
#include "import/mapreach.h"
#include "import/stormnames.h"
#include "platform/calendar.h"
#include "platform/commandline.h"
#include "platform/compressedfile.h"
#include "platform/dosfiles.h"
#include "platform/newfiles.h"
#include "platform/printable.h"
#include "platform/text.h"

namespace kirvo {

const char* const kImportUsage =
    "usage: kirvo-import [options] FILE DIR\n"
    "Reads FILE, a best-track history in NOAA's HURDAT2 layout or the ATCF best-track deck of\n"
    "one storm (a b-deck such as bal092024.dat; told apart by the content), and writes one\n"
    "KIRVO storm file per storm into DIR (made when missing): GMT dates and times, latitude\n"
    "north, longitude west, wind in knots, pressure in millibars, CR LF line ends.\n"
    "\n"
    "options:\n"
    "  --from YEAR        only seasons from YEAR on (the year of the storm's id)\n"
    "  --to YEAR          only seasons up to YEAR\n"
    "  --year YEAR        only the season YEAR (--from YEAR --to YEAR)\n"
    "  --basin XX         only the basin XX, the first two letters of the id (AL, EP, CP);\n"
    "                     may be repeated or given as a list (--basin AL,EP); default all\n"
    "  --storm ID         only the storm ID (AL011900); may be repeated\n"
    "  --name ID=NAME     name the storm ID in its file name (--name AL011900=GALV1900)\n"
    "  --named            leave out storms without a name (UNNAMED and not given --name)\n"
    "  --force            overwrite storm files that exist already (default: keep them,\n"
    "                     report and skip the storm; a file that is empty or whose last\n"
    "                     line has no line end is reported as damaged)\n"
    "  --update           append to an existing storm file the points later than its last\n"
    "                     one (the file's lines are kept; earlier points that differ from the\n"
    "                     file's are reported, not replaced; a damaged file is not added to)\n"
    "  --verbose          list every file written\n"
    "  --aid NAME         a-deck: keep also the forecast of the technique NAME (a model such\n"
    "                     as HWRF) of the same advisory; may be repeated\n"
    "  --help             this text\n"
    "  --version          the program's version\n"
    "\n"
    "Points kept: those within the map's reach (0 to 45 N, 40 to 115 W), and the point before\n"
    "and the point after each of them, so tracks enter and leave the map. A storm with no point\n"
    "within reach is skipped. Positions south or east are written as negative latitude or\n"
    "longitude. Missing winds (-99) and pressures (-999) are written as 0.\n"
    "\n"
    "File names: NAME.'YY, the storm's name and the last two digits of its season (GALV1900.'00).\n"
    "The name is upper case, keeps only the letters A-Z and the digits (\"TWENTY-TWO\" gives\n"
    "TWENTYTW) and is cut to 8 characters. An unnamed storm is named by its id (AL011900.'00);\n"
    "so is a storm whose NAME.'YY an earlier storm of the same run already took. KIRVO reads\n"
    "two-digit years as 19yy.\n"
    "\n"
    "A deck gives the BEST lines at TAU 0, each time once (the lines of the other wind radii\n"
    "repeat it), with the minutes of field 4 (a special advisory at 1730). Its storm is named\n"
    "by the last name the deck gives (TWELVE, then HELENE: HELENE.'24), by its id when it has\n"
    "none (INVEST: AL922024.'24). A deck of another basin than AL is read with a warning.\n"
    "\n"
    "A storm file holds at most 400 points: of a longer storm the first 400 are imported, and\n"
    "that is said. Every new file is written to a temporary file renamed into place, so a file\n"
    "is there whole or not at all.\n"
    "\n"
    "A malformed line is reported with its line number and skipped. Exit status: 0 when all\n"
    "went well, 1 when lines, storms or files were skipped or problems reported, or when\n"
    "nothing was imported (an empty FILE, every point off the map), 2 for a usage error or a\n"
    "FILE that cannot be read (damaged compressed data: the storms before it are imported).\n"
    "\n"
    "An a-deck (aal092024.dat, the forecasts of each advisory; told apart by the content) gives\n"
    "the storm's forecast: the OFCL lines of its latest advisory (a special advisory off the\n"
    "hour has twelve digits, 202409261730), written beside the storm file, whose name is taken\n"
    "as for the b-deck: HELENE.'24 gets HELENE.F24. The storm file must be there; a forecast\n"
    "file is replaced only by the same or a newer advisory. A deck with no OFCL line or a\n"
    "malformed line is reported with its line number and nothing is written (exit status 1).\n";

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

std::optional<long long> storedTimeOrder(const StormPoint& stored, int season) {
  // The numbers of "hh:mm", each after optional blanks.
  auto numbers = [](std::string_view text, char separator, size_t count) {
    std::vector<int> values;
    for (;;) {
      size_t end = text.find(separator);
      std::string_view part = bestfields::trim(text.substr(0, end));
      if (!bestfields::allDigits(part) || part.size() > 2) return std::vector<int>{};
      values.push_back(*bestfields::integerField(part));
      if (end == std::string_view::npos) break;
      text.remove_prefix(end + 1);
    }
    return values.size() == count ? values : std::vector<int>{};
  };
  const std::optional<DateFields> date = looseDateFields(stored.date);
  std::vector<int> time = numbers(stored.time, ':', 2);
  if (!date || time.empty()) return std::nullopt;
  int year = season - season % 100 + date->year;
  if (year > season + 50) year -= 100;
  if (year < season - 50) year += 100;
  return timeOrder(year, date->month, date->day, time[0], time[1]);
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

// The track store of the program holds 400 points.
constexpr size_t kMaxStormPoints = 400;
// The temporaries of the importer: ".NAME.kirvo-import.XXXXXX" beside the storm file.
constexpr std::string_view kTemporaryMark = ".kirvo-import.";

bool isLineEnd(char c) {
  return c == '\r' || c == '\n';
}

// True for a temporary an importer killed midway left: its own ".NAME.kirvo-import.XXXXXX",
// or the fixed "NAME.kirvo-import" of earlier versions.
bool isStaleTemporary(std::string_view name) {
  if (name.size() > 21 && name[0] == '.' &&
      name.substr(name.size() - 20, kTemporaryMark.size()) == kTemporaryMark) {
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

// What is wrong with a storm file that an import cut short, or "" when nothing is: empty (a
// kill before its first write), or its last line without the line end every line gets.
std::string damage(const std::string& bytes) {
  if (bytes.empty()) return "it is empty";
  if (!isLineEnd(bytes.back())) return "its last line has no line end (cut short)";
  return "";
}

// The fields after the date and time of a storm file line: 27.3,94.5,100,1013.271
std::string valuesText(const StormPoint& p) {
  StormPoint bare = p;
  bare.date = bare.time = "";
  std::string line = stormFileLine(bare);
  return line.substr(6, line.size() - 8);
}

enum class UpdateResult { Appended, UpToDate, Failed };

// Appends to the storm file the kept points later than its latest point, each through the line
// writer, in one write at its end, and reports the earlier points that the file holds
// otherwise or not at all. The file's own lines, hand-edited ones too, stay as they are; it is
// left untouched when nothing is new. A file whose last line was cut short is not added to.
UpdateResult updateStormFile(const fs::path& target, const BestTrackStorm& s,
                             const std::vector<BestTrackPoint>& kept, const ImportOptions& o,
                             std::ostream& err, int& appended, int& reported) {
  const std::string path = target.string();
  // Held from reading the file's last point to the end of the append: a second update of the
  // same storm waits, then finds the points there and adds nothing twice. A link is not
  // followed: the storm's points belong in the storm directory, not where a link points.
  std::optional<FileLock> lock = lockForAppend(target);
  if (!lock) {
    if (errno == ELOOP) {
      err << path << ": a symbolic link, not followed; storm " << s.id
          << " not updated (--force writes a file in its place)\n";
    } else if (errno == EINVAL || errno == EISDIR) {
      err << path << ": not a file, storm " << s.id << " not updated\n";
    } else {
      err << path << ": cannot be opened (" << std::strerror(errno) << "), storm " << s.id
          << " not updated\n";
    }
    return UpdateResult::Failed;
  }
  std::optional<std::string> read = lock->read();
  if (!read) {
    err << path << ": cannot be read (" << std::strerror(errno) << "), storm " << s.id
        << " not updated\n";
    return UpdateResult::Failed;
  }
  const std::string& old = *read;
  // A point after a cut line would follow a wrong one.
  if (!old.empty() && !isLineEnd(old.back())) {
    err << path << ": damaged, its last line has no line end (cut short); storm " << s.id
        << " not updated (--force writes the file anew)\n";
    return UpdateResult::Failed;
  }
  std::multimap<long long, StormPoint> held;
  std::optional<long long> latest;
  StormFileReader reader(old);
  int undated = 0, points = 0;
  while (std::optional<StormPoint> p = reader.next()) {
    ++points;
    std::optional<long long> t = storedTimeOrder(*p, s.year);
    if (!t) {
      ++undated;
      continue;
    }
    held.emplace(*t, *p);
    if (!latest || *t > *latest) latest = t;
  }
  if (reader.skipped() + undated > 0) {
    int lines = reader.skipped() + undated;
    err << path << ": " << lines << (lines == 1 ? " line is" : " lines are")
        << " no storm point that can be read; kept as they are\n";
    ++reported;
  }

  std::string added;
  int missing = 0, beyond = 0;
  for (const BestTrackPoint& p : kept) {
    long long t = timeOrder(p);
    StormPoint point = toStormPoint(p);
    if (!latest || t > *latest) {
      if (points + appended >= static_cast<int>(kMaxStormPoints)) {
        ++beyond;
        continue;
      }
      added += stormFileLine(point);
      ++appended;
      continue;
    }
    auto [first, last] = held.equal_range(t);
    if (first == last) {
      ++missing;
      continue;
    }
    bool same = false;
    for (auto it = first; it != last; ++it)
      same = same || valuesText(it->second) == valuesText(point);
    if (!same) {
      err << o.input << ":" << p.line << ": " << point.date << " " << point.time << " differs from "
          << path << ": here " << valuesText(point) << ", in the file " << valuesText(first->second)
          << "; the file keeps its point\n";
      ++reported;
    }
  }
  if (missing > 0) {
    err << path << ": " << missing << (missing == 1 ? " point" : " points")
        << " of the input before the file's last point not in the file; not added (only later"
        << " points are)\n";
    ++reported;
  }
  if (beyond > 0) {
    err << path << ": KIRVO holds " << kMaxStormPoints << " points of a storm; " << beyond
        << (beyond == 1 ? " new point" : " new points") << " past them not added\n";
    ++reported;
  }
  if (added.empty()) return UpdateResult::UpToDate;
  // Whole lines in one write, taken back when the disk takes only part of them.
  if (!lock->append(added)) {
    appended = 0;
    err << path << ": cannot be written (" << std::strerror(errno) << "), storm " << s.id
        << " not updated\n";
    return UpdateResult::Failed;
  }
  return UpdateResult::Appended;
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
    std::string wrong = bytes ? damage(*bytes) : "";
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
  Written w = writeThroughTemporary(target, text_, exists, kTemporaryMark);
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

namespace {

std::optional<int> yearArgument(const std::string& s) {
  int v = 0;
  auto [end, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc() || end != s.data() + s.size() || s.size() != 4) return std::nullopt;
  return v;
}

int usageError(std::ostream& err, const std::string& what) {
  err << "kirvo-import: " << what << "\nTry 'kirvo-import --help'.\n";
  return 2;
}

void printSummary(std::ostream& out, const ImportSummary& s, bool update) {
  out << "kirvo-import: " << s.stormsRead << " storms read, " << s.selected << " selected, "
      << s.written << " files written";
  if (update) {
    out << ", " << s.updated << " updated (" << s.appended << " points added), " << s.upToDate
        << " up to date";
  }
  out << "\n";
  int skipped = s.outsideMap + s.existing + s.damaged + s.failed;
  out << "skipped: " << skipped << " storms (" << s.outsideMap << " with no point over the map, "
      << s.existing << " with an existing file, ";
  if (s.damaged) out << s.damaged << " with a damaged file, ";
  out << s.failed << " not written), " << s.skippedLines << " malformed lines";
  if (s.warnings) out << "; " << s.warnings << " other problems reported";
  out << "\n";
}

}  // namespace

int importMain(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
  ImportOptions o;
  const CommandLine command = readCommandLine(args, {{"help", 'h'},
                                                     {"version"},
                                                     {"from", 0, true},
                                                     {"to", 0, true},
                                                     {"year", 0, true},
                                                     {"basin", 0, true},
                                                     {"storm", 0, true},
                                                     {"name", 0, true},
                                                     {"named"},
                                                     {"force"},
                                                     {"update"},
                                                     {"verbose", 'v'},
                                                     {"aid", 0, true}});
  for (const CommandOption& opt : command.options) {
    if (opt.name == "help") {
      out << kImportUsage;
      return 0;
    }
    if (opt.name == "version") {
      out << "kirvo-import " KIRVO_VERSION "\n";
      return 0;
    }
  }
  if (!command.error.empty()) return usageError(err, command.error);
  for (const CommandOption& opt : command.options) {
    const std::string arg = "--" + opt.name;
    const std::string& v = opt.value;
    if (opt.name == "from" || opt.name == "to" || opt.name == "year") {
      std::optional<int> year = yearArgument(v);
      if (!year) return usageError(err, arg + " needs a four-digit year");
      if (opt.name != "to") o.fromYear = year;
      if (opt.name != "from") o.toYear = year;
    } else if (opt.name == "basin") {
      std::stringstream list(upper(v));
      std::string basin;
      while (std::getline(list, basin, ',')) {
        if (basin.size() != 2 || !std::isalpha(static_cast<unsigned char>(basin[0])) ||
            !std::isalpha(static_cast<unsigned char>(basin[1]))) {
          return usageError(err, "basin \"" + basin + "\" is not two letters");
        }
        o.basins.insert(basin);
      }
      if (v.empty()) return usageError(err, "--basin needs a basin (AL)");
    } else if (opt.name == "storm") {
      if (v.empty()) return usageError(err, "--storm needs a storm id (AL011900)");
      o.storms.insert(upper(v));
    } else if (opt.name == "name") {
      size_t eq = v.find('=');
      if (eq == std::string::npos || eq == 0) {
        return usageError(err, "--name needs ID=NAME (AL011900=GALV1900)");
      }
      std::string name = v.substr(eq + 1);
      if (isUnnamed(name)) {
        return usageError(err, "--name " + v + ": the name has no letter or digit to keep");
      }
      o.names[upper(v.substr(0, eq))] = name;
    } else if (opt.name == "named") {
      o.namedOnly = true;
    } else if (opt.name == "force") {
      o.force = true;
    } else if (opt.name == "update") {
      o.update = true;
    } else if (opt.name == "verbose") {
      o.verbose = true;
    } else if (opt.name == "aid") {
      if (v.empty()) return usageError(err, "--aid needs a technique (HWRF)");
      o.aids.push_back(v);
    }
  }
  const std::vector<std::string>& positional = command.operands;
  if (positional.size() != 2) return usageError(err, "needs a best-track FILE and a DIR");
  if (o.force && o.update) {
    return usageError(err, "--force replaces files whole, --update appends to them: give one");
  }
  if (o.fromYear && o.toYear && *o.fromYear > *o.toYear) {
    return usageError(err, "--from " + std::to_string(*o.fromYear) + " comes after --to " +
                               std::to_string(*o.toYear));
  }
  o.input = positional[0];
  o.outputDir = positional[1];

  // The input may be gzip-compressed, as the history shipped in data/ is. It is read line by
  // line, each storm written once its lines are read, so no input can fill the memory.
  std::error_code exists;
  if (!std::filesystem::exists(o.input, exists)) {
    err << "kirvo-import: cannot open " << o.input << "\n";
    return 2;
  }
  CompressedLines input(o.input);
  // The first lines tell the layout; they are read before anything is made, so an input that
  // cannot be read (a directory, damaged compressed data) leaves nothing behind.
  struct Line {
    int number;
    std::string text;
  };
  std::vector<Line> first;
  int number = 0;
  bool cut = false;
  while (input.opened() && first.size() < 5) {
    std::optional<std::string_view> line = input.next(cut);
    if (!line) break;
    ++number;
    std::string_view trimmed = bestfields::trim(*line);
    if (!trimmed.empty()) first.push_back({number, std::string(trimmed)});
  }
  if (!input.opened() || input.failed()) {
    err << "kirvo-import: cannot read " << o.input << "\n";
    return 2;
  }
  std::string start;
  for (const Line& l : first) start += l.text + "\n";
  if (looksLikeADeck(start)) {
    // A forecast deck is small and is taken whole: a fault anywhere writes nothing.
    std::string all;
    int at = 0;
    for (const Line& l : first) {
      // Blank lines kept as such, so the lines keep their numbers.
      all.append(static_cast<size_t>(l.number - at - 1), '\n');
      all += l.text + "\n";
      at = l.number;
    }
    all.append(static_cast<size_t>(number - at), '\n');
    while (std::optional<std::string_view> line = input.next(cut)) {
      all.append(*line);
      all += '\n';
    }
    if (input.failed()) {
      err << "kirvo-import: cannot read " << o.input << "\n";
      return 2;
    }
    return importADeck(o, all, out, err);
  }
  if (!o.aids.empty()) return usageError(err, "--aid is for an a-deck; " + o.input + " is none");
  std::error_code ec;
  std::filesystem::create_directories(o.outputDir, ec);
  if (!std::filesystem::is_directory(o.outputDir)) {
    err << "kirvo-import: cannot make the directory " << o.outputDir << " ("
        << (ec ? ec.message() : std::string("a file of that name is in its place")) << ")\n";
    return 2;
  }

  StormImporter importer(o, out, err);
  // Feeds the lines read so far and then the rest.
  auto feed = [&](auto&& take) {
    for (const Line& l : first) take(l.number, std::string_view(l.text));
    while (std::optional<std::string_view> line = input.next(cut)) {
      ++number;
      std::string_view trimmed = bestfields::trim(*line);
      if (!trimmed.empty()) take(number, trimmed);
    }
  };
  ImportSummary summary;
  if (looksLikeBDeck(start)) {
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
  if (input.failed()) {
    err << "kirvo-import: " << o.input << " cannot be read past line " << number
        << " (damaged compressed data); the storms before it were imported\n";
    printSummary(out, summary, o.update);
    return 2;
  }
  printSummary(out, summary, o.update);
  if (summary.stormsRead == 0) {
    err << "kirvo-import: " << o.input << " holds no storm; nothing imported\n";
    return 1;
  }
  if (summary.selected > 0 && summary.outsideMap == summary.selected) {
    err << "kirvo-import: no point of " << (summary.selected == 1 ? "the storm" : "the storms")
        << " lies within the map's reach (0 to 45 N, 40 to 115 W); nothing imported\n";
    return 1;
  }
  return summary.clean() ? 0 : 1;
}

}  // namespace kirvo
