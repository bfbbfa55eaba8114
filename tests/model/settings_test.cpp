#include "model/settings.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <limits>

#include "platform/dosfiles.h"
#include "support/tempdir.h"

namespace kirvo {
namespace {

using test::TempDir;

const std::string kDefaultsFile =
    "0,\"0.01\",\"CGA\",\"COLOR\",\"NONE\",\"NONE\",\"FULL\",\"\",\"KIRVO.PLT\",\"GMT\",\"MPH\","
    "\"in\"\r\n"
    "\"GALV1900.'00\",\"\",\"\",\"\"\r\n"
    "\"Y\",\"Y\",\"N\",\"D\",\"N\",\"N\",\"S\"\r\n"
    "-61,-88,456,235\r\n"
    "29.77,95.37,\"Houston, TX\",81,52\r\n";

TEST(Settings, FirstLoadWritesTheDefaultsByteForByte) {
  TempDir t;
  DosFiles f(t.path());
  Settings s;
  s.timeZone = "EST";
  loadSettings(f, s);
  EXPECT_EQ(s, Settings{});
  EXPECT_EQ(t.read("kirvo6.DFT"), kDefaultsFile);
}

TEST(Settings, ShortOrBrokenFilesGiveTheDefaultsAndAreRewritten) {
  // Stops after line 3; a text where a number belongs; a window coordinate out of range.
  for (std::string bad :
       {kDefaultsFile.substr(0, kDefaultsFile.find("-61")), std::string("0,\"9\",\"VGA\"\r\n"),
        std::string(kDefaultsFile).replace(kDefaultsFile.find("-61"), 3, "abc"),
        std::string(kDefaultsFile).replace(kDefaultsFile.find("-61"), 3, "40000"), std::string()}) {
    TempDir t;
    std::string changed = bad;
    size_t at = changed.find("\"CGA\"");
    if (at != std::string::npos) changed.replace(at, 5, "\"VGA\"");
    t.write("kirvo6.DFT", changed);
    DosFiles f(t.path());
    Settings s;
    SettingsLoad load = loadSettings(f, s);
    EXPECT_EQ(s, Settings{}) << changed;
    EXPECT_EQ(t.read("kirvo6.DFT"), kDefaultsFile);
    // The file that could not be read is kept beside the new one.
    EXPECT_TRUE(load.defaults);
    EXPECT_EQ(load.keptAs, "kirvo6.DFT.bad");
    EXPECT_EQ(t.read("kirvo6.DFT.bad"), changed);
  }
}

TEST(Settings, EveryDamagedFileIsKeptUnderANameOfItsOwn) {
  TempDir t;
  DosFiles f(t.path());
  for (const char* kept : {"kirvo6.DFT.bad", "kirvo6.DFT.bad2", "kirvo6.DFT.bad3"}) {
    t.write("kirvo6.DFT", std::string("0,\"INF\"\r\n") + kept);
    Settings s;
    EXPECT_EQ(loadSettings(f, s).keptAs, kept);
    EXPECT_EQ(t.read(kept), std::string("0,\"INF\"\r\n") + kept);
  }
  // A missing file is no damage: nothing is kept, the defaults are written.
  TempDir empty;
  Settings s;
  SettingsLoad load = loadSettings(DosFiles(empty.path()), s);
  EXPECT_TRUE(load.defaults);
  EXPECT_EQ(load.keptAs, "");
  EXPECT_EQ(empty.read("kirvo6.DFT"), kDefaultsFile);
}

TEST(Settings, ARecordThatWouldNotReadBackIsNotWritten) {
  TempDir t;
  DosFiles f(t.path());
  Settings s;
  ASSERT_TRUE(saveSettings(f, s));
  for (float bad :
       {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity()}) {
    Settings broken = s;
    broken.trackToCity.latitude = bad;
    EXPECT_FALSE(saveSettings(f, broken));
    EXPECT_EQ(t.read("kirvo6.DFT"), kDefaultsFile);
  }
}

TEST(Settings, ValuesSurviveLoadAndSave) {
  TempDir t;
  std::string file =
      "7,\"1.5\",\"VGA\",\"MONOCHROME\",\"HP7475A\",\"COM1\",\"LAST\",\"C:\\STORMS\\\","
      "\"OUT.PLT\",\"CDT\",\"Kts\",\"mb\"\r\n"
      "\"ALLEN.'80   \",\"HUGO.'89\",\"\",\"\"\r\n"
      "\"N\",\"N\",\"Q\",\"Y\",\"Y\",\"Y\",\"C\"\r\n"
      "126,-78,446,122\r\n"
      " .5 , -1.25,\"Somewhere, far, away\",-3,400\r\n";
  t.write("KIRVO6.DFT", file);
  DosFiles f(t.path());
  Settings s;
  loadSettings(f, s);
  EXPECT_EQ(s.adapterType, "VGA");
  EXPECT_EQ(s.stormFilesPath, "C:\\STORMS\\");
  EXPECT_EQ(s.stormSlots[0], "ALLEN.'80   ");
  EXPECT_EQ(s.spareFlag, "Q");
  EXPECT_EQ(s.mapWindow, (MapView{126, -78, 446, 122}));
  EXPECT_EQ(s.trackToCity, (TrackToCity{0.5f, -1.25f, "Somewhere, far, away", -3, 400}));
  ASSERT_TRUE(saveSettings(f, s));
  std::string saved = t.read("KIRVO6.DFT");
  // The first field is written back as 0; numbers take the data-file form.
  EXPECT_EQ(saved.substr(0, 8), "0,\"1.5\",");
  EXPECT_NE(saved.find("\r\n.5,-1.25,\"Somewhere, far, away\",-3,400\r\n"), std::string::npos);
  Settings again;
  loadSettings(f, again);
  EXPECT_EQ(again, s);
  ASSERT_TRUE(saveSettings(f, again));
  EXPECT_EQ(t.read("KIRVO6.DFT"), saved);
}

TEST(Settings, AFileThatCannotBeWrittenLeavesTheRecordValid) {
  TempDir t;
  DosFiles f(t / "missing-directory");
  Settings s;
  s.timeZone = "EST";
  loadSettings(f, s);
  EXPECT_EQ(s, Settings{});
  EXPECT_FALSE(saveSettings(f, s));
}

TEST(Settings, MonitorColours) {
  Settings s;
  ColorTable c{};
  c[0] = 99;
  applyMonitorColors(s, c);
  EXPECT_EQ(c, (ColorTable{99, 17, 28, 31, 47, 79, 113, 116, 207, 241, 244, 1,
                           7,  15, 4,  2,  0,  2,  0,   15,  15,  32,  127}));
  s.monitorType = "MONOCHROME";
  applyMonitorColors(s, c);
  EXPECT_EQ(c, (ColorTable{99, 0,  15, 15, 15, 15, 112, 112, 143, 240, 240, 0,
                           7,  15, 0,  0,  0,  3,  1,   15,  15,  112, 127}));
  s.monitorType = "monochrome";  // compared exactly
  applyMonitorColors(s, c);
  EXPECT_EQ(c[1], 17);
}

}  // namespace
}  // namespace kirvo
