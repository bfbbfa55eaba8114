// The program over the storms it ships with, as a new user meets them.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "support/scenario.h"

namespace kirvo {
namespace {

using test::Scenario;

std::string shippedGalveston() {
  std::ifstream in(KIRVO_SOURCE_DIR "/data/storms/GALV1900.'00", std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

TEST(ShippedStorms, GalvestonListsItsRealTrack) {
  Scenario sc;
  sc.dir.write("GALV1900.'00", shippedGalveston());
  // Storm utilities, keep the current storm, List; page through to the landfall.
  sc.run("\"2\" \"n\" \"L\" SNAP first ENTER ENTER SNAP landfall");
  test::Snapshot first = sc.snap("first");
  EXPECT_EQ(first.cells(1, 22, 38), " TRACKING INFORMATION ON GALV1900.'00 ");
  EXPECT_EQ(first.cells(5, 3, 30), "08/27/00   00:00   15.0   42.1");
  bool landfall = false;
  test::Snapshot l = sc.snap("landfall");
  for (int r = 5; r <= 23; ++r)
    landfall = landfall || l.cells(r, 3, 30) == "09/09/00   02:00   29.1   95.1";
  EXPECT_TRUE(landfall);
}

TEST(ShippedStorms, TheReportGoesWhereKirvoPrinterSays) {
  test::TempDir work, out;
  work.write("GALV1900.'00", shippedGalveston());
  // Past the list's pauses to the summary, then YES to the hard copy, then back to DOS.
  std::string storm = shippedGalveston();
  size_t legs = static_cast<size_t>(std::count(storm.begin(), storm.end(), '\n')) - 1;
  size_t pauses = legs >= 18 ? 1 + (legs - 18) / 19 : 0;
  std::string keys = "\"2\" \"n\" \"L\"";
  for (size_t i = 0; i < pauses + 2; ++i) keys += " ENTER";
  work.write("keys", keys + " \"y\" \"5\"\n");
  std::string cmd = "cd '" + work.path().string() + "' && KIRVO_PRINTER='" +
                    (out / "report.txt").string() + "' '" KIRVO_BINARY_DIR "/kirvo' " +
                    "--frontend=headless --keys keys --today 01/01/1990";
  ASSERT_EQ(std::system(cmd.c_str()), 0);
  std::string report = out.read("report.txt");
  ASSERT_FALSE(report.empty());
  EXPECT_EQ(report.substr(0, 47), std::string(35, ' ') + "GALV1900.'00");
  EXPECT_NE(report.find("\r\n 1  08/27/00   00:00   15.0   42.1"), std::string::npos);
  EXPECT_NE(report.find("  On 09/12/00 at 12:00 GMT, GALV1900.'00 was a Catagory I Hurricane."),
            std::string::npos);
  EXPECT_EQ(report.back(), '\f');
}

}  // namespace
}  // namespace kirvo
