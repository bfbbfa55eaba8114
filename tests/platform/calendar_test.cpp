#include "platform/calendar.h"

#include <gtest/gtest.h>

#include <chrono>

#include "platform/clock.h"

namespace kirvo {
namespace {

using std::chrono::year_month_day;

year_month_day ymd(int y, int m, int d) {
  return year_month_day{std::chrono::year{y}, std::chrono::month{static_cast<unsigned>(m)},
                        std::chrono::day{static_cast<unsigned>(d)}};
}

// The ends of February in leap years and others, and the ends of the year.
TEST(Calendar, FebruaryAndYearEnds) {
  struct Case {
    int year;
    bool leap;
  };
  for (Case c : {Case{2000, true}, Case{1900, false}, Case{1992, true}, Case{1990, false},
                 Case{2100, false}, Case{2024, true}}) {
    EXPECT_EQ(isLeapYear(c.year), c.leap) << c.year;
    EXPECT_EQ(daysInMonth(c.year, 2), c.leap ? 29 : 28) << c.year;
    EXPECT_EQ(isRealDate(c.year, 2, 29), c.leap) << c.year;
    EXPECT_EQ(dayCount(c.year, 3, 1) - dayCount(c.year, 2, 28), c.leap ? 2 : 1) << c.year;
    EXPECT_EQ(addDays(c.year, 2, 28, 1), c.leap ? ymd(c.year, 2, 29) : ymd(c.year, 3, 1));
    EXPECT_EQ(addDays(c.year, 3, 1, -1), ymd(c.year, 2, c.leap ? 29 : 28));
    EXPECT_EQ(addDays(c.year, 12, 31, 1), ymd(c.year + 1, 1, 1));
    EXPECT_EQ(addDays(c.year, 1, 1, -1), ymd(c.year - 1, 12, 31));
    EXPECT_EQ(dayCount(c.year + 1, 1, 1) - dayCount(c.year, 1, 1), c.leap ? 366 : 365);
  }
  EXPECT_EQ(dayCount(1970, 1, 1), 0);
  EXPECT_EQ(daysInMonth(1990, 4), 30);
  EXPECT_EQ(daysInMonth(1990, 12), 31);
  EXPECT_EQ(daysInMonth(1990, 0), 0);
  EXPECT_EQ(daysInMonth(1990, 13), 0);
  EXPECT_FALSE(isRealDate(1990, 4, 31));
  EXPECT_FALSE(isRealDate(1990, 1, 0));
}

// Sums of days run on across months and years.
TEST(Calendar, DayCountsRunOn) {
  EXPECT_EQ(dayCount(1990, 13, 1), dayCount(1991, 1, 1));
  EXPECT_EQ(dayCount(1992, 2, 30), dayCount(1992, 3, 1));
  EXPECT_EQ(dayCount(1992, 3, 0), dayCount(1992, 2, 29));
  EXPECT_EQ(dayCount(1992, 0, 31), dayCount(1991, 12, 31));
}

TEST(Calendar, ReadsStormDates) {
  struct Case {
    const char* text;
    int month, day, year;
    bool exact;
  };
  const Case cases[] = {
      {"02/29/92", 2, 29, 92, true},   {" 8/ 1/80", 8, 1, 80, true}, {"  /  /  ", 0, 0, 0, false},
      {"08/01/1980", 8, 1, 80, false}, {"8/1/80", 8, 0, 80, false},  {"13/45/00", 13, 45, 0, true},
      {"ab/cd/ef", 0, 0, 0, false},    {"", 0, 0, 0, false},
  };
  for (const Case& c : cases) {
    DateFields f = dateFields(c.text);
    EXPECT_EQ(f.month, c.month) << c.text;
    EXPECT_EQ(f.day, c.day) << c.text;
    EXPECT_EQ(f.year, c.year) << c.text;
    auto exact = exactDateFields(c.text);
    EXPECT_EQ(exact.has_value(), c.exact) << c.text;
    if (exact && c.exact) {
      EXPECT_EQ(exact->month, c.month) << c.text;
      EXPECT_EQ(exact->day, c.day) << c.text;
      EXPECT_EQ(exact->year, c.year) << c.text;
    }
  }
}

TEST(Calendar, ReadsDatesOtherProgramsWrote) {
  struct Case {
    const char* text;
    bool read;
    int month, day, year;
  };
  const Case cases[] = {
      {"08/01/80", true, 8, 1, 80}, {"8/1/80", true, 8, 1, 80},   {" 8/ 1/80 ", true, 8, 1, 80},
      {"8/1/80\r", true, 8, 1, 80}, {"8/1", false, 0, 0, 0},      {"8/1/80/1", false, 0, 0, 0},
      {"8//80", false, 0, 0, 0},    {"123/1/80", false, 0, 0, 0}, {"a/1/80", false, 0, 0, 0},
  };
  for (const Case& c : cases) {
    auto f = looseDateFields(c.text);
    ASSERT_EQ(f.has_value(), c.read) << c.text;
    if (!f) continue;
    EXPECT_EQ(f->month, c.month) << c.text;
    EXPECT_EQ(f->day, c.day) << c.text;
    EXPECT_EQ(f->year, c.year) << c.text;
  }
}

// The virtual clock's days follow the calendar.
TEST(Calendar, VirtualClockPassesLeapDays) {
  struct Case {
    Date from, to;
  };
  const Case cases[] = {
      {{2, 28, 2000}, {2, 29, 2000}}, {{2, 29, 2000}, {3, 1, 2000}},  {{2, 28, 1900}, {3, 1, 1900}},
      {{2, 28, 1992}, {2, 29, 1992}}, {{12, 31, 1999}, {1, 1, 2000}},
  };
  for (const Case& c : cases) {
    VirtualClock clock(c.from);
    clock.sleep(86400);
    EXPECT_EQ(clock.today(), c.to) << c.from.month << "/" << c.from.day << "/" << c.from.year;
  }
  EXPECT_TRUE(parseDate("02/29/2000"));
  EXPECT_FALSE(parseDate("02/29/1900"));
}

}  // namespace
}  // namespace kirvo
