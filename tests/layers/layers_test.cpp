// The include direction of the source tree: every #include "dir/..." of src/ must point down
// the layers, and no two directories may include each other, however indirectly.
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

const std::set<std::string> kScreens = {"storm", "cities", "mapscreen", "plotter", "match"};

// What each directory may include besides itself.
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
    r["export"] = {"platform", "model"};
    return r;
  }();
  return rules;
}

struct Include {
  std::string file;  // relative to src/
  std::string target;
};

std::vector<Include> includesOf(const fs::path& src) {
  std::vector<Include> found;
  const std::regex include(R"(^\s*#\s*include\s*"([^"]+)\")");
  for (const auto& e : fs::recursive_directory_iterator(src)) {
    if (!e.is_regular_file()) continue;
    const std::string ext = e.path().extension().string();
    if (ext != ".h" && ext != ".cpp" && ext != ".inc") continue;
    std::ifstream in(e.path());
    for (std::string line; std::getline(in, line);) {
      std::smatch m;
      if (std::regex_search(line, m, include))
        found.push_back({fs::relative(e.path(), src).generic_string(), m[1]});
    }
  }
  return found;
}

std::string topDir(const std::string& path) {
  auto slash = path.find('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash);
}

const fs::path kSrc = fs::path(KIRVO_SOURCE_DIR) / "src";

TEST(Layers, EveryIncludePointsDown) {
  std::vector<std::string> wrong;
  for (const Include& inc : includesOf(kSrc)) {
    const std::string from = topDir(inc.file);
    const std::string to = topDir(inc.target);
    if (from.empty() || to.empty() || from == to) continue;  // main.cpp, or a local include
    auto rule = allowed().find(from);
    if (rule == allowed().end()) {
      wrong.push_back(inc.file + ": directory with no rule");
      continue;
    }
    if (!rule->second.count(to)) wrong.push_back(inc.file + " includes " + inc.target);
  }
  EXPECT_TRUE(wrong.empty()) << [&] {
    std::string all;
    for (const auto& w : wrong) all += w + "\n";
    return all;
  }();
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

}  // namespace
