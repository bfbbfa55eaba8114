#include "platform/headless/headless.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <limits>

#include "platform/headless/keyscript.h"
#include "platform/machine.h"
#include "support/tempdir.h"

namespace kirvo {
namespace {

TEST(KeyScript, TokensTextsAndComments) {
  KeyScript s = parseKeyScript(
      "SNAP menu \"a\\\"\\\\\" # a comment \"x\"\n ENTER ESC BKSP TAB SPACE UP DOWN LEFT RIGHT\n"
      "HOME END PGUP PGDN INS DEL F1 F9 F10 CTRL-T CTRL-U WAITSNAP title");
  ASSERT_EQ(s.error, "");
  std::vector<ScriptToken> want = {
      SnapToken{"menu", false},   Key::character('a'),       Key::character('"'),
      Key::character('\\'),       Key::character(13),        Key::character(27),
      Key::character(8),          Key::character(9),         Key::character(' '),
      Key::extended(scan::Up),    Key::extended(scan::Down), Key::extended(scan::Left),
      Key::extended(scan::Right), Key::extended(scan::Home), Key::extended(scan::End),
      Key::extended(scan::PgUp),  Key::extended(scan::PgDn), Key::extended(scan::Ins),
      Key::extended(scan::Del),   Key::extended(scan::F1),   Key::extended(scan::F9),
      Key::extended(scan::F10),   Key::character(20),        Key::character(21),
      SnapToken{"title", true}};
  EXPECT_EQ(s.tokens, want);
}

TEST(KeyScript, ErrorsNameTheLine) {
  EXPECT_EQ(parseKeyScript("ENTER\nFOO").error, "line 2: unknown key name: FOO");
  EXPECT_EQ(parseKeyScript("\"open").error, "line 1: a text without its closing quote");
  EXPECT_EQ(parseKeyScript("SNAP").error, "line 1: SNAP without a name");
  EXPECT_NE(parseKeyScript("SNAP ../x").error, "");
}

// A machine over a script, for checking key waits, events and snapshots.
struct Rig {
  explicit Rig(const std::string& script)
      : frontEnd(parseKeyScript(script).tokens, snaps.path()),
        clock(Date{1, 1, 1990}),
        machine(frontEnd, clock, DosFiles(snaps.path())) {}
  test::TempDir snaps;
  HeadlessFrontEnd frontEnd;
  VirtualClock clock;
  Machine machine;
};

TEST(Headless, SnapIsTakenAtTheNextKeyWaitAndTheEndWritesFinal) {
  Rig r("\"a\" SNAP one \"b\"");
  r.machine.text().put(1, 1, 'X', 0x1F);
  EXPECT_EQ(r.machine.waitKey(), Key::character('a'));
  EXPECT_FALSE(r.snaps.exists("one.txt"));
  r.machine.text().put(1, 2, 'Y', 0x2E);
  EXPECT_EQ(r.machine.waitKey(), Key::character('b'));
  std::string txt = r.snaps.read("one.txt");
  EXPECT_EQ(txt.substr(0, 3), "XY ");
  EXPECT_EQ(std::count(txt.begin(), txt.end(), '\n'), 25);
  EXPECT_EQ(r.snaps.read("one.attr").substr(0, 6), "1F2E07");
  EXPECT_THROW(r.machine.waitKey(), ScriptEnded);
  EXPECT_TRUE(r.snaps.exists("final.txt"));
}

TEST(Headless, EventKeysRunArmedHandlersAndAreOtherwiseKeys) {
  Rig r("F1 \"x\" F1");
  int helps = 0;
  r.machine.events().setHandler(Event::F1, [&] { ++helps; });
  r.machine.events().arm(Event::F1);
  EXPECT_EQ(r.machine.waitKey(), Key::character('x'));
  EXPECT_EQ(helps, 1);
  r.machine.events().disarm(Event::F1);
  EXPECT_EQ(r.machine.waitKey(), Key::extended(scan::F1));
}

TEST(Headless, WaitSnapIsTakenAtTheTimedWait) {
  Rig r("WAITSNAP title \"k\"");
  double before = r.clock.secondsSinceMidnight();
  r.machine.wait(3.0);
  EXPECT_TRUE(r.snaps.exists("title.txt"));
  EXPECT_DOUBLE_EQ(r.clock.secondsSinceMidnight() - before, 3.0);
  // Keys typed meanwhile are not consumed by the wait.
  EXPECT_EQ(r.machine.pollKey(), Key::character('k'));
  EXPECT_EQ(r.machine.pollKey(), std::nullopt);
}

TEST(Clock, ParseDateChecksTheCalendar) {
  EXPECT_EQ(parseDate("02/29/1992"), (Date{2, 29, 1992}));
  EXPECT_FALSE(parseDate("02/29/1990"));
  EXPECT_FALSE(parseDate("13/01/1990"));
  EXPECT_FALSE(parseDate("01/01/1990x"));
  VirtualClock c(Date{12, 31, 1989}, 86000);
  c.sleep(500);
  EXPECT_EQ(c.today(), (Date{1, 1, 1990}));
  EXPECT_DOUBLE_EQ(c.secondsSinceMidnight(), 100);
}

// The time of day of a real clock, moved on by the sleeps alone.
class SteppedClock : public Clock {
 public:
  Date today() override { return Date{}; }
  double secondsSinceMidnight() override { return seconds_; }
  void sleep(double s) override { seconds_ = std::fmod(seconds_ + s, 86400.0); }
  bool isVirtual() const override { return false; }

 private:
  double seconds_ = 80000;  // the longest wait passes midnight
};

TEST(MachineDeathTest, EveryWaitEndsWithinTheLongestWait) {
  const double kInf = std::numeric_limits<double>::infinity();
  for (double seconds : {9E99, kInf, -kInf, std::nan(""), -5.0}) {
    SCOPED_TRACE(seconds);
    EXPECT_EXIT(
        {
          ::alarm(20);
          FrontEnd none;
          // Virtual: the time moves on by the wait, at most an hour.
          VirtualClock v(Date{1, 1, 1990});
          Machine mv(none, v, DosFiles("."));
          mv.wait(seconds);
          const double waited = v.secondsSinceMidnight() - 12 * 3600.0;
          // Real: the busy wait on the time of day ends too.
          SteppedClock r;
          Machine mr(none, r, DosFiles("."));
          mr.wait(seconds);
          const double expected = seconds > 0 ? Machine::kLongestWait : 0;
          std::exit(waited == expected ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
  }
}

TEST(Machine, AWaitEndsEarlyWhenItsStopHolds) {
  FrontEnd none;
  SteppedClock r;
  Machine m(none, r, DosFiles("."));
  int asked = 0;
  const double before = r.secondsSinceMidnight();
  m.wait(100, [&] { return ++asked == 5; });
  EXPECT_EQ(asked, 5);
  EXPECT_LT(r.secondsSinceMidnight() - before, 1.0);
  // On the virtual clock a stop that holds at once leaves the time as it was.
  VirtualClock v(Date{1, 1, 1990});
  Machine mv(none, v, DosFiles("."));
  mv.wait(100, [] { return true; });
  EXPECT_EQ(v.secondsSinceMidnight(), 12 * 3600.0);
  EXPECT_EQ(mv.waitKeyUntil([] { return true; }), std::nullopt);
}

}  // namespace
}  // namespace kirvo
