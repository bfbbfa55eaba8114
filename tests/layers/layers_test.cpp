// The include direction of the source tree: every #include "dir/..." of src/ must point down
// the layers, and no two directories may include each other, however indirectly. The rooms of
// platform/ (the front ends, the GIS writer) are layers of their own that only main.cpp, or
// only kirvo-export's main in programs/, reaches. Above platform/ no file includes a host header,
// and every colour-table use names its role.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// The screen directories, as CMake builds them into one layer.
const std::set<std::string> kScreens = [] {
  std::set<std::string> dirs;
  std::string list = KIRVO_SCREEN_DIRS;
  for (size_t start = 0; start <= list.size();) {
    size_t comma = list.find(',', start);
    if (comma == std::string::npos) comma = list.size();
    if (comma > start) dirs.insert(list.substr(start, comma - start));
    start = comma + 1;
  }
  return dirs;
}();

// The rooms of platform/ that the rest may not reach: the front ends, which only main.cpp
// chooses among, and the GIS writer, which only kirvo-export's main (programs/) links.
const std::set<std::string> kPlatformRooms = {"platform/terminal", "platform/window",
                                              "platform/headless", "platform/gis"};

// What each directory (or room of platform/) may include besides itself.
const std::map<std::string, std::set<std::string>>& allowed() {
  static const std::map<std::string, std::set<std::string>> rules = [] {
    std::map<std::string, std::set<std::string>> r;
    r["platform"] = {};
    r["tui"] = {"platform"};
    r["model"] = {"platform"};
    r["map"] = {"platform", "model"};
    r["app"] = {"platform", "tui", "model", "map"};
    std::set<std::string> screen = {"platform", "tui", "model", "map", "app"};
    screen.insert(kScreens.begin(), kScreens.end());
    for (const std::string& s : kScreens) r[s] = screen;
    r["shell"] = screen;
    r["import"] = {"platform", "model"};
    // The export reads best-track histories and decks with the importer's own parsers.
    r["export"] = {"platform", "model", "import"};
    for (const std::string& room : kPlatformRooms) r[room] = {"platform"};
    // The mains of kirvo-import and kirvo-export: their libraries and the GIS writer, never a
    // front end or a screen; nothing includes them.
    r["programs"] = {"platform", "model", "import", "export", "platform/gis"};
    return r;
  }();
  return rules;
}

struct Include {
  std::string file;  // relative to src/
  std::string target;
};

// Every line of the sources under `src`, with its file relative to `src`.
void forEachLine(const fs::path& src,
                 const std::function<void(const std::string&, const std::string&)>& f) {
  for (const auto& e : fs::recursive_directory_iterator(src)) {
    if (!e.is_regular_file()) continue;
    const std::string ext = e.path().extension().string();
    if (ext != ".h" && ext != ".cpp" && ext != ".inc") continue;
    const std::string file = fs::relative(e.path(), src).generic_string();
    std::ifstream in(e.path());
    for (std::string line; std::getline(in, line);) f(file, line);
  }
}

std::vector<Include> includesOf(const fs::path& src) {
  std::vector<Include> found;
  const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
  forEachLine(src, [&](const std::string& file, const std::string& line) {
    std::smatch m;
    if (std::regex_search(line, m, include)) found.push_back({file, m[1]});
  });
  return found;
}

// The files under `src` that break a rule of their lines, "file: line" each; `exempt` passes
// a file over.
std::vector<std::string> linesMatching(const fs::path& src, const std::regex& rule,
                                       const std::function<bool(const std::string&)>& exempt) {
  std::vector<std::string> found;
  forEachLine(src, [&](const std::string& file, const std::string& line) {
    if (!exempt(file) && std::regex_search(line, rule)) found.push_back(file + ": " + line);
  });
  return found;
}

std::string joined(const std::vector<std::string>& lines) {
  std::string all;
  for (const auto& l : lines) all += l + "\n";
  return all;
}

// A host header: an angle-bracket include named *.h (<ncurses.h>, <SDL.h>, <termios.h>,
// <sys/stat.h>, ...); the C++ library's own headers have no ".h".
const std::regex kHostHeader(R"(^\s*#\s*include\s*<[^>]+\.h>)");
// A colour-table entry by number rather than by role.
const std::regex kNumericColour(R"(\bct\(\s*[0-9])");

bool inPlatform(const std::string& file) {
  return file.rfind("platform/", 0) == 0;
}

