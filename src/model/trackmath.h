// The arithmetic of a storm's track: unit conversion between storm files and the screen, day
// numbers and elapsed hours, great-circle legs, forward speed and the storm category. All are
// pure functions of their arguments and the unit fields of the settings.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "model/settings.h"
#include "model/stormpoint.h"

namespace kirvo {

inline constexpr float kKnotsToMph = 1.151f;
// The strongest wind a storm file may hold, in knots: its miles per hour still fit 16 bits.
inline constexpr int16_t kMaxStoredWind = 28468;
inline constexpr float kMillibarsPerInch = 33.866f;
inline constexpr float kDegreesPerRadian = 57.29578f;
inline constexpr float kMilesPerDegree = 69.5f;
inline constexpr float kStationaryHeading = -9999.0f;

// Hours to add to GMT to get the shown time; an unknown zone counts as GMT.
int timeZoneOffset(const std::string& timeZone);

// A point as read from a storm file (GMT, knots, millibars) into the time zone and units of
// the settings, in place.
void toDisplayUnits(const Settings& s, std::string& date, std::string& time, int16_t& wind,
                    float& pressure);
void toDisplayUnits(const Settings& s, StormPoint& p);
// The reverse, just before a point is written. An hour of 24 becomes hour 0 of the next day.
void toStoredUnits(const Settings& s, std::string& date, std::string& time, int16_t& wind,
                   float& pressure);
void toStoredUnits(const Settings& s, StormPoint& p);
// The stored form of a point the user may have edited: `shown` now, `wasShown` as it was shown
// when read as `stored`. What the user left as it was keeps its stored value exactly (the
// shown text of a number is rounded, and a conversion back would move it); the rest is
// converted.
StormPoint storedAfterEdit(const Settings& s, const StormPoint& shown, const StormPoint& wasShown,
                           const StormPoint& stored);

// The day count of a Gregorian date (year with its century).
double dayNumber(double month, double day, double year);

// A two-digit year with its century: 19yy, or 20yy for a year below centuryFrom (0: never).
int yearWithCentury(int twoDigitYear, int centuryFrom = 0);

// "mm/dd/yy" as "mm/dd/19yy", the form elapsedHours takes.
std::string withCentury(const std::string& date);

struct ElapsedTime {
  int16_t weekday1 = 0;
  int16_t weekday2 = 0;
  double days = 0;   // dayNumber of date2 less that of date1
  double hours = 0;  // from the first observation to the second
};
// Dates "mm/dd/yyyy", times "hh:mm".
ElapsedTime elapsedHours(const std::string& date1, const std::string& date2,
                         const std::string& time1, const std::string& time2);

struct Leg {
  float distance = 0;        // statute miles
  float heading = 0;         // degrees from north, a tenth at most; kStationaryHeading if none
  std::string direction;     // "(NNE)", "Stationary"
  std::string distanceText;  // " 123" for 123.456
};
// Longitudes in degrees west, latitudes in degrees north.
Leg distanceAndHeading(float longitude1, float latitude1, float longitude2, float latitude2);

// The sixteen-point name of a heading, "Stationary" for one outside 0..360.
std::string directionName(float heading);

// The running average of the forward speed over the legs of a tracking list.
struct SpeedAverage {
  std::string previousDate;  // as shown, "mm/dd/yy"
  std::string previousTime;
  float speedSum = 0;
  int16_t legCount = 0;
};
// Starts the average at the first point of a list.
SpeedAverage startSpeedAverage(const std::string& date, const std::string& time);
// The speed of the leg ending at this point (miles per hour, knots with windUnits "Kts"), -1
// when no time passed; added to the sum either way.
float forwardSpeed(SpeedAverage& avg, const Settings& s, const std::string& date,
                   const std::string& time, float distance);

// A wind in the shown units (windUnits "Kts" or "MPH") in miles per hour: knots are
// converted, rounded half to even.
int16_t windInMph(int16_t wind, std::string_view windUnits);

// The Saffir-Simpson level of a wind in the shown units: -1 a tropical depression, 0 a
// tropical storm, 1 to 5 a hurricane of that category.
int stormCategoryLevel(const Settings& s, int16_t wind);
// The Saffir-Simpson name of a wind in the shown units.
std::string stormCategory(const Settings& s, int16_t wind);

}  // namespace kirvo
