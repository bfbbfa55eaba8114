#include "import/stormupdate.h"

#include <cerrno>
#include <cstring>
#include <map>
#include <ostream>

#include "import/fields.h"
#include "import/historyimport.h"
#include "platform/calendar.h"
#include "platform/newfiles.h"

namespace kirvo {

namespace {

namespace fs = std::filesystem;

bool isLineEnd(char c) {
  return c == '\r' || c == '\n';
}

// The fields after the date and time of a storm file line: 27.3,94.5,100,1013.271
std::string valuesText(const StormPoint& p) {
  StormPoint bare = p;
  bare.date = bare.time = "";
  std::string line = stormFileLine(bare);
  return line.substr(6, line.size() - 8);
}

}  // namespace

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

std::string storedFileDamage(const std::string& bytes) {
  if (bytes.empty()) return "it is empty";
  if (!isLineEnd(bytes.back())) return "its last line has no line end (cut short)";
  return "";
}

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

}  // namespace kirvo
