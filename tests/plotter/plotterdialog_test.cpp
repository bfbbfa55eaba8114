#include "plotter/plotterdialog.h"

#include <gtest/gtest.h>
#include <sys/resource.h>

#include <csignal>
#include <filesystem>

#include "plotrig.h"
#include "support/scenario.h"

namespace kirvo {
namespace {

using test::Scenario;

std::string goldenFile(const std::string& name) {
  std::ifstream in(std::string(KIRVO_SOURCE_DIR) + "/tests/plotter/golden/" + name,
                   std::ios::binary);
  return std::string((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
}

// The dialog after a map of `storms`, with the settings of the fixed case changed by `adjust`.
void runDialog(Scenario& sc, const std::string& keys, const std::vector<test::StormFixture>& storms,
               const std::function<void(Settings&)>& adjust = {}) {
  sc.runScreen(keys, [&](Program& p) {
    test::fixedCaseSettings(p.settings);
    if (adjust) adjust(p.settings);
    test::loadStorms(p, storms);
    plotterDialog(p, p.stormFiles, static_cast<int16_t>(storms.size()), p.stormTrack);
  });
}

TEST(PlotterDialog, FixedCaseGivesTheHandWrittenPlotFile) {
  Scenario sc;
  runDialog(sc, "\"y\" ENTER ENTER SNAP after", test::twoStorms());
  std::string golden = goldenFile("twostorms.plt");
  ASSERT_FALSE(golden.empty());
  std::string plot = sc.file("KIRVO.PLT");
  EXPECT_EQ(test::withoutBlanks(plot), test::withoutBlanks(golden));
  // Line by line, for a readable difference.
  auto got = test::plotLines(test::withoutBlanks(plot));
  auto want = test::plotLines(test::withoutBlanks(golden));
  for (size_t i = 0; i < std::min(got.size(), want.size()); ++i)
    ASSERT_EQ(got[i], want[i]) << "line " << i + 1;
  EXPECT_EQ(got.size(), want.size());
}

std::string row(const test::Snapshot& s, int r) {
  return s.text.at(static_cast<size_t>(r - 1));
}

// Rows top..bottom of a snapshot against the expected rows.
void expectRows(const test::Snapshot& s, int top, const std::vector<std::string>& rows) {
  for (size_t i = 0; i < rows.size(); ++i)
    EXPECT_EQ(row(s, top + static_cast<int>(i)), rows[i]) << "row " << top + static_cast<int>(i);
}

const std::string kBlankRow(80, ' ');

TEST(PlotterDialog, PlotQuestionScreen) {
  Scenario sc;
  runDialog(sc, "SNAP ask \"n\" ENTER", test::twoStorms());
  test::Snapshot s = sc.snap("ask");
  for (int r = 1; r <= 7; ++r) EXPECT_EQ(row(s, r), kBlankRow);
  expectRows(s, 8,
             {"             ╒═════════════ *** HP PLOTTER PLOT *** ═════════════╕              ",
              "             │                                                   │              ",
              "             │                                                   │              ",
              "             │         Do you want to plot the map on            │              ",
              "             │    your Hewlett Packard Plotter? (Y/N)  N         │              ",
              "             │                                                   │              ",
              "             │                                                   │              ",
              "             ╘═══════════════════════════════════════════════════╛              "});
  EXPECT_EQ(s.attribute(1, 1), 0x17);    // ColorTable[12] on ColorTable[11]
  EXPECT_EQ(s.attribute(8, 14), 0x74);   // frame ColorTable[14] on 7
  EXPECT_EQ(s.attribute(8, 28), 0x4F);   // heading ColorTable[5]
  EXPECT_EQ(s.attribute(11, 24), 0x71);  // questions ColorTable[6]
  EXPECT_EQ(s.attribute(12, 19), 0x71);
  EXPECT_EQ(s.attribute(12, 53), 0x71);
  EXPECT_EQ(s.attribute(12, 54), 0x74);
  EXPECT_EQ(s.attribute(16, 12), 0x00);  // shadow
}

TEST(PlotterDialog, AnythingButYesDeclines) {
  for (const char* keys : {"\"n\" ENTER", "ENTER", "ESC", "\"x\" ENTER"}) {
    SCOPED_TRACE(keys);
    Scenario sc;
    runDialog(sc, keys, test::twoStorms());
    EXPECT_TRUE(sc.ended);
    EXPECT_FALSE(sc.dir.exists("KIRVO.PLT"));
  }
  for (const char* keys : {"\"y\" ENTER ENTER", "\"Y\" ENTER ENTER"}) {
    SCOPED_TRACE(keys);
    Scenario sc;
    runDialog(sc, keys, test::twoStorms());
    EXPECT_TRUE(sc.dir.exists("KIRVO.PLT"));
  }
}

TEST(PlotterDialog, PaperSizeIsAskedOnlyForTheTwoPaperPlotters) {
  struct Case {
    const char* type;
    const char* keys;
    const char* paperAfter;
  };
  const Case cases[] = {
      {"HP7475A", "\"y\" ENTER SNAP paper \"b\" ENTER", "B"},
      {"HP7550A", "\"y\" ENTER SNAP paper \"c\" ENTER", "C"},
      {"HP7475A", "\"y\" ENTER SNAP paper ENTER", "A"},
      {"HP7470A", "\"y\" ENTER SPACE", "previous"},  // SPACE: the grid pen change
      {"HP COLORPRO", "\"y\" ENTER", "previous"},
      {"EPSON HI80", "\"y\" ENTER", "previous"},
      {"NONE", "\"y\" ENTER", "previous"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Scenario sc;
    std::string paper;
    sc.runScreen(c.keys, [&](Program& p) {
      test::fixedCaseSettings(p.settings);
      p.settings.plotterType = c.type;
      p.paperSize = "previous";
      test::loadStorms(p, test::twoStorms());
      plotterDialog(p, p.stormFiles, 2, p.stormTrack);
      paper = p.paperSize;
    });
    EXPECT_EQ(paper, c.paperAfter);
    EXPECT_TRUE(sc.dir.exists("KIRVO.PLT"));
    if (std::string(c.keys).find("paper") == std::string::npos) continue;
    test::Snapshot s = sc.snap("paper");
    expectRows(
        s, 8,
        {"             ╒═══════════ *** HP PLOTTER PAPER SIZE *** ═════════╕              ",
         "             │                                                   │              ",
         "             │                                                   │              ",
         "             │         Do you want to plot the map on:           │              ",
         "             │         A Size Paper (8.5\" x 11\") or              │              ",
         "             │         B Size Paper (11\" x 17\")? (A/B) A         │              ",
         "             │                                                   │              ",
         "             │                                                   │              ",
         "             ╘═══════════════════════════════════════════════════╛              "});
    EXPECT_EQ(s.attribute(8, 26), 0x4F);
    EXPECT_EQ(s.attribute(13, 24), 0x71);
  }
}

const std::vector<std::string> kTwoPenRows = {
    "           ╒═══════════════ *** HP PLOTTER SETUP *** ══════════════╕            ",
    "           │                                                       │            ",
    "           │                                                       │            ",
    "           │  (1) Install a Black Pen in pen position 1            │            ",
    "           │                                                       │            ",
    "           │  (2) Install a Red Pen in pen position 2              │            ",
    "           │                                                       │            ",
    "           │  (3) Load sheet of Paper, if necessary                │            ",
    "           │                                                       │            ",
    "           │                                                       │            ",
    "           │                                                       │            ",
    "           │                                                       │            ",
    "           │                                                       │            ",
    "           │                                                       │            ",
    "           ╘═══════════════════════════════════════════════════════╛            ",
};

std::vector<std::string> fullPenRows(const std::string& fourth) {
  std::vector<std::string> rows = kTwoPenRows;
  rows[7] = "           │  (3) Install a Green Pen in pen position 3            │            ";
  rows[9] = "           │  " + fourth + std::string(53 - fourth.size(), ' ') + "│            ";
  rows[11] = "           │  (5) Load sheet of Paper, if necessary                │            ";
  return rows;
}

TEST(PlotterDialog, PenSetUpPerModel) {
  const std::string six = "(4) Install Orange, Blue, & Purple pens in 4, 5, & 6";
  struct Case {
    const char* type;
    const char* keys;
    std::vector<std::string> rows;
  };
  const Case cases[] = {
      {"HP7470A", "\"y\" ENTER SNAP pens SPACE SPACE", kTwoPenRows},
      {"EPSON HI80", "\"y\" ENTER SNAP pens SPACE",
       fullPenRows("(4) Install an Orange Pen in Pen Position 4")},
      {"HP7475A", "\"y\" ENTER ENTER SNAP pens SPACE", fullPenRows(six)},
      {"HP7550A", "\"y\" ENTER ENTER SNAP pens SPACE", fullPenRows(six)},
      {"HP COLORPRO", "\"y\" ENTER SNAP pens SPACE", fullPenRows(six)},
      {"NONE", "\"y\" ENTER SNAP pens SPACE", fullPenRows(six)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.type);
    Scenario sc;
    sc.host.ports["LPT2"] = (sc.dir / "lpt2.out").string();
    runDialog(sc, c.keys, test::twoStorms(), [&](Settings& s) {
      s.plotterType = c.type;
      s.plotterPort = "LPT2";
    });
    test::Snapshot s = sc.snap("pens");
    expectRows(s, 4, c.rows);
    EXPECT_EQ(row(s, 25),
              "                       ☼  Press any Key to Continue  ☼                          ");
    EXPECT_EQ(s.attribute(25, 27), 0x4F);
    EXPECT_EQ(s.attribute(4, 28), 0x4F);
    // The instruction text in ColorTable[11] on ColorTable[12], each pen in its colour.
    EXPECT_EQ(s.attribute(7, 15), 0x71);
    EXPECT_EQ(s.attribute(7, 28), 0x70);
    EXPECT_EQ(s.attribute(7, 39), 0x71);
    EXPECT_EQ(s.attribute(9, 28), 0x74);
    EXPECT_EQ(s.attribute(11, 15), 0x71);
    if (c.rows != kTwoPenRows) {
      EXPECT_EQ(s.attribute(11, 28), 0x72);
    }
    // The plot went to the parallel port after the key.
    EXPECT_EQ(sc.dir.read("lpt2.out").rfind("IN;\r\n", 0), 0u);
    EXPECT_FALSE(sc.dir.exists("KIRVO.PLT"));
  }
}

TEST(PlotterDialog, APlotFileNeedsNoPenSetUpAndShowsThePlottingScreen) {
  Scenario sc;
  runDialog(sc, "\"y\" ENTER ENTER", test::twoStorms());
  EXPECT_TRUE(sc.ended);
  test::Snapshot s = sc.snap("final");
  expectRows(s, 6,
             {"             ┌───────────────────────────────────────────────────┐              ",
              "             │                                                   │              ",
              "             │                                                   │              ",
              "             │                                                   │              ",
              "             │              Plotting....Please Wait              │              ",
              "             │                                                   │              ",
              "             │                                                   │              ",
              "             │                                                   │              ",
              "             └───────────────────────────────────────────────────┘              "});
  EXPECT_EQ(row(s, 24), "     <F9> CANCEL " + std::string(63, ' '));
  EXPECT_EQ(s.attribute(10, 30), 0xF1);  // ColorTable[9], blinking
  EXPECT_EQ(s.attribute(24, 5), 0x74);   // ColorTable[7]
  EXPECT_EQ(s.attribute(6, 14), 0x74);
  // The plot ends with a beep.
  EXPECT_EQ(sc.sounds().back(), "beep");
}

TEST(PlotterDialog, AnOutputThatCannotBeOpenedShowsTheErrorWindowAndAsksAgain) {
  const std::vector<std::string> window = {
      "             ╒═══════════════════════════════════════════════════╕              ",
      "             │                                                   │              ",
      "             │                                                   │              ",
      "             │         Error Opening COM Port!                   │              ",
      "             │         Check Plotter and                         │              ",
      "             │         Press any Key to Continue                 │              ",
      "             │                                                   │              ",
      "             │                                                   │              ",
      "             │                                                   │              ",
      "             ╘═══════════════════════════════════════════════════╛              "};
  struct Case {
    const char* port;
    const char* file;
    const char* keys;
  };
  const Case cases[] = {
      {"COM2", "", "\"y\" ENTER SPACE SNAP failed SPACE SNAP again \"n\" ENTER"},
      {"COM3", "", "\"y\" ENTER SPACE SNAP failed SPACE SNAP again \"n\" ENTER"},
      {"LPT3", "", "\"y\" ENTER SPACE SNAP failed SPACE SNAP again \"n\" ENTER"},
      {"FILE", "NO\\SUCH\\DIR\\KIRVO.PLT", "\"y\" ENTER SNAP failed SPACE SNAP again \"n\" ENTER"},
      {"FILE", "", "\"y\" ENTER SNAP failed SPACE SNAP again \"n\" ENTER"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.port) + " " + c.file);
    Scenario sc;
    sc.host.ports = {{"COM2", "/nonexistent/tty"}, {"LPT3", "/nonexistent/lp"}};
    runDialog(sc, c.keys, test::twoStorms(), [&](Settings& s) {
      s.plotterType = "HP COLORPRO";
      s.plotterPort = c.port;
      s.plotFileName = c.file;
    });
    EXPECT_TRUE(sc.ended);
    test::Snapshot failed = sc.snap("failed");
    expectRows(failed, 6, window);
    EXPECT_EQ(failed.attribute(9, 24), 0x4F);
    EXPECT_EQ(failed.attribute(6, 14), 0x4F);
    // Then the plot question again, answered "N" this time.
    EXPECT_EQ(row(sc.snap("again"), 8),
              "             ╒═════════════ *** HP PLOTTER PLOT *** ═════════════╕              ");
  }
}

TEST(PlotterDialog, Hp7470aWaitsForAKeyAtEachPenChange) {
  Scenario sc;
  sc.host.ports["LPT1"] = (sc.dir / "lpt1.out").string();
  auto storms = test::twoStorms();
  storms.push_back({"TESTC.'89   ", storms[0].lines});
  runDialog(sc, "\"y\" ENTER SPACE SNAP grid SPACE SNAP storm3 SPACE", storms, [](Settings& s) {
    s.plotterType = "HP7470A";
    s.plotterPort = "LPT1";
  });
  EXPECT_EQ(row(sc.snap("grid"), 25),
            "  ☼  Please Install GREEN P.3 Pen in Pen 1 and Press any Key to Continue  ☼     ");
  EXPECT_EQ(sc.snap("grid").attribute(25, 10), 0x4F);
  EXPECT_EQ(row(sc.snap("storm3"), 25),
            " ☼  Please Install Pens for Additional Storms & Press any Key to Continue  ☼    ");
  // The message line is cleared after each change (blue marks on blue).
  test::Snapshot end = sc.snap("final");
  EXPECT_EQ(end.attribute(25, 10), 0x11);
  std::vector<std::string> want = {"beep", "beep", "beep", "beep"};
  EXPECT_EQ(sc.sounds(), want);  // grid, storm 3 twice, the end
  std::string plot = sc.dir.read("lpt1.out");
  EXPECT_NE(plot.find("SP0;\r\nLT1,1;SP1;\r\n"), std::string::npos);
  EXPECT_NE(plot.find("SP0;\r\nSP1;\r\nPU;PA"), std::string::npos);
  EXPECT_EQ(plot.substr(plot.size() - 6), "SP0;\r\n");
}

TEST(PlotterDialog, F9SendsTheAbortAndEndsThePlot) {
  Scenario sc;
  bool armedAfter = true;
  sc.runScreen("\"y\" ENTER ENTER F9", [&](Program& p) {
    test::fixedCaseSettings(p.settings);
    test::loadStorms(p, test::twoStorms());
    plotterDialog(p, p.stormFiles, 2, p.stormTrack);
    armedAfter = p.machine.events().armed(Event::F9);
  });
  EXPECT_TRUE(sc.ended);
  EXPECT_FALSE(armedAfter);
  std::string golden = goldenFile("twostorms.plt");
  auto lines = test::plotLines(golden);
  std::string head;
  for (size_t i = 0; i < 9; ++i) head += lines[i] + "\r\n";
  EXPECT_EQ(sc.file("KIRVO.PLT"), head + "\x1b.K\r\nPUPA0,0\r\nSP0;\r\n");
  EXPECT_EQ(row(sc.snap("final"), 25),
            "                     ☼  PLOT CANCELLED...PLEASE WAIT  ☼                         ");
  EXPECT_EQ(sc.snap("final").attribute(25, 30), 0x4F);
  EXPECT_EQ(sc.sounds().back(), "beep");
}

// The plot lends F9 its cancel for as long as it goes out; the handler of before comes back.
TEST(PlotterDialog, ThePlotGivesBackTheF9HandlerItFound) {
  Scenario sc;
  bool outerCalled = false;
  sc.runScreen("\"y\" ENTER ENTER", [&](Program& p) {
    test::fixedCaseSettings(p.settings);
    test::loadStorms(p, test::twoStorms());
    Events& e = p.machine.events();
    e.setHandler(Event::F9, [&] { outerCalled = true; });
    plotterDialog(p, p.stormFiles, 2, p.stormTrack);
    if (e.handler(Event::F9)) e.handler(Event::F9)();
  });
  EXPECT_TRUE(outerCalled);
  EXPECT_EQ(sc.file("KIRVO.PLT"), goldenFile("twostorms.plt"));
}

TEST(PlotterDialog, StormsAfterTheThirdAreLoadedIntoSlotFour) {
  Scenario sc;
  auto storms = test::twoStorms();
  storms.push_back({"TESTC.'89   ", storms[0].lines});
  storms.push_back({"TESTD.'89   ", storms[1].lines});
  storms.push_back({"TESTE.'89   ", storms[0].lines});
  std::string slot4;
  sc.runScreen("\"y\" ENTER ENTER", [&](Program& p) {
    test::fixedCaseSettings(p.settings);
    test::loadStorms(p, storms);
    plotterDialog(p, p.stormFiles, 5, p.stormTrack);
    slot4 = p.settings.stormSlots[3];
  });
  std::string plot = sc.file("KIRVO.PLT");
  for (const char* name : {"TESTA", "TESTB", "TESTC", "TESTD", "TESTE"})
    EXPECT_NE(plot.find(std::string("LB") + name + ".'89      "), std::string::npos) << name;
  EXPECT_EQ(slot4, "TESTE.'89   ");
  // Storm 5 has storm 1's track: its hurricane drawn a second time.
  size_t first = plot.find("PA117,90;CI 4,5;WG4,0,360,5;PU;");
  ASSERT_NE(first, std::string::npos);
  EXPECT_NE(plot.find("PA117,90;CI 4,5;WG4,0,360,5;PU;", first + 1), std::string::npos);
}

// The plot file's output as the dialog opens it, with a look at the directory at line `at`.
class WatchedPort : public OutputPort {
 public:
  WatchedPort(std::unique_ptr<OutputPort> port, int at, std::function<void()> look)
      : port_(std::move(port)), at_(at), look_(std::move(look)) {}
  bool write(std::string_view bytes) override {
    if (++lines_ == at_) look_();
    return port_->write(bytes);
  }
  bool commit() override { return port_->commit(); }

 private:
  std::unique_ptr<OutputPort> port_;
  int at_, lines_ = 0;
  std::function<void()> look_;
};

// The names in the directory that are temporaries of the plot file.
std::vector<std::string> plotTemporaries(const test::TempDir& dir) {
  std::vector<std::string> found;
  for (const auto& [name, bytes] : test::filesIn(dir.path()))
    if (name.rfind(".KIRVO.PLT.", 0) == 0) found.push_back(name);
  return found;
}

// The old plot stays whole until the new one has ended, finished or cancelled; it then takes
// the old one's place, and no temporary is left.
TEST(PlotterDialog, APlotFileReplacesTheOldOneOnlyWhenItHasEnded) {
  for (const char* keys : {"\"y\" ENTER ENTER", "\"y\" ENTER ENTER F9"}) {
    SCOPED_TRACE(keys);
    Scenario sc;
    sc.dir.write("KIRVO.PLT", "the old plot");
    std::string midway;
    std::vector<std::string> temporaries;
    PlotterOpener open = [&](Program& p) -> std::unique_ptr<OutputPort> {
      auto port = openPlotterOutput(p);
      if (!port) return nullptr;
      return std::make_unique<WatchedPort>(std::move(port), 5, [&] {
        midway = sc.file("KIRVO.PLT");
        temporaries = plotTemporaries(sc.dir);
      });
    };
    sc.runScreen(keys, [&](Program& p) {
      test::fixedCaseSettings(p.settings);
      test::loadStorms(p, test::twoStorms());
      plotterDialog(p, p.stormFiles, 2, p.stormTrack, open);
    });
    EXPECT_EQ(midway, "the old plot");
    EXPECT_EQ(temporaries.size(), 1u);
    const std::string plot = sc.file("KIRVO.PLT");
    EXPECT_EQ(plot.substr(0, 5), "IN;\r\n");
    EXPECT_EQ(plot.substr(plot.size() - 6), "SP0;\r\n");
    EXPECT_TRUE(plotTemporaries(sc.dir).empty());
  }
}

// A disk that fills up (here a file-size limit) cuts the plot short: the old plot stays as it
// was, the message says so, and the temporary is gone.
TEST(PlotterDialog, APlotFileCutShortLeavesTheOldOne) {
  Scenario sc;
  sc.dir.write("KIRVO.PLT", "the old plot");
  struct rlimit old {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &old), 0);
  auto oldSignal = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit limit = old;
  limit.rlim_cur = 12000;  // larger than any snapshot, half the plot
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &limit), 0);
  runDialog(sc, "\"y\" ENTER ENTER SNAP failed SPACE", test::twoStorms());
  ::setrlimit(RLIMIT_FSIZE, &old);
  std::signal(SIGXFSZ, oldSignal);
  EXPECT_TRUE(sc.ended);
  EXPECT_EQ(sc.file("KIRVO.PLT"), "the old plot");
  EXPECT_TRUE(plotTemporaries(sc.dir).empty());
  EXPECT_NE(row(sc.snap("failed"), 25).find("Plot File Could Not Be Written...Plot Ended."),
            std::string::npos);
}

// A plot file that is a link is written through it: the link stays, the file it names is the
// new plot.
TEST(PlotterDialog, APlotFileLinkIsWrittenThrough) {
  Scenario sc;
  sc.dir.write("real.plt", "the old plot");
  std::filesystem::create_symlink("real.plt", sc.dir / "KIRVO.PLT");
  runDialog(sc, "\"y\" ENTER ENTER", test::twoStorms());
  EXPECT_TRUE(std::filesystem::is_symlink(sc.dir / "KIRVO.PLT"));
  EXPECT_EQ(sc.file("real.plt").substr(0, 5), "IN;\r\n");
}

}  // namespace
}  // namespace kirvo
