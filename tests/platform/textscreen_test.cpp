#include "platform/textscreen.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

#include "platform/events.h"

namespace kirvo {
namespace {

TEST(TextScreen, OrdinaryOutputWrapsAndScrolls) {
  TextScreen s;
  s.setColor(15, 1);
  s.clear();
  s.locate(24, 79);
  s.print("abcd");
  EXPECT_EQ(s.at(24, 79).ch, 'a');
  EXPECT_EQ(s.at(24, 80).ch, 'b');
  EXPECT_EQ(s.at(25, 1).ch, 'c');
  EXPECT_EQ(s.at(25, 2).attr, 0x1F);
  s.locate(25, 80);
  s.print("xy");  // past the last cell: the screen scrolls up one line
  EXPECT_EQ(s.at(24, 80).ch, 'x');
  EXPECT_EQ(s.at(25, 1).ch, 'y');
  EXPECT_EQ(s.at(23, 79).ch, 'a');
  EXPECT_EQ(s.cursorRow(), 25);
  EXPECT_EQ(s.cursorCol(), 2);
}

TEST(TextScreen, BlinkingForegroundSetsBitSeven) {
  TextScreen s;
  s.setColor(15 + 16, 4);
  EXPECT_EQ(s.currentAttribute(), 0xCF);
  EXPECT_EQ(makeAttribute(31, 7), 0xFF);
}

TEST(TextScreen, WindowScrollFillsFreedLines) {
  TextScreen s;
  for (int r = 1; r <= 5; ++r) s.put(r, 3, static_cast<uint8_t>('0' + r), 7);
  s.scroll(2, 2, 4, 4, 1, true, 0x70);
  EXPECT_EQ(s.at(2, 3).ch, '3');
  EXPECT_EQ(s.at(3, 3).ch, '4');
  EXPECT_EQ(s.at(4, 3).ch, ' ');
  EXPECT_EQ(s.at(4, 3).attr, 0x70);
  EXPECT_EQ(s.at(5, 3).ch, '5');
  s.scroll(2, 2, 4, 4, 1, false, 0x17);
  EXPECT_EQ(s.at(2, 3).attr, 0x17);
  EXPECT_EQ(s.at(3, 3).ch, '3');
}

TEST(TextScreen, WritesOffTheScreenAreDropped) {
  TextScreen s;
  s.put(TextScreen::kCells, 'x', 7);
  s.put(-1, 'x', 7);
  s.put(25, 80, 'z', 7);
  EXPECT_EQ(s.at(25, 80).ch, 'z');
}

TEST(TextScreen, ChangedRowsAreReportedOnce) {
  TextScreen s;
  s.takeChanges();
  s.put(3, 1, 'a', 7);
  s.put(3, 1, 'a', 7);
  EXPECT_EQ(s.takeChanges(), 1u << 2);
  EXPECT_EQ(s.takeChanges(), 0u);
}

// A front end redraws only the rows reported, so every way the screen changes reports each row
// whose cells it changed: on a screen of a different letter per row, each change is compared
// cell by cell with what was there.
TEST(TextScreen, EveryChangedRowIsReported) {
  std::array<Cell, TextScreen::kCells> other{};
  other.fill({'#', 0x1e});
  struct {
    const char* change;
    std::function<void(TextScreen&)> apply;
  } cases[] = {
      {"put", [](TextScreen& s) { s.put(7, 3, '*', 0x4f); }},
      {"print past the last row",
       [](TextScreen& s) {
         s.locate(25, 78);
         s.print("wrapped");
       }},
      {"new line at the bottom",
       [](TextScreen& s) {
         s.locate(25, 1);
         s.newLine();
       }},
      {"whole screen up", [](TextScreen& s) { s.scroll(1, 1, 25, 80, 1, true, 0x07); }},
      {"whole screen down", [](TextScreen& s) { s.scroll(1, 1, 25, 80, 1, false, 0x07); }},
      {"window up by three", [](TextScreen& s) { s.scroll(5, 10, 20, 60, 3, true, 0x17); }},
      {"window down by three", [](TextScreen& s) { s.scroll(5, 10, 20, 60, 3, false, 0x17); }},
      {"window up past its height", [](TextScreen& s) { s.scroll(2, 1, 4, 80, 9, true, 0x70); }},
      {"clear",
       [](TextScreen& s) {
         s.setColor(14, 1);
         s.clear();
       }},
      {"restore", [&](TextScreen& s) { s.restoreCells(other); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    TextScreen s;
    for (int r = 1; r <= TextScreen::kRows; ++r)
      for (int col = 1; col <= TextScreen::kCols; ++col)
        s.put(r, col, static_cast<uint8_t>('A' + r - 1), static_cast<uint8_t>(r));
    s.takeChanges();
    const std::array<Cell, TextScreen::kCells> before = s.cells();
    c.apply(s);
    const uint32_t reported = s.takeChanges();
    int changedRows = 0;
    for (int r = 1; r <= TextScreen::kRows; ++r) {
      bool changed = false;
      for (int col = 1; col <= TextScreen::kCols; ++col)
        changed |=
            s.at(r, col) != before[static_cast<size_t>((r - 1) * TextScreen::kCols + col - 1)];
      changedRows += changed;
      if (changed) {
        EXPECT_TRUE(reported & (1u << (r - 1))) << "row " << r << " not reported";
      }
    }
    EXPECT_GT(changedRows, 0);
    EXPECT_EQ(s.takeChanges(), 0u);
  }
}

TEST(Events, ArmedRunsHeldRemembersDisarmedIgnores) {
  Events e;
  int runs = 0;
  e.setHandler(Event::F1, [&] { ++runs; });
  EXPECT_FALSE(e.trapping(Key::extended(scan::F1)));
  e.arm(Event::F1);
  ASSERT_TRUE(e.trapping(Key::extended(scan::F1)));
  EXPECT_FALSE(e.trapping(Key::extended(scan::F9)));
  e.raise(Event::F1);
  EXPECT_EQ(runs, 1);
  e.hold(Event::F1);
  e.raise(Event::F1);
  e.raise(Event::F1);
  EXPECT_EQ(runs, 1);
  e.arm(Event::F1);  // the held key is delivered once now
  EXPECT_EQ(runs, 2);
  e.disarm(Event::F1);
  EXPECT_FALSE(e.trapping(Key::extended(scan::F1)));
}

TEST(Events, InsideItsHandlerAKeyIsHeldAndDeliveredAfter) {
  Events e;
  int runs = 0;
  e.setHandler(Event::F1, [&] {
    if (++runs == 1) e.raise(Event::F1);  // F1 pressed again inside help
    EXPECT_EQ(runs <= 2, true);
  });
  e.arm(Event::F1);
  e.raise(Event::F1);
  EXPECT_EQ(runs, 2);
  EXPECT_TRUE(e.armed(Event::F1));
}

}  // namespace
}  // namespace kirvo
