#include "model/trackmath.h"

#include <gtest/gtest.h>

#include <cmath>

#include "platform/numtext.h"

namespace kirvo {
namespace {

Settings units(const char* zone, const char* wind = "Kts", const char* pressure = "mb") {
  Settings s;
  s.timeZone = zone;
  s.windUnits = wind;
  s.pressureUnits = pressure;
  return s;
}

struct TimeCase {
  const char* zone;
  const char* date;
  const char* time;
  const char* wantDate;
  const char* wantTime;
};

TEST(ToDisplayUnits, ShiftsTimeAndDate) {
  const TimeCase cases[] = {
      {"CST", "01/01/90", "03:00", "12/31/89", "21:00"},  // back across the year
      {"EDT", "03/01/90", "02:00", "02/28/90", "22:00"},
      {"EDT", "03/01/92", "02:00", "02/29/92", "22:00"},  // a leap year
      {"EDT", "03/01/00", "02:00", "02/28/00", "22:00"},  // 1900 was none
      {"CST", "01/01/00", "01:00", "12/31/99", "19:00"},  // the year 00 goes back to 99
      {"AST", "05/01/90", "03:30", "04/30/90", "23:30"},  // a 30-day month
      {"EST", "08/15/90", "04:59", "08/14/90", "23:59"},
      {"CDT", "08/17/83", "18:00", "08/17/83", "13:00"},
      {"CDT", "08/17/83", "05:00", "08/17/83", "00:00"},
      {"GMT", "08/17/83", "07:00", "08/17/83", "07:00"},
      {"GMT", "08/17/83", " 7:00", "08/17/83", "07:00"},  // a blank for the leading zero
      {"PST", "01/01/90", "03:00", "01/01/90", "03:00"},  // an unknown zone is GMT
  };
  for (const TimeCase& c : cases) {
    std::string date = c.date, time = c.time;
    int16_t wind = 50;
    float pressure = 1000;
    toDisplayUnits(units(c.zone), date, time, wind, pressure);
    EXPECT_EQ(date, c.wantDate) << c.zone << " " << c.date << " " << c.time;
    EXPECT_EQ(time, c.wantTime) << c.zone << " " << c.date << " " << c.time;
    EXPECT_EQ(wind, 50);
    EXPECT_EQ(pressure, 1000.0f);
  }
}

TEST(ToStoredUnits, ShiftsTimeAndDate) {
  const TimeCase cases[] = {
      {"EST", "08/31/92", "22:00", "09/01/92", "03:00"},
      {"CST", "12/31/89", "20:00", "01/01/90", "02:00"},  // on across the year
      {"CDT", "02/28/92", "23:00", "02/29/92", "04:00"},  // a leap year
      {"CDT", "02/29/92", "23:00", "03/01/92", "04:00"},
      {"CDT", "02/28/90", "23:00", "03/01/90", "04:00"},
      {"CST", "12/31/99", "18:00", "01/01/00", "00:00"},  // 99 goes on to 00
      {"EDT", "04/30/90", "21:15", "05/01/90", "01:15"},
      {"AST", "08/14/90", "20:00", "08/15/90", "00:00"},
      {"CDT", "08/17/83", "13:00", "08/17/83", "18:00"},
      {"GMT", "08/17/83", "24:00", "08/18/83", "00:00"},  // hour 24 is hour 0 of the next day
      {"GMT", "08/17/83", " 7:00", "08/17/83", "07:00"},
  };
  for (const TimeCase& c : cases) {
    std::string date = c.date, time = c.time;
    int16_t wind = 50;
    float pressure = 1000;
    toStoredUnits(units(c.zone), date, time, wind, pressure);
    EXPECT_EQ(date, c.wantDate) << c.zone << " " << c.date << " " << c.time;
    EXPECT_EQ(time, c.wantTime) << c.zone << " " << c.date << " " << c.time;
  }
}

// A point an hour after midnight GMT on each day around the ends of February and of the year
// shows on the day before in the zones west of Greenwich, and is stored again as it was.
TEST(TimeZones, MoveDatesByTheRealCalendar) {
  struct Day {
    const char* stored;
    const char* before;  // the day before it
  };
  const Day days[] = {
      {"03/01/92", "02/29/92"}, {"02/29/92", "02/28/92"}, {"03/01/90", "02/28/90"},
      {"03/01/00", "02/28/00"},  // two-digit years are 19yy: 1900 had no February 29
      {"01/01/90", "12/31/89"}, {"01/01/00", "12/31/99"}, {"12/31/92", "12/30/92"},
      {"03/01/93", "02/28/93"},
  };
  for (const char* zone : {"GMT", "CST", "CDT", "EST", "EDT", "AST"}) {
    const int shownHour = 1 + timeZoneOffset(zone);
    for (const Day& d : days) {
      std::string date = d.stored, time = "01:00";
      int16_t wind = 50;
      float pressure = 1000;
      toDisplayUnits(units(zone), date, time, wind, pressure);
      const std::string wantTime = (shownHour < 0 ? std::to_string(24 + shownHour) : "01") + ":00";
      EXPECT_EQ(date, shownHour < 0 ? d.before : d.stored) << zone << " " << d.stored;
      EXPECT_EQ(time, wantTime) << zone << " " << d.stored;
      toStoredUnits(units(zone), date, time, wind, pressure);
      EXPECT_EQ(date, d.stored) << zone << " " << d.stored;
      EXPECT_EQ(time, "01:00") << zone << " " << d.stored;
    }
  }
}

TEST(UnitConversion, WindAndPressure) {
  struct Case {
    const char* wind;
    const char* pressure;
    int16_t storedWind;
    float storedPressure;
    int16_t shownWind;
    const char* shownPressure;  // as the screens show it, two decimals
  };
  const Case cases[] = {
      {"MPH", "in", 100, 1013.271f, 115, "  29.92"},  // 1013.271 as read from the file
      {"MPH", "mb", 1, 1000, 1, "1000.00"},
      {"Kts", "mb", 100, 1013.271f, 100, "1013.27"},
      {"Kts", "in", 0, 0, 0, "   0.00"},
  };
  for (const Case& c : cases) {
    Settings s = units("GMT", c.wind, c.pressure);
    std::string date = "08/17/83", time = "18:00";
    int16_t wind = c.storedWind;
    float pressure = c.storedPressure;
    toDisplayUnits(s, date, time, wind, pressure);
    EXPECT_EQ(wind, c.shownWind) << c.wind;
    EXPECT_EQ(formatUsing("####.##", {double{pressure}}), c.shownPressure) << c.pressure;
  }
}

TEST(UnitConversion, StoresEnteredUnitsExactly) {
  Settings s = units("GMT", "MPH", "in");
  StormPoint p{"08/17/83", "18:00", 27.3f, 94.5f, 115, 29.92f};
  toStoredUnits(s, p);
  EXPECT_EQ(p.wind, 100);
  EXPECT_EQ(dataNumberText(p.pressure), "1013.271");
  toDisplayUnits(s, p);
  EXPECT_EQ(p.wind, 115);
  EXPECT_EQ(numberText(p.pressure), " 29.92");
}

TEST(DayNumber, CountsDaysAcrossFebruary) {
  EXPECT_EQ(dayNumber(3, 1, 1992) - dayNumber(2, 28, 1992), 2);
  EXPECT_EQ(dayNumber(3, 1, 1990) - dayNumber(2, 28, 1990), 1);
  EXPECT_EQ(dayNumber(3, 1, 1900) - dayNumber(2, 28, 1900), 1);  // no leap day in 1900
  EXPECT_EQ(dayNumber(1, 1, 1990) - dayNumber(12, 31, 1989), 1);
  EXPECT_EQ(dayNumber(1, 1, 1991) - dayNumber(1, 1, 1990), 365);
  EXPECT_EQ(dayNumber(1, 1, 1993) - dayNumber(1, 1, 1992), 366);
  // The numbers themselves are those of the Gregorian day-number formula.
  EXPECT_EQ(dayNumber(8, 29, 1992), 727804);
  EXPECT_EQ(dayNumber(2, 1, 1990), 726864);
}

TEST(ElapsedHours, Cases) {
  struct Case {
    const char *date1, *date2, *time1, *time2;
    double hours;
  };
  const Case cases[] = {
      {"08/29/1992", "08/30/1992", "23:00", "05:30", 6.5},
      {"08/29/1992", "08/29/1992", "12:00", "12:00", 0},
      {"12/31/1989", "01/01/1990", "21:00", "03:00", 6},
      {"02/28/1992", "03/01/1992", "00:00", "00:00", 48},
      {"02/28/2000", "03/01/2000", "23:00", "01:00", 26},
      {"02/28/1900", "03/01/1900", "23:00", "01:00", 2},
      {"12/31/1999", "01/01/2000", "23:00", "01:00", 2},
      {"08/30/1992", "08/29/1992", "00:00", "18:00", -6},
      {"08/29/1992", "08/29/1992", " 7:00", "07:45", .75},
  };
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(elapsedHours(c.date1, c.date2, c.time1, c.time2).hours, c.hours)
        << c.date1 << " " << c.time1 << " to " << c.date2 << " " << c.time2;
}

TEST(ElapsedHours, WeekdaysFollowTheDays) {
  ElapsedTime e = elapsedHours("12/31/1989", "01/01/1990", "00:00", "00:00");
  EXPECT_EQ(e.days, 1);
  EXPECT_EQ((e.weekday1 + 1) % 7, e.weekday2);
  EXPECT_GE(e.weekday1, 0);
  EXPECT_LE(e.weekday1, 6);
  EXPECT_EQ(elapsedHours("08/29/1992", "09/05/1992", "00:00", "00:00").weekday2,
            elapsedHours("08/29/1992", "09/05/1992", "00:00", "00:00").weekday1);
}

TEST(WithCentury, InsertsNineteen) {
  EXPECT_EQ(withCentury("06/01/89"), "06/01/1989");
}

TEST(DistanceAndHeading, Legs) {
  struct Case {
    float lon1, lat1, lon2, lat2;
    float distance, tolerance;
    float heading;
    const char* direction;
  };
  const Case cases[] = {
      {90, 25, 90, 26, 69.5f, 0.02f, 0, "(N)"},
      {90, 25, 89, 25, 63.0f, 0.1f, 90, "(E)"},
      {90, 26, 90, 25, 69.5f, 0.02f, 180, "(S)"},
      {89, 25, 90, 25, 63.0f, 0.1f, 270, "(W)"},
      {90, 25, 90, 25, 0, 0, -9999, "Stationary"},
      {95.37f, 29.77f, 95.37f, 29.77f, 0, 0, -9999,
       "Stationary"},  // short of 1 in single precision
      // A quarter circle and more apart: the full angle, not a negative one.
      {0, 0, 90, 0, 90 * 69.5f, 0.5f, 270, "(W)"},
      {0, 0, 100, 0, 100 * 69.5f, 0.5f, 270, "(W)"},
      {100, 0, 0, 0, 100 * 69.5f, 0.5f, 90, "(E)"},
  };
  for (const Case& c : cases) {
    Leg leg = distanceAndHeading(c.lon1, c.lat1, c.lon2, c.lat2);
    SCOPED_TRACE(testing::Message()
                 << c.lon1 << "," << c.lat1 << " to " << c.lon2 << "," << c.lat2);
    EXPECT_NEAR(leg.distance, c.distance, c.tolerance);
    EXPECT_FLOAT_EQ(leg.heading, c.heading);
    EXPECT_EQ(leg.direction, c.direction);
  }
}

TEST(DistanceAndHeading, DiagonalHeadingIsCutToATenth) {
  Leg ne = distanceAndHeading(90, 25, 89, 26);
  EXPECT_EQ(ne.direction, "(NE)");
  EXPECT_GT(ne.heading, 33.75f);
  EXPECT_LT(ne.heading, 56.25f);
  EXPECT_FLOAT_EQ(ne.heading * 10, std::round(ne.heading * 10));
  Leg sw = distanceAndHeading(89, 26, 90, 25);
  EXPECT_EQ(sw.direction, "(SW)");
  Leg nw = distanceAndHeading(89, 25, 90, 26);
  EXPECT_EQ(nw.direction, "(NW)");
  Leg se = distanceAndHeading(90, 26, 89, 25);
  EXPECT_EQ(se.direction, "(SE)");
}

TEST(DistanceAndHeading, DistanceText) {
  EXPECT_EQ(distanceAndHeading(90, 25, 90, 26).distanceText, " 69");
  EXPECT_EQ(distanceAndHeading(90, 25, 90, 25).distanceText, " 0");
  Leg far = distanceAndHeading(90, 25, 80, 35);
  std::string full = numberText(far.distance);
  ASSERT_NE(full.find('.'), std::string::npos);
  EXPECT_EQ(far.distanceText, full.substr(0, full.find('.')));
}

TEST(DirectionName, BoundariesBelongToTheEarlierRow) {
  struct Case {
    float h;
    const char* name;
  };
  const Case cases[] = {
      {0, "(N)"},
      {11.25f, "(N)"},
      {11.3f, "(NNE)"},
      {33.75f, "(NNE)"},
      {33.8f, "(NE)"},
      {56.25f, "(NE)"},
      {78.75f, "(ENE)"},
      {90, "(E)"},
      {101.25f, "(E)"},
      {123.75f, "(ESE)"},
      {146.25f, "(SE)"},
      {168.75f, "(SSE)"},
      {180, "(S)"},
      {191.25f, "(S)"},
      {213.75f, "(SSW)"},
      {236.25f, "(SW)"},
      {258.75f, "(WSW)"},
      {270, "(W)"},
      {281.25f, "(W)"},
      {303.75f, "(WNW)"},
      {326.25f, "(NW)"},
      {348.7f, "(NNW)"},
      {348.75f, "(N)"},
      {360, "(N)"},
      {-9999, "Stationary"},
      {360.5f, "Stationary"},
  };
  for (const Case& c : cases) EXPECT_EQ(directionName(c.h), c.name) << c.h;
}

TEST(ForwardSpeed, AveragesLegs) {
  Settings mph = units("GMT", "MPH");
  SpeedAverage avg = startSpeedAverage("08/29/92", "23:00");
  EXPECT_FLOAT_EQ(forwardSpeed(avg, mph, "08/30/92", "05:00", 69.5f), 69.5f / 6);
  EXPECT_FLOAT_EQ(forwardSpeed(avg, mph, "08/30/92", "05:00", 10), -1);  // no time passed
  EXPECT_EQ(avg.legCount, 2);
  EXPECT_FLOAT_EQ(avg.speedSum, 69.5f / 6 - 1);
  EXPECT_EQ(avg.previousDate, "08/30/92");
  EXPECT_EQ(avg.previousTime, "05:00");

  Settings kts = units("GMT", "Kts");
  SpeedAverage k = startSpeedAverage("12/31/89", "21:00");
  EXPECT_FLOAT_EQ(forwardSpeed(k, kts, "01/01/90", "03:00", 115.1f), 115.1f / 6 / 1.151f);
}

TEST(StormCategory, Names) {
  struct Case {
    const char* units;
    int16_t wind;
    const char* name;
  };
  const Case cases[] = {
      {"MPH", 0, "Tropical Depression"},      {"MPH", 38, "Tropical Depression"},
      {"MPH", 39, "Tropical Storm"},          {"MPH", 73, "Tropical Storm"},
      {"MPH", 74, "Catagory I Hurricane"},    {"MPH", 95, "Catagory I Hurricane"},
      {"MPH", 96, "Catagory II Hurricane"},   {"MPH", 110, "Catagory II Hurricane"},
      {"MPH", 111, "Catagory III Hurricane"}, {"MPH", 130, "Catagory III Hurricane"},
      {"MPH", 131, "Catagory IV Hurricane"},  {"MPH", 155, "Catagory IV Hurricane"},
      {"MPH", 156, "Catagory V Hurricane"},   {"Kts", 64, "Catagory I Hurricane"},
      {"Kts", 63, "Tropical Storm"},          {"Kts", 34, "Tropical Storm"},
      {"Kts", 33, "Tropical Depression"},     {"Kts", 136, "Catagory V Hurricane"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(stormCategory(units("GMT", c.units), c.wind), c.name) << c.units << " " << c.wind;
}

}  // namespace
}  // namespace kirvo
