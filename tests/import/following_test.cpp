// Following a storm as a user does: import its deck, list it in KIRVO, import the grown deck
// with --update, and list it again.
#include <gtest/gtest.h>

#include <sstream>

#include "import/decklines.h"
#include "import/importer.h"
#include "model/settings.h"
#include "support/scenario.h"

namespace kirvo {
namespace {

using test::deck;
using test::deckLines;
using test::DeckPoint;
using test::Scenario;
using test::Snapshot;

int import(const std::vector<std::string>& args) {
  std::ostringstream out, err;
  int status = importMain(args, out, err);
  EXPECT_EQ(err.str(), "");
  return status;
}

std::vector<std::string> listRows(const Snapshot& s) {
  std::vector<std::string> rows;
  for (int r = 5; r <= 23; ++r) rows.push_back(s.bytes(r, 2, 78));
  return rows;
}

TEST(FollowingAStorm, TheUpdatedDeckShowsTwoNewLegsInTheTrackingList) {
  Scenario sc;
  Settings settings;
  settings.timeZone = "GMT";
  settings.windUnits = "Kts";
  settings.pressureUnits = "mb";
  settings.stormSlots[0] = "NADIRA.'30";
  sc.dir.write("kirvo6.DFT", settingsFileText(settings));
  const std::string deckPath = (sc.dir / "bal122030.dat").string();
  sc.dir.write("bal122030.dat", deck({
                                    {"2030091000", "142N", "521W", 25, 1009, "TWELVE"},
                                    {"2030091006", "145N", "538W", 30, 1007, "TWELVE"},
                                    {"2030091012", "149N", "555W", 35, 1005},
                                    {"2030091018", "153N", "572W", 45, 1000},
                                }));
  ASSERT_EQ(import({deckPath, sc.dir.path().string()}), 0);

  // Storm utilities, keep the current storm, List; past the list to the summary.
  const std::string keys = "\"2\" \"n\" \"L\" SNAP list ENTER SNAP summary";
  sc.run(keys);
  Snapshot first = sc.snap("list");
  EXPECT_EQ(first.bytes(1, 22, 36), " TRACKING INFORMATION ON NADIRA.'30 ");
  std::vector<std::string> before = listRows(first);
  EXPECT_EQ(before[0].substr(0, 31), " 09/10/30   00:00   14.2   52.1");
  EXPECT_EQ(before[3].substr(0, 31), " 09/10/30   18:00   15.3   57.2");
  EXPECT_EQ(before[4], std::string(78, ' '));

  // The deck grows by two lines: an advisory at 20:30, and the 11/00 point.
  std::string grown = sc.dir.read("bal122030.dat");
  grown += deckLines({"2030091020", "155N", "580W", 50, 997, "NADIRA", "30"});
  grown += deckLines({"2030091100", "158N", "590W", 60, 992});
  sc.dir.write("bal122030.dat", grown);
  ASSERT_EQ(import({"--update", deckPath, sc.dir.path().string()}), 0);

  sc.run(keys);
  Snapshot second = sc.snap("list");
  std::vector<std::string> after = listRows(second);
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(after[i], before[i]) << i;
  // The two new legs, with their speed, heading and direction.
  EXPECT_EQ(after[4],
            " 09/10/30   20:30   15.5   58.0     19.2   284.6\xF8 (WNW)     50         997    ");
  EXPECT_EQ(after[5],
            " 09/11/30   00:00   15.8   59.0     17.4   287.4\xF8 (WNW)     60         992    ");
  EXPECT_EQ(after[6], std::string(78, ' '));
  // The summary speaks of the newest point and of the last leg's speed.
  Snapshot summary = sc.snap("summary");
  EXPECT_EQ(summary.bytes(7, 7, 68).substr(0, 58),
            "On 09/11/30 at 00:00 GMT, NADIRA.'30 was a Tropical Storm.");
  EXPECT_EQ(summary.bytes(13, 7, 68).substr(0, 63),
            "Assuming a direct path, NADIRA.'30 is 125 Hrs from Houston, TX.");
}

}  // namespace
}  // namespace kirvo
