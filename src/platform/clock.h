// Today's date and the time of day, real or virtual. A virtual clock never sleeps: a wait
// advances its time at once.
#pragma once

#include <optional>

namespace kirvo {

struct Date {
  int month = 1;
  int day = 1;
  int year = 1990;  // four digits
  bool operator==(const Date&) const = default;
};

// "MM/DD/YYYY" -> Date, checking the ranges (February 29 only in leap years).
std::optional<Date> parseDate(const char* text);

// Seconds from one time of day to a later one, over midnight too.
inline double secondsBetween(double from, double to) {
  return to >= from ? to - from : to + 86400.0 - from;
}

class Clock {
 public:
  virtual ~Clock() = default;
  virtual Date today() = 0;
  // Seconds since midnight, with fractions.
  virtual double secondsSinceMidnight() = 0;
  virtual void sleep(double seconds) = 0;
  virtual bool isVirtual() const = 0;
};

class RealClock : public Clock {
 public:
  // A fixed date replaces the system's when given.
  explicit RealClock(std::optional<Date> fixedToday = std::nullopt) : fixedToday_(fixedToday) {}
  Date today() override;
  double secondsSinceMidnight() override;
  void sleep(double seconds) override;
  bool isVirtual() const override { return false; }

 private:
  std::optional<Date> fixedToday_;
};

class VirtualClock : public Clock {
 public:
  // Starts at noon so that short waits never pass midnight.
  explicit VirtualClock(Date today, double seconds = 12 * 3600.0)
      : today_(today), seconds_(seconds) {}
  Date today() override { return today_; }
  double secondsSinceMidnight() override { return seconds_; }
  void sleep(double seconds) override;
  bool isVirtual() const override { return true; }

 private:
  Date today_;
  double seconds_;
};

}  // namespace kirvo
