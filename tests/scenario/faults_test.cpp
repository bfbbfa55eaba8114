// Whole-program runs of what a new user met: printouts, lost points and settings, messages that
// named the wrong cause, and files the program wrote but could not read again.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string>

#include "model/cityfile.h"
#include "model/settings.h"
#include "model/stormtrack.h"
#include "support/scenario.h"
#include "support/stormdir.h"
#include "support/testcities.h"
#include "tui/fastprt.h"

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

std::string rowText(const Snapshot& s, int row) {
  return test::cells(s, row);
}

bool shows(const Snapshot& s, int row, const std::string& text) {
  return rowText(s, row).find(text) != std::string::npos;
}

// The six fields of the data-point form typed and each left with Enter.
std::string typedPoint(const std::string& lat, const std::string& lon, const std::string& date,
                       const std::string& time, const std::string& wind,
                       const std::string& pressure) {
  return "\"" + lat + "\" ENTER \"" + lon + "\" ENTER \"" + date + "\" ENTER \"" + time +
         "\" ENTER \"" + wind + "\" ENTER \"" + pressure + "\" ENTER ";
}

const std::string kToUpdate = "\"2\" ENTER \"U\" ";

// With the current storm deleted and no new one chosen, the storm screens say there is no
// current storm and how to choose one, not that the path is wrong.
TEST(CurrentStorm, NoneAfterDeletingItIsSaidSo) {
  StormDir d;
  d.storm("ALLEN.'80", test::kAllen);
  d.storm("HUGO.'89", test::kAllen);
  d.sc.run("\"2\" ENTER \"D\" ENTER \"Y\" ESC SNAP menu " +
           std::string("\"2\" ENTER \"L\" SNAP list ENTER ") + kToUpdate +
           "SNAP update ENTER \"2\" ENTER \"E\" SNAP edit ENTER");
  EXPECT_FALSE(d.hasStorm("ALLEN.'80"));
  EXPECT_EQ(d.saved().stormSlots[0], "");
  for (const char* name : {"list", "update", "edit"}) {
    Snapshot e = d.sc.snap(name);
    EXPECT_TRUE(shows(e, 13, "No Current Storm Selected!")) << name << "\n" << rowText(e, 13);
    EXPECT_FALSE(shows(e, 14, "Storm Files Path")) << name;
    EXPECT_TRUE(shows(e, 16, "Press any Key to Continue")) << name;
  }
}

// Lines of a storm file that cannot be read are named on the list screen, with the file.
TEST(TrackingList, SaysHowManyLinesCannotBeRead) {
  struct Case {
    std::vector<std::string> lines;
    std::string message;  // in the frame's bottom line, "" for none
  };
  std::vector<std::string> oneBad = test::kAllen;
  oneBad.insert(oneBad.begin() + 2, R"("08/02/80","18:00",north,61,60,990)");
  std::vector<std::string> twoBad = oneBad;
  twoBad.push_back("garbage");
  const Case cases[] = {
      {test::kAllen, ""},
      {oneBad, " Line 3 of ALLEN.'80 cannot be read and is left out "},
      {twoBad, " Lines 3, 7 of ALLEN.'80 cannot be read and are left out "},
  };
  for (const Case& c : cases) {
    StormDir d;
    d.storm("ALLEN.'80", c.lines);
    d.sc.run("\"2\" ENTER \"L\" SNAP list");
    Snapshot l = d.sc.snap("list");
    EXPECT_TRUE(shows(l, 1, " TRACKING INFORMATION ON ALLEN.'80 "));
    if (c.message.empty()) {
      EXPECT_EQ(rowText(l, 24), "\xD4" + std::string(78, '\xCD') + "\xBE");
    } else {
      EXPECT_EQ(test::centred(l, 24, c.message.size()), c.message);
      EXPECT_EQ(l.attribute(24, centredColumn(static_cast<int>(c.message.size()))),
                test::colourTable()[5]);
    }
    // The points that can be read are listed, one line each.
    EXPECT_EQ(l.cells(9, 3, 8), "08/05/80");
  }
}

std::vector<std::string> manyPoints(int n) {
  std::vector<std::string> lines;
  for (int i = 0; i < n; ++i) lines.push_back(R"("09/01/80","12:00",20,80,50,1000)");
  return lines;
}

