#include "platform/clock.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>
#include <thread>

#include "platform/calendar.h"

namespace kirvo {

std::optional<Date> parseDate(const char* text) {
  int m = 0, d = 0, y = 0;
  char tail = 0;
  if (!text || std::sscanf(text, "%2d/%2d/%4d%c", &m, &d, &y, &tail) != 3) return std::nullopt;
  if (y < 1 || !isRealDate(y, m, d)) return std::nullopt;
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
    const auto next = addDays(today_.year, today_.month, today_.day, 1);
    today_ =
        Date{static_cast<int>(static_cast<unsigned>(next.month())),
             static_cast<int>(static_cast<unsigned>(next.day())), static_cast<int>(next.year())};
  }
}

}  // namespace kirvo
