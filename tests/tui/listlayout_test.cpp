#include "tui/listlayout.h"

#include <gtest/gtest.h>

#include "tui/fentry.h"
#include "tui/poplistx.h"
#include "tui/taglistx.h"
#include "tui/tuirig.h"

namespace kirvo {
namespace {

using test::kErrorSound;
using test::Rig;

TEST(ListLayout, MovesAndPages) {
  struct Case {
    const char* key;
    int n, rows, columns, first, current;
    int firstAfter, currentAfter;
    bool error;
  };
  // 45 items in 10 rows, 3 of the 5 columns shown: the last page starts at item 21.
  const Case cases[] = {
      {"DOWN", 45, 10, 3, 1, 30, 11, 31, false},  // past the last column shown: one column on
      {"UP", 45, 10, 3, 11, 11, 1, 10, false},    // before the first: one column back
      {"UP", 45, 10, 3, 1, 1, 1, 1, true},
      {"DOWN", 45, 10, 3, 21, 45, 21, 45, true},
      {"RIGHT", 45, 10, 3, 1, 25, 11, 35, false},
      {"RIGHT", 45, 10, 3, 11, 38, 21, 45, true},  // no item 48: as End
      {"LEFT", 45, 10, 3, 11, 15, 1, 5, false},
      {"LEFT", 45, 10, 3, 1, 5, 1, 5, true},
      {"HOME", 45, 10, 3, 21, 40, 1, 1, false},
      {"END", 45, 10, 3, 1, 1, 21, 45, false},
      {"PGDN", 45, 10, 3, 1, 4, 21, 45, true},  // 31 would pass 21: as End
      {"PGDN", 60, 10, 3, 1, 4, 31, 34, false},
      {"PGUP", 60, 10, 3, 31, 34, 1, 4, false},
      {"PGUP", 45, 10, 3, 11, 14, 1, 1, true},    // below 1: as Home
      {"PGDN", 55, 10, 3, 1, 30, 31, 55, false},  // the short last page: the last item
      {"RIGHT", 25, 10, 1, 1, 1, 1, 1, true},     // one column: no moves across
      {"LEFT", 25, 10, 1, 1, 11, 1, 11, true},
      {"DOWN", 25, 10, 1, 11, 20, 21, 21, false},
      {"UP", 25, 10, 1, 11, 11, 1, 10, false},
  };
  for (const Case& c : cases) {
    Rig rig("");
    ListPage page{c.n, c.rows, c.columns, c.first, c.current};
    Key key = std::get<Key>(test::scriptTokens(c.key).at(0));
    EXPECT_TRUE(moveInList(rig.machine, page, key)) << c.key;
    EXPECT_EQ(page.first, c.firstAfter) << c.key << " from " << c.current;
    EXPECT_EQ(page.current, c.currentAfter) << c.key << " from " << c.current;
    EXPECT_EQ(rig.sounds(), c.error ? kErrorSound : std::vector<std::string>{}) << c.key;
  }
  Rig rig("");
  ListPage page;
  EXPECT_FALSE(moveInList(rig.machine, page, Key::extended(scan::Ins)));
  EXPECT_FALSE(moveInList(rig.machine, page, Key::character('2')));
}

TEST(ListLayout, CentredTitle) {
  EXPECT_EQ(centredTitle("AB", 7), "  AB   ");    // 3.5 - 1 - .5 = 2
  EXPECT_EQ(centredTitle("ABC", 8), "  ABC   ");  // 4 - 1.5 - .5 = 2
  EXPECT_EQ(centredTitle("ABC", 6), " ABC  ");    // 3 - 1.5 - .5 = 1
  EXPECT_EQ(centredTitle("ABCD", 4), "ABCD");
}

// F1 opens its handler from inside every routine's key wait.
TEST(ListLayout, HelpKeyWorksInsideTheRoutines) {
  for (int routine = 0; routine < 3; ++routine) {
    Rig rig("F1 ENTER");
    int helped = 0;
    rig.machine.events().setHandler(Event::F1, [&] { ++helped; });
    rig.machine.events().arm(Event::F1);
    if (routine == 0) {
      FieldEntry f;
      f.type = "U";
      f.length = 3;
      FENTRY(rig.machine, f);
      EXPECT_EQ(f.exitCode, fentry::Enter);
    } else if (routine == 1) {
      TagList t;
      t.names = {"A"};
      TAGLISTX(rig.machine, t);
    } else {
      PopList p;
      p.items = {"A"};
      EXPECT_EQ(POPLISTX(rig.machine, p), 1);
    }
    EXPECT_EQ(helped, 1) << routine;
    EXPECT_TRUE(rig.sounds().empty()) << routine;
  }
}

}  // namespace
}  // namespace kirvo