// A storm of 400 points or more is refused by Update before its review screen could show a
// point that is not its last, and before a point is typed that could not be stored.
TEST(UpdateStorm, AFullStormIsRefusedBeforeTheReview) {
  for (int n : {400, 450}) {
    StormDir d;
    d.storm("ALLEN.'80", manyPoints(n));
    d.sc.run(kToUpdate + "SNAP full ENTER SNAP menu");
    Snapshot f = d.sc.snap("full");
    EXPECT_TRUE(shows(f, 13, "Storm File Full!")) << n;
    EXPECT_TRUE(shows(d.sc.snap("menu"), 3, "* M a i n   M e n u *")) << n;
    EXPECT_EQ(d.storm("ALLEN.'80"), test::stormText(manyPoints(n)));
  }
}

// List reads the file itself, not the track store: a storm of more than 400 points is listed
// and summed up to its true last point.
TEST(TrackingList, AStormBeyondTheStoreIsListedToItsLastPoint) {
  StormDir d;
  std::vector<std::string> storm = manyPoints(450);
  storm.back() = R"("09/09/80","18:00",21,81,120,950)";
  d.storm("ALLEN.'80", storm);
  std::string keys = "\"2\" ENTER \"L\"";
  for (int i = 0; i < 24; ++i) keys += " ENTER";  // 23 pauses of the list, then its end
  d.sc.run(keys + " SNAP summary");
  Snapshot sum = d.sc.snap("summary");
  EXPECT_TRUE(shows(sum, 5, " STORM SUMMARY ")) << rowText(sum, 5);
  EXPECT_TRUE(shows(sum, 7, "On 09/09/80 at 18:00 GMT, ALLEN.'80 was a")) << rowText(sum, 7);
}

// A storm file that refuses writes is reported when Update opens it, before the form.
TEST(UpdateStorm, AFileThatRefusesWritesIsReportedBeforeTheForm) {
  StormDir d;
  d.storm("ALLEN.'80", test::kAllen);
  test::RefusingFile refusing(d.sc.dir / "STORMS/ALLEN.'80");
  if (!refusing.works()) GTEST_SKIP() << test::kNoRefusal;
  d.sc.run(kToUpdate + "SNAP review ENTER SNAP error ENTER SNAP menu");
  EXPECT_TRUE(shows(d.sc.snap("review"), 4, " *** LAST STORM INFORMATION INPUT *** "));
  Snapshot e = d.sc.snap("error");
  EXPECT_TRUE(shows(e, 13, "Storm File Cannot Be Written!")) << rowText(e, 13);
  EXPECT_TRUE(shows(d.sc.snap("menu"), 3, "* M a i n   M e n u *"));
  EXPECT_EQ(d.storm("ALLEN.'80"), test::stormText(test::kAllen));
}

// An append that the disk cuts short (here a file-size limit) is taken back whole: the file
// stays as it was and Edit still takes it.
TEST(UpdateStorm, AnAppendCutShortLeavesTheFileAsItWas) {
  StormDir d;
  const std::vector<std::string> before = manyPoints(300);  // larger than any snapshot
  d.storm("ALLEN.'80", before);
  const auto size = std::filesystem::file_size(d.sc.dir / "STORMS/ALLEN.'80");
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = old;
  limit.rlim_cur = static_cast<rlim_t>(size + 10);
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  d.sc.run(kToUpdate + "ENTER " + typedPoint("25", "90", "09/02/80", "12:00", "55", "995") +
           "\"Y\" SNAP error ENTER");
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldSignal);
  Snapshot e = d.sc.snap("error");
  EXPECT_TRUE(shows(e, 13, "Storm Point Not Saved!")) << rowText(e, 13);
  EXPECT_EQ(d.storm("ALLEN.'80"), test::stormText(before));
}

// Settings that cannot be saved (here a working directory that refuses writes) are said once,
// in the error window, at the configuration menu; the run goes on with them, and the way out
// says nothing more.
TEST(Settings, ASaveThatFailsIsSaidOnceAndTheRunGoesOn) {
  Scenario sc;
  sc.run("");  // the first start writes the defaults file and brings the shipped files
  const std::string before = sc.file("kirvo6.DFT");
  test::RefusingDir refusing(sc.dir.path());
  if (!refusing.works()) GTEST_SKIP() << test::kNoRefusal;
  // Configure, accepted as it stands: a save all the same.
  std::string enters;
  for (int i = 0; i < 10; ++i) enters += " ENTER";
  sc.run("\"0\"" + enters + " SNAP said ENTER SNAP menu \"0\"" + enters + " SNAP again \"5\"");
  Snapshot said = sc.snap("said");
  EXPECT_EQ(test::centred(said, 13, 19), "Settings Not Saved!");
  EXPECT_TRUE(shows(said, 16, "Press any Key to Continue"));
  EXPECT_TRUE(shows(sc.snap("menu"), 3, "* M a i n   M e n u *"));
  // Said once: the second accept and the way out go on without a word.
  EXPECT_TRUE(shows(sc.snap("again"), 3, "* M a i n   M e n u *"));
  EXPECT_TRUE(sc.ended);
  EXPECT_EQ(sc.file("kirvo6.DFT"), before);
  // A run whose first failed save is the one on the way out says it there.
  sc.run("\"5\" SNAP out ENTER");
  EXPECT_EQ(test::centred(sc.snap("out"), 13, 19), "Settings Not Saved!");
  EXPECT_TRUE(sc.ended);
}

