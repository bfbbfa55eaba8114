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

// Random keys that only look: the list, the record browser stepped through, its points opened
// and accepted as shown or typed over and abandoned, a delete or insert refused. Such a session
// leaves every storm file as it was, byte for byte, in every time zone and unit.
std::string lookingKeys(std::mt19937& rng, int moves) {
  // Keys the browser reads as nothing but a step (lower case: the upper-case letters act as
  // the arrow keys of the same code).
  static const std::vector<std::string> kSteps = {"UP",   "DOWN",  "HOME",  "END",   "PGUP",
                                                  "PGDN", "\"a\"", "\"n\"", "\"7\"", "\"/\""};
  static const std::vector<std::string> kTyped = {"\"9\"", "\"x\"",        "\".\"",    "\"-\"",
                                                  "BKSP",  "\"12/31/99\"", "\"1E99\"", "SPACE"};
  static const std::string kAccept = "ENTER ENTER ENTER ENTER ENTER ENTER \"y\" ";
  static const std::string kLeaveList = "ENTER ENTER ENTER ";
  std::uniform_int_distribution<int> move(0, 3), count(0, 6);
  std::uniform_int_distribution<size_t> step(0, kSteps.size() - 1), typed(0, kTyped.size() - 1);
  std::string s;
  for (int m = 0; m < moves; ++m) {
    const int kind = move(rng);
    if (kind == 0) {
      s += "\"2\" \"n\" \"l\" " + kLeaveList;
      continue;
    }
    if (kind == 1) {
      // Another storm made current, then listed.
      s += "\"2\" \"y\" ";
      for (int i = count(rng); i > 0; --i) s += "DOWN ";
      s += "ENTER \"l\" " + kLeaveList;
      continue;
    }
    s += "\"2\" \"n\" \"e\" ";
    for (int i = count(rng); i > 0; --i) {
      s += kSteps[step(rng)] + " ";
      switch (count(rng)) {
        case 0:
          s += "ENTER " + kAccept;
          break;
        case 1:
          s += "ENTER ";
          for (int k = count(rng); k > 0; --k) s += kTyped[typed(rng)] + " ";
          s += "ESC " + kLeaveList;
          // The form's Esc left the browser: back at the main menu.
          s += "\"2\" \"n\" \"e\" ";
          break;
        case 2:
          s += "DEL \"n\" ";
          break;
        case 3:
          s += "INS \"n\" ";
          break;
        default:
          break;
      }
    }
    s += "ESC " + kLeaveList;
  }
  return s;
}

TEST(Monkey, KeysThatEditNothingChangeNoStormFile) {
  std::mt19937 rng(19920229);
  const char* zones[] = {"GMT", "CST", "CDT", "EST", "EDT", "AST"};
  for (int run = 0; run < 24; ++run) {
    test::Scenario sc;
    std::filesystem::create_directory(sc.dir / "STORMS");
    Settings set;
    set.stormFilesPath = "STORMS\\";
    set.stormSlots[0] = "LEAP.'92    ";
    set.timeZone = zones[run % 6];
    set.windUnits = run % 2 ? "MPH" : "Kts";
    set.pressureUnits = run % 4 < 2 ? "in" : "mb";
    sc.dir.write(kDefaultsFileName, settingsFileText(set));
    // Leap days and year ends near midnight GMT, pressures the inch text rounds, and bytes
    // another program may have written (LF line ends, trailing zeros).
    sc.dir.write("STORMS/LEAP.'92",
                 "\"02/29/92\",\"02:00\",25,80,50,850.018\n\"03/01/92\",\"03:00\",26,81,60,1000.0\n"
                 "\"03/01/92\",\"05:00\",26.5,81.5,65,999.9\n");
    sc.dir.write("STORMS/ENDS.'99",
                 "\"12/31/99\",\"23:00\",20,70,30,1005.5\r\n"
                 "\"01/01/00\",\"01:00\",21,71,35,1001.07\r\n");
    sc.dir.write("STORMS/FEB.'00",
                 "\"02/28/00\",\"22:00\",20,70,30,1005\r\n"
                 "\"03/01/00\",\"03:00\",21,71,35,1001\r\n");
    const auto before = test::filesIn(sc.dir / "STORMS");
    const std::string script = lookingKeys(rng, 8);
    ASSERT_NO_THROW(sc.run(script + "SNAP end")) << script;
    EXPECT_EQ(test::filesIn(sc.dir / "STORMS"), before) << set.timeZone << " " << script;
    // The keys went where they were meant to: the session is back at the main menu.
    EXPECT_NE(sc.snap("end").text.at(2).find("M a i n   M e n u"), std::string::npos) << script;
  }
}

}  // namespace
}  // namespace kirvo
