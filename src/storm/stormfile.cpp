#include "storm/stormfile.h"

#include <algorithm>
#include <limits>
#include <vector>

#include "shell/errorwindow.h"
#include "storm/trackmath.h"
#include "tui/findfiles.h"

namespace kirvo {

namespace {

std::string_view withoutTrailingBlanks(std::string_view s) {
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

const std::string& currentStormName(const Program& p) {
  return p.settings.stormSlots[0];
}

// The storm screens' error window names the path setting as the likely cause.
void showStormMessage(Program& p, const char* first) {
  showErrorWindow(p, first, "Please check your Storm Files Path",
                  "in the Configure Option of the Main Menu.");
}

// Reads the points of the data into the track store from entry `first` on, converted to the
// shown units, stopping at the end of the store. Returns the index after the last point.
int readIntoTrack(Program& p, std::string_view data, int first, StormLoad& load) {
  StormFileReader reader(data);
  int i = first;
  while (auto point = reader.next()) {
    if (i > kTrackStoreSize) {
      load.storeFull = true;
      break;
    }
    toDisplayUnits(p.settings, *point);
    p.stormTrack.point[static_cast<size_t>(i)] = std::move(*point);
    ++i;
  }
  load.skipped = reader.skipped();
  return i;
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

int16_t listStormFiles(Program& p) {
  StormFileList& list = p.stormFiles;
  list = StormFileList{};
  const std::string pattern = p.settings.stormFilesPath + "*.'*";
  std::vector<std::string> found;
  int count = kFindCountOnly;  // plain files only
  FINDFILES(p.files, pattern, found, count);
  if (count == 0 || count == -1) return 0;
  found.assign(static_cast<size_t>(count), std::string(12, ' '));
  count = 0;
  FINDFILES(p.files, pattern, found, count);
  if (count <= 0) return 0;
  found.resize(std::min<size_t>(static_cast<size_t>(count),
                                static_cast<size_t>(std::numeric_limits<int16_t>::max())));
  // std::string compares its bytes as unsigned characters, as the character codes do.
  std::sort(found.begin(), found.end());
  list.count = static_cast<int16_t>(found.size());
  list.names.insert(list.names.end(), found.begin(), found.end());
  list.numbers.assign(found.size() + 1, 0);
  return list.count;
}

void showNoStormFiles(Program& p) {
  showStormMessage(p, "No Storm Files Found!");
}

void showStormFilePathError(Program& p) {
  p.screen.setColor(p.ct(12), p.ct(11));
  p.screen.clear();
  showStormMessage(p, "Storm Data File Path Error!");
}

StormLoad loadCurrentStorm(Program& p) {
  StormLoad load;
  auto data = p.files.read(stormFilePath(p.settings, currentStormName(p)));
  if (!data) return load;
  load.opened = true;
  int end = readIntoTrack(p, *data, 1, load);
  p.stormTrack.trackEnd[1] = static_cast<int16_t>(end - 1);
  return load;
}

StormLoad loadTrackSlot(Program& p, int k) {
  StormLoad load;
  if (k < 1) return load;
  size_t slot = static_cast<size_t>(std::min(k, 4));
  StormTrack& t = p.stormTrack;
  int first = t.trackEnd[slot - 1] + 1;
  t.trackEnd[slot] = static_cast<int16_t>(first);
  if (k >= 4) {
    const StormFileList& list = p.stormFiles;
    int found = 0;
    for (int i = 1; i <= list.count && !found; ++i)
      if (list.numbers[static_cast<size_t>(i)] == k) found = i;
    if (!found) return load;
    p.settings.stormSlots[3] = list.names[static_cast<size_t>(found)];
  }
  auto data = p.files.read(stormFilePath(p.settings, p.settings.stormSlots[slot - 1]));
  if (!data) return load;
  load.opened = true;
  t.trackEnd[slot] = static_cast<int16_t>(readIntoTrack(p, *data, first, load));
  return load;
}

StormRecords::StormRecords(std::string data, const Settings& s)
    : data_(std::make_unique<const std::string>(std::move(data))), reader_(*data_), settings_(&s) {}

std::optional<StormPoint> StormRecords::next() {
  auto point = reader_.next();
  if (point) toDisplayUnits(*settings_, *point);
  return point;
}

std::optional<StormRecords> openCurrentStorm(Program& p) {
  auto data = p.files.read(stormFilePath(p.settings, currentStormName(p)));
  if (!data) return std::nullopt;
  return StormRecords(std::move(*data), p.settings);
}

StormWrite appendStormPoint(Program& p, StormPoint point) {
  const std::string path = stormFilePath(p.settings, currentStormName(p));
  std::string line;
  if (auto data = p.files.read(path)) {
    StormFileReader reader(*data);
    int n = 0;
    while (n < kTrackStoreSize && reader.next()) ++n;
    if (n >= kTrackStoreSize) return StormWrite::StoreFull;
    // A last line without its line end would run into the new one and spoil both.
    if (!data->empty() && data->back() != '\n' && data->back() != '\r') line = "\r\n";
  }
  toStoredUnits(p.settings, point);
  line += stormFileLine(point);
  return p.files.append(path, line) ? StormWrite::Written : StormWrite::Failed;
}

bool createStormFile(Program& p, StormPoint point) {
  toStoredUnits(p.settings, point);
  return p.files.rewrite(stormFilePath(p.settings, currentStormName(p)), stormFileLine(point));
}

bool rewriteStormFile(Program& p) {
  StormTrack& t = p.stormTrack;
  int n = std::clamp<int>(t.trackEnd[1], 0, kTrackStoreSize);
  std::string text;
  for (size_t i = 1; i <= static_cast<size_t>(n); ++i) {
    toStoredUnits(p.settings, t.point[i]);
    text += stormFileLine(t.point[i]);
  }
  return p.files.rewrite(stormFilePath(p.settings, currentStormName(p)), text);
}

}  // namespace kirvo