const std::string kEightLists = "\"0\" ENTER ENTER ENTER ENTER ENTER ENTER ENTER ENTER ";

// A double quote cannot be typed into a text that the data files keep between quotes: the
// paths and the own city's name refuse it on row 25 and are edited again.
TEST(QuotedFields, ADoubleQuoteIsRefusedWhereTheFileQuotesTheText) {
  struct Case {
    std::string keys;  // the quote typed, refused, then typed over and accepted
    int row, col;      // where the field's first place is
  };
  const Case cases[] = {
      {kEightLists + "\"X\\\"\" ENTER SNAP refused \"XY\" ENTER ENTER SNAP menu", 7, 29},
      {kEightLists + "ENTER \"K\\\"\" ENTER SNAP refused \"KP\" ENTER SNAP menu", 9, 29},
      {"\"4\" END ENTER \"A\\\"B\" ENTER SNAP refused \"AxB\" ENTER ENTER ENTER SNAP menu", 9, 49},
  };
  for (const Case& c : cases) {
    Scenario sc;
    sc.dir.write(kCityFileName, test::cityFileOf(test::kOwnLine));
    sc.run(c.keys);
    Snapshot r = sc.snap("refused");
    EXPECT_TRUE(shows(r, 25, "ERROR! A \" Cannot Be Stored In This Field")) << c.keys;
    // Still the same field, its cursor back on the first place.
    EXPECT_EQ(r.attribute(c.row, c.col) & 0x88, 0x88) << c.keys;
    EXPECT_TRUE(shows(sc.snap("menu"), 3, "* M a i n   M e n u *")) << c.keys;
    Settings saved;
    ASSERT_TRUE(parseSettings(sc.file("kirvo6.DFT"), saved)) << c.keys;
    EXPECT_EQ(settingsFileText(saved), sc.file("kirvo6.DFT")) << c.keys;
  }
}

// A defaults or city file holding a double quote from elsewhere (an unquoted field) is written
// back so that it reads the same as it was written, and nothing else is lost.
TEST(QuotedFields, AQuoteFromElsewhereIsWrittenSoItReadsBack) {
  Scenario sc;
  Settings s;
  s.stormSlots[0] = "ALLEN.'80   ";
  s.windUnits = "Kts";
  std::string dft = settingsFileText(s);
  const std::string plotFile = "\"KIRVO.PLT\"";
  dft.replace(dft.find(plotFile), plotFile.size(), "KIRVO\"X.PLT");
  sc.dir.write("kirvo6.DFT", dft);
  std::string city = test::cityFileOf(test::kOwnLine);
  city.replace(city.find("\"City 3\""), 8, "City\"3");
  sc.dir.write(kCityFileName, city);
  // The own city chosen and accepted as it stands: both files rewritten.
  sc.run("\"4\" END ENTER ENTER ENTER ENTER SNAP menu \"5\"");
  Settings saved;
  const std::string written = sc.file("kirvo6.DFT");
  ASSERT_TRUE(parseSettings(written, saved)) << written;
  EXPECT_EQ(saved.plotFileName, "KIRVO'X.PLT");
  EXPECT_EQ(saved.stormSlots[0], "ALLEN.'80   ");  // nothing reset
  EXPECT_EQ(saved.windUnits, "Kts");
  EXPECT_EQ(saved.trackToCity.name, "Home Town");
  EXPECT_EQ(settingsFileText(saved), written);
  CityFileRead cities = parseCityFile(sc.file(kCityFileName));
  ASSERT_EQ(cities.problem, "");
  EXPECT_EQ(cities.cities[2].name, "City'3");
  EXPECT_EQ(cityFileText(cities.cities), sc.file(kCityFileName));
}

