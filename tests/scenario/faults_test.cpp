// Whole-program runs of what a new user met: printouts, lost points and settings, messages that
// named the wrong cause, and files the program wrote but could not read again.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>

#include "model/settings.h"
#include "support/scenario.h"
#include "support/stormdir.h"

namespace kirvo {
namespace {

using test::Scenario;
using test::Snapshot;
using test::StormDir;

std::string shippedStorm(const std::string& name) {
  return test::readFile(std::string(KIRVO_SOURCE_DIR "/data/storms/") + name);
}

// The printout holds only the summary lines of the storm printed, never one left over from the
// storm listed before it.
TEST(Report, CarriesNoLineOfTheStormListedBefore) {
  StormDir d("HUGO.'89     ");
  d.storm("HUGO.'89", {});
  d.sc.dir.write("STORMS/HUGO.'89", shippedStorm("HUGO.'89"));
  d.storm("ONE.'90", {R"("09/01/90","00:00",25,90,100,960)"});
  // HUGO: the list pauses twice, ends, the summary, no hard copy. Then ONE.'90 (the second
  // storm of the list) listed and printed.
  d.sc.run(
      "\"2\" ENTER \"L\" ENTER ENTER ENTER SNAP hugo ENTER \"N\" "
      "\"2\" \"Y\" DOWN ENTER \"L\" ENTER ENTER \"Y\" SNAP menu");
  Snapshot hugo = d.sc.snap("hugo");
  EXPECT_EQ(hugo.cells(9, 7, 38), "Its total movement has been on heading");
  const std::string printed = d.sc.printed();
  ASSERT_NE(printed.find("ONE.'90 was a Catagory III Hurricane."), std::string::npos) << printed;
  EXPECT_EQ(printed.find("total movement"), std::string::npos) << printed;
  EXPECT_EQ(printed.find("HUGO"), std::string::npos) << printed;
}

// The exit status of the program run in `dir` with these arguments (standard error kept).
int runKirvoBinary(const test::TempDir& dir, const std::string& args) {
  std::string cmd = "cd '" + dir.str() + "' && '" KIRVO_BINARY_DIR "/kirvo' " + args +
                    " >out.txt 2>err.txt </dev/null";
  int status = std::system(cmd.c_str());
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// A snapshot directory that does not exist is made; one that cannot be made, or a snapshot that
// cannot be written, fails the run with status 2 and says why.
TEST(SnapDir, MissingDirectoryIsMadeAndAnUnwritableOneFailsTheRun) {
  test::TempDir dir;
  dir.write("keys", "SNAP menu \"5\"\n");
  const std::string common = "/S --frontend=headless --keys keys --today 06/01/1990 --snap-dir ";
  EXPECT_EQ(runKirvoBinary(dir, common + "new/snaps"), 0) << dir.read("err.txt");
  EXPECT_TRUE(dir.exists("new/snaps/menu.txt"));
  EXPECT_TRUE(dir.exists("new/snaps/final.txt"));

  dir.write("plain", "a file, not a directory");
  EXPECT_EQ(runKirvoBinary(dir, common + "plain/snaps"), 2);
  EXPECT_NE(dir.read("err.txt").find("plain/snaps"), std::string::npos) << dir.read("err.txt");

  std::filesystem::create_directory(dir / "shut");
  test::RefusingDir shut(dir / "shut");
  if (!shut.works()) GTEST_SKIP() << test::kNoRefusal;
  EXPECT_EQ(runKirvoBinary(dir, common + "shut"), 2);
  EXPECT_NE(dir.read("err.txt").find("cannot write the snapshot"), std::string::npos)
      << dir.read("err.txt");
}

}  // namespace
}  // namespace kirvo
