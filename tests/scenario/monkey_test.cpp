// Random keys on every screen the program has: whatever is typed, the program neither crashes
// nor hangs, and it leaves the files it keeps readable.
#include <gtest/gtest.h>

#include <fstream>
#include <random>

#include "model/settings.h"
#include "support/scenario.h"

namespace kirvo {
namespace {

std::string shipped(const std::string& name) {
  std::ifstream in(std::string(KIRVO_SOURCE_DIR "/data/storms/") + name, std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// A script of random keys, mostly the ones the screens act on. "5" and "D" would end the run
// at the main menu, so they come rarely.
std::string randomKeys(std::mt19937& rng, int count) {
  static const std::vector<std::string> kKeys = {
      "ENTER", "ENTER", "ESC",   "UP",     "DOWN",     "LEFT",         "RIGHT",    "HOME",
      "END",   "PGUP",  "PGDN",  "INS",    "DEL",      "BKSP",         "TAB",      "F1",
      "F9",    "F10",   "SPACE", "CTRL-T", "CTRL-U",   "\"0\"",        "\"1\"",    "\"2\"",
      "\"3\"", "\"4\"", "\"y\"", "\"n\"",  "\"Y\"",    "\"N\"",        "\"L\"",    "\"U\"",
      "\"E\"", "\"R\"", "\"H\"", "\"P\"",  "\"S\"",    "\"T\"",        "\"a\"",    "\"z\"",
      "\"9\"", "\".\"", "\"-\"", "\"/\"",  "\"\\\\\"", "\"12/31/99\"", "\"45.1\"", "\"C:\\\\X\""};
  std::uniform_int_distribution<size_t> pick(0, kKeys.size() - 1);
  std::uniform_int_distribution<int> rare(0, 200);
  std::string s;
  for (int i = 0; i < count; ++i) {
    s += rare(rng) == 0 ? "\"5\"" : kKeys[pick(rng)];
    s += ' ';
  }
  return s;
}

TEST(Monkey, RandomKeysNeverCrashOrHang) {
  std::mt19937 rng(19900531);
  for (int run = 0; run < 100; ++run) {
    test::Scenario sc;
    sc.dir.write("GALV1900.'00", shipped("GALV1900.'00"));
    sc.dir.write("ALLEN.'80", shipped("ALLEN.'80"));
    sc.dir.write("HUGO.'89", shipped("HUGO.'89"));
    std::string script = randomKeys(rng, 600);
    ASSERT_NO_THROW(sc.run(script)) << script;
    // The defaults file, whatever the keys changed, is still one the program reads back.
    std::string dft = sc.file("kirvo6.DFT");
    EXPECT_NE(dft.find("\r\n"), std::string::npos) << script;
    Settings s;
    EXPECT_TRUE(parseSettings(dft, s)) << script;
  }
}

}  // namespace
}  // namespace kirvo