// A number field takes only a value its type can hold: 1E99 is not a latitude, and a wind is
// at most what 16 bits hold in miles per hour.
TEST(NumberFields, ValuesBeyondTheirTypeAreRefused) {
  struct Case {
    std::string keys;  // the new storm's form up to the refused field
    int row;
  };
  const std::string start = "\"1\" \"BIG\" ENTER ENTER ";
  const Case cases[] = {
      {start + "\"1E99\" ENTER", 9},
      {start + "\"25\" ENTER \"1E99\" ENTER", 11},
      {start + "\"25\" ENTER \"90\" ENTER ENTER ENTER \"1E9\" ENTER", 17},
      {start + "\"25\" ENTER \"90\" ENTER ENTER ENTER \"50\" ENTER \"1E38\" ENTER", 19},
  };
  for (const Case& c : cases) {
    Scenario sc;
    sc.run(c.keys + " SNAP refused ESC", "", Date{9, 1, 1990});
    Snapshot r = sc.snap("refused");
    EXPECT_TRUE(shows(r, 25, "ERROR! Number Too Large")) << c.keys << "\n" << rowText(r, 25);
    EXPECT_EQ(r.attribute(c.row, 56) & 0x88, 0x88) << c.keys;  // the same field again
    EXPECT_FALSE(sc.dir.exists("BIG.'90")) << c.keys;
  }
}

// Readers refuse what does not fit: a city latitude of 1E+39 is a line that cannot be read,
// never a number written back as INF; a storm wind whose miles per hour do not fit 16 bits is
// a line the storm screens cannot read, so Edit leaves the file alone.
TEST(NumberFields, ReadersRefuseValuesBeyondTheirType) {
  {
    Scenario sc;
    std::string city = test::cityFileOf(test::kOwnLine);
    city.replace(city.find("\r\n") + 2, 2, "1E+39");  // line 2's latitude
    sc.dir.write(kCityFileName, city);
    sc.run("\"4\" SNAP error ENTER \"5\"");
    EXPECT_TRUE(shows(sc.snap("error"), 12, "line 2 cannot be read!"));
    EXPECT_EQ(sc.file(kCityFileName), city);
    EXPECT_EQ(sc.file("kirvo6.DFT").find("INF"), std::string::npos);
  }
  {
    StormDir d;
    std::vector<std::string> storm = test::kAllen;
    storm[2] = R"("08/03/80","12:00",15.3,65.4,28469,970)";
    d.storm("ALLEN.'80", storm);
    d.sc.run("\"2\" ENTER \"E\" SNAP edit ENTER ESC");
    EXPECT_TRUE(shows(d.sc.snap("edit"), 13, "Storm File Cannot Be Edited!"));
    EXPECT_EQ(d.storm("ALLEN.'80"), test::stormText(storm));
  }
}

// A first start on a disk that cannot take the help file leaves none, rather than one cut
// short; the next start copies it whole. A file the user has is never touched.
TEST(FirstStart, ShippedFilesAreCopiedWholeOrNotAtAll) {
  Scenario sc;
  const std::string help = test::readFile(sc.dataDir / "kirvo.hlp");
  ASSERT_GT(help.size(), 20000u);
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = old;
  limit.rlim_cur = 10000;  // more than the defaults file, less than the help file
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  sc.run("");
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldSignal);
  EXPECT_FALSE(sc.dir.exists("kirvo.hlp"));
  EXPECT_EQ(sc.file(kCityFileName), test::readFile(sc.dataDir / "kirvocty.dat"));
  for (const auto& [name, bytes] : test::filesIn(sc.dir.path()))
    EXPECT_NE(name[0], '.') << "a temporary file is left: " << name;

  sc.run("");
  EXPECT_EQ(sc.file("kirvo.hlp"), help);
  sc.dir.write(kCityFileName, test::cityFileOf(test::kOwnLine));
  sc.run("");
  EXPECT_EQ(sc.file(kCityFileName), test::cityFileOf(test::kOwnLine));
}

// The temporary files of rewrites killed midway (".NAME.XXXXXX" beside the file) are removed at
// start-up; hidden files of other names stay.
TEST(FirstStart, StaleTemporariesOfKilledRewritesAreRemoved) {
  StormDir d;
  d.storm("ALLEN.'80", test::kAllen);
  const std::vector<std::string> stale = {".kirvo6.DFT.a1B2c3", ".kirvocty.dat.XXXXXX",
                                          "STORMS/.ALLEN.'80.q9W8e7", "STORMS/.HUGO.'89.000000",
                                          ".KIRVO.PLT.x7Y8z9"};
  const std::vector<std::string> kept = {".profile", ".notes.txt.abcdef",
                                         "STORMS/.ALLEN.'80.toolong", "STORMS/.ALLEN.'80.ab"};
  for (const std::string& n : stale) d.sc.dir.write(n, "half a rewrite");
  for (const std::string& n : kept) d.sc.dir.write(n, "not ours");
  d.sc.run("SNAP menu");
  for (const std::string& n : stale) EXPECT_FALSE(d.sc.dir.exists(n)) << n;
  for (const std::string& n : kept) EXPECT_EQ(d.sc.file(n), "not ours") << n;
  EXPECT_EQ(d.storm("ALLEN.'80"), test::stormText(test::kAllen));
}

