#include "export/stormsource.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <set>

#include "model/settings.h"
#include "model/stormfile.h"
#include "model/stormtrack.h"
#include "platform/filestart.h"
#include "platform/printable.h"
#include "platform/text.h"

namespace kirvo {

namespace fs = std::filesystem;

namespace {

// Settings that read a storm file in its stored units, from the given directory.
Settings readerSettings(const std::string& dir, const std::string& name) {
  Settings s;
  s.timeZone = "GMT";
  s.windUnits = "Kts";
  s.pressureUnits = "mb";
  s.stormFilesPath = dir;
  s.stormSlots[0] = name;
  return s;
}

std::string withSlash(std::string dir) {
  if (!dir.empty() && dir.back() != '/') dir += '/';
  return dir;
}

// The lines the reader passed over. Each line is tried alone with the same reader: a storm
// file's point is one line, so a line that gives no point alone is one the reader left out.
std::vector<int> unreadableLines(const std::string& data) {
  std::vector<int> lines;
  size_t start = 0;
  for (int line = 1; start < data.size(); ++line) {
    size_t end = data.find('\n', start);
    if (end == std::string::npos) end = data.size();
    const std::string_view text(data.data() + start, end - start);
    if (text.find_first_not_of(" \t\r") != std::string_view::npos) {
      StormFileReader alone(text);
      while (alone.next()) {
      }
      if (alone.skipped() > 0) lines.push_back(line);
    }
    start = end + 1;
  }
  return lines;
}

}  // namespace

StormInputs stormInputs(const DosFiles& files, const std::vector<std::string>& inputs) {
  (void)files;
  StormInputs in;
  // Each file once, however it is named: a directory by its real path, once; a file named
  // alone by its directory's real path and its name. Only these are held, not every file of
  // a directory, so that memory stays small with a huge history.
  std::set<std::string> dirsListed, filesAlone;
  auto realDir = [](const std::string& dir) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(dir.empty() ? "." : dir, ec), ec);
    return ec ? dir : p.string();
  };
  for (const std::string& input : inputs) {
    std::error_code ec;
    if (fs::is_directory(input, ec)) {
      // Listed by the host, whatever the length of the path (the program's own DOS-style
      // search stops at 63 characters); the names are those the storm list would take.
      const std::string dir = withSlash(input);
      std::vector<std::string> names;
      fs::directory_iterator it(input, ec);
      for (fs::directory_iterator end; !ec && it != end; it.increment(ec)) {
        const std::string n = it->path().filename().string();
        std::error_code kind;
        if (isShortName(n) && dosWildcardMatch("*.'*", n) && it->is_regular_file(kind))
          names.push_back(n);
      }
      if (ec) {
        in.problems.push_back(printableText(input) + ": the directory cannot be listed (" +
                              ec.message() + ")");
        continue;
      }
      if (names.empty()) {
        in.problems.push_back(printableText(input) +
                              ": No Storm Files Found! (no NAME.'YY file in it)");
        continue;
      }
      std::sort(names.begin(), names.end());
      const std::string real = realDir(dir);
      if (!dirsListed.insert(real).second) continue;
      for (const std::string& n : names)
        if (!filesAlone.count(real + "/" + n)) in.files.push_back({dir, n});
    } else {
      const fs::path p(input);
      const std::string dir = withSlash(p.parent_path().string());
      const std::string real = realDir(dir), name = p.filename().string();
      std::error_code kind;
      const bool listed = dirsListed.count(real) && isShortName(name) &&
                          dosWildcardMatch("*.'*", name) && fs::is_regular_file(input, kind);
      if (!listed && filesAlone.insert(real + "/" + name).second) in.files.push_back({dir, name});
    }
  }
  return in;
}

StormRead readStorm(const DosFiles& files, const StormFileRef& ref) {
  (void)files;
  StormRead r;
  const std::string shown = printableText(ref.path());
  // No further than a storm file can reach: a huge file costs no more than a whole one.
  bool cut = false;
  std::string why;
  std::optional<std::string> read = readFileStart(ref.path(), kStormFileReach, cut, why);
  if (!read) {
    r.problems.push_back(shown + ": Storm Data File Path Error! (the file cannot be read: " + why +
                         ")");
    return r;
  }
  std::string data = std::move(*read);
  if (cut) {
    // The line the limit cut through is not a point.
    const size_t lastLine = data.find_last_of('\n');
    data.resize(lastLine == std::string::npos ? 0 : lastLine + 1);
  }
  const Settings s = readerSettings(ref.dir, ref.name);
  r.opened = true;
  StormRecords records(data, s);
  while (auto p = records.next()) {
    if (r.points.size() == static_cast<size_t>(kTrackStoreSize)) {
      cut = true;
      break;
    }
    r.points.push_back(std::move(*p));
  }
  if (cut)
    r.warnings.push_back(shown + ": longer than a storm file holds; its first " +
                         std::to_string(r.points.size()) + " points are exported");
  const int skipped = records.skipped();
  if (skipped == 0) return r;
  std::vector<int> lines = unreadableLines(data);
  if (lines.empty()) {
    r.problems.push_back(shown + ": " + std::to_string(skipped) +
                         (skipped == 1
                              ? " line of this storm file cannot be read and is left out"
                              : " lines of this storm file cannot be read and are left out"));
  }
  for (int line : lines)
    r.problems.push_back(shown + ":" + std::to_string(line) +
                         ": this line of the storm file cannot be read and is left out");
  return r;
}

}  // namespace kirvo
