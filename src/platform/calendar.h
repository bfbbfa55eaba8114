// The Gregorian calendar, the one home of month lengths, leap years and day counts, built on
// <chrono>, and of the reading of "mm/dd/yy" texts.
#pragma once

#include <chrono>
#include <optional>
#include <string_view>

namespace kirvo {

bool isLeapYear(int year);
// The days of the month of the year; 0 for a month outside 1 to 12.
int daysInMonth(int year, int month);
// Whether the day is one of its month's.
bool isRealDate(int year, int month, int day);

// The day count of a date, days since 1 January 1970. Months beyond 12 run on into the next
// years and days beyond the month's last into the next month, as in a sum of days; day 0 is the
// last day of the month before.
long dayCount(int year, int month, int day);
// The date `days` days after (before, when negative) this one.
std::chrono::year_month_day addDays(int year, int month, int day, int days);

// The month, day and two-digit year of a "mm/dd/yy" text read by position: characters 1-2,
// 4-5 and the last two, each with the value of its text (blanks, or characters that are not
// there, read as 0).
struct DateFields {
  int month = 0;
  int day = 0;
  int year = 0;
};
DateFields dateFields(std::string_view mmddyy);
// The same when the text is "mm/dd/yy" exactly, each field digits with blanks before them
// allowed (" 7" is 7); nullopt otherwise. The ranges are not checked.
std::optional<DateFields> exactDateFields(std::string_view mmddyy);
// The same for a date of three parts between slashes, each one or two digits with blanks or
// tabs around them ("8/1/80", " 8/ 1/80 "), as other programs may write it.
std::optional<DateFields> looseDateFields(std::string_view mdyy);

}  // namespace kirvo