// The layer a path is in: its top directory, or its room of platform/; empty for main.cpp.
std::string topDir(const std::string& path) {
  auto slash = path.find('/');
  if (slash == std::string::npos) return {};
  if (auto second = path.find('/', slash + 1); second != std::string::npos) {
    const std::string room = path.substr(0, second);
    if (kPlatformRooms.count(room)) return room;
  }
  return path.substr(0, slash);
}

// Whether `file` (relative to src/) may include "target"; main.cpp may include anything.
bool includeAllowed(const std::string& file, const std::string& target) {
  const std::string from = topDir(file), to = topDir(target);
  if (from.empty() || to.empty() || from == to) return true;
  auto rule = allowed().find(from);
  return rule != allowed().end() && rule->second.count(to);
}

const fs::path kSrc = fs::path(KIRVO_SOURCE_DIR) / "src";

TEST(Layers, EveryIncludePointsDown) {
  std::vector<std::string> wrong;
  for (const Include& inc : includesOf(kSrc)) {
    const std::string from = topDir(inc.file);
    if (!from.empty() && !allowed().count(from))
      wrong.push_back(inc.file + ": directory with no rule");
    else if (!includeAllowed(inc.file, inc.target))
      wrong.push_back(inc.file + " includes " + inc.target);
  }
  EXPECT_TRUE(wrong.empty()) << joined(wrong);
}

// GDAL belongs to its writer in platform/gis, which only kirvo-export links; the export's
// own code and everything else reach it through platform/featurefile.h.
TEST(Layers, OnlyTheGisWriterIncludesGdal) {
  const std::regex gdal(R"(^\s*#\s*include\s*<(gdal|ogr|cpl)[^>]*>)");
  for (const auto& e : fs::recursive_directory_iterator(kSrc)) {
    if (!e.is_regular_file()) continue;
    const std::string rel = fs::relative(e.path(), kSrc).generic_string();
    if (rel.rfind("platform/gis/", 0) == 0) continue;
    std::ifstream in(e.path());
    for (std::string line; std::getline(in, line);)
      EXPECT_FALSE(std::regex_search(line, gdal)) << rel;
  }
}

// Pure model code knows no screen and no machine.
TEST(Layers, ModelDrawsNothing) {
  for (const Include& inc : includesOf(kSrc)) {
    if (topDir(inc.file) != "model") continue;
    EXPECT_NE(inc.target, "platform/machine.h") << inc.file;
    EXPECT_NE(inc.target.rfind("platform/graphics", 0), 0u) << inc.file;
  }
}

// Within a layer (the screens) directories may use each other, but never both ways.
TEST(Layers, NoCycleBetweenDirectories) {
  std::map<std::string, std::set<std::string>> edges;
  for (const Include& inc : includesOf(kSrc)) {
    const std::string from = topDir(inc.file), to = topDir(inc.target);
    if (!from.empty() && !to.empty() && from != to) edges[from].insert(to);
  }
  // Depth-first search with colours: reaching a directory still on the path is a cycle.
  std::map<std::string, int> colour;  // 0 new, 1 on the path, 2 done
  std::vector<std::string> path;
  std::string cycle;
  std::function<void(const std::string&)> visit = [&](const std::string& d) {
    colour[d] = 1;
    path.push_back(d);
    for (const std::string& next : edges[d]) {
      if (!cycle.empty()) break;
      if (colour[next] == 1) {
        for (const auto& p : path) cycle += p + " -> ";
        cycle += next;
      } else if (colour[next] == 0) {
        visit(next);
      }
    }
    path.pop_back();
    colour[d] = 2;
  };
  for (const auto& [d, _] : edges)
    if (colour[d] == 0) visit(d);
  EXPECT_EQ(cycle, "");
}

// Every directory of src/ is in a layer: a new screen directory must join the list CMake
// hands to this test and to the test labels.
TEST(Layers, EveryDirectoryHasARule) {
  for (const auto& e : fs::directory_iterator(kSrc)) {
    if (e.is_directory()) {
      EXPECT_TRUE(allowed().count(e.path().filename().string())) << e.path().filename();
    }
  }
  // A new room of platform/ says who may reach it.
  for (const auto& e : fs::directory_iterator(kSrc / "platform")) {
    if (e.is_directory()) {
      EXPECT_TRUE(kPlatformRooms.count("platform/" + e.path().filename().string()))
          << e.path().filename();
    }
  }
  EXPECT_TRUE(kScreens.count("mapscreen"));
}

