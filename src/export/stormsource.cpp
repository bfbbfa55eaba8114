#include "export/stormsource.h"

#include <filesystem>
#include <set>

#include "model/settings.h"
#include "model/stormfile.h"
#include "model/stormtrack.h"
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
  StormInputs in;
  std::set<std::string> seen;
  auto add = [&](StormFileRef ref) {
    std::error_code ec;
    fs::path p = fs::weakly_canonical(fs::absolute(ref.path(), ec), ec);
    if (seen.insert(ec ? ref.path() : p.string()).second) in.files.push_back(std::move(ref));
  };
  for (const std::string& input : inputs) {
    std::error_code ec;
    if (fs::is_directory(input, ec)) {
      const std::string dir = withSlash(input);
      Settings s = readerSettings(dir, "");
      StormFileList list;
      if (listStormFiles(files, s, list) == 0) {
        in.problems.push_back(input + ": No Storm Files Found! (no NAME.'YY file in it)");
        continue;
      }
      for (int i = 1; i <= list.count; ++i)
        add({dir, std::string(withoutTrailingBlanks(list.names[static_cast<size_t>(i)]))});
    } else {
      const fs::path p(input);
      std::string dir = p.parent_path().string();
      add({withSlash(dir), p.filename().string()});
    }
  }
  return in;
}

StormRead readStorm(const DosFiles& files, const StormFileRef& ref) {
  StormRead r;
  const Settings s = readerSettings(ref.dir, ref.name);
  auto records = openCurrentStorm(files, s);
  if (!records) {
    r.problems.push_back(ref.path() + ": Storm Data File Path Error! (the file cannot be read)");
    return r;
  }
  r.opened = true;
  while (auto p = records->next()) r.points.push_back(std::move(*p));
  const int skipped = records->skipped();
  if (skipped == 0) return r;
  std::vector<int> lines;
  if (auto data = files.read(stormFilePath(s, ref.name))) lines = unreadableLines(*data);
  if (lines.empty()) {
    r.problems.push_back(ref.path() + ": " + std::to_string(skipped) +
                         (skipped == 1
                              ? " line of this storm file cannot be read and is left out"
                              : " lines of this storm file cannot be read and are left out"));
  }
  for (int line : lines)
    r.problems.push_back(ref.path() + ":" + std::to_string(line) +
                         ": this line of the storm file cannot be read and is left out");
  return r;
}

}  // namespace kirvo
