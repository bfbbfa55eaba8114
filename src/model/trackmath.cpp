#include "model/trackmath.h"

#include <cmath>

#include "platform/calendar.h"
#include "platform/numtext.h"

namespace kirvo {

namespace {

// BASIC's MID$ (1-based start) and RIGHT$: parts that are not there are empty.
std::string mid(const std::string& s, size_t start, size_t length) {
  if (start < 1 || start > s.size()) return {};
  return s.substr(start - 1, length);
}

std::string right(const std::string& s, size_t length) {
  return s.size() <= length ? s : s.substr(s.size() - length);
}

// A number field of a date or time: blanks read as 0.
int fieldValue(const std::string& s, size_t start, size_t length) {
  return roundToInt16(textValue(mid(s, start, length)));
}

// Two digits with a leading zero below 10; anything out of range as it is.
std::string twoDigits(int v) {
  if (v >= 0 && v < 10) return "0" + std::to_string(v);
  return std::to_string(v);
}

// The last day of a month of a storm date's year (19yy); an impossible month counts as a long
// one.
int lastDayOfMonth(int month, int twoDigitYear) {
  const int days = daysInMonth(yearWithCentury(twoDigitYear), month);
  return days == 0 ? 31 : days;
}

std::string dateText(int month, int day, const std::string& year) {
  return twoDigits(month) + "/" + twoDigits(day) + "/" + year;
}

}  // namespace

int timeZoneOffset(const std::string& timeZone) {
  if (timeZone == "CST") return -6;
  if (timeZone == "CDT" || timeZone == "EST") return -5;
  if (timeZone == "EDT" || timeZone == "AST") return -4;
  return 0;
}

void toDisplayUnits(const Settings& s, std::string& date, std::string& time, int16_t& wind,
                    float& pressure) {
  int hour = fieldValue(time, 1, 2) + timeZoneOffset(s.timeZone);
  if (hour < 0) {
    hour += 24;
    auto [month, day, year] = dateFields(date);
    if (day > 1) {
      --day;
    } else {
      if (month == 1) {
        month = 12;
        year = year == 0 ? 99 : year - 1;
      } else {
        --month;
      }
      day = lastDayOfMonth(month, year);
    }
    date = dateText(month, day, twoDigits(year));
  }
  time = twoDigits(hour) + right(time, 3);
  if (s.windUnits == "MPH") wind = roundToInt16(static_cast<float>(wind) * kKnotsToMph);
  if (s.pressureUnits == "in") pressure = pressure / kMillibarsPerInch;
}

void toDisplayUnits(const Settings& s, StormPoint& p) {
  toDisplayUnits(s, p.date, p.time, p.wind, p.pressure);
}

void toStoredUnits(const Settings& s, std::string& date, std::string& time, int16_t& wind,
                   float& pressure) {
  int hour = fieldValue(time, 1, 2) - timeZoneOffset(s.timeZone);
  if (hour > 23) {
    hour -= 24;
    auto [month, day, twoDigitYear] = dateFields(date);
    std::string year = right(date, 2);
    if (day < lastDayOfMonth(month, twoDigitYear)) {
      ++day;
    } else {
      day = 1;
      if (month == 12) {
        month = 1;
        year = twoDigits(twoDigitYear >= 99 ? 0 : twoDigitYear + 1);
      } else {
        ++month;
      }
    }
    date = dateText(month, day, year);
  }
  time = twoDigits(hour) + right(time, 3);
  if (s.windUnits == "MPH") wind = roundToInt16(static_cast<float>(wind) / kKnotsToMph);
  if (s.pressureUnits == "in") pressure = pressure * kMillibarsPerInch;
}

void toStoredUnits(const Settings& s, StormPoint& p) {
  toStoredUnits(s, p.date, p.time, p.wind, p.pressure);
}

StormPoint storedAfterEdit(const Settings& s, const StormPoint& shown, const StormPoint& wasShown,
                           const StormPoint& stored) {
  StormPoint out = shown;
  toStoredUnits(s, out);
  if (shown.date == wasShown.date && shown.time == wasShown.time) {
    out.date = stored.date;
    out.time = stored.time;
  }
  if (shown.latitude == wasShown.latitude) out.latitude = stored.latitude;
  if (shown.longitude == wasShown.longitude) out.longitude = stored.longitude;
  if (shown.wind == wasShown.wind) out.wind = stored.wind;
  if (shown.pressure == wasShown.pressure) out.pressure = stored.pressure;
  return out;
}

double dayNumber(double m, double d, double y) {
  // What the Gregorian day-number formula gives 1 January 1970: the numbers, and the weekdays
  // taken from them, are those of that formula.
  constexpr long kDayNumberOf1970 = 719528;
  return static_cast<double>(dayCount(roundToInt16(y), roundToInt16(m), roundToInt16(d)) +
                             kDayNumberOf1970);
}

int yearWithCentury(int twoDigitYear, int centuryFrom) {
  return (twoDigitYear < centuryFrom ? 2000 : 1900) + twoDigitYear;
}

std::string withCentury(const std::string& date) {
  return date.substr(0, 6) + "19" + right(date, 2);
}

ElapsedTime elapsedHours(const std::string& date1, const std::string& date2,
                         const std::string& time1, const std::string& time2) {
  auto day = [](const std::string& date) {
    return dayNumber(textValue(mid(date, 1, 2)), textValue(mid(date, 4, 2)),
                     textValue(right(date, 4)));
  };
  auto weekday = [](double n) { return roundToInt16(n - 7 * std::floor(n / 7)); };
  auto hours = [](const std::string& time) {
    return textValue(mid(time, 1, 2)) + textValue(right(time, 2)) / 60.0;
  };
  double n1 = day(date1);
  double n2 = day(date2);
  ElapsedTime e;
  e.weekday1 = weekday(n1);
  e.weekday2 = weekday(n2);
  e.days = n2 - n1;
  e.hours = e.days * 24 + (hours(time2) - hours(time1));
  return e;
}

std::string directionName(float h) {
  struct Row {
    float from, to;
    const char* name;
  };
  static constexpr Row kRows[] = {
      {0, 11.25f, "(N)"},          {348.75f, 360, "(N)"},       {11.25f, 33.75f, "(NNE)"},
      {33.75f, 56.25f, "(NE)"},    {56.25f, 78.75f, "(ENE)"},   {78.75f, 101.25f, "(E)"},
      {101.25f, 123.75f, "(ESE)"}, {123.75f, 146.25f, "(SE)"},  {146.25f, 168.75f, "(SSE)"},
      {168.75f, 191.25f, "(S)"},   {191.25f, 213.75f, "(SSW)"}, {213.75f, 236.25f, "(SW)"},
      {236.25f, 258.75f, "(WSW)"}, {258.75f, 281.25f, "(W)"},   {281.25f, 303.75f, "(WNW)"},
      {303.75f, 326.25f, "(NW)"},  {326.25f, 348.75f, "(NNW)"}};
  for (const Row& r : kRows)
    if (h >= r.from && h <= r.to) return r.name;
  return "Stationary";
}

Leg distanceAndHeading(float longitude1, float latitude1, float longitude2, float latitude2) {
  const float k = kDegreesPerRadian;
  float delta = std::fabs(longitude1 - longitude2);
  float c1 = 90.0f - latitude1;
  float c2 = 90.0f - latitude2;
  float x = std::cos(c2 / k) * std::cos(c1 / k) +
            std::sin(c2 / k) * std::sin(c1 / k) * std::cos(delta / k);
  float d = 0;
  float r = 0;
  // One position twice is no distance, though in single precision its cosine term falls just
  // short of 1.
  const bool same = longitude1 == longitude2 && latitude1 == latitude2;
  if (!same && x * x < 1.0f) {
    float root = std::sqrt(1.0f - x * x);
    // Positions a quarter circle or more apart: the arctangent alone would give a negative
    // angle (or divide by zero), so the angle is taken over the whole half circle.
    float a = x > 0 ? std::atan(root / x) : std::atan2(root, x);
    d = a * k * kMilesPerDegree;
    float sinA = std::sin(a);
    if (latitude2 != latitude1 && sinA != 0) {
      float s = std::sin(c2 / k) * std::sin(delta / k) / sinA;
      if (s * s < 1.0f) r = 90.0f - std::atan(s / std::sqrt(1.0f - s * s)) * k;
    }
  }
  float h = kStationaryHeading;
  if (longitude2 <= longitude1 && latitude2 > latitude1) {
    h = 90.0f - r;
  } else if (longitude2 < longitude1 && latitude2 <= latitude1) {
    h = 90.0f + r;
  } else if (longitude2 >= longitude1 && latitude2 < latitude1) {
    h = 270.0f - r;
  } else if (longitude2 > longitude1 && latitude2 >= latitude1) {
    h = 270.0f + r;
  }
  Leg leg;
  leg.direction = directionName(h);
  leg.heading = std::floor(h * 10.0f) / 10.0f;
  leg.distance = d;
  leg.distanceText = numberText(d);
  size_t point = leg.distanceText.find('.');
  if (point != std::string::npos) leg.distanceText.erase(point);
  return leg;
}

SpeedAverage startSpeedAverage(const std::string& date, const std::string& time) {
  SpeedAverage avg;
  avg.previousDate = date;
  avg.previousTime = time;
  return avg;
}

float forwardSpeed(SpeedAverage& avg, const Settings& s, const std::string& date,
                   const std::string& time, float distance) {
  double t =
      elapsedHours(withCentury(avg.previousDate), withCentury(date), avg.previousTime, time).hours;
  float speed = -1;
  if (t > 0) {
    speed = static_cast<float>(distance / t);
    if (s.windUnits == "Kts") speed = speed / kKnotsToMph;
  }
  avg.speedSum += speed;
  ++avg.legCount;
  avg.previousDate = date;
  avg.previousTime = time;
  return speed;
}

int16_t windInMph(int16_t wind, std::string_view windUnits) {
  return windUnits == "Kts" ? roundToInt16(static_cast<float>(wind) * kKnotsToMph) : wind;
}

int stormCategoryLevel(const Settings& s, int16_t wind) {
  const int w = windInMph(wind, s.windUnits);
  if (w < 39) return -1;
  if (w <= 73) return 0;
  if (w <= 95) return 1;
  if (w <= 110) return 2;
  if (w <= 130) return 3;
  if (w <= 155) return 4;
  return 5;
}

std::string stormCategory(const Settings& s, int16_t wind) {
  static const char* const kNames[] = {"Tropical Depression",    "Tropical Storm",
                                       "Catagory I Hurricane",   "Catagory II Hurricane",
                                       "Catagory III Hurricane", "Catagory IV Hurricane",
                                       "Catagory V Hurricane"};
  return kNames[stormCategoryLevel(s, wind) + 1];
}

}  // namespace kirvo
