// The docs say what the tree holds: the host-header table of docs/architecture.md names every
// host header a platform file includes, and the README's layout lists every manual page.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <regex>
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