// Only platform/ talks to the host; everything above it goes through its interfaces.
TEST(Layers, NoHostHeaderAbovePlatform) {
  const std::vector<std::string> found = linesMatching(kSrc, kHostHeader, inPlatform);
  EXPECT_TRUE(found.empty()) << joined(found);
}

// Every use of the colour table says which role it colours.
TEST(Layers, EveryColourNamesItsRole) {
  const std::vector<std::string> found =
      linesMatching(kSrc, kNumericColour, [](const std::string&) { return false; });
  EXPECT_TRUE(found.empty()) << joined(found);
}

// The two line rules catch what they are for, and pass the forms that are allowed.
TEST(Layers, TheLineRulesRefuseHostHeadersAndNumericColours) {
  struct Case {
    const char* line;
    bool host, numeric;
  };
  const Case cases[] = {
      {"#include <ncurses.h>", true, false},
      {"#include <SDL.h>", true, false},
      {"  #  include <termios.h>", true, false},
      {"#include <sys/ioctl.h>", true, false},
      {"#include <string>", false, false},
      {"#include <cstdio>", false, false},
      {"#include \"tui/makew.h\"", false, false},
      {"FASTPRT(s, t, 1, 2, p.ct(14));", false, true},
      {"ROW25M(s, m, 15, p_.ct( 5));", false, true},
      {"FASTPRT(s, t, 1, 2, p.ct(role::Heading));", false, false},
      {"const int select(3);", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(std::regex_search(c.line, kHostHeader), c.host);
    EXPECT_EQ(std::regex_search(c.line, kNumericColour), c.numeric);
  }
}

// The rule itself catches an upward include (a storm file function reaching for a screen).
TEST(Layers, TheRuleRefusesAnUpwardInclude) {
  EXPECT_FALSE(allowed().at("model").count("app"));
  EXPECT_FALSE(allowed().at("map").count("tui"));
  EXPECT_FALSE(allowed().at("app").count("storm"));
  EXPECT_FALSE(allowed().at("import").count("tui"));
  EXPECT_FALSE(allowed().at("export").count("app"));
  EXPECT_FALSE(allowed().at("export").count("match"));
  EXPECT_TRUE(allowed().at("shell").count("mapscreen"));
}

// The rooms of platform/: a screen file reaching for a front end or the GIS writer is refused,
// as is one front end reaching for another or the machine reaching for a front end. The
// programs' mains in programs/ reach their libraries and the GIS writer, not a front end.
TEST(Layers, OnlyMainReachesTheFrontEndsAndNothingTheGisWriter) {
  struct Case {
    const char* file;
    const char* target;
    bool allowed;
  };
  const Case cases[] = {
      {"storm/report.cpp", "platform/terminal/terminal.h", false},
      {"storm/report.cpp", "platform/gis/gdalfeatures.h", false},
      {"storm/report.cpp", "platform/window/window.h", false},
      {"shell/startup.cpp", "platform/headless/headless.h", false},
      {"export/exporter.cpp", "platform/gis/gdalfeatures.h", false},
      {"export/exporter.cpp", "platform/featurefile.h", true},
      {"platform/machine.cpp", "platform/terminal/terminal.h", false},
      {"platform/terminal/terminal.cpp", "platform/window/window.h", false},
      {"platform/terminal/terminal.cpp", "platform/textscreen.h", true},
      {"platform/terminal/terminal.cpp", "platform/terminal/halfblocks.h", true},
      {"platform/gis/gdalfeatures.cpp", "platform/featurefile.h", true},
      {"platform/headless/headless.cpp", "storm/report.h", false},
      {"main.cpp", "platform/terminal/terminal.h", true},
      {"main.cpp", "platform/headless/headless.h", true},
      {"storm/report.cpp", "platform/dosfiles.h", true},
      {"programs/kirvo-export.cpp", "platform/gis/gdalfeatures.h", true},
      {"programs/kirvo-export.cpp", "export/exporter.h", true},
      {"programs/kirvo-import.cpp", "import/importer.h", true},
      {"programs/kirvo-import.cpp", "platform/terminal/terminal.h", false},
      {"programs/kirvo-export.cpp", "platform/headless/headless.h", false},
      {"programs/kirvo-import.cpp", "shell/startup.h", false},
      {"export/exporter.cpp", "programs/kirvo-export.h", false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(includeAllowed(c.file, c.target), c.allowed) << c.file << " includes " << c.target;
}

}  // namespace