// A storm file or a defaults file that is a FIFO is no file to read: the program neither waits
// on it nor replaces it.
TEST(PlainFiles, AFifoIsRefusedNotWaitedOn) {
  StormDir d;
  ASSERT_EQ(::mkfifo((d.sc.dir / "STORMS/ALLEN.'80").c_str(), 0644), 0);
  d.sc.run("\"2\" ENTER \"L\" SNAP list ENTER SNAP menu");
  EXPECT_TRUE(shows(d.sc.snap("list"), 13, "Storm Data File Path Error!"));
  EXPECT_TRUE(shows(d.sc.snap("menu"), 3, "* M a i n   M e n u *"));

  Scenario sc;
  ASSERT_EQ(::mkfifo((sc.dir / "kirvo6.DFT").c_str(), 0644), 0);
  sc.run("SNAP menu");
  EXPECT_TRUE(shows(sc.snap("menu"), 22, "GALV1900.'00"));  // the defaults, in memory
  EXPECT_TRUE(std::filesystem::is_fifo(sc.dir / "kirvo6.DFT"));
}

// Edit + Esc writes through a symbolic link, as Update does: the link stays a link.
TEST(PlainFiles, EditWritesThroughALink) {
  StormDir d;
  std::filesystem::create_directory(d.sc.dir / "real");
  d.sc.dir.write("real/ALLEN.'80", test::stormText(test::kAllen));
  std::filesystem::create_symlink("../real/ALLEN.'80", d.sc.dir / "STORMS/ALLEN.'80");
  // Point 1 deleted, then Esc writes the storm back.
  d.sc.run("\"2\" ENTER \"E\" DEL \"Y\" ESC");
  EXPECT_TRUE(std::filesystem::is_symlink(d.sc.dir / "STORMS/ALLEN.'80"));
  std::vector<std::string> after(test::kAllen.begin() + 1, test::kAllen.end());
  EXPECT_EQ(d.sc.file("real/ALLEN.'80"), test::stormText(after));
}

// A storm files path that fills all 44 places keeps its closing backslash, so new storms go
// into that directory, not beside it under a longer name.
TEST(StormFilesPath, FortyFourPlacesKeepTheBackslash) {
  Scenario sc;
  const std::string dir = "D" + std::string(43, 'X');  // 44 places, relative
  std::filesystem::create_directory(sc.dir / dir);
  sc.run(kEightLists + "\"" + dir + "\" ENTER ENTER \"1\" \"NEW\" ENTER ENTER " +
             typedPoint("25", "90", "09/01/90", "12:00", "50", "1000") + "\"Y\" SNAP menu",
         "", Date{9, 1, 1990});
  Settings saved;
  ASSERT_TRUE(parseSettings(sc.file("kirvo6.DFT"), saved));
  EXPECT_EQ(saved.stormFilesPath, dir + "\\");
  EXPECT_TRUE(sc.dir.exists(dir + "/NEW.'90"));
  EXPECT_FALSE(sc.dir.exists(dir + "NEW.'90"));
}

// Numbers too wide for their places in the tracking list show as "%" inside them; the row ends
// at the frame, whatever the file holds.
TEST(TrackingList, NumbersTooWideStayInsideTheirPlaces) {
  StormDir d;
  d.storm("ALLEN.'80", {R"("08/01/80","12:00",1E30,55.2,20000,1005)",
                        R"("08/02/80","12:00",14.2,-1E30,60,123456)"});
  d.sc.run("\"2\" ENTER \"L\" SNAP list");
  Snapshot l = d.sc.snap("list");
  for (int row : {5, 6}) EXPECT_EQ(l.cells(row, 80, 1), "│") << row;
  EXPECT_EQ(l.cells(5, 22, 4), "   %");       // the latitude: no room for it in full
  EXPECT_EQ(l.cells(5, 61, 6), "%20000");     // the wind, in full over the blanks after it
  EXPECT_EQ(l.cells(6, 28, 5), "    %");      // the longitude
  EXPECT_EQ(l.cells(6, 71, 9), " %123456 ");  // the pressure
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
