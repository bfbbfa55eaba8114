// Random keys on every screen the program has: whatever is typed, every printable character
// included, the program neither crashes nor hangs, leaves the storm files it did not write as
// they were, and leaves every file it keeps readable.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <random>

#include "model/cityfile.h"
#include "model/settings.h"
#include "model/stormpoint.h"
#include "support/scenario.h"

namespace kirvo {
namespace {

std::string shipped(const std::string& name) {
  std::ifstream in(std::string(KIRVO_SOURCE_DIR "/data/storms/") + name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// Every printable character as a script text ("c", with \" and \\).
const std::vector<std::string>& printableKeys() {
  static const std::vector<std::string> keys = [] {
    std::vector<std::string> k;
    for (int c = 32; c <= 126; ++c) {
      std::string t = "\"";
      if (c == '"' || c == '\\') t += '\\';
      t += static_cast<char>(c);
      k.push_back(t + "\"");
    }
    return k;
  }();
  return keys;
}

// A script of random keys, mostly the ones the screens act on, and every printable character.
// "5" and "D" would end the run at the main menu, so they come rarely.
std::string randomKeys(std::mt19937& rng, int count) {
  static const std::vector<std::string> kKeys = {
      "ENTER", "ENTER", "ESC", "UP", "DOWN", "LEFT", "RIGHT", "HOME", "END", "PGUP", "PGDN", "INS",
      "DEL", "BKSP", "TAB", "F1", "F9", "F10", "SPACE", "CTRL-T", "CTRL-U", "\"0\"", "\"1\"",
      "\"2\"", "\"3\"", "\"4\"", "\"y\"", "\"n\"", "\"Y\"", "\"N\"", "\"L\"", "\"U\"", "\"E\"",
      "\"R\"", "\"H\"", "\"P\"", "\"S\"", "\"T\"", "\"a\"", "\"z\"", "\"9\"", "\".\"", "\"-\"",
      "\"/\"", "\"\\\\\"", "\"12/31/99\"", "\"45.1\"", "\"C:\\\\X\"", "\"1E99\"", "\"\\\"\"",
      "\",\"",
      // Numbers no file can hold, and the largest and smallest a field can take.
      "\"-1E99\"", "\"9E99\"", "\"99999\"", "\"1E-99\"", "\"1E999\"", "\"-9E9\""};
  std::uniform_int_distribution<size_t> pick(0, kKeys.size() - 1);
  std::uniform_int_distribution<size_t> printable(0, printableKeys().size() - 1);
  // Now and then the way from the main menu to a form's number field and a number no file
  // can hold: the matching form's city, the own city, the point form, the Auto Advance delay.
  static const std::vector<std::string> kToNumberFields = {
      "\"3\" \"Y\" \"N\" DOWN DOWN DOWN \"T\" ENTER END", "\"3\" \"Y\" \"N\" DOWN \"T\" ENTER END",
      "\"4\" END ENTER ENTER", "\"1\" \"xx\" ENTER ENTER", "\"3\" \"N\" ENTER ENTER ENTER"};
  static const std::vector<std::string> kHuge = {"\"1E99\"", "\"-1E99\"", "\"9E99\"", "\"1E999\""};
  std::uniform_int_distribution<size_t> way(0, kToNumberFields.size() - 1);
  std::uniform_int_distribution<size_t> huge(0, kHuge.size() - 1);
  std::uniform_int_distribution<int> rare(0, 200);
  std::uniform_int_distribution<int> kind(0, 3);
  std::string s;
  for (int i = 0; i < count; ++i) {
    const int r = rare(rng);
    if (r == 0)
      s += "\"5\"";
    else if (r <= 4)
      s += "ESC ESC ESC " + kToNumberFields[way(rng)] + " " + kHuge[huge(rng)] + " ENTER";
    else if (kind(rng) == 0)
      s += printableKeys()[printable(rng)];
    else
      s += kKeys[pick(rng)];
    s += ' ';
  }
  return s;
}

// The storm file lines of the text, each a point the reader takes and the writer writes back
// the same: false when any line is not.
bool wellFormedStormText(const std::string& text) {
  if (!text.empty() && text.size() < 2) return false;
  size_t at = 0;
  while (at < text.size()) {
    size_t end = text.find("\r\n", at);
    if (end == std::string::npos) return false;
    const std::string line = text.substr(at, end + 2 - at);
    StormFileReader reader(line);
    auto point = reader.next();
    if (!point || reader.next() || stormFileLine(*point) != line) return false;
    at = end + 2;
  }
  return true;
}

// A storm file after the run: untouched (byte for byte), or grown by whole points only
// (Update), or written whole by the program (Edit, a new storm) and read back entire.
bool keptOrWrittenWhole(const std::string& before, const std::string& after) {
  if (after == before) return true;
  if (after.compare(0, before.size(), before) == 0 &&
      wellFormedStormText(after.substr(before.size())))
    return true;
  return wellFormedStormText(after);
}

// Every file the program keeps, wherever the keys put the storm files, and every storm file
// there was, against its bytes before the run.
void expectFilesReadable(const test::Scenario& sc, const std::map<std::string, std::string>& before,
                         const std::string& script) {
  std::string dft = sc.file("kirvo6.DFT");
  EXPECT_NE(dft.find("\r\n"), std::string::npos) << script;
  Settings s;
  EXPECT_TRUE(parseSettings(dft, s)) << script;
  EXPECT_EQ(settingsFileText(s), dft) << script;
  CityFileRead cities = parseCityFile(sc.file(kCityFileName));
  EXPECT_EQ(cities.problem, "") << script;
  for (const auto& [name, bytes] : test::filesIn(sc.dir.path())) {
    if (name.find(".'") == std::string::npos) continue;
    auto was = before.find(name);
    // A name that was not there before may be another storm renamed, bytes and all.
    bool renamed =
        was == before.end() && std::any_of(before.begin(), before.end(),
                                           [&](const auto& file) { return file.second == bytes; });
    const std::string old = was == before.end() ? std::string() : was->second;
    EXPECT_TRUE(renamed || keptOrWrittenWhole(old, bytes)) << name << "\n" << script;
  }
}

// KIRVO_MONKEY_RUNS sets a longer session than the 100 runs of every test run.
int monkeyRuns() {
  const char* runs = std::getenv("KIRVO_MONKEY_RUNS");
  return runs && std::atoi(runs) > 0 ? std::atoi(runs) : 100;
}

TEST(Monkey, RandomKeysNeverCrashOrHang) {
  std::mt19937 rng(19900531);
  for (int run = 0, runs = monkeyRuns(); run < runs; ++run) {
    test::Scenario sc;
    sc.dir.write("GALV1900.'00", shipped("GALV1900.'00"));
    sc.dir.write("ALLEN.'80", shipped("ALLEN.'80"));
    sc.dir.write("HUGO.'89", shipped("HUGO.'89"));
    // A storm with a line no screen can read, and one whose last line has no line end.
    sc.dir.write("ODD.'90", "\"09/01/90\",\"00:00\",25,90,50,1000\r\n\"09/01/90\",north\r\n");
    sc.dir.write("OPEN.'91", "\"09/01/91\",\"00:00\",25,90,50,1000");
    const auto before = test::filesIn(sc.dir.path());
    std::string script = randomKeys(rng, 600);
    ASSERT_NO_THROW(sc.run(script)) << script;
    expectFilesReadable(sc, before, script);
    // Started again and left at once: the settings the run left are all there.
    Settings left;
    ASSERT_TRUE(parseSettings(sc.file(kDefaultsFileName), left)) << script;
    ASSERT_NO_THROW(sc.run("\"5\"")) << script;
    Settings again;
    EXPECT_TRUE(parseSettings(sc.file(kDefaultsFileName), again)) << script;
    EXPECT_EQ(again, left) << script;
    EXPECT_FALSE(sc.dir.exists("kirvo6.DFT.bad")) << script;
  }
}

}  // namespace
}  // namespace kirvo
