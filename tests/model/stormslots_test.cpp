// The storm slots of the defaults file are taken only as plain storm file names, the rule the
// names of the match file go through too.
#include <gtest/gtest.h>

#include "model/matchfile.h"
#include "model/settings.h"
#include "model/stormfilename.h"
#include "platform/dosfiles.h"
#include "support/tempdir.h"

namespace kirvo {
namespace {

using test::TempDir;

struct NameCase {
  const char* name;
  bool plain;
};
const NameCase kNames[] = {
    {"GALV1900.'00", true},
    {"ALLEN.'80    ", true},
    {"..\\victim.txt", false},
    {"../victim.txt", false},
    {"/etc/passwd", false},
    {"C:X.'80", false},
    {"..", false},
    {".", false},
    {"ABCDEFGHIJKLMNOPQRSTUVWXYZ.'3456", false},  // 33 characters: drawn over the window frame
    {"ABCDEFGH.'80", true},
    {"ABCDEFGHI.'80", false},
};

TEST(StormSlots, OnlyPlainStormFileNamesAreTaken) {
  for (const NameCase& c : kNames) {
    EXPECT_EQ(isPlainStormFileName(c.name), c.plain) << c.name;
    EXPECT_EQ(parseMatchFile("\"" + std::string(c.name) + "\"\r\n").size(), c.plain ? 1u : 0u)
        << c.name;
  }
}

TEST(StormSlots, AnotherSlotIsReadAsEmptyAndSaid) {
  for (const NameCase& c : kNames) {
    for (size_t slot = 0; slot < 4; ++slot) {
      TempDir t;
      DosFiles f(t.path());
      Settings written;
      written.timeZone = "EST";
      written.stormSlots[slot] = c.name;
      t.write("kirvo6.DFT", settingsFileText(written));
      Settings read;
      SettingsLoad load = loadSettings(f, read);
      EXPECT_FALSE(load.defaults) << c.name;
      EXPECT_EQ(read.timeZone, "EST") << c.name;  // the other settings stay
      EXPECT_EQ(read.stormSlots[slot], c.plain ? c.name : "") << c.name << " in slot " << slot;
      EXPECT_EQ(load.badStormSlot, !c.plain) << c.name;
    }
  }
}

}  // namespace
}  // namespace kirvo
