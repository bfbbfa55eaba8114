#include "platform/calendar.h"

#include "platform/numtext.h"

namespace kirvo {

namespace {

using namespace std::chrono;

int fieldValue(std::string_view text, size_t start, size_t length) {
  if (start >= text.size()) return 0;
  return roundToInt16(textValue(text.substr(start, length)));
}

}  // namespace

bool isLeapYear(int y) {
  return year{y}.is_leap();
}

int daysInMonth(int y, int m) {
  if (m < 1 || m > 12) return 0;
  return static_cast<int>(static_cast<unsigned>(
      year_month_day_last{year{y}, month_day_last{month{static_cast<unsigned>(m)}}}.day()));
}

bool isRealDate(int y, int m, int d) {
  return d >= 1 && d <= daysInMonth(y, m);
}

long dayCount(int y, int m, int d) {
  const year_month first = year_month{year{y}, January} + months{m - 1};
  const sys_days start{first / 1};
  return (start + days{d - 1}).time_since_epoch().count();
}

year_month_day addDays(int y, int m, int d, int n) {
  return year_month_day{sys_days{days{dayCount(y, m, d) + n}}};
}

DateFields dateFields(std::string_view t) {
  DateFields f;
  f.month = fieldValue(t, 0, 2);
  f.day = fieldValue(t, 3, 2);
  f.year = fieldValue(t, t.size() < 2 ? 0 : t.size() - 2, 2);
  return f;
}

std::optional<DateFields> exactDateFields(std::string_view t) {
  if (t.size() != 8 || t[2] != '/' || t[5] != '/') return std::nullopt;
  DateFields f{blankLedDigitsValue(t.substr(0, 2)), blankLedDigitsValue(t.substr(3, 2)),
               blankLedDigitsValue(t.substr(6, 2))};
  if (f.month < 0 || f.day < 0 || f.year < 0) return std::nullopt;
  return f;
}

std::optional<DateFields> looseDateFields(std::string_view t) {
  int parts[3] = {};
  for (int n = 0; n < 3; ++n) {
    const size_t slash = t.find('/');
    if ((slash == std::string_view::npos) != (n == 2)) return std::nullopt;
    std::string_view part = t.substr(0, slash);
    while (!part.empty() && (part.front() == ' ' || part.front() == '\t')) part.remove_prefix(1);
    while (!part.empty() && (part.back() == ' ' || part.back() == '\t' || part.back() == '\r'))
      part.remove_suffix(1);
    if (part.empty() || part.size() > 2) return std::nullopt;
    parts[n] = blankLedDigitsValue(part);
    if (parts[n] < 0) return std::nullopt;
    if (slash != std::string_view::npos) t.remove_prefix(slash + 1);
  }
  return DateFields{parts[0], parts[1], parts[2]};
}

}  // namespace kirvo
