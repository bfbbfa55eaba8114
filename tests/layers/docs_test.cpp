// The docs say what the tree holds: the host-header table of docs/architecture.md names every
// host header a platform file includes, its include rules and the README's layout name every
// directory of src/ and nothing that is not there, and the layout lists every manual page.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

const fs::path kTop = KIRVO_SOURCE_DIR;

std::string readText(const fs::path& p) {
  std::ifstream in(p);
  std::stringstream s;
  s << in.rdbuf();
  return s.str();
}

// The rows of the host-header table: the files (or "dir/*") of the first cell, the rest.
struct Row {
  std::vector<std::string> files;
  std::string headers;
};

std::vector<Row> hostHeaderTable() {
  std::vector<Row> rows;
  std::istringstream lines(readText(kTop / "docs" / "architecture.md"));
  const std::regex row(R"(^\| ((?:`platform/[^`]+`(?:, )?)+) \| (.*)\|\s*$)");
  const std::regex name("`([^`]+)`");
  for (std::string line; std::getline(lines, line);) {
    std::smatch m;
    if (!std::regex_match(line, m, row)) continue;
    Row r;
    const std::string cell = m[1];
    for (std::sregex_iterator it(cell.begin(), cell.end(), name), end; it != end; ++it)
      r.files.push_back((*it)[1]);
    r.headers = m[2];
    rows.push_back(r);
  }
  return rows;
}

bool names(const std::string& entry, const std::string& file) {
  if (entry.size() > 2 && entry.ends_with("/*"))
    return file.rfind(entry.substr(0, entry.size() - 1), 0) == 0;
  return entry == file;
}

TEST(Docs, TheHostHeaderTableNamesEveryHostHeader) {
  const std::vector<Row> table = hostHeaderTable();
  ASSERT_GT(table.size(), 5u);
  const std::regex hostHeader(R"(^\s*#\s*include\s*<([^>]+\.h)>)");
  const std::regex gdal(R"(^(gdal|ogr|cpl)[^/]*\.h$)");
  for (const auto& e : fs::recursive_directory_iterator(kTop / "src" / "platform")) {
    if (!e.is_regular_file()) continue;
    const std::string file = fs::relative(e.path(), kTop / "src").generic_string();
    std::ifstream in(e.path());
    for (std::string line; std::getline(in, line);) {
      std::smatch m;
      if (!std::regex_search(line, m, hostHeader)) continue;
      const std::string header = m[1];
      bool listed = false;
      for (const Row& r : table)
        for (const std::string& entry : r.files)
          if (names(entry, file))
            listed = listed || r.headers.find("<" + header + ">") != std::string::npos ||
                     (std::regex_match(header, gdal) &&
                      r.headers.find("GDAL's headers") != std::string::npos);
      EXPECT_TRUE(listed) << file << " includes <" << header << ">, not in the table";
    }
  }
}

// The directories of src/ and the rooms of platform/, as "import/", "platform/gis/".
std::set<std::string> sourceDirectories() {
  std::set<std::string> dirs;
  for (const auto& e : fs::directory_iterator(kTop / "src")) {
    if (!e.is_directory()) continue;
    const std::string name = e.path().filename().string();
    dirs.insert(name + "/");
    if (name != "platform") continue;
    for (const auto& room : fs::directory_iterator(e.path()))
      if (room.is_directory()) dirs.insert(name + "/" + room.path().filename().string() + "/");
  }
  return dirs;
}

// The paths the README's layout starts its lines with: "src/import/", "src/main.cpp", "tools/".
std::vector<std::string> layoutEntries() {
  const std::string readme = readText(kTop / "README.md");
  const size_t start = readme.find("## Layout");
  const size_t open = readme.find("```\n", start);
  const size_t close = readme.find("```", open + 4);
  std::vector<std::string> entries;
  std::istringstream lines(readme.substr(open + 4, close - open - 4));
  for (std::string line; std::getline(lines, line);)
    if (!line.empty() && line[0] != ' ') entries.push_back(line.substr(0, line.find(' ')));
  return entries;
}

TEST(Docs, TheReadmesLayoutNamesEveryDirectoryOfSrcAndOnlyWhatIsThere) {
  const std::vector<std::string> entries = layoutEntries();
  ASSERT_GT(entries.size(), 5u);
  for (const std::string& entry : entries)
    EXPECT_TRUE(fs::exists(kTop / entry)) << "the README's layout names " << entry;
  for (const auto& e : fs::directory_iterator(kTop / "src")) {
    if (!e.is_directory()) continue;
    const std::string dir = "src/" + e.path().filename().string() + "/";
    EXPECT_NE(std::find(entries.begin(), entries.end(), dir), entries.end())
        << dir << " not in the README's layout";
  }
}

// The first cells of the table of what each directory may include.
std::set<std::string> includeRuleDirectories() {
  std::set<std::string> dirs;
  std::istringstream lines(readText(kTop / "docs" / "architecture.md"));
  const std::regex name("`([a-z/]+/)`");
  bool inTable = false;
  for (std::string line; std::getline(lines, line);) {
    if (line.rfind("| directory | may include |", 0) == 0) {
      inTable = true;
      continue;
    }
    if (!inTable) continue;
    if (line.empty() || line[0] != '|') break;
    const std::string cell = line.substr(1, line.find('|', 1) - 1);
    for (std::sregex_iterator it(cell.begin(), cell.end(), name), end; it != end; ++it)
      dirs.insert((*it)[1]);
  }
  return dirs;
}

TEST(Docs, TheIncludeRulesNameEveryDirectoryOfSrcAndOnlyWhatIsThere) {
  const std::set<std::string> documented = includeRuleDirectories();
  const std::set<std::string> there = sourceDirectories();
  for (const std::string& dir : there)
    EXPECT_TRUE(documented.count(dir)) << dir << " has no row in docs/architecture.md";
  for (const std::string& dir : documented)
    EXPECT_TRUE(there.count(dir)) << "docs/architecture.md has a row for " << dir;
}

TEST(Docs, TheReadmeListsEveryManualPage) {
  const std::string readme = readText(kTop / "README.md");
  const size_t layout = readme.find("docs/man/ ");
  ASSERT_NE(layout, std::string::npos);
  const std::string line = readme.substr(layout, readme.find('\n', layout) - layout);
  for (const auto& e : fs::directory_iterator(kTop / "docs" / "man")) {
    if (e.path().extension() != ".1") continue;
    const std::string page = e.path().stem().string() + "(1)";
    EXPECT_NE(line.find(page), std::string::npos) << page << " not in: " << line;
  }
}

}  // namespace
