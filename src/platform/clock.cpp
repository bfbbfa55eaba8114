#include "platform/clock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

namespace kirvo {

namespace {
bool isLeap(int y) {
  return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
}
int daysIn(int m, int y) {
  static const int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}
}  // namespace

std::optional<Date> parseDate(const char* text) {
  int m = 0, d = 0, y = 0;
  char tail = 0;
  if (!text || std::sscanf(text, "%2d/%2d/%4d%c", &m, &d, &y, &tail) != 3) return std::nullopt;
  if (m < 1 || m > 12 || y < 1 || d < 1 || d > daysIn(m, y)) return std::nullopt;
  return Date{m, d, y};
}

Date RealClock::today() {
  if (fixedToday_) return *fixedToday_;
  std::time_t t = std::time(nullptr);
  std::tm tm{};
  localtime_r(&t, &tm);
  return Date{tm.tm_mon + 1, tm.tm_mday, tm.tm_year + 1900};
}

double RealClock::secondsSinceMidnight() {
  using namespace std::chrono;
  auto now = system_clock::now();
  std::time_t t = system_clock::to_time_t(now);
  std::tm tm{};
  localtime_r(&t, &tm);
  double frac = duration<double>(now.time_since_epoch()).count();
  frac -= static_cast<double>(static_cast<long long>(frac));
  return tm.tm_hour * 3600.0 + tm.tm_min * 60.0 + tm.tm_sec + frac;
}

void RealClock::sleep(double seconds) {
  if (seconds > 0) std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
}

void VirtualClock::sleep(double seconds) {
  // A day at most at a time, so the days below are counted in a few steps.
  if (!(seconds > 0)) return;
  seconds = std::min(seconds, 86400.0);
  seconds_ += seconds;
  while (seconds_ >= 86400.0) {
    seconds_ -= 86400.0;
    ++today_.day;
    if (today_.day > daysIn(today_.month, today_.year)) {
      today_.day = 1;
      if (++today_.month > 12) {
        today_.month = 1;
        ++today_.year;
      }
    }
  }
}

}  // namespace kirvo
