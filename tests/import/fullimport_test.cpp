// The whole published history, and the sample storms made from it.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <set>
#include <sstream>

#include "import/importer.h"
#include "model/stormpoint.h"
#include "platform/fieldstream.h"
#include "support/besttrack.h"
#include "support/tempdir.h"

namespace kirvo {
namespace {

using test::filesIn;
using test::readFile;
using test::TempDir;

const std::string kHistory = test::bestTrackHistoryPath().string();
const std::filesystem::path kSampleStorms = KIRVO_SOURCE_DIR "/data/storms";

#define SKIP_WITHOUT_HISTORY() ASSERT_TRUE(std::filesystem::is_regular_file(kHistory)) << kHistory

// The ids of the storms with a point over the map, found by a plain reading of the layout:
// fields 5 and 6 of a point line are "28.0N" and "94.8W".
std::set<std::string> stormsOverTheMap(const std::string& text) {
  std::set<std::string> ids;
  std::istringstream in(text);
  std::string line, id;
  while (std::getline(in, line)) {
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string f; std::getline(split, f, ',');) fields.push_back(f);
    if (fields.empty()) continue;
    if (std::isalpha(static_cast<unsigned char>(line[0]))) {
      id = fields[0];
      continue;
    }
    if (fields.size() < 6) continue;
    std::string lat = fields[4], lon = fields[5];
    if (lat.back() != 'N' || lon.back() != 'W') continue;
    double la = std::atof(lat.c_str()), lo = std::atof(lon.c_str());
    if (la <= 45 && lo >= 40 && lo <= 115) ids.insert(id);
  }
  return ids;
}

std::vector<StormPoint> readStormFile(const std::filesystem::path& p) {
  std::string text = readFile(p);
  FieldReader r(text);
  std::vector<StormPoint> points;
  while (!r.atEnd()) {
    StormPoint s;
    auto date = r.nextText(), time = r.nextText();
    auto lat = r.nextNumber(), lon = r.nextNumber(), wind = r.nextNumber(),
         pressure = r.nextNumber();
    if (!date || !time || !lat || !lon || !wind || !pressure) {
      ADD_FAILURE() << p << ": unreadable point " << points.size() + 1;
      break;
    }
    s.date = *date, s.time = *time;
    s.latitude = static_cast<float>(*lat), s.longitude = static_cast<float>(*lon);
    s.wind = static_cast<int16_t>(*wind), s.pressure = static_cast<float>(*pressure);
    points.push_back(s);
  }
  return points;
}

// The bytes of every file of the whole history's import, as they have always been written: a
// digest (FNV-1a over each name, a line end and the file's bytes, by name) of the output of
// the printf-formatted importer. A change to how numbers or lines are written shows here.
TEST(FullImport, EveryFileIsByteForByteAsTheImporterHasAlwaysWrittenIt) {
  SKIP_WITHOUT_HISTORY();
  TempDir dir;
  std::ostringstream out, err;
  ASSERT_EQ(importMain({kHistory, dir.str()}, out, err), 0) << err.str();
  uint64_t digest = 0xcbf29ce484222325u;
  size_t bytes = 0;
  auto add = [&digest](std::string_view s) {
    for (unsigned char c : s) digest = (digest ^ c) * 0x100000001b3u;
  };
  const std::map<std::string, std::string> files = filesIn(dir.path());
  for (const auto& [name, text] : files) {
    add(name);
    add("\n");
    add(text);
    bytes += text.size();
  }
  EXPECT_EQ(files.size(), 1756u);
  EXPECT_EQ(bytes, 1514612u);
  EXPECT_EQ(digest, 0xde8b744734dfa4e0u);
}

TEST(FullImport, EveryStormOverTheMapGetsOneFile) {
  SKIP_WITHOUT_HISTORY();
  TempDir dir;
  std::ostringstream out, err;
  ASSERT_EQ(importMain({kHistory, dir.str()}, out, err), 0) << err.str();
  EXPECT_EQ(err.str(), "");
  std::set<std::string> expected = stormsOverTheMap(test::bestTrackHistory());
  std::map<std::string, std::string> files = filesIn(dir.path());
  EXPECT_EQ(files.size(), expected.size());
  EXPECT_GT(files.size(), 1700u);
  EXPECT_TRUE(out.str().find("1814 storms read, 1814 selected, " + std::to_string(expected.size()) +
                             " files written") != std::string::npos)
      << out.str();
  // Two storms named Alice in 1954: the second one is known by its id.
  EXPECT_TRUE(files.count("ALICE.'54"));
  EXPECT_TRUE(files.count("AL161954.'54"));
  EXPECT_TRUE(files.count("AL011900.'00"));
  for (const auto& [name, bytes] : files) {
    ASSERT_LE(name.size(), 12u) << name;
    ASSERT_FALSE(bytes.empty()) << name;
    ASSERT_EQ(bytes.substr(bytes.size() - 2), "\r\n") << name;
  }
}

// The Galveston hurricane: from east of the islands in late August to Galveston (29.3 N,
// 94.8 W) on September 9, 1900.
void expectGalveston(const std::vector<StormPoint>& track) {
  ASSERT_FALSE(track.empty());
  const StormPoint& first = track.front();
  EXPECT_EQ(first.date.substr(0, 2), "08");
  EXPECT_EQ(first.date.substr(6), "00");
  EXPECT_GE(std::stoi(first.date.substr(3, 2)), 20);
  EXPECT_NEAR(first.latitude, 15, 1);
  EXPECT_NEAR(first.longitude, 42, 1);
  bool atGalveston = false;
  for (const StormPoint& p : track) {
    bool sept9 = p.date == "09/09/00" || (p.date == "09/08/00" && p.time >= "18:00");
    if (sept9 && std::abs(p.latitude - 29.3f) < 0.5f && std::abs(p.longitude - 94.8f) < 0.5f) {
      atGalveston = true;
      EXPECT_GE(p.wind, 100) << p.time;
    }
  }
  EXPECT_TRUE(atGalveston);
}

TEST(FullImport, GalvestonHurricaneFromTheHistory) {
  SKIP_WITHOUT_HISTORY();
  TempDir dir;
  std::ostringstream out, err;
  ASSERT_EQ(importMain({"--storm", "AL011900", "--name", "AL011900=GALV1900", kHistory, dir.str()},
                       out, err),
            0)
      << err.str();
  EXPECT_EQ(filesIn(dir.path()).size(), 1u);
  expectGalveston(readStormFile(dir.path() / "GALV1900.'00"));
}

TEST(SampleStorms, GalvestonHurricaneIsShipped) {
  expectGalveston(readStormFile(kSampleStorms / "GALV1900.'00"));
}

TEST(SampleStorms, AreEveryNamedStormOf1950To1999AndGalveston) {
  std::map<std::string, std::string> files = filesIn(kSampleStorms);
  files.erase(".gitattributes");
  EXPECT_GT(files.size(), 400u);
  EXPECT_LT(files.size(), 500u);
  size_t bytes = 0;
  for (const auto& [name, text] : files) {
    ASSERT_GE(name.size(), 5u);
    std::string yy = name.substr(name.size() - 2);
    EXPECT_TRUE(name == "GALV1900.'00" || (yy >= "50" && yy <= "99")) << name;
    EXPECT_FALSE(readStormFile(kSampleStorms / name).empty()) << name;
    bytes += text.size();
  }
  EXPECT_LT(bytes, 1000000u);
  EXPECT_TRUE(files.count("ALLEN.'80"));
  EXPECT_TRUE(files.count("HUGO.'89"));
  EXPECT_TRUE(files.count("AL161954.'54"));  // the second Alice of 1954
}

// data/storms is what tools/make-sample-storms.sh makes of the history today.
TEST(SampleStorms, RegenerateUnchanged) {
  SKIP_WITHOUT_HISTORY();
  TempDir dir;
  std::string command = "KIRVO_IMPORT='" KIRVO_BINARY_DIR "/kirvo-import' '" KIRVO_SOURCE_DIR
                        "/tools/make-sample-storms.sh' '" +
                        kHistory + "' '" + dir.str() + "' >/dev/null";
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
  std::map<std::string, std::string> shipped = filesIn(kSampleStorms);
  shipped.erase(".gitattributes");
  std::map<std::string, std::string> made = filesIn(dir.path());
  EXPECT_EQ(made.size(), shipped.size());
  for (const auto& [name, text] : made) {
    auto it = shipped.find(name);
    if (it == shipped.end()) {
      ADD_FAILURE() << name << " is not shipped";
    } else {
      EXPECT_EQ(it->second, text) << name;
    }
  }
}

}  // namespace
}  // namespace kirvo
