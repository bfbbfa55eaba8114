#include "model/stormfile.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "model/trackmath.h"
#include "platform/findfiles.h"
#include "platform/text.h"

namespace kirvo {

namespace {

const std::string& currentStormName(const Settings& s) {
  return s.stormSlots[0];
}

// Reads the points of the data into the track store from entry `first` on, converted to the
// shown units, stopping at the end of the store. Returns the index after the last point.
int readIntoTrack(const Settings& s, StormTrack& track, std::string_view data, int first,
                  StormLoad& load) {
  StormFileReader reader(data);
  int i = first;
  while (auto point = reader.next()) {
    if (i > kTrackStoreSize) {
      load.storeFull = true;
      break;
    }
    load.stored.push_back(*point);
    toDisplayUnits(s, *point);
    track.point[static_cast<size_t>(i)] = std::move(*point);
    ++i;
  }
  load.skipped = reader.skipped();
  return i;
}

StormWrite outcome(bool written) {
  return written ? StormWrite::Written : StormWrite::Failed;
}

}  // namespace

std::string stormFileName(std::string_view name, std::string_view year) {
  std::string n(withoutTrailingBlanks(name));
  n += ".'";
  n += year;
  n.resize(12, ' ');
  return n;
}

std::string stormFilePath(const Settings& s, std::string_view fileName) {
  return s.stormFilesPath + std::string(withoutTrailingBlanks(fileName));
}

int listStormFiles(const DosFiles& files, const Settings& s, StormFileList& list) {
  list = StormFileList{};
  const std::string pattern = s.stormFilesPath + "*.'*";
  // Listed once: the names come with the count (the list grows to hold them).
  std::vector<std::string> found;
  int count = 0;  // plain files only
  FINDFILES(files, pattern, found, count);
  if (count <= 0) return 0;
  found.resize(static_cast<size_t>(count));
  // std::string compares its bytes as unsigned characters, as the character codes do.
  std::sort(found.begin(), found.end());
  list.count = static_cast<int>(found.size());
  list.names.insert(list.names.end(), found.begin(), found.end());
  list.numbers.assign(found.size() + 1, 0);
  return list.count;
}

StormLoad loadCurrentStorm(const DosFiles& files, const Settings& s, StormTrack& track) {
  StormLoad load;
  auto data =
      files.readShared(stormFilePath(s, currentStormName(s)), kStormFileReadLimit, load.cut);
  if (!data) return load;
  load.opened = true;
  int end = readIntoTrack(s, track, *data, 1, load);
  track.trackEnd[1] = static_cast<int16_t>(end - 1);
  load.bytes = std::move(*data);
  return load;
}

StormLoad loadTrackSlot(const DosFiles& files, Settings& s, const StormFileList& list,
                        StormTrack& t, int k) {
  StormLoad load;
  if (k < 1) return load;
  size_t slot = static_cast<size_t>(std::min(k, 4));
  int first = t.trackEnd[slot - 1] + 1;
  t.trackEnd[slot] = static_cast<int16_t>(first);
  if (k >= 4) {
    int found = 0;
    for (int i = 1; i <= list.count && !found; ++i)
      if (list.numbers[static_cast<size_t>(i)] == k) found = i;
    if (!found) return load;
    s.stormSlots[3] = list.names[static_cast<size_t>(found)];
  }
  auto data =
      files.readShared(stormFilePath(s, s.stormSlots[slot - 1]), kStormFileReadLimit, load.cut);
  if (!data) return load;
  load.opened = true;
  t.trackEnd[slot] = static_cast<int16_t>(readIntoTrack(s, t, *data, first, load));
  return load;
}

StormRecords::StormRecords(std::string data, const Settings& s)
    : data_(std::make_unique<const std::string>(std::move(data))), reader_(*data_), settings_(&s) {}

std::optional<StormPoint> StormRecords::next() {
  auto point = reader_.next();
  if (point) toDisplayUnits(*settings_, *point);
  return point;
}

std::optional<StormRecords> openCurrentStorm(const DosFiles& files, const Settings& s) {
  bool cut = false;
  auto data = files.readShared(stormFilePath(s, currentStormName(s)), kStormFileReadLimit, cut);
  if (!data) return std::nullopt;
  StormRecords records(std::move(*data), s);
  records.setCut(cut);
  return records;
}

StormAppender::StormAppender(const DosFiles& files, std::string path, const Settings& s)
    : files_(&files), path_(std::move(path)), settings_(&s) {}

StormWrite StormAppender::add(StormPoint point) {
  toStoredUnits(*settings_, point);
  bool full = false;
  LockedWrite w = files_->appendLocked(path_, kStormFileReadLimit, [&](const FileNow& now) {
    StormFileReader reader(now.bytes);
    int n = 0;
    while (n < kTrackStoreSize && reader.next()) ++n;
    full = n >= kTrackStoreSize || now.cut;
    if (full) return std::optional<std::string>();
    // A last line without its line end would run into the new one and spoil both.
    const std::string& b = now.bytes;
    bool needsLineEnd = !b.empty() && b.back() != '\n' && b.back() != '\r';
    return std::optional<std::string>((needsLineEnd ? "\r\n" : "") + stormFileLine(point));
  });
  if (w == LockedWrite::Written) return StormWrite::Written;
  return full ? StormWrite::StoreFull : StormWrite::Failed;
}

std::optional<StormAppender> openStormAppend(const DosFiles& files, const Settings& s) {
  std::string path = stormFilePath(s, currentStormName(s));
  // Opened once first, so a file that refuses writes is known before a point is typed.
  if (!files.openAppend(path)) return std::nullopt;
  return StormAppender(files, std::move(path), s);
}

StormWrite appendStormPoint(const DosFiles& files, const Settings& s, StormPoint point) {
  auto appender = openStormAppend(files, s);
  return appender ? appender->add(std::move(point)) : StormWrite::Failed;
}

StormWrite createStormFile(const DosFiles& files, const Settings& s, StormPoint point) {
  toStoredUnits(s, point);
  return outcome(files.rewrite(stormFilePath(s, currentStormName(s)), stormFileLine(point)));
}

StormWrite rewriteStormFile(const DosFiles& files, const Settings& s, StormTrack& t,
                            std::string_view loaded) {
  int n = std::clamp<int>(t.trackEnd[1], 0, kTrackStoreSize);
  std::vector<StormPoint> stored;
  for (size_t i = 1; i <= static_cast<size_t>(n); ++i) {
    toStoredUnits(s, t.point[i]);
    stored.push_back(t.point[i]);
  }
  return rewriteStormFile(files, s, stored, loaded);
}

StormWrite rewriteStormFile(const DosFiles& files, const Settings& s,
                            const std::vector<StormPoint>& stored, std::string_view loaded) {
  const int n = static_cast<int>(stored.size());
  std::string text;
  for (const StormPoint& point : stored) text += stormFileLine(point);
  LockedWrite w = files.rewriteLocked(
      stormFilePath(s, currentStormName(s)), kStormFileReadLimit,
      [&](const FileNow& now) -> std::optional<std::string> {
        if (!now.exists || now.cut) return std::nullopt;
        if (now.bytes == loaded) return text;
        // Grown by whole lines only: those lines follow the entries, as they are.
        bool whole = loaded.empty() || loaded.back() == '\n' || loaded.back() == '\r';
        if (!whole || !now.bytes.starts_with(loaded)) return std::nullopt;
        std::string_view added = std::string_view(now.bytes).substr(loaded.size());
        StormFileReader reader(added);
        int more = 0;
        while (reader.next()) ++more;
        if (reader.skipped() > 0 || n + more > kTrackStoreSize) return std::nullopt;
        return text + std::string(added);
      });
  if (w == LockedWrite::Kept) return StormWrite::Changed;
  return outcome(w == LockedWrite::Written);
}

}  // namespace kirvo
