// The storm screens when another program writes the storm file meanwhile (an update of the
// importer run while the user follows the storm), and storm files that are not what they seem.
#include <gtest/gtest.h>

#include "platform/events.h"
#include "storm/browser.h"
#include "support/stormdir.h"

namespace kirvo::test {
namespace {

const std::vector<std::string> kLater = {
    R"("08/06/80","12:00",18.6,80.7,160,910)",
    R"("08/07/80","12:00",19.7,85.8,150,915)",
};

// The browser with F10 standing for the other program's write.
void browseWhile(StormDir& d, const std::string& keys, const std::function<void()>& write) {
  d.sc.runScreen(keys, [&](Program& p) {
    p.machine.events().setHandler(Event::F10, write);
    p.machine.events().arm(Event::F10);
    browseStorm(p);
  });
}

TEST(OtherWriters, EscInTheBrowserKeepsThePointsAnUpdateAddedMeanwhile) {
  StormDir d;
  d.storm("ALLEN.'80", kAllen);
  std::vector<std::string> all = kAllen;
  all.insert(all.end(), kLater.begin(), kLater.end());
  // Esc without a change, and Esc after an edit of the second point's latitude.
  browseWhile(d, "F10 ESC", [&] { d.storm("ALLEN.'80", all); });
  EXPECT_EQ(d.sc.file("STORMS/ALLEN.'80"), stormText(all));

  d.storm("ALLEN.'80", kAllen);
  browseWhile(d, "DOWN F10 ENTER \"22.2\" END \"Y\" ESC", [&] { d.storm("ALLEN.'80", all); });
  std::vector<std::string> edited = all;
  edited[1] = R"("08/02/80","12:00",22.2,60.3,60,990)";
  EXPECT_EQ(d.sc.file("STORMS/ALLEN.'80"), stormText(edited));
}

TEST(OtherWriters, AFileChangedOtherwiseIsKeptAndTheUserTold) {
  StormDir d;
  d.storm("ALLEN.'80", kAllen);
  const std::vector<std::string> other(kAllen.begin(), kAllen.begin() + 2);
  // An edit, then Esc: the file another program rewrote meanwhile is kept. (Esc without an edit
  // writes nothing at all.)
  browseWhile(d, "DOWN F10 ENTER \"22.2\" END \"Y\" ESC SNAP changed",
              [&] { d.storm("ALLEN.'80", other); });
  EXPECT_EQ(d.sc.file("STORMS/ALLEN.'80"), stormText(other));
  Snapshot s = d.sc.snap("changed");
  std::string screen;
  for (int r = 1; r <= 25; ++r) screen += cells(s, r) + "\n";
  EXPECT_NE(screen.find("Storm File Changed Meanwhile!"), std::string::npos) << screen;
  EXPECT_NE(screen.find("Another program wrote to it; it is kept"), std::string::npos) << screen;
}

TEST(OtherWriters, AFileTooLongToHoldIsNotEdited) {
  StormDir d;
  std::vector<std::string> lines = kAllen;
  lines.insert(lines.end(), 4000, "a note that is no storm point, written again and again");
  d.storm("ALLEN.'80", lines);
  const std::string before = d.sc.file("STORMS/ALLEN.'80");
  d.sc.run(std::string("\"2\" \"N\" \"E\" SNAP refused"));
  EXPECT_EQ(d.sc.file("STORMS/ALLEN.'80"), before);
  Snapshot s = d.sc.snap("refused");
  std::string screen;
  for (int r = 1; r <= 25; ++r) screen += cells(s, r) + "\n";
  EXPECT_NE(screen.find("Storm File Cannot Be Edited!"), std::string::npos) << screen;
  EXPECT_NE(screen.find("It is longer than a storm file can be, and"), std::string::npos) << screen;
}

TEST(OtherWriters, TheTrackingListOfAFileTooLongToReadWholeSaysSo) {
  StormDir d;
  std::vector<std::string> lines = kAllen;
  lines.insert(lines.end(), 4000, "a note that is no storm point, written again and again");
  lines.insert(lines.end(), kLater.begin(), kLater.end());
  d.storm("ALLEN.'80", lines);
  d.sc.run("\"2\" ENTER \"L\" SNAP list");
  const std::string notice =
      " This storm file is too long to read whole; only its beginning is listed ";
  EXPECT_EQ(centred(d.sc.snap("list"), 24, notice.size()), notice);
}

// A current storm in the defaults file that names a path, or a name too long for a storm
// file, is read as no storm: nothing is added to the file it names, nothing drawn over frames.
TEST(OtherWriters, ACurrentStormThatIsNoPlainNameIsLeftOut) {
  for (const std::string slot : {"..\\victim.txt", "../victim.txt", "/tmp/../victim.txt",
                                 "ABCDEFGHIJKLMNOPQRSTUVWXYZ.'3456"}) {
    StormDir d(slot);
    d.sc.dir.write("victim.txt", "precious\r\n");
    d.sc.run("SNAP notice SPACE SNAP menu \"2\" \"N\" \"U\" SNAP update");
    EXPECT_EQ(d.sc.file("victim.txt"), "precious\r\n") << slot;
    Snapshot n = d.sc.snap("notice");
    EXPECT_EQ(cells(n, 13, 16, 49), "   Defaults File KIRVO6.DFT Could Not Be Read!   ") << slot;
    EXPECT_EQ(cells(n, 14, 16, 49), "    A storm in it is no plain storm file name;   ") << slot;
    EXPECT_EQ(cells(n, 15, 16, 49), "                 it is left out.                 ") << slot;
    Snapshot m = d.sc.snap("menu");
    EXPECT_EQ(cells(m, 22, 21, 39), "\xB3  Current Storm:                     \xB3") << slot;
    Snapshot u = d.sc.snap("update");
    std::string screen;
    for (int r = 1; r <= 25; ++r) screen += cells(u, r) + "\n";
    EXPECT_NE(screen.find("No Current Storm Selected!"), std::string::npos) << screen;
  }
}

}  // namespace
}  // namespace kirvo::test
